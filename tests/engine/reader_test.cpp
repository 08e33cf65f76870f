// tests/engine/reader_test.cpp
// Value-file reader: round trips with the writer, line forms, counts, inverse sections, messages.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

#include "engine/vqMtrx.h"
#include "support/childRun.h"
#include "support/workDir.h"

namespace {

// Copies into a vector so gtest can compare with == and print the elements.
std::vector<double> realsOf(const ClTerm& crClAg) {
    return std::vector<double>(std::begin(crClAg.m_vlrDb), std::end(crClAg.m_vlrDb));
}

std::vector<TyCplx> complexesOf(const ClTerm& crClAg) {
    return std::vector<TyCplx>(std::begin(crClAg.m_vlrCplxDb), std::end(crClAg.m_vlrCplxDb));
}

// m_clWorkDir is declared before m_clTerm, so it is set up before the term and torn down after it.
class ReaderTest : public ::testing::Test {
protected:
    // Reads the text as the value file v.val into m_clTerm.
    ClTerm& readText(const std::string& crStrTextAg) {
        // The same term is reused across calls. Tests that need a fresh term call clear() first,
        // and a file that is not read leaves earlier values in place.
        writeFile("v.val", crStrTextAg);
        m_clTerm.ConvertFileToValue("v.val");
        return m_clTerm;
    }
    ScopedWorkDir m_clWorkDir{"vq-reader"};
    ClTerm m_clTerm{"v.val"};
};

// Written values come back with the same kind and shape and with the written digits.
TEST_F(ReaderTest, RoundTripsWithTheWriter) {
    struct Shape {
        bool blCmplx;
        // Shape with sztRows 0 is a plain vector of sztLength elements; otherwise it is sztRows
        // rows of sztLength elements with a matrix view.
        size_t sztRows;     // 0: no matrix view
        size_t sztLength;
    };
    const Shape kShapes[] = {
        {false, 0, 1}, {false, 0, 5}, {false, 1, 1}, {false, 2, 3}, {false, 3, 3},
        {true, 0, 1},  {true, 0, 4},  {true, 1, 1},  {true, 3, 2},  {true, 2, 2},
    };
    // Complex element i is (kValues[i%10], -kValues[(i+3)%10]). For example, i=0 gives (1/3,
    // -(-0.0)) = (1/3, +0).
    const double kValues[] = {1.0 / 3, -2.5e-17, 1e20, -0.0, 123456789.0123456, 7,
                              -1e-300, 0.1, 2.0 / 3, 42};
    for (const Shape& s : kShapes) {
        // A vector counts as one row, so {false, 0, 5} writes 5 elements and {true, 3, 2} writes
        // 6.
        const size_t sztCountAt = (s.sztRows == 0 ? 1 : s.sztRows) * s.sztLength;
        ClTerm clOutAt("rt.val");
        clOutAt.m_blCmplx = s.blCmplx;
        if (s.blCmplx) {
            clOutAt.m_vlrCplxDb.resize(sztCountAt);
            for (size_t i = 0; i < sztCountAt; ++i) {
                clOutAt.m_vlrCplxDb[i] = TyCplx(kValues[i % 10], -kValues[(i + 3) % 10]);
            }
            if (s.sztRows != 0) {
                clOutAt.m_pTcVqMtrxCplxDb =
                    new TcVqMtrx<TyCplx>(clOutAt.m_vlrCplxDb, s.sztRows, s.sztLength);
            }
        } else {
            clOutAt.m_vlrDb.resize(sztCountAt);
            for (size_t i = 0; i < sztCountAt; ++i) clOutAt.m_vlrDb[i] = kValues[i % 10];
            if (s.sztRows != 0) {
                clOutAt.m_pTcVqMtrxDb = new TcVqMtrx<double>(clOutAt.m_vlrDb, s.sztRows, s.sztLength);
            }
        }
        // Writes to rt.val, the name given at construction; the file is read back from there.
        clOutAt.printTerm(false);
        std::ifstream clInAt("rt.val");
        // The whole written file is read into a string and rewritten behind two "#g" caption
        // lines. The reader must skip these before it reaches the header.
        std::string strFileAt((std::istreambuf_iterator<char>(clInAt)), std::istreambuf_iterator<char>());
        // Captions in front change nothing.
        writeFile("rt.val", "#g a caption\n#g another\n" + strFileAt);

        ClTerm clBackAt("rt.val");
        clBackAt.ConvertFileToValue("rt.val");
        SCOPED_TRACE(strFileAt);
        ASSERT_EQ(clBackAt.m_blCmplx, s.blCmplx);
        if (s.blCmplx) {
            ASSERT_EQ(clBackAt.m_vlrCplxDb.size(), sztCountAt);
            EXPECT_EQ(clBackAt.m_vlrDb.size(), 0u);
            EXPECT_EQ(clBackAt.m_pTcVqMtrxDb, nullptr);
            // A matrix view comes back exactly when one was written.
            ASSERT_EQ(clBackAt.m_pTcVqMtrxCplxDb != nullptr, s.sztRows != 0);
            if (s.sztRows != 0) {
                EXPECT_EQ(clBackAt.m_pTcVqMtrxCplxDb->m_sztColumn, s.sztRows);
                EXPECT_EQ(clBackAt.m_pTcVqMtrxCplxDb->m_sztRow, s.sztLength);
            }
        } else {
            ASSERT_EQ(clBackAt.m_vlrDb.size(), sztCountAt);
            EXPECT_EQ(clBackAt.m_pTcVqMtrxCplxDb, nullptr);
            ASSERT_EQ(clBackAt.m_pTcVqMtrxDb != nullptr, s.sztRows != 0);
            if (s.sztRows != 0) {
                EXPECT_EQ(clBackAt.m_pTcVqMtrxDb->m_sztColumn, s.sztRows);
                EXPECT_EQ(clBackAt.m_pTcVqMtrxDb->m_sztRow, s.sztLength);
            }
        }
        // No inverse sections were written, so both inverse caches stay null.
        EXPECT_EQ(clBackAt.m_pTcInvsMtrxDb, nullptr);
        EXPECT_EQ(clBackAt.m_pTcInvsMtrxCplxDb, nullptr);
        for (size_t i = 0; i < sztCountAt; ++i) {
            // What comes back is the 16-digit text as a number reader reads it.
            auto expected = [](double dbAg) {
                // The writer uses 16 significant digits, so the expected value is the element
                // printed with %.16g and parsed back. A value needing 17 digits may come back as a
                // neighbouring double.
                char achAt[40];
                std::snprintf(achAt, sizeof achAt, "%.16g", dbAg);
                return std::strtod(achAt, nullptr);
            };
            if (s.blCmplx) {
                EXPECT_EQ(clBackAt.m_vlrCplxDb[i].real(), expected(clOutAt.m_vlrCplxDb[i].real()));
                EXPECT_EQ(clBackAt.m_vlrCplxDb[i].imag(), expected(clOutAt.m_vlrCplxDb[i].imag()));
            } else {
                EXPECT_EQ(clBackAt.m_vlrDb[i], expected(clOutAt.m_vlrDb[i]));
            }
        }
    }
}

// Large values go through the same paths; every element must come back bit for bit.
TEST_F(ReaderTest, LargeValuesRoundTripExactly) {
    struct Shape {
        size_t sztRows;
        size_t sztLength;
        bool blCmplx;
    };
    // The shapes are one row of 100000 reals, 300x300 reals with a view, and one row of 20000
    // complexes without a view.
    for (const Shape& s : {Shape{1, 100000, false}, Shape{300, 300, false}, Shape{1, 20000, true}}) {
        const size_t sztCountAt = s.sztRows * s.sztLength;
        ClTerm clOutAt("big.val");
        clOutAt.m_blCmplx = s.blCmplx;
        if (s.blCmplx) {
            clOutAt.m_vlrCplxDb.resize(sztCountAt);
            for (size_t i = 0; i < sztCountAt; ++i) {
                // Exactly representable in 16 digits, so nothing is rounded away.
                clOutAt.m_vlrCplxDb[i] = TyCplx(i * 0.25 - 7, -1.0 * i);
            }
        } else {
            clOutAt.m_vlrDb.resize(sztCountAt);
            // Multiples of 0.125 around -1e6 need at most ten significant digits (i=89999 gives
            // -988750.125), so 16 digits lose nothing.
            for (size_t i = 0; i < sztCountAt; ++i) clOutAt.m_vlrDb[i] = i * 0.125 - 1e6;
            if (s.sztRows > 1) {
                clOutAt.m_pTcVqMtrxDb = new TcVqMtrx<double>(clOutAt.m_vlrDb, s.sztRows, s.sztLength);
            }
        }
        clOutAt.printTerm(false);
        ClTerm clBackAt("big.val");
        clBackAt.ConvertFileToValue("big.val");
        ASSERT_EQ(clBackAt.m_blCmplx, s.blCmplx);
        if (s.blCmplx) {
            ASSERT_EQ(clBackAt.m_vlrCplxDb.size(), sztCountAt);
            // Sizes are asserted first because valarray == needs equal sizes. min() of the
            // resulting bools is true only when every element matches.
            EXPECT_TRUE((clBackAt.m_vlrCplxDb == clOutAt.m_vlrCplxDb).min());
        } else {
            ASSERT_EQ(clBackAt.m_vlrDb.size(), sztCountAt);
            EXPECT_TRUE((clBackAt.m_vlrDb == clOutAt.m_vlrDb).min());
            // The single-row real value was written without a view and reads back without one; the
            // 300x300 one reads back with one.
            EXPECT_EQ(clBackAt.m_pTcVqMtrxDb != nullptr, s.sztRows > 1);
        }
    }
}

TEST_F(ReaderTest, CommentsBlankLinesAndCarriageReturns) {
    ClTerm& rClAt = readText(
        "\r\n# a comment line\n   \t\n#g caption\r\n% BaseDoubleMatrix 2,  3   # rows, row length\r\n"
        "\n  # between rows\n\t< 1, 2, 3 >  # behind a row\r\n\r\n<4,5,6>\r\n");
    ASSERT_NE(rClAt.m_pTcVqMtrxDb, nullptr);
    EXPECT_EQ(rClAt.m_pTcVqMtrxDb->m_sztColumn, 2u);
    EXPECT_EQ(realsOf(rClAt), (std::vector<double>{1, 2, 3, 4, 5, 6}));
}

TEST_F(ReaderTest, HeaderKindsAndTheirKeywords) {
    struct Case {
        const char* text;
        bool blCmplx;
        bool blMatrix;
        std::vector<TyCplx> values;
    };
    // The keyword is found anywhere after '%', even with no spaces. Counts may be expressions (1+2
    // reads 3 elements), and 2.9, 1.5 gives 2 rows of 1 with the extra 77 unused. Any complex
    // element turns a real header's value complex, while a complex header with only real entries
    // stays complex. A trailing comma in a row is accepted.
    const Case kCases[] = {
        {"% BaseVarDouble 2\n< 1, 2 >\n", false, false, {1, 2}},
        {"% BaseVarDoubleMatrix 1, 2\n< 1, 2 >\n", false, true, {1, 2}},
        {"%BaseDouble2\n<3,4>\n", false, false, {3, 4}},
        {"% anything BaseDoubleMatrix 1,1\n<3>\n", false, true, {3}},
        {"% BaseComplexDoubleMatrix 1,  2\n< 1 +2i, 3 >\n", true, true, {{1, 2}, {3, 0}}},
        {"% BaseComplexDouble 2\n< 1, 2 >\n", true, false, {1, 2}},
        {"% BaseDouble 2\n< 1, 3 -4i >\n", true, false, {1, {3, -4}}},
        {"% BaseDouble 1+2\n< 1, 2, 3 >\n", false, false, {1, 2, 3}},
        {"% BaseDoubleMatrix 2.9, 1.5, 77\n< 1 >\n< 2 >\n", false, true, {1, 2}},
        // Rows of plain numbers and rows of expressions side by side, the value turning
        // complex in the middle.
        {"% BaseDoubleMatrix 4, 2\n< 1, 2 >\n< 1+2, 4 >\n< 5 +1i, 6 >\n< 7, 2*4 >\n", true, true,
         {1, 2, 3, 4, {5, 1}, 6, 7, 8}},
        {"% BaseComplexDoubleMatrix 2, 2\n< 1 -1i, 2, >\n< (3), 4 +0i >\n", true, true,
         {{1, -1}, 2, 3, 4}},
        {"% BaseDouble 3\n< 1,\t2 , 3 >\n", false, false, {1, 2, 3}},
        {"% BaseDouble 1\n<<0,1,1>>\n", false, false, {0}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.text);
        m_clTerm.clear();
        ClTerm& rClAt = readText(c.text);
        ASSERT_EQ(rClAt.m_blCmplx, c.blCmplx);
        const bool blMatrixAt = c.blCmplx ? rClAt.m_pTcVqMtrxCplxDb != nullptr
                                          : rClAt.m_pTcVqMtrxDb != nullptr;
        EXPECT_EQ(blMatrixAt, c.blMatrix);
        if (c.blCmplx) {
            EXPECT_EQ(complexesOf(rClAt), c.values);
        } else {
            std::vector<TyCplx> vecAt;
            // Real values are widened to complex so one expected list serves both kinds.
            for (double dbAt : realsOf(rClAt)) vecAt.push_back(dbAt);
            EXPECT_EQ(vecAt, c.values);
        }
    }
}

TEST_F(ReaderTest, CountsAreExpressionsWithVariables) {
    // The counts n and n+1 read the value 2 stored in n.val, giving 2 rows of 3.
    writeFile("n.val", "% BaseDouble 1\n< 2 >\n");
    ClTerm& rClAt = readText("% BaseDoubleMatrix n, n+1\n< 1, 2, 3 >\n< 4, 5, 6 >\n");
    ASSERT_NE(rClAt.m_pTcVqMtrxDb, nullptr);
    EXPECT_EQ(rClAt.m_pTcVqMtrxDb->m_sztColumn, 2u);
    EXPECT_EQ(rClAt.m_pTcVqMtrxDb->m_sztRow, 3u);
}

TEST_F(ReaderTest, RowThatTurnsTheMatrixComplexConvertsEarlierRows) {
    // The second row's 4 -1i turns the value complex. The first row is converted, the real view is
    // dropped, and the line after the last row is never read.
    ClTerm& rClAt = readText("% BaseDoubleMatrix 3, 2\n< 1, 2 >\n< 3, 4 -1i >\n< 5, 6 >\nignored\n");
    ASSERT_TRUE(rClAt.m_blCmplx);
    ASSERT_NE(rClAt.m_pTcVqMtrxCplxDb, nullptr);
    EXPECT_EQ(rClAt.m_pTcVqMtrxDb, nullptr);
    EXPECT_EQ(rClAt.m_pTcVqMtrxCplxDb->m_sztColumn, 3u);
    EXPECT_EQ(complexesOf(rClAt), (std::vector<TyCplx>{1, 2, 3, {4, -1}, 5, 6}));
}

TEST_F(ReaderTest, FileWithoutHeaderLeavesTheTermAlone) {
    // None of these starts with a header, since a row before the header does not count. m_vlrDb
    // keeps {8, 9}.
    for (const char* pchTextAt : {"", "# only a comment\n\n", "< 1, 2 >\n% BaseDouble 2\n"}) {
        m_clTerm.clear();
        m_clTerm.m_vlrDb = {8, 9};
        readText(pchTextAt);
        EXPECT_EQ(realsOf(m_clTerm), (std::vector<double>{8, 9})) << pchTextAt;
        EXPECT_FALSE(m_clTerm.m_blCmplx);
    }
}

TEST_F(ReaderTest, SequenceRows) {
    // The << >> form reads start, count, step: <<0,4,1>> gives 0,1,2,3, and << 1, 3, 2 >> gives
    // 1,3,5. With a single closing '>', the text "<0,4,1" is reported.
    ClTerm& rClAt = readText("% BaseDoubleMatrix 2, 4\n<<0,4,1>>\n< 9, 8, 7, 6 >\n");
    EXPECT_EQ(realsOf(rClAt), (std::vector<double>{0, 1, 2, 3, 9, 8, 7, 6}));
    m_clTerm.clear();
    readText("% BaseDouble 3\n<< 1, 3, 2 >>\n");
    EXPECT_EQ(realsOf(m_clTerm), (std::vector<double>{1, 3, 5}));
    EXPECT_QASSERT(readText("% BaseDouble 3\n<<0,4,1>\n"), "vqMtrx",
                   "At ConvertFileToValue(...), vector elemet expression is unexpected format:"
                   "<0,4,1");
}

TEST_F(ReaderTest, RealInverseSections) {
    ClTerm& rClAt = readText(
        "% BaseDoubleMatrix 2,  2\n< 2, 0 >\n< 0, 4 >\n"
        "% BaseDoubleInverted 8\n< 0.5, 0 >\n# a comment\n< 0, 0.25 >\n");
    ASSERT_NE(rClAt.m_pTcInvsMtrxDb, nullptr);
    // State 3 follows a fully read section. The comment line between its rows is skipped.
    EXPECT_EQ(rClAt.m_pTcInvsMtrxDb->m_inState, 3);
    EXPECT_EQ(rClAt.m_pTcInvsMtrxDb->m_tDeterminant, 8);
    EXPECT_EQ(std::vector<double>(std::begin(rClAt.m_pTcInvsMtrxDb->m_vlrT),
                                  std::end(rClAt.m_pTcInvsMtrxDb->m_vlrT)),
              (std::vector<double>{0.5, 0, 0, 0.25}));
    EXPECT_EQ(rClAt.m_pTcInvsMtrxDb->m_pTcVqMtrx->m_sztRow, 2u);

    struct Case {
        const char* section;
        int state;
        double determinant;
    };
    // Determinant 0 (also an unreadable one) reads no rows; another keyword leaves a new cache.
    const Case kCases[] = {
        {"% BaseDoubleInverted 0\n< 1, 2 >\n", 3, 0},
        {"% BaseDoubleInverted x\n", 3, 0},
        {"% BaseDoubleInverted\n", 3, 0},
        {"% BaseComplexDoubleInverted 5\n< 1, 2 >\n< 3, 4 >\n", 0, 0},
        {"%BaseDoubleInverted 5\n", 0, 0},
        {"% comment-like property line\n", 0, 0},
    };
    // "%BaseDoubleInverted" without a space is not taken as the section, although the header
    // accepted "%BaseDouble2".
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.section);
        m_clTerm.clear();
        readText(std::string("% BaseDoubleMatrix 2, 2\n< 1, 2 >\n< 3, 4 >\n") + c.section);
        ASSERT_NE(m_clTerm.m_pTcInvsMtrxDb, nullptr);
        EXPECT_EQ(m_clTerm.m_pTcInvsMtrxDb->m_inState, c.state);
        EXPECT_EQ(m_clTerm.m_pTcInvsMtrxDb->m_tDeterminant, c.determinant);
        // The cache is always sized to the 2x2 matrix; max and min both 0 show that no row was
        // stored.
        EXPECT_EQ(m_clTerm.m_pTcInvsMtrxDb->m_vlrT.size(), 4u);
        EXPECT_EQ(m_clTerm.m_pTcInvsMtrxDb->m_vlrT.max(), 0.0);
        EXPECT_EQ(m_clTerm.m_pTcInvsMtrxDb->m_vlrT.min(), 0.0);
    }

    // A non-square matrix reads nothing after its rows.
    m_clTerm.clear();
    // Unlike the square case in EveryMessage, the extra row here raises no message, and no inverse
    // cache is made.
    readText("% BaseDoubleMatrix 1, 2\n< 1, 2 >\n< 3, 4 >\n% BaseDoubleInverted 5\n");
    EXPECT_EQ(m_clTerm.m_pTcInvsMtrxDb, nullptr);
}

