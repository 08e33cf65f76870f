// tests/engine/writer_test.cpp
// Value-file writer: exact file bytes, element texts, console echo, failed writes.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "engine/vqMtrx.h"
#include "support/childRun.h"
#include "support/workDir.h"

namespace {

// Returns the entry names of a directory, sorted and without "." and "..", so a test can compare a
// listing with an exact vector whatever order readdir gives.
std::vector<std::string> listDirectory(const std::string& crStrDirAg) {
    std::vector<std::string> vecAt;
    DIR* pDirAt = opendir(crStrDirAg.c_str());
    while (dirent* pEntryAt = readdir(pDirAt)) {
        const std::string strAt = pEntryAt->d_name;
        if (strAt != "." && strAt != "..") vecAt.push_back(strAt);
    }
    closedir(pDirAt);
    std::sort(vecAt.begin(), vecAt.end());
    return vecAt;
}

// Replaces only the real elements; m_blCmplx and any matrix view stay as they were.
void setReal(ClTerm& rClAg, std::vector<double> vecAg) {
    rClAg.m_vlrDb = std::valarray<double>(vecAg.data(), vecAg.size());
}

// The view over m_vlrDb, with sztRowsAg rows of sztLenAg elements, is what makes printTerm write a
// matrix; rows times length should equal the element count, e.g. 2 by 3 for six values.
void setRealMatrix(ClTerm& rClAg, std::vector<double> vecAg, size_t sztRowsAg, size_t sztLenAg) {
    setReal(rClAg, vecAg);
    rClAg.m_pTcVqMtrxDb = new TcVqMtrx<double>(rClAg.m_vlrDb, sztRowsAg, sztLenAg);
}

// Setting m_blCmplx makes printTerm and formatFileElement read m_vlrCplxDb instead of the real
// elements.
void setComplex(ClTerm& rClAg, std::vector<TyCplx> vecAg) {
    rClAg.m_blCmplx = true;
    rClAg.m_vlrCplxDb = std::valarray<TyCplx>(vecAg.data(), vecAg.size());
}

// Every test works in a fresh directory and with the engine's default settings.
class WriterTest : public ::testing::Test {
protected:
    // These engine settings are process-wide, so each test starts with the echo held, the console
    // on and six digits, whatever an earlier test changed.
    void SetUp() override {
        outputHeld = true;
        consoleOutput = true;
        printDigits = 6;
    }
    void TearDown() override {
        // Several tests lift the hold to see the echo; holding it again keeps later tests from
        // echoing.
        outputHeld = true;
    }
    // Captures what printTerm echoes.
    std::string printCapturing(ClTerm& rClAg, bool blToConsoleAg) {
        std::ostringstream clOutAt;
        // cout's buffer is swapped for a string buffer and put back after printTerm, so the echo
        // is returned instead of reaching the terminal.
        std::streambuf* pOldAt = std::cout.rdbuf(clOutAt.rdbuf());
        rClAg.printTerm(blToConsoleAg);
        std::cout.rdbuf(pOldAt);
        return clOutAt.str();
    }
    ScopedWorkDir m_clWorkDir{"vq-writer"};
};

// File texts use up to 16 significant digits and three-digit exponents, so 0.00001 becomes 1e-005.
// Elements of a row are joined by ", " inside "< " and " >", so an empty term yields "<  >".
TEST_F(WriterTest, WorkedExamplesByteForByte) {
    ClTerm clMatrixAt("m.val");
    // Two rows of three: the header gives rows, a comma, two spaces and the length, and each row
    // gets its own bracketed line.
    setRealMatrix(clMatrixAt, {1, 2.5, -3, 0.1, 0.00001, 1e20}, 2, 3);
    clMatrixAt.printTerm(true);
    EXPECT_EQ(writtenFile("m.val"),
              "% BaseDoubleMatrix 2,  3\n< 1, 2.5, -3 >\n< 0.1, 1e-005, 1e+020 >\n");

    ClTerm clComplexAt("c.val");
    setComplex(clComplexAt, {{1, 2}, {-0.5, 0}, {0, -3}});
    clComplexAt.printTerm(true);
    EXPECT_EQ(writtenFile("c.val"), "% BaseComplexDouble 3\n< 1 +2i, -0.5 +0i, 0 -3i >\n");

    ClTerm clScalarAt("s.val");
    setReal(clScalarAt, {2.5});
    clScalarAt.printTerm(true);
    EXPECT_EQ(writtenFile("s.val"), "% BaseDouble 1\n< 2.5 >\n");

    ClTerm clEmptyAt("e.val");
    clEmptyAt.printTerm(true);
    EXPECT_EQ(writtenFile("e.val"), "% BaseDouble 0\n<  >\n");

    ClTerm clEmptyComplexAt("ec.val");
    clEmptyComplexAt.m_blCmplx = true;
    clEmptyComplexAt.printTerm(true);
    EXPECT_EQ(writtenFile("ec.val"), "% BaseComplexDouble 0\n<  >\n");
}

// A matrix header appears whenever a view is set, even for one element; without a view, four
// elements get the vector header.
TEST_F(WriterTest, MatrixHeaderFollowsTheViewNotTheSize) {
    ClTerm clOneByOneAt("one.val");
    setRealMatrix(clOneByOneAt, {7}, 1, 1);
    clOneByOneAt.printTerm(false);
    EXPECT_EQ(writtenFile("one.val"), "% BaseDoubleMatrix 1,  1\n< 7 >\n");

    ClTerm clComplexMatrixAt("cm.val");
    // Row-major: elements 0 and 1 form the first of three rows, and the negative zero imaginary
    // part of 2 -0.0i is written +0i.
    setComplex(clComplexMatrixAt, {{1, 0}, {0, 1}, {-1, -1}, {2, -0.0}, {0, 0}, {1e-7, 3}});
    clComplexMatrixAt.m_pTcVqMtrxCplxDb =
        new TcVqMtrx<TyCplx>(clComplexMatrixAt.m_vlrCplxDb, 3, 2);
    clComplexMatrixAt.printTerm(false);
    EXPECT_EQ(writtenFile("cm.val"),
              "% BaseComplexDoubleMatrix 3,  2\n< 1 +0i, 0 +1i >\n< -1 -1i, 2 +0i >\n"
              "< 0 +0i, 1e-007 +3i >\n");

    // A real view on a complex term is not its kind: the vector header is written.
    ClTerm clRowAt("row.val");
    setReal(clRowAt, {1, 2, 3, 4});
    clRowAt.printTerm(false);
    EXPECT_EQ(writtenFile("row.val"), "% BaseDouble 4\n< 1, 2, 3, 4 >\n");
}

// The table shows fixed notation up to an exponent of 15 and down to 0.0001, and exponent notation
// beyond; 0.1 + 0.2 prints as 0.3 because only 16 digits are kept, and the subnormal -1e-310 shows
// its lost precision.
TEST_F(WriterTest, RealElementTexts) {
    struct Case {
        double value;
        const char* text;
    };
    const Case kCases[] = {
        {1e-6, "1e-006"},
        {1e20, "1e+020"},
        {0.1, "0.1"},
        {100, "100"},
        {1.0 / 3, "0.3333333333333333"},
        {-0.0, "0"},
        {0.0001, "0.0001"},
        {0.00001234, "1.234e-005"},
        {1e15, "1000000000000000"},
        {1e16, "1e+016"},
        {-2.5e16, "-2.5e+016"},
        {123456789012345678.0, "1.234567890123457e+017"},
        {0.1 + 0.2, "0.3"},
        {1e-300, "1e-300"},
        {1.5e301, "1.5e+301"},
        {-1e-310, "-9.999999999999969e-311"},
        {std::numeric_limits<double>::max(), "1.797693134862316e+308"},
    };
    for (const Case& c : kCases) {
        // An empty name suffices because formatFileElement only formats element 0 and writes no
        // file.
        ClTerm clAt("");
        setReal(clAt, {c.value});
        EXPECT_EQ(clAt.formatFileElement(0), c.text) << c.value;
    }
}

// The imaginary part follows one space with an explicit sign, and a negative zero in either part
// is written as 0.
TEST_F(WriterTest, ComplexElementTexts) {
    const double dbNanAt = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        TyCplx value;
        const char* text;
    };
    const Case kCases[] = {
        {{1, 2}, "1 +2i"},
        {{1, -2}, "1 -2i"},
        {{0, 0}, "0 +0i"},
        {{-0.0, -0.0}, "0 +0i"},
        {{-0.0, 5}, "0 +5i"},
        {{2e-5, -3e21}, "2e-005 -3e+021i"},
        {{1.0 / 3, -1.0 / 3}, "0.3333333333333333 -0.3333333333333333i"},
    };
    for (const Case& c : kCases) {
        ClTerm clAt("");
        setComplex(clAt, {c.value});
        EXPECT_EQ(clAt.formatFileElement(0), c.text) << c.value;
    }
    // For a NaN imaginary part only the real text and the sign after it are pinned.
    ClTerm clNanAt("");
    setComplex(clNanAt, {{1, dbNanAt}});
    EXPECT_EQ(clNanAt.formatFileElement(0).substr(0, 3), "1 +");
}

