// tests/utility/lineReader_test.cpp
// Lines and their counts to the end of a file, the final empty line, CR LF ends, missing files.
#include "utility/qreg.h"

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "support/childRun.h"

namespace {

std::string writeFile(const std::string& crStrNameAg, const std::string& crStrTextAg) {
    const std::string strPathAt = ::testing::TempDir() + "lineReader_" + std::to_string(getpid()) + "_" + crStrNameAg;
    std::ofstream(strPathAt, std::ios::binary) << crStrTextAg;
    return strPathAt;
}

// Every (count, line) pair until getLine gives 0, then one more call to see it stays 0.
std::vector<std::pair<int, std::string>> readAll(qo::ClLineReader& rReaderAg) {
    std::vector<std::pair<int, std::string>> vecAt;
    std::string strLineAt;
    for (int inAt; (inAt = rReaderAg.getLine(strLineAt)) != 0;) vecAt.emplace_back(inAt, strLineAt);
    EXPECT_EQ(rReaderAg.getLine(strLineAt), 0);
    return vecAt;
}

}  // namespace

TEST(LineReader, LinesToTheEnd) {
    typedef std::vector<std::pair<int, std::string>> TyLines;
    const struct {
        const char* name;
        const char* text;
        TyLines lines;
    } kFiles[] = {
        {"final_lf", "a\nb\n", {{1, "a"}, {2, "b"}, {3, ""}}},
        {"no_final_lf", "a\nb", {{1, "a"}, {2, "b"}}},
        {"empty", "", {{1, ""}}},
        {"crlf", "< 1, 2 >\r\n\r\nx\ry\r\n", {{1, "< 1, 2 >"}, {2, ""}, {3, "x\ry"}, {4, ""}}},
        {"lone_cr", "\r", {{1, ""}}},
    };
    for (const auto& crCaseAt : kFiles) {
        SCOPED_TRACE(crCaseAt.name);
        const std::string strPathAt = writeFile(crCaseAt.name, crCaseAt.text);
        qo::ClLineReader clReaderAt(strPathAt);
        EXPECT_TRUE(clReaderAt.isOpened());
        EXPECT_EQ(readAll(clReaderAt), crCaseAt.lines);
        std::remove(strPathAt.c_str());
    }
}

TEST(LineReader, MissingFileGivesNoticeAndNoLines) {
    ChildOutcome outcomeAt = runInChild([] {
        qo::ClLineReader clReaderAt("no_such_dir/none.val");
        std::string strLineAt = "untouched";
        std::cout << clReaderAt.isOpened() << clReaderAt.getLine(strLineAt) << strLineAt << std::endl;
    });
    EXPECT_FALSE(outcomeAt.blSignaled);
    EXPECT_EQ(outcomeAt.strStdout, "file:no_such_dir/none.val error.\n00untouched\n");
}

// A directory opens like a file; its first read fails, and so does a read of this process's
// memory at address 0. Both are told apart from an empty file only by that read.
TEST(LineReader, UnreadableFileCountsAsUnopenable) {
    const std::string strDirAt = ::testing::TempDir() + "lineReader_" + std::to_string(getpid()) + "_dir";
    ASSERT_EQ(mkdir(strDirAt.c_str(), 0700), 0);
    for (const std::string& crStrNameAt : {strDirAt, std::string("/proc/self/mem")}) {
        ChildOutcome outcomeAt = runInChild([&] {
            qo::ClLineReader clReaderAt(crStrNameAt);
            std::string strLineAt = "untouched";
            std::cout << clReaderAt.isOpened() << clReaderAt.getLine(strLineAt) << strLineAt << std::endl;
        });
        EXPECT_FALSE(outcomeAt.blSignaled);
        EXPECT_EQ(outcomeAt.strStdout, "file:" + crStrNameAt + " error.\n00untouched\n");
    }
    rmdir(strDirAt.c_str());
}