TEST_F(ReaderTest, ComplexInverseSections) {
    struct Case {
        const char* determinant;
        TyCplx value;
    };
    // The determinant may be a pair, a parenthesised real, a plain number, or empty (read as 0).
    // In every case the rows are still read.
    const Case kCases[] = {{"(1,2)", {1, 2}}, {"(3)", {3, 0}}, {"-4.5", {-4.5, 0}}, {"", {0, 0}}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.determinant);
        m_clTerm.clear();
        readText(std::string("% BaseComplexDoubleMatrix 2,  2\n< 1 +1i, 0 >\n< 0, 2 >\n"
                             "% BaseComplexDoubleInverted ") +
                 c.determinant + "\n< 0.5 -0.5i, 0 >\n< 0, 0.5 >\n");
        ASSERT_NE(m_clTerm.m_pTcInvsMtrxCplxDb, nullptr);
        EXPECT_EQ(m_clTerm.m_pTcInvsMtrxCplxDb->m_inState, 3);
        EXPECT_EQ(m_clTerm.m_pTcInvsMtrxCplxDb->m_tDeterminant, c.value);
        EXPECT_EQ(std::vector<TyCplx>(std::begin(m_clTerm.m_pTcInvsMtrxCplxDb->m_vlrT),
                                      std::end(m_clTerm.m_pTcInvsMtrxCplxDb->m_vlrT)),
                  (std::vector<TyCplx>{{0.5, -0.5}, 0, 0, 0.5}));
    }
}