TEST_F(WriterTest, RewriteReplacesWholeFileAndDropsCaptions) {
    // The old file is longer than the new text and has "#g" caption lines; none of it may survive
    // the rewrite.
    writeFile("v.val", "#g caption one\n#g caption two\n% BaseDouble 5\n< 1, 2, 3, 4, 5 >\n"
                       "trailing text of a longer old file\n");
    ClTerm clAt("v.val");
    setReal(clAt, {9});
    clAt.printTerm(false);
    EXPECT_EQ(writtenFile("v.val"), "% BaseDouble 1\n< 9 >\n");
    // No temporary file is left behind.
    EXPECT_EQ(listDirectory("."), std::vector<std::string>{"v.val"});
}

// Replacing a file keeps its mode bits, while a new file gets 0666 less the process umask.
TEST_F(WriterTest, ReplacingKeepsThePermissionsOfTheOldFile) {
    writeFile("p.val", "old");
    ASSERT_EQ(chmod("p.val", 0640), 0);
    ClTerm clAt("p.val");
    setReal(clAt, {1});
    clAt.printTerm(false);
    struct stat stAt;
    ASSERT_EQ(stat("p.val", &stAt), 0);
    EXPECT_EQ(stAt.st_mode & 07777, 0640u);

    ClTerm clNewAt("new.val");
    setReal(clNewAt, {1});
    clNewAt.printTerm(false);
    ASSERT_EQ(stat("new.val", &stAt), 0);
    // umask can only be read by setting it, so it is set to 0 and put back at once.
    const mode_t cMaskAt = umask(0);
    umask(cMaskAt);
    EXPECT_EQ(stAt.st_mode & 07777, 0666u & ~cMaskAt);
}

