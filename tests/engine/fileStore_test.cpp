// tests/engine/fileStore_test.cpp
// Held rewrites of value files against writing every file at once: the same bytes on disk at
// every point where another program or a reader can look, and failures where they were.
#define QO_SOURCE_NAME "storeTest"  // the checks this test fails itself
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <cstdlib>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <thread>
#include <vector>

#include "engine/fileStore.h"
#include "engine/vqMtrx.h"
#include "support/childRun.h"
#include "support/workDir.h"

namespace {

typedef std::map<std::string, std::string> TyFiles;  // name, bytes

// Every entry of the directory, temporaries included, so a left-over one shows.
TyFiles snapshot(const std::string& crStrDirAg) {
    TyFiles mapAt;
    DIR* pDirAt = opendir(crStrDirAg.c_str());
    if (pDirAt == nullptr) return mapAt;
    while (dirent* pEntryAt = readdir(pDirAt)) {
        const std::string strAt = pEntryAt->d_name;
        if (strAt != "." && strAt != "..") mapAt[strAt] = readFile(crStrDirAg + "/" + strAt);
    }
    closedir(pDirAt);
    return mapAt;
}

// Names only, with the first differing byte: the texts themselves can be long.
::testing::AssertionResult sameFiles(const TyFiles& crMapSeenAg, const TyFiles& crMapWrittenAg) {
    std::string strAt;
    for (const auto& crPrAt : crMapWrittenAg) {
        const auto itrAt = crMapSeenAg.find(crPrAt.first);
        if (itrAt == crMapSeenAg.end()) {
            strAt += " " + crPrAt.first + " missing;";
        } else if (itrAt->second != crPrAt.second) {
            const auto prAt = std::mismatch(itrAt->second.begin(), itrAt->second.end(),
                                            crPrAt.second.begin(), crPrAt.second.end());
            strAt += " " + crPrAt.first + " differs at byte " +
                     std::to_string(prAt.first - itrAt->second.begin()) + ";";
        }
    }
    for (const auto& crPrAt : crMapSeenAg) {
        if (crMapWrittenAg.count(crPrAt.first) == 0) strAt += " " + crPrAt.first + " extra;";
    }
    if (strAt.empty()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << strAt;
}

// The value-file text of a real vector of integers, as the writer forms it.
std::string vectorText(const std::vector<long long>& crVecAg) {
    std::string strAt = "% BaseDouble " + std::to_string(crVecAg.size()) + "\n< ";
    for (size_t i = 0; i < crVecAg.size(); ++i) {
        if (i > 0) strAt += ", ";
        strAt += std::to_string(crVecAg[i]);
    }
    return strAt + " >\n";
}

void writeVector(const std::string& crStrNameAg, const std::vector<long long>& crVecAg) {
    ClTerm clAt(crStrNameAg);
    clAt.m_vlrDb.resize(crVecAg.size());
    for (size_t i = 0; i < crVecAg.size(); ++i) clAt.m_vlrDb[i] = static_cast<double>(crVecAg[i]);
    clAt.printTerm(false);
}

std::vector<double> readVector(const std::string& crStrNameAg) {
    ClTerm clAt(crStrNameAg);
    clAt.ConvertFileToValue(crStrNameAg);
    return std::vector<double>(std::begin(clAt.m_vlrDb), std::end(clAt.m_vlrDb));
}

std::vector<double> asDoubles(const std::vector<long long>& crVecAg) {
    return std::vector<double>(crVecAg.begin(), crVecAg.end());
}

// A program that copies the files of its working directory into the directory named by its
// argument: what a child sees when it starts.
std::string makeCopier(const std::string& crStrDirAg) {
    const std::string strPathAt = crStrDirAg + ".copier";
    std::ofstream(strPathAt) << "#!/bin/sh\nmkdir \"$1\" && cp -- * \"$1\"/\n";
    chmod(strPathAt.c_str(), 0755);
    return strPathAt;
}

bool runChild(const std::string& crStrLineAg) {
    return ExecuteChildProcess(crStrLineAg.c_str(), static_cast<int>(crStrLineAg.size()) + 1);
}

// One step of a sequence: a write through either writer, or a read through either reader
// that must give back the latest write.
struct StStep {
    enum EnmKind { writeTerm, replaceText, readTerm, readText, child } m_enmKind;
    std::string m_strName;
    std::vector<long long> m_vecValue;
};

// Names, kinds and sizes at random, with a few values too long to be held and a few child
// processes; every name is written before it is read.
std::vector<StStep> randomSteps(unsigned uSeedAg, size_t sztCountAg) {
    std::mt19937 clRandomAt(uSeedAg);
    const char* const apchNamesAt[] = {"_dt.val", "a.val", "b.val", "_rs.val", "m.vq"};
    std::vector<StStep> vecAt;
    std::map<std::string, bool> mapWrittenAt;
    for (size_t i = 0; i < sztCountAg; ++i) {
        StStep stAt;
        stAt.m_strName = apchNamesAt[clRandomAt() % 5];
        const unsigned uKindAt = clRandomAt() % 100;
        if (uKindAt < 1) {
            stAt.m_enmKind = StStep::child;
        } else if (!mapWrittenAt[stAt.m_strName] || uKindAt < 50) {
            stAt.m_enmKind = uKindAt % 2 == 0 ? StStep::writeTerm : StStep::replaceText;
            // Mostly short texts of varying length; now and then one beyond what is held.
            const size_t sztLengthAt = uKindAt == 3 ? 4000 : 1 + clRandomAt() % 6;
            for (size_t j = 0; j < sztLengthAt; ++j) {
                stAt.m_vecValue.push_back(static_cast<long long>(clRandomAt() % 1000000000000000ULL) *
                                          (j % 2 == 0 ? 1 : -1));
            }
            mapWrittenAt[stAt.m_strName] = true;
        } else {
            stAt.m_enmKind = uKindAt < 75 ? StStep::readTerm : StStep::readText;
        }
        vecAt.push_back(stAt);
    }
    return vecAt;
}

// Runs the steps, checks every read against the latest write and, at every child, what the
// child found against the files written so far. Returns the files as written at once.
TyFiles runSteps(const std::vector<StStep>& crVecAg, const std::string& crStrDirAg) {
    TyFiles mapLatestAt;
    const std::string strCopierAt = makeCopier(crStrDirAg);
    int inChildAt = 0;
    for (const StStep& crStAt : crVecAg) {
        const std::string strTextAt = vectorText(crStAt.m_vecValue);
        switch (crStAt.m_enmKind) {
        case StStep::writeTerm:
            writeVector(crStAt.m_strName, crStAt.m_vecValue);
            mapLatestAt[crStAt.m_strName] = strTextAt;
            break;
        case StStep::replaceText:
            EXPECT_TRUE(replaceFileText(crStAt.m_strName, "#g caption\n" + strTextAt));
            mapLatestAt[crStAt.m_strName] = "#g caption\n" + strTextAt;
            break;
        case StStep::readTerm: {
            // Caption lines are comments to the reader: the value is what follows them.
            std::string strWrittenAt = mapLatestAt[crStAt.m_strName];
            if (strWrittenAt.compare(0, 3, "#g ") == 0) strWrittenAt.erase(0, strWrittenAt.find('\n') + 1);
            const std::vector<double> vecReadAt = readVector(crStAt.m_strName);
            EXPECT_EQ(vectorText(std::vector<long long>(vecReadAt.begin(), vecReadAt.end())),
                      strWrittenAt)
                << crStAt.m_strName;
            break;
        }
        case StStep::readText: {
            std::string strReadAt;
            EXPECT_TRUE(readFileText(crStAt.m_strName, strReadAt));
            EXPECT_EQ(strReadAt, mapLatestAt[crStAt.m_strName]) << crStAt.m_strName;
            break;
        }
        case StStep::child: {
            const std::string strCopyAt = crStrDirAg + ".seen" + std::to_string(inChildAt++);
            EXPECT_TRUE(runChild(strCopierAt + " " + strCopyAt));
            EXPECT_TRUE(sameFiles(snapshot(strCopyAt), mapLatestAt));
            std::filesystem::remove_all(strCopyAt);
            break;
        }
        }
    }
    std::remove(strCopierAt.c_str());
    return mapLatestAt;
}

// The error leaves a function that lets none out, as it leaves main in the program: the
// runtime's termination ends the process, and no test framework catches it on the way.
void endThroughAnUncaughtError() noexcept { qo::ThrowRglError("nothing catches this"); }

class FileStoreTest : public ::testing::Test {
protected:
    void SetUp() override { outputHeld = true; }
    ScopedWorkDir m_clWorkDir{"vq-store"};
};

}  // namespace

TEST_F(FileStoreTest, RewritesAreHeldAndReadBackUntilAFlush) {
    writeVector("_dt.val", {1});
    EXPECT_EQ(readFile("_dt.val"), vectorText({1}));  // the first write proves the file
    writeVector("_dt.val", {2});
    writeVector("_dt.val", {3});
    EXPECT_EQ(readFile("_dt.val"), vectorText({1}));  // rewrites wait in memory
    EXPECT_EQ(readVector("_dt.val"), asDoubles({3}));
    std::string strAt;
    ASSERT_TRUE(readFileText("_dt.val", strAt));
    EXPECT_EQ(strAt, vectorText({3}));
    flushFileTexts();
    EXPECT_EQ(snapshot("."), (TyFiles{{"_dt.val", vectorText({3})}}));
}

TEST_F(FileStoreTest, BothWritersAndBothReadersShareOneStore) {
    ASSERT_TRUE(replaceFileText("t.val", vectorText({7})));
    ASSERT_TRUE(replaceFileText("t.val", "#g held\n" + vectorText({8, 9})));
    EXPECT_EQ(readVector("t.val"), asDoubles({8, 9}));

    writeVector("w.vq", {1});
    writeVector("w.vq", {4, 5});
    std::string strAt;
    ASSERT_TRUE(readFileText("w.vq", strAt));
    EXPECT_EQ(strAt, vectorText({4, 5}));
    // A text as the caption statement rewrites it, read and replaced through the store.
    ASSERT_TRUE(replaceFileText("w.vq", "#g title\n" + strAt));
    EXPECT_EQ(readVector("w.vq"), asDoubles({4, 5}));
    flushFileTexts();
    EXPECT_EQ(snapshot("."), (TyFiles{{"t.val", "#g held\n" + vectorText({8, 9})},
                                      {"w.vq", "#g title\n" + vectorText({4, 5})}}));
}

TEST_F(FileStoreTest, RandomSequencesMatchWritingEveryFileAtOnce) {
    for (unsigned uSeedAt = 1; uSeedAt <= 4; ++uSeedAt) {
        const TyFiles mapLatestAt = runSteps(randomSteps(uSeedAt, 300), m_clWorkDir.path());
        flushFileTexts();
        EXPECT_TRUE(sameFiles(snapshot("."), mapLatestAt)) << "seed " << uSeedAt;
        std::system("rm -f *.val *.vq");
    }
}

// Every way the program can end leaves the files as written at once; the failure ends keep
// their own report and their abnormal end.
TEST_F(FileStoreTest, EveryEndOfTheProgramWritesTheHeldFiles) {
    struct StEndCase {
        const char* pchName;
        void (*pfnEnd)();
        bool blSignaled;
        const char* pchQAssert;  // the report's message (from this file), or null
        const char* pchStderr;   // a text the error stream must hold, or null
    };
    const StEndCase cAStCasesAt[] = {
        {"normal exit", [] { std::exit(0); }, false, nullptr, nullptr},
        {"failed check", [] { qAssert(1 == 2, "the check fails"); }, true, "the check fails", "1 == 2"},
        {"uncaught error", &endThroughAnUncaughtError, true, nullptr, "terminate called"},
    };
    const std::vector<StStep> vecStepsAt = randomSteps(7, 200);
    for (const StEndCase& crCaseAt : cAStCasesAt) {
        // The steps run once here for the files they must leave, and again in the child.
        const TyFiles mapLatestAt = runSteps(vecStepsAt, m_clWorkDir.path());
        flushFileTexts();
        std::system("rm -f *.val *.vq");
        const ChildOutcome clOutcomeAt = runInChild([&] {
            runSteps(vecStepsAt, m_clWorkDir.path());
            crCaseAt.pfnEnd();
        });
        EXPECT_EQ(clOutcomeAt.blSignaled, crCaseAt.blSignaled) << crCaseAt.pchName;
        if (crCaseAt.pchQAssert != nullptr) {
            EXPECT_TRUE(isQAssertLine(clOutcomeAt.strStdout, "storeTest", crCaseAt.pchQAssert));
        }
        if (crCaseAt.pchStderr != nullptr) {
            EXPECT_NE(clOutcomeAt.strStderr.find(crCaseAt.pchStderr), std::string::npos)
                << crCaseAt.pchName << ": " << clOutcomeAt.strStderr;
        }
        EXPECT_TRUE(sameFiles(snapshot("."), mapLatestAt)) << crCaseAt.pchName;
        std::system("rm -f *.val *.vq");
    }
}

// Lines are not flushed one by one (loop-count lines would cost a write each), so the
// runtime's termination must hand them out before the abnormal end.
TEST_F(FileStoreTest, AnUncaughtErrorKeepsTheConsoleLinesWrittenBeforeIt) {
    const ChildOutcome clOutcomeAt = runInChild([] {
        std::cout << "    loop count:_n  0\n";
        endThroughAnUncaughtError();
    });
    EXPECT_TRUE(clOutcomeAt.blSignaled);
    EXPECT_EQ(clOutcomeAt.strStdout, "    loop count:_n  0\n");
}

TEST_F(FileStoreTest, AChildReadsTheLatestFilesAndIsReadFreshAfterwards) {
    writeVector("_arg1.val", {1});
    writeVector("_arg1.val", {2});
    writeVector("_rs.val", {});
    writeVector("_rs.val", {});  // held: the child replaces the file under it
    const std::string strChildAt = m_clWorkDir.path() + ".child";
    std::ofstream(strChildAt) << "#!/bin/sh\ncp _arg1.val seen.val\n"
                                 "printf '%% BaseDouble 1\\n< 77 >\\n' > _rs.val\n";
    chmod(strChildAt.c_str(), 0755);
    ASSERT_TRUE(runChild(strChildAt));
    std::remove(strChildAt.c_str());
    EXPECT_EQ(readFile("seen.val"), vectorText({2}));
    EXPECT_EQ(readVector("_rs.val"), asDoubles({77}));
    std::string strAt;
    ASSERT_TRUE(readFileText("_rs.val", strAt));
    EXPECT_EQ(strAt, vectorText({77}));
}

TEST_F(FileStoreTest, HeldTextsStayWithinTheirBound) {
    // Forty files of 40 KB each: far more than the store holds at once.
    const size_t sztFilesAt = 40;
    const std::string strFirstAt(40000, '1');
    const std::string strSecondAt(40000, '2');
    for (size_t i = 0; i < sztFilesAt; ++i) {
        ASSERT_TRUE(replaceFileText("f" + std::to_string(i) + ".val", strFirstAt));
    }
    size_t sztMostStaleAt = 0;
    for (size_t i = 0; i < sztFilesAt; ++i) {
        ASSERT_TRUE(replaceFileText("f" + std::to_string(i) + ".val", strSecondAt));
        size_t sztStaleAt = 0;
        for (size_t j = 0; j <= i; ++j) {
            if (readFile("f" + std::to_string(j) + ".val") != strSecondAt) ++sztStaleAt;
        }
        sztMostStaleAt = std::max(sztMostStaleAt, sztStaleAt);
    }
    EXPECT_GT(sztMostStaleAt, 0u);
    EXPECT_LE(sztMostStaleAt * strSecondAt.size(), size_t(1) << 20);

    // A value too long to be held goes to disk with its own write, also over a held text.
    writeVector("v.val", {1});
    writeVector("v.val", {2});
    std::vector<long long> vecLongAt(vqfile::ClValueText::cSztHeldValueMaxStt / 8, 12345678);
    writeVector("v.val", vecLongAt);
    EXPECT_EQ(readFile("v.val"), vectorText(vecLongAt));
    std::string strAt;
    ASSERT_TRUE(readFileText("v.val", strAt));
    EXPECT_EQ(strAt, vectorText(vecLongAt));
    writeVector("v.val", {3});  // as long as a text on disk before: held again
    EXPECT_EQ(readFile("v.val"), vectorText(vecLongAt));
    flushFileTexts();
    EXPECT_EQ(readFile("v.val"), vectorText({3}));
}

TEST_F(FileStoreTest, AHeldTextGoesOutAfterAboutASecond) {
    writeVector("x.val", {1});
    writeVector("x.val", {2});
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    writeVector("y.val", {1});  // the next store operation sends the old held text out
    EXPECT_EQ(readFile("x.val"), vectorText({2}));
}

// A held rewrite needs an earlier write of the same file that was at least as long; other
// writes go to disk at once and fail at the write that cannot be done.
TEST_F(FileStoreTest, WritesThatCannotBeDoneFailWhereTheyAre) {
    ASSERT_EQ(mkdir("d.val", 0755), 0);
    EXPECT_QASSERT(writeVector("d.val", {1}), "vqMtrx", "\"vq\" can't open file:d.val");
    EXPECT_QASSERT(writeVector("nodir/x.val", {1}), "vqMtrx", "\"vq\" can't open file:nodir/x.val");
    EXPECT_FALSE(replaceFileText("d.val", "x"));
    EXPECT_FALSE(replaceFileText("nodir/x.val", "x"));

    // Under a file-size limit the longer rewrite fails at once; the held one before it is on
    // disk after the failure, as it would have been without holding.
    const ChildOutcome clOutcomeAt = runInChild([] {
        std::signal(SIGXFSZ, SIG_IGN);
        writeVector("s.val", {111111});
        writeVector("s.val", {222222});
        struct rlimit stLimitAt = {40, 40};
        setrlimit(RLIMIT_FSIZE, &stLimitAt);
        writeVector("s.val", {3333333333, 4444444444});
    });
    EXPECT_TRUE(clOutcomeAt.blSignaled);
    EXPECT_TRUE(isQAssertLine(clOutcomeAt.strStdout, "vqMtrx", "\"vq\" can't open file:s.val"));
    EXPECT_EQ(snapshot("."), (TyFiles{{"d.val", ""}, {"s.val", vectorText({222222})}}));

    // A value too long to be held fails in the middle of its own write, the old file kept.
    std::ofstream("long.val") << "old";
    const ChildOutcome clLongAt = runInChild([] {
        std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit stLimitAt = {1 << 16, 1 << 16};
        setrlimit(RLIMIT_FSIZE, &stLimitAt);
        writeVector("long.val", std::vector<long long>(200000, 1234567));
    });
    EXPECT_TRUE(clLongAt.blSignaled);
    EXPECT_TRUE(isQAssertLine(clLongAt.strStdout, "vqMtrx", "\"vq\" can't open file:long.val"));
    EXPECT_EQ(readFile("long.val"), "old");
    EXPECT_EQ(snapshot(".").size(), 3u);  // no temporary left behind
}

// What can still fail late: the disk changing under a held file. Every other held file gets
// its latest text; the end is abnormal, with the writer's report, and a failure report that
// was on its way keeps its place in front.
TEST_F(FileStoreTest, AFlushThatFailsWritesTheOthersAndEndsAbnormally) {
    struct StLateCase {
        const char* pchName;
        void (*pfnEnd)();
        const char* pchSource;
        const char* pchFirstReport;
    };
    const StLateCase cAStCasesAt[] = {
        {"normal exit", [] { std::exit(0); }, "vqMtrx", "\"vq\" can't open file:b.val"},
        {"failed check", [] { qAssert(false, "first"); }, "storeTest", "first"},
    };
    for (const StLateCase& crCaseAt : cAStCasesAt) {
        std::system("rm -f *.val");
        const std::vector<long long> vecLongAt(40, 123456789);
        const ChildOutcome clOutcomeAt = runInChild([&] {
            std::signal(SIGXFSZ, SIG_IGN);
            writeVector("a.val", {1});
            writeVector("b.val", vecLongAt);
            writeVector("c.val", {1});
            writeVector("a.val", {2});
            writeVector("b.val", std::vector<long long>(40, 987654321));
            writeVector("c.val", {2});
            // Something outside now allows no file as long as b's.
            struct rlimit stLimitAt = {100, 100};
            setrlimit(RLIMIT_FSIZE, &stLimitAt);
            crCaseAt.pfnEnd();
        });
        EXPECT_TRUE(clOutcomeAt.blSignaled) << crCaseAt.pchName;
        EXPECT_TRUE(
            isQAssertLine(clOutcomeAt.strStdout, crCaseAt.pchSource, crCaseAt.pchFirstReport));
        EXPECT_NE(clOutcomeAt.strStdout.find(":qAssert Error: \"vq\" can't open file:b.val\n"),
                  std::string::npos)
            << clOutcomeAt.strStdout;
        EXPECT_EQ(snapshot("."), (TyFiles{{"a.val", vectorText({2})},
                                          {"b.val", vectorText(vecLongAt)},
                                          {"c.val", vectorText({2})}}))
            << crCaseAt.pchName;
    }
}

TEST_F(FileStoreTest, PermissionsAndSymbolicLinksAsWithoutHolding) {
    std::ofstream("target.val") << "old";
    ASSERT_EQ(symlink("target.val", "link.val"), 0);
    writeVector("link.val", {1});  // replaces the link, leaves its target
    writeVector("link.val", {2});
    ASSERT_EQ(chmod("link.val", 0640), 0);
    writeVector("link.val", {3});
    flushFileTexts();
    struct stat stAt;
    ASSERT_EQ(lstat("link.val", &stAt), 0);
    EXPECT_TRUE(S_ISREG(stAt.st_mode));
    EXPECT_EQ(stAt.st_mode & 07777, 0640u);
    EXPECT_EQ(snapshot("."), (TyFiles{{"link.val", vectorText({3})}, {"target.val", "old"}}));
}

TEST_F(FileStoreTest, OtherSpellingsOfAHeldNameSeeItsLatestText) {
    ASSERT_EQ(mkdir("sub", 0755), 0);
    writeVector("x.val", {1});
    writeVector("x.val", {2});
    EXPECT_EQ(readVector("./x.val"), asDoubles({2}));
    writeVector("x.val", {3});
    writeVector("./x.val", {4});  // later than the held 3, so it must stay
    EXPECT_EQ(readVector("x.val"), asDoubles({4}));
    writeVector("sub/../x.val", {5});
    std::string strAt;
    ASSERT_TRUE(readFileText("x.val", strAt));
    EXPECT_EQ(strAt, vectorText({5}));
    flushFileTexts();
    EXPECT_EQ(readFile("x.val"), vectorText({5}));
}

TEST_F(FileStoreTest, AReadingKeepsTheTextItStartedWith) {
    writeVector("r.val", {1});
    writeVector("r.val", {2});
    const std::shared_ptr<const std::string> pStrAt = vqfile::heldText("r.val");
    ASSERT_NE(pStrAt, nullptr);
    writeVector("r.val", {3});
    flushFileTexts();
    EXPECT_EQ(*pStrAt, vectorText({2}));
    EXPECT_EQ(vqfile::heldText("r.val"), nullptr);
    EXPECT_EQ(readVector("r.val"), asDoubles({3}));
}

// Every entry of the directory by name, for a failure message.
std::string entryNames(const TyFiles& crMapAg) {
    std::string strAt;
    for (const auto& crPrAt : crMapAg) strAt += " " + crPrAt.first;
    return strAt.empty() ? " (none)" : strAt;
}

vqfile::EnmReplacementStep enmKillAtGlb;

// A writer killed at each point of a replacement leaves the old file or the new one; only a
// kill between naming the temporary and renaming it leaves that temporary, and the next
// process that writes into the directory removes it.
TEST_F(FileStoreTest, AKilledWriteLeavesTheOldOrTheNewFileAndNothingElse) {
    typedef vqfile::EnmReplacementStep EnmStep;
    const std::vector<long long> vecNewAt(100000, -123456789012345);  // written in chunks
    const std::string strNewAt = vectorText(vecNewAt);
    const std::string strOldAt = vectorText({7});
    struct StKillCase {
        const char* pchName;
        EnmStep enmStep;
        bool blReplace;   // an old file is there to be replaced
        bool blReached;   // the write passes that point
        bool blNew;       // the new text is under the name afterwards
    };
    const StKillCase cAStCasesAt[] = {
        {"opened, replacing", EnmStep::opened, true, true, false},
        {"written, replacing", EnmStep::written, true, true, false},
        {"linked aside, replacing", EnmStep::linkedAside, true, true, false},
        {"named, replacing", EnmStep::named, true, true, true},
        {"opened, free name", EnmStep::opened, false, true, false},
        {"written, free name", EnmStep::written, false, true, false},
        {"linked aside, free name", EnmStep::linkedAside, false, false, true},  // linked at once
        {"named, free name", EnmStep::named, false, true, true},
    };
    for (const StKillCase& crCaseAt : cAStCasesAt) {
        std::system("rm -f big.val other.val .vqtmp-*");
        if (crCaseAt.blReplace) std::ofstream("big.val") << strOldAt;
        enmKillAtGlb = crCaseAt.enmStep;
        const pid_t pidAt = fork();
        if (pidAt == 0) {
            vqfile::pfnReplacementStepForTests = [](EnmStep enmStepAg, const std::string&) {
                if (enmStepAg == enmKillAtGlb) raise(SIGKILL);
            };
            writeVector("big.val", vecNewAt);
            _exit(0);
        }
        int inStatusAt = 0;
        ASSERT_EQ(waitpid(pidAt, &inStatusAt, 0), pidAt);
        EXPECT_EQ(WIFSIGNALED(inStatusAt), crCaseAt.blReached) << crCaseAt.pchName;

        TyFiles mapExpectedAt;
        if (crCaseAt.blNew) {
            mapExpectedAt["big.val"] = strNewAt;
        } else if (crCaseAt.blReplace) {
            mapExpectedAt["big.val"] = strOldAt;
        }
        TyFiles mapAt = snapshot(".");
        if (crCaseAt.enmStep == EnmStep::linkedAside && crCaseAt.blReached) {
            // The one stray a kill can leave: the new text under the writer's temporary name.
            const std::string strStrayAt = ".vqtmp-" + std::to_string(pidAt) + "-";
            const auto itrAt = mapAt.lower_bound(strStrayAt);
            ASSERT_TRUE(itrAt != mapAt.end() && itrAt->first.compare(0, strStrayAt.size(), strStrayAt) == 0)
                << crCaseAt.pchName << ": no temporary of " << pidAt << " among" << entryNames(mapAt);
            EXPECT_EQ(itrAt->second, strNewAt) << itrAt->first;
            mapAt.erase(itrAt);
            EXPECT_TRUE(sameFiles(mapAt, mapExpectedAt))
                << crCaseAt.pchName << "; entries:" << entryNames(snapshot("."));
            // Its writer is gone: the next writer into the directory removes it.
            const ChildOutcome clOutcomeAt = runInChild([] { writeVector("other.val", {1}); });
            EXPECT_FALSE(clOutcomeAt.blSignaled);
            mapExpectedAt["other.val"] = vectorText({1});
            mapAt = snapshot(".");
        }
        EXPECT_TRUE(sameFiles(mapAt, mapExpectedAt))
            << crCaseAt.pchName << "; entries:" << entryNames(mapAt);
    }
}

// Only what this suite's writers name their temporaries, and only when the writer is gone or
// the file is older than any write, is removed; in each directory written to.
TEST_F(FileStoreTest, StrayTemporariesOfGoneWritersAreRemovedAndNothingElse) {
    const pid_t pidGoneAt = fork();
    if (pidGoneAt == 0) _exit(0);
    ASSERT_EQ(waitpid(pidGoneAt, nullptr, 0), pidGoneAt);
    const std::string strGoneAt = std::to_string(pidGoneAt);
    const std::string strLiveAt = std::to_string(getpid());
    ASSERT_EQ(mkdir("sub", 0755), 0);
    struct StStrayCase {
        std::string strName;
        bool blOld;      // modified two hours ago
        bool blRemoved;
    };
    const StStrayCase cAStCasesAt[] = {
        {".vqtmp-" + strGoneAt + "-0", false, true},
        {".vqtmp-" + strGoneAt + "-17", true, true},
        {"sub/.vqtmp-" + strGoneAt + "-3", false, true},
        {".vqtmp-" + strLiveAt + "-3", false, false},
        {".vqtmp-" + strLiveAt + "-4", true, true},
        {".vqtmp-aB3xY9", false, false},  // the shape without a pid goes only by its age
        {".vqtmp-aB3xY0", true, true},
        {".vqtmp-" + strGoneAt + "-0x", true, false},
        {".vqtmp-" + strGoneAt + "-", true, false},
        {".vqtmp-" + strGoneAt + "-00", true, false},
        {".vqtmp-0" + strGoneAt + "-1", true, false},
        {".vqtmp--1", true, false},
        {".vqtmp-" + strGoneAt + "-1.val", true, false},
        {".vqtmp-aB3xY91", true, false},
        {".vqtmp-aB3x_9", true, false},
        {"vqtmp-" + strGoneAt + "-1", true, false},
        {"x.vqtmp-" + strGoneAt + "-1", true, false},
        {".vqtmpx" + strGoneAt + "-1", true, false},
    };
    for (const StStrayCase& crCaseAt : cAStCasesAt) {
        std::ofstream(crCaseAt.strName) << "t";
        if (crCaseAt.blOld) {
            const struct timeval cAStTimesAt[2] = {{time(nullptr) - 7200, 0}, {time(nullptr) - 7200, 0}};
            ASSERT_EQ(utimes(crCaseAt.strName.c_str(), cAStTimesAt), 0) << crCaseAt.strName;
        }
    }
    // Entries that are no plain files are never touched, whatever their name.
    ASSERT_EQ(mkdir((".vqtmp-" + strGoneAt + "-8").c_str(), 0755), 0);
    ASSERT_EQ(symlink("x.val", (".vqtmp-" + strGoneAt + "-9").c_str()), 0);

    const ChildOutcome clOutcomeAt = runInChild([] {
        writeVector("x.val", {1});
        writeVector("sub/y.val", {2});
    });
    EXPECT_FALSE(clOutcomeAt.blSignaled);
    std::string strWrongAt;
    for (const StStrayCase& crCaseAt : cAStCasesAt) {
        if (fileExists(crCaseAt.strName) == crCaseAt.blRemoved) {
            strWrongAt += " " + crCaseAt.strName + (crCaseAt.blRemoved ? " kept;" : " removed;");
        }
    }
    EXPECT_EQ(strWrongAt, "") << "entries:" << entryNames(snapshot("."))
                              << entryNames(snapshot("sub"));
    struct stat stAt;
    EXPECT_EQ(lstat((".vqtmp-" + strGoneAt + "-8").c_str(), &stAt), 0);
    EXPECT_EQ(lstat((".vqtmp-" + strGoneAt + "-9").c_str(), &stAt), 0);
    EXPECT_EQ(readFile("x.val"), vectorText({1}));
    EXPECT_EQ(readFile("sub/y.val"), vectorText({2}));
}

std::vector<std::string> vecStrNamedGlb;

// A write that must go to disk at once first writes out every held text, in the order of their
// last writes, and so does the flush after about a second: a file written later is never on
// disk with an older text than one written before it.
TEST_F(FileStoreTest, HeldTextsGoOutInTheOrderOfTheirLastWrites) {
    struct StOrderCase {
        const char* pchName;
        void (*pfnTrigger)();
        const char* pchWritten;  // the file of the trigger, or null
    };
    const StOrderCase cAStCasesAt[] = {
        {"a longer text", [] { writeVector("a.val", {123456789}); }, "a.val"},
        {"a first write", [] { writeVector("d.val", {1}); }, "d.val"},
        {"a long value",
         [] { writeVector("e.val", std::vector<long long>(vqfile::ClValueText::cSztHeldValueMaxStt / 8, 1)); },
         "e.val"},
        {"a long text", [] { replaceFileText("b.val", std::string(1 << 17, 'x')); }, "b.val"},
        {"a directory part", [] { writeVector("sub/f.val", {1}); }, "sub/f.val"},
        {"another spelling", [] { writeVector("./c.val", {5}); }, "./c.val"},
        {"an age of a second",
         [] {
             std::this_thread::sleep_for(std::chrono::milliseconds(1100));
             std::string strAt;
             readFileText("a.val", strAt);
         },
         nullptr},
    };
    ASSERT_EQ(mkdir("sub", 0755), 0);
    for (const StOrderCase& crCaseAt : cAStCasesAt) {
        // A machine so slow that a second passed meanwhile has sent the texts out: again.
        for (int inTryAt = 0; inTryAt < 5; ++inTryAt) {
            flushFileTexts();
            std::system("rm -f *.val sub/*.val");
            for (const char* pchAt : {"a.val", "b.val", "c.val"}) writeVector(pchAt, {1});
            // Neither the order of the names nor that of their first writes.
            writeVector("c.val", {2});
            writeVector("b.val", {2});
            writeVector("a.val", {2});
            writeVector("b.val", {3});
            if (vqfile::heldText("a.val") != nullptr && vqfile::heldText("b.val") != nullptr &&
                vqfile::heldText("c.val") != nullptr) {
                break;
            }
        }
        vecStrNamedGlb.clear();
        vqfile::pfnReplacementStepForTests = [](vqfile::EnmReplacementStep enmStepAg,
                                                const std::string& crStrNameAg) {
            if (enmStepAg == vqfile::EnmReplacementStep::named) vecStrNamedGlb.push_back(crStrNameAg);
        };
        crCaseAt.pfnTrigger();
        vqfile::pfnReplacementStepForTests = nullptr;
        std::vector<std::string> vecExpectedAt = {"c.val", "a.val", "b.val"};
        if (crCaseAt.pchWritten != nullptr) vecExpectedAt.push_back(crCaseAt.pchWritten);
        EXPECT_EQ(vecStrNamedGlb, vecExpectedAt) << crCaseAt.pchName;
    }
}