// A real header whose rows made the value complex: a following section is read as the complex
// section, since the real matrix view it would be sized by no longer exists.
TEST_F(ReaderTest, RealHeaderTurnedComplexReadsTheComplexSection) {
    readText("% BaseDoubleMatrix 2, 2\n< 1, 1i >\n< 0, 1 >\n"
             "% BaseComplexDoubleInverted (1,0)\n< 1, -1i >\n< 0, 1 >\n");
    ASSERT_TRUE(m_clTerm.m_blCmplx);
    EXPECT_EQ(m_clTerm.m_pTcInvsMtrxDb, nullptr);
    ASSERT_NE(m_clTerm.m_pTcInvsMtrxCplxDb, nullptr);
    EXPECT_EQ(m_clTerm.m_pTcInvsMtrxCplxDb->m_inState, 3);
    // Element 1 is the second entry of the section's first row, -1i.
    EXPECT_EQ(m_clTerm.m_pTcInvsMtrxCplxDb->m_vlrT[1], TyCplx(0, -1));

    m_clTerm.clear();
    // A real inverse keyword on a value that turned complex leaves an unfilled complex cache with
    // state 0.
    readText("% BaseDoubleMatrix 2, 2\n< 1, 1i >\n< 0, 1 >\n% BaseDoubleInverted 1\n< 1, 0 >\n");
    EXPECT_EQ(m_clTerm.m_pTcInvsMtrxDb, nullptr);
    ASSERT_NE(m_clTerm.m_pTcInvsMtrxCplxDb, nullptr);
    EXPECT_EQ(m_clTerm.m_pTcInvsMtrxCplxDb->m_inState, 0);

    m_clTerm.clear();
    // After the expected two rows, the next line must be a property line starting with %, so a
    // third row is reported.
    EXPECT_QASSERT(readText("% BaseDoubleMatrix 2, 2\n< 1, 1i >\n< 0, 1 >\n< 5, 5 >\n"), "vqMtrx",
                   "Matrix property line doesn't start with %. character.");
}