TEST_F(WriterTest, LongestNameAndNamesWithADirectory) {
    // 251 characters plus ".val" make 255.
    const std::string strLongAt = std::string(251, 'n') + ".val";  // the longest file name
    ClTerm clLongAt(strLongAt);
    setReal(clLongAt, {1});
    clLongAt.printTerm(false);
    EXPECT_EQ(writtenFile(strLongAt), "% BaseDouble 1\n< 1 >\n");

    // The name may carry a relative directory; the listing of sub shows that the write adds no
    // other file there.
    ASSERT_EQ(mkdir("sub", 0755), 0);
    ClTerm clSubAt("sub/x.val");
    setReal(clSubAt, {2});
    clSubAt.printTerm(false);
    EXPECT_EQ(writtenFile("sub/x.val"), "% BaseDouble 1\n< 2 >\n");
    EXPECT_EQ(listDirectory("sub"), std::vector<std::string>{"x.val"});
}

TEST_F(WriterTest, EmptyNameFails) {
    ClTerm clAt("");
    setReal(clAt, {1});
    // With an empty name printTerm reports an internal error, not an open failure.
    EXPECT_QASSERT(clAt.printTerm(true), "vqMtrx", "Internal Error at printTerm(.).");
}

TEST_F(WriterTest, MissingDirectoryFails) {
    ClTerm clAt("nodir/x.val");
    setReal(clAt, {1});
    EXPECT_QASSERT(clAt.printTerm(true), "vqMtrx", "\"vq\" can't open file:nodir/x.val");
}

TEST_F(WriterTest, NameOfADirectoryFailsAndLeavesItAlone) {
    // A directory takes the output name; the write must fail without touching its contents or
    // adding files beside it.
    ASSERT_EQ(mkdir("d.val", 0755), 0);
    writeFile("d.val/inside", "kept");
    ClTerm clAt("d.val");
    setReal(clAt, {1});
    EXPECT_QASSERT(clAt.printTerm(true), "vqMtrx", "\"vq\" can't open file:d.val");
    EXPECT_EQ(writtenFile("d.val/inside"), "kept");
    EXPECT_EQ(listDirectory("."), std::vector<std::string>{"d.val"});
}

TEST_F(WriterTest, WriteThatFailsMidwayKeepsThePreviousValue) {
    const std::string strOldAt = "% BaseDouble 1\n< 42 >\n";
    writeFile("big.val", strOldAt);
    // Runs in a child process so that the file-size limit and the failed check hit only the child.
    ChildOutcome clOutcomeAt = runInChild([]() {
        // The file-size limit makes the write fail after a few bytes.
        std::signal(SIGXFSZ, SIG_IGN);
        // With SIGXFSZ ignored, going past the limit fails the write instead of ending the child;
        // 1000 elements of 1/3 at 16 digits need far more than 16 bytes.
        struct rlimit stLimitAt = {16, 16};
        setrlimit(RLIMIT_FSIZE, &stLimitAt);
        ClTerm clAt("big.val");
        std::vector<double> vecAt(1000, 1.0 / 3);
        setReal(clAt, vecAt);
        clAt.printTerm(false);
    });
    // The child ends by a signal after printing the failure; the intact old value and a listing of
    // only big.val show that nothing half-written replaced it.
    EXPECT_TRUE(clOutcomeAt.blSignaled);
    EXPECT_TRUE(isQAssertLine(clOutcomeAt.strStdout, "vqMtrx", "\"vq\" can't open file:big.val"));
    EXPECT_EQ(writtenFile("big.val"), strOldAt);
    EXPECT_EQ(listDirectory("."), std::vector<std::string>{"big.val"});
}

TEST_F(WriterTest, EchoAlignsEveryElementToTheWidestText) {
    // Element texts are collected and echoed only while output is not held.
    outputHeld = false;
    ClTerm clAt("w.val");
    // 1234567 shows as 1.23457e+006 (12 characters), the widest of the matrix.
    setRealMatrix(clAt, {1, 0, 1234567, -2.5, 0, 1}, 2, 3);
    // Each text is padded on the left to the widest text; the echo uses printDigits, six here, not
    // the 16 digits of the file.
    EXPECT_EQ(printCapturing(clAt, true),
              "<            1,            0, 1.23457e+006 >\n"
              "<         -2.5,            0,            1 >\n");
    EXPECT_EQ(clAt.m_sztElementWidth, 12u);

    ClTerm clSevenAt("seven.val");
    // The widest text is 1.23456, at seven characters, so 1.5 gets four spaces of padding.
    setRealMatrix(clSevenAt, {1.5, 0.25, 12.5, 1.23456}, 2, 2);
    EXPECT_EQ(printCapturing(clSevenAt, true), "<     1.5,    0.25 >\n<    12.5, 1.23456 >\n");

    ClTerm clIdentityAt("id.val");
    setRealMatrix(clIdentityAt, {1, 0, 0, 0, 1, 0, 0, 0, 1}, 3, 3);
    EXPECT_EQ(printCapturing(clIdentityAt, true), "< 1, 0, 0 >\n< 0, 1, 0 >\n< 0, 0, 1 >\n");

    ClTerm clEmptyAt("e.val");
    EXPECT_EQ(printCapturing(clEmptyAt, true), "<  >\n");
}

// An echo of several hundred kilobytes goes out in pieces; none of its bytes is lost or doubled.
TEST_F(WriterTest, LongEchoIsWholeAndInOrder) {
    outputHeld = false;
    // 300 by 300 gives 90000 elements; i % 1000 / 8 runs from 0 to 124.875, whose seven characters
    // set the width.
    const size_t sztOrderAt = 300;
    std::vector<double> vecAt(sztOrderAt * sztOrderAt);
    for (size_t i = 0; i < vecAt.size(); ++i) vecAt[i] = static_cast<double>(i % 1000) / 8;
    ClTerm clAt("big.val");
    setRealMatrix(clAt, vecAt, sztOrderAt, sztOrderAt);
    const std::string strEchoAt = printCapturing(clAt, true);
    std::string strExpectedAt;
    char achAt[32];
    for (size_t i = 0; i < sztOrderAt; ++i) {
        strExpectedAt += "< ";
        for (size_t j = 0; j < sztOrderAt; ++j) {
            // "%7g" gives both the six-digit text and its right alignment to seven characters.
            std::snprintf(achAt, sizeof achAt, "%7g", vecAt[i * sztOrderAt + j]);
            strExpectedAt += achAt;
            if (j + 1 < sztOrderAt) strExpectedAt += ", ";
        }
        strExpectedAt += " >\n";
    }
    EXPECT_EQ(clAt.m_sztElementWidth, 7u);  // 124.875
    EXPECT_EQ(strEchoAt, strExpectedAt);
}