TEST_F(ReaderTest, LineReaderHelpers) {
    struct Case {
        const char* text;
        std::vector<std::string> words;
    };
    const Case kCases[] = {
        {"", {}},
        {"\n\n# x\n", {}},
        {"  % BaseDouble 3 # c\r\n", {"% BaseDouble 3"}},
        {"< 1, 2 >\r\n<>\n\t<  x >\t\n", {" 1, 2 ", "", "  x "}},
        {"<1>#<2>\n<3>", {"1", "3"}},
        {"<a\r>\n", {"a\r"}},
    };
    for (const Case& c : kCases) {
        std::istringstream clInAt(c.text);
        std::vector<std::string> vecAt;
        // strAt starts as "stale" to show that each call overwrites it. The loop stops only on an
        // empty result at end of input, so the empty "<>" row is still collected.
        std::string strAt = "stale";
        for (;;) {
            // Returns the text between '<' and '>' for rows, and the trimmed line without its
            // comment for '%' lines. Blank and comment lines are skipped, and text after '#' is
            // dropped. A CR inside the brackets is kept.
            getStrFromGtToLt(strAt, clInAt);
            if (strAt.empty() && clInAt.eof()) break;
            vecAt.push_back(strAt);
        }
        EXPECT_EQ(vecAt, c.words) << c.text;
    }
    struct CrCase {
        const char* in;
        const char* out;
    };
    for (const CrCase& c : {CrCase{"", ""}, CrCase{"\r", ""}, CrCase{"a\r\r", "a\r"},
                            CrCase{"\ra", "\ra"}, CrCase{"ab", "ab"}}) {
        std::string strAt = c.in;
        // Exactly one final '\r' is removed; a leading one and the first of two stay.
        removeTrailingCr(strAt);
        EXPECT_EQ(strAt, c.out);
    }
}