// The longest element texts (two negative 16-digit numbers with three-digit exponents) and the shortest
// rows (one element each) across many pieces of the echo.
TEST_F(WriterTest, LongestTextsAndShortestRowsEchoWhole) {
    outputHeld = false;
    // At 16 digits, -1.234567890123457e-300 is 23 characters; real and imaginary texts run
    // together with no space, so the widest element is 23 + 23 + 1 = 47.
    printDigits = 16;
    const size_t sztOrderAt = 120;
    std::vector<TyCplx> vecAt(sztOrderAt * sztOrderAt);
    for (size_t i = 0; i < vecAt.size(); ++i) {
        const double dbAt = -1.234567890123457e-300 * static_cast<double>(i % 7 + 1);
        vecAt[i] = TyCplx(dbAt, 1.5 * dbAt);
    }
    ClTerm clAt("c.val");
    setComplex(clAt, vecAt);
    clAt.m_pTcVqMtrxCplxDb = new TcVqMtrx<TyCplx>(clAt.m_vlrCplxDb, sztOrderAt, sztOrderAt);
    std::string strExpectedAt;
    char achAt[64];
    for (size_t i = 0; i < sztOrderAt; ++i) {
        strExpectedAt += "< ";
        for (size_t j = 0; j < sztOrderAt; ++j) {
            const TyCplx cplxAt = vecAt[i * sztOrderAt + j];
            std::snprintf(achAt, sizeof achAt, "%.16g%.16gi", cplxAt.real(), cplxAt.imag());
            // Shorter element texts are padded on the left up to 47.
            strExpectedAt += std::string(47 - std::strlen(achAt), ' ') + achAt;
            if (j + 1 < sztOrderAt) strExpectedAt += ", ";
        }
        strExpectedAt += " >\n";
    }
    EXPECT_EQ(printCapturing(clAt, true), strExpectedAt);
    EXPECT_EQ(clAt.m_sztElementWidth, 47u);

    printDigits = 6;
    // 30000 rows of one element, from -0.5 to 29999.5, whose seven characters set the width that
    // %7g reproduces.
    const size_t sztRowsAt = 30000;
    std::vector<double> vecColumnAt(sztRowsAt);
    strExpectedAt.clear();
    for (size_t i = 0; i < sztRowsAt; ++i) {
        vecColumnAt[i] = static_cast<double>(i) - 0.5;
        std::snprintf(achAt, sizeof achAt, "< %7g >\n", vecColumnAt[i]);
        strExpectedAt += achAt;
    }
    ClTerm clColumnAt("col.val");
    setRealMatrix(clColumnAt, vecColumnAt, sztRowsAt, 1);
    EXPECT_EQ(printCapturing(clColumnAt, true), strExpectedAt);
}

// printTerm writes the file whatever the caller asks of the console; the gates decide only whether
// texts are collected and echoed.
TEST_F(WriterTest, EchoGatesAndTextCollection) {
    ClTerm clAt("g.val");
    setReal(clAt, {1, -0.0, 2});
    const std::string strFileAt = "% BaseDouble 3\n< 1, 0, 2 >\n";

    // Echo on but not wanted by the caller: texts collected, nothing written.
    outputHeld = false;
    // The caller declines the echo: nothing is printed, yet the texts are collected and the file
    // is written.
    EXPECT_EQ(printCapturing(clAt, false), "");
    EXPECT_EQ(std::vector<std::string>(clAt.m_lstStrElement.begin(), clAt.m_lstStrElement.end()),
              (std::vector<std::string>{"1", "0", "2"}));
    EXPECT_EQ(clAt.m_sztElementWidth, 2u);  // the negative zero counts two characters
    EXPECT_EQ(writtenFile("g.val"), strFileAt);

    // Held output and silent mode: nothing collected, the file unchanged.
    for (int inCaseAt = 0; inCaseAt < 2; ++inCaseAt) {
        // Case 0 holds output with the console on; case 1 lifts the hold but turns the console
        // off. Either way the texts are cleared, the width drops to 0, and the file keeps its
        // content.
        outputHeld = inCaseAt == 0;
        consoleOutput = inCaseAt != 0 ? false : true;
        EXPECT_EQ(printCapturing(clAt, true), "");
        EXPECT_TRUE(clAt.m_lstStrElement.empty());
        EXPECT_EQ(clAt.m_sztElementWidth, 0u);
        EXPECT_EQ(writtenFile("g.val"), strFileAt);
    }
    // Restored so the last block can echo.
    consoleOutput = true;

    // A second print rebuilds the texts instead of appending to them.
    outputHeld = false;
    // With width 2, 1 and 2 are padded to " 1" and " 2"; the identical second echo and a count of
    // three show that the texts are rebuilt, not appended.
    EXPECT_EQ(printCapturing(clAt, true), "<  1,  0,  2 >\n");
    EXPECT_EQ(printCapturing(clAt, true), "<  1,  0,  2 >\n");
    EXPECT_EQ(clAt.m_lstStrElement.size(), 3u);
}

}  // namespace