TEST_F(ReaderTest, EveryMessage) {
    struct Case {
        const char* text;
        const char* message;
    };
    // Counts are truncated and must stay at least 1: 0.5 is refused while 1.5 gave 1. The total
    // may reach ten million, and when a product exceeds it the row count is the one blamed.
    // Numbers in messages use three-digit exponents such as 1e+009. Messages are matched exactly,
    // spellings included.
    const Case kCases[] = {
        {"% BaseDouble 1\n  x = 3\n", "getStrFromGtToLt(.) abonomal line x = 3"},
        {"% BaseDouble 2\n< 1, # 2 >\n", "getStrFromGtToLt(.) detect not '>' last character."},
        {"% BaseDouble 1\n< 1 >\r\r\n", "getStrFromGtToLt(.) detect not '>' last character."},
        {"% BaseInteger 1\n< 1 >\n", "We now dont implement User ConvertFile interface now."},
        {"% basedouble 1\n< 1 >\n", "We now dont implement User ConvertFile interface now."},
        {"% BaseDoubleMatrix\n< 1 >\n", "Matrix File has no column argment"},
        {"% BaseDoubleMatrix 2\n< 1 >\n", "Matrix File has no row argment"},
        {"% BaseComplexDoubleMatrix 2,\n< 1 >\n", "Matrix File has no row argment"},
        {"% BaseDoubleMatrix 0, 2\n< 1 >\n",
         "At ConvertFileToValue(...), colummn variable value of matrix file is not scalar:0"},
        {"% BaseDoubleMatrix <1,2>, 2\n< 1 >\n",
         "At ConvertFileToValue(...), colummn variable value of matrix file is not scalar:<1,2>"},
        {"% BaseComplexDoubleMatrix 1 +1i, 2\n< 1 >\n",
         "At ConvertFileToValue(...), colummn variable value of matrix file is not scalar:1 +1i"},
        {"% BaseDoubleMatrix 2, 0.5\n< 1 >\n",
         "At ConvertFileToValue(...), row variable value of matrix file is not scalar:0.5"},
        {"% BaseDouble 0\n<  >\n",
         "At ConvertFileToValue(...), vector size variable value of vector file is not scalar:0"},
        {"% BaseComplexDouble -3\n< 1 >\n",
         "At ConvertFileToValue(...), vector size variable value of vector file is not scalar:-3"},
        {"% BaseDouble 1e+009\n< 1 >\n",
         "At ConvertFileToValue(...), vector size variable value of vector file is not scalar:"
         "1e+009"},
        {"% BaseDoubleMatrix 1e+009, 1\n< 1 >\n",
         "At ConvertFileToValue(...), colummn variable value of matrix file is not scalar:1e+009"},
        {"% BaseComplexDoubleMatrix 20000, 20000\n< 1 >\n",
         "At ConvertFileToValue(...), row variable value of matrix file is not scalar:20000"},
        // At most ten million elements in total.
        {"% BaseDouble 10000000\n< 1 >\n", "v.val double vector size is not consistent."},
        {"% BaseDouble 10000001\n< 1 >\n",
         "At ConvertFileToValue(...), vector size variable value of vector file is not scalar:"
         "10000001"},
        {"% BaseDoubleMatrix 10000, 1000.5\n< 1 >\n", "matrix v.val row  1  is not defined size."},
        {"% BaseDoubleMatrix 10000, 1001\n< 1 >\n",
         "At ConvertFileToValue(...), row variable value of matrix file is not scalar:1001"},
        {"% BaseDouble 1e+300\n< 1 >\n",
         "At ConvertFileToValue(...), vector size variable value of vector file is not scalar:"
         "1e+300"},
        {"% BaseDoubleMatrix 2, 2\n< 1, 2 >\n< 3 >\n", "matrix v.val row  3  is not defined size."},
        {"% BaseComplexDoubleMatrix 1, 2\n<1,2,3>\n", "matrix v.val row 1,2,3 is not defined size."},
        {"% BaseDouble 3\n< 1, 2 >\n", "v.val double vector size is not consistent."},
        {"% BaseComplexDouble 1\n< 1, 2 >\n", "v.val double vector size is not consistent."},
        {"% BaseDoubleMatrix 2, 2\n< 1, 2 >\n", "Vector data string length is 0."},
        {"% BaseDoubleMatrix 1, 1\n< 1 >\n< 2 >\n",
         "Matrix property line doesn't start with %. character."},
        {"% BaseComplexDoubleMatrix 1, 1\n< 1 >\n< 2 >\n",
         "Matrix property line doesn't start with %. character."},
        {"% BaseDoubleMatrix 1, 1\n< 1 >\n% BaseDoubleInverted 2\n< 1 +1i >\n",
         "Real inverse matrix v.val TcCrout::m_vlrT row  1 +1i  must be real."},
        {"% BaseDoubleMatrix 1, 1\n< 1 >\n% BaseDoubleInverted 2\n< 1, 2 >\n",
         "Real inverse matrix v.val TcCrout::m_vlrT row  1, 2  is not defined size."},
        {"% BaseComplexDoubleMatrix 2, 2\n<1,2>\n<3,4>\n% BaseComplexDoubleInverted 1\n<1>\n",
         "complex matrix v.val TcCrout row 1 is not defined size."},
        {"% BaseComplexDouble 2\n<<1,2,1>>\n", "getVaectorVal(.) argment \" <1,2,1> \" is not scalar."},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.text);
        EXPECT_QASSERT(readText(c.text), "vqMtrx", c.message);
    }
    // A missing file is reported with its name.
    EXPECT_QASSERT(m_clTerm.ConvertFileToValue("missing.val"), "vqMtrx",
                   "We can't find file:missing.val at ConvertFileToValue(.).");
    // A term whose real array is not empty when a matrix header is read is reported as an internal
    // error.
    m_clTerm.m_vlrDb = {1};
    EXPECT_QASSERT(readText("% BaseDoubleMatrix 1, 1\n< 1 >\n"), "vqMtrx",
                   "Internal Error at makeMatrix(.)");
}

}  // namespace
