// tests/engine/evaluator_test.cpp
// Expression evaluation: fast path, precedence, juxtaposition, unary minus, bracket searches.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include <unistd.h>

#include <gtest/gtest.h>

#include "engine/vqMtrx.h"
#include "support/childRun.h"
#include "support/workDir.h"

namespace {

// Expected results: one real value, or a real and an imaginary part.
struct RealCase { const char* text; double value; };
struct CplxCase { const char* text; double re; double im; };

// Requires a real scalar with no matrix. The term's own name must survive, because
// calculateExpression replaces only its value.
void expectReal(const std::string& strTextAg, double dbExpectedAg) {
    ClTerm clAt("r.val");
    calculateExpression(strTextAg, clAt);
    ASSERT_FALSE(clAt.m_blCmplx) << strTextAg;
    ASSERT_EQ(clAt.m_vlrDb.size(), 1u) << strTextAg;
    EXPECT_EQ(clAt.m_pTcVqMtrxDb, nullptr) << strTextAg;
    EXPECT_DOUBLE_EQ(clAt.m_vlrDb[0], dbExpectedAg) << strTextAg;
    EXPECT_EQ(clAt.m_strVarName, "r.val") << "the result keeps its own name";
}

// Requires a complex scalar and an emptied real valarray, so a complex result leaves no real data
// behind.
void expectCplx(const std::string& strTextAg, double dbReAg, double dbImAg) {
    ClTerm clAt("");
    calculateExpression(strTextAg, clAt);
    ASSERT_TRUE(clAt.m_blCmplx) << strTextAg;
    ASSERT_EQ(clAt.m_vlrCplxDb.size(), 1u) << strTextAg;
    EXPECT_EQ(clAt.m_vlrDb.size(), 0u) << strTextAg;
    EXPECT_DOUBLE_EQ(clAt.m_vlrCplxDb[0].real(), dbReAg) << strTextAg;
    EXPECT_DOUBLE_EQ(clAt.m_vlrCplxDb[0].imag(), dbImAg) << strTextAg;
}

}  // namespace

TEST(CalculateExpression, FastPathNumbers) {
    // Blanks, tabs and line feeds around a number are dropped, and text after a valid prefix is
    // ignored: 1.2.3 gives 1.2 and 1e+5.5 gives 1e5.
    const RealCase kCases[] = {
        {"12", 12},        {"-0.5", -0.5}, {"1e-005", 1e-5},  {"  7 \t\n", 7},
        {"1.2.3", 1.2},    {"+5", 5},      {"5.", 5},         {"-.5", -0.5},
        {"1e+5.5", 1e5},   {".25", 0.25},  {"1e+300", 1e300}, {"-1e-300", -1e-300},
        {"0.1", 0.1},      {"123456789012345678", 123456789012345678.0},
        {"0.00000000001e-300", 1e-311},  // subnormal, still a double
    };
    for (const RealCase& c : kCases) expectReal(c.text, c.value);
}

TEST(CalculateExpression, FastPathComplexPairs) {
    // A real and an imaginary part separated by a blank, with or without a sign on the imaginary
    // part.
    const CplxCase kCases[] = {
        {"1 +2i", 1, 2}, {"1 2i", 1, 2}, {"3.5 -1e+010i", 3.5, -1e10}, {"-0 -0i", 0, 0},
        {" 0.5 -.25i ", 0.5, -0.25},
    };
    for (const CplxCase& c : kCases) expectCplx(c.text, c.re, c.im);
}

// The fast path must give the very bits that stream extraction gives for the same text.
TEST(CalculateExpression, FastPathMatchesStreamExtractionBitForBit) {
    // The fixed seed keeps the 20000 cases repeatable. Random bit patterns become doubles, and
    // those that are not finite or lie outside 1e-300 to 1e300 in magnitude are skipped.
    std::mt19937_64 rngAt(20261215);
    ClTerm clAt("");
    for (int k = 0; k < 20000; ++k) {
        uint64_t uBitsAt = rngAt();
        double dbAt;
        std::memcpy(&dbAt, &uBitsAt, sizeof dbAt);
        if (!std::isfinite(dbAt) || std::fabs(dbAt) > 1e300 || std::fabs(dbAt) < 1e-300) continue;
        char achAt[64];
        // Precision runs from 0 to 18. Even rounds print scientific text; odd rounds print %g of a
        // 53-bit integer scaled down by up to 2^79, which gives plain decimals.
        const int inDigitsAt = static_cast<int>(rngAt() % 19);
        if (k % 2 == 0) std::snprintf(achAt, sizeof achAt, "%.*e", inDigitsAt, dbAt);
        else  // mostly plain decimals without an exponent
            std::snprintf(achAt, sizeof achAt, "%.*g", inDigitsAt + 1,
                          std::ldexp(static_cast<double>(rngAt() >> 11),
                                     -static_cast<int>(rngAt() % 80)));
        double dbStreamAt = 0;
        // Stream extraction is the reference. memcmp demands identical bits, so a last-bit
        // rounding difference fails the case.
        std::istringstream(achAt) >> dbStreamAt;
        calculateExpression(achAt, clAt);
        ASSERT_EQ(clAt.m_vlrDb.size(), 1u) << achAt;
        ASSERT_EQ(std::memcmp(&clAt.m_vlrDb[0], &dbStreamAt, sizeof dbAt), 0) << achAt;
        // The same text serves as the imaginary part of a pair, with a plus added when it has no
        // sign, so the complex path is held to the same bits.
        const std::string strPairAt = "0.5 " + std::string(achAt[0] == '-' ? "" : "+") + achAt + "i";
        calculateExpression(strPairAt, clAt);
        ASSERT_EQ(clAt.m_vlrCplxDb.size(), 1u) << strPairAt;
        const double dbImAt = clAt.m_vlrCplxDb[0].imag();
        ASSERT_EQ(std::memcmp(&dbImAt, &dbStreamAt, sizeof dbAt), 0) << strPairAt;
    }
}

// A term that held a complex 2x2 matrix must lose the flag, the matrix and the complex data,
// keeping only the new real scalar.
TEST(CalculateExpression, ReplacesWholePreviousValue) {
    ClTerm clAt("m.val");
    clAt.makeMatrix(true, 2, 2);
    clAt.m_blCmplx = true;
    calculateExpression("4", clAt);
    EXPECT_FALSE(clAt.m_blCmplx);
    EXPECT_EQ(clAt.m_pTcVqMtrxCplxDb, nullptr);
    EXPECT_EQ(clAt.m_vlrCplxDb.size(), 0u);
    ASSERT_EQ(clAt.m_vlrDb.size(), 1u);
    EXPECT_EQ(clAt.m_vlrDb[0], 4);
}

// Each text here is refused and named in the message. The cases cover a large exponent, a
// zero-padded one, and mantissa-exponent combinations that leave double range, such as
// 1234567890e+300.
TEST(CalculateExpression, FastPathRefusesHugeParts) {
    EXPECT_QASSERT(expectReal("1e+301", 0), "vqMtrx", "Too big/small float number at 1e+301");
    EXPECT_QASSERT(expectReal("1e-0000000000000000301", 0), "vqMtrx",
                   "Too big/small float number at 1e-0000000000000000301");
    EXPECT_QASSERT(expectReal("1e+99999999999999", 0), "vqMtrx",
                   "Too big/small float number at 1e+99999999999999");
    // The imaginary part is converted first and its text alone is named.
    EXPECT_QASSERT(expectCplx("1e+400 +1e+500i", 0, 0), "vqMtrx",
                   "Too big/small float number at +1e+500");
    // Exponent passes, value does not fit a double.
    EXPECT_QASSERT(expectReal("1234567890e+300", 0), "vqMtrx",
                   "Too big/small float number at 1234567890e+300");
    EXPECT_QASSERT(expectReal("0.000000000000000000000000001e-300", 0), "vqMtrx",
                   "Too big/small float number at 0.000000000000000000000000001e-300");
}

TEST(CalculateExpression, PrecedenceAndGrouping) {
    // ^ groups from the right (2^3^2 = 2^9 = 64), and unary minus binds looser than ^ (-2^2 = -4).
    // A trailing operator is dropped, and juxtaposition multiplies at the * level, so 1+2 3 is 7
    // and 12/4 2 is 6.
    const RealCase kCases[] = {
        {"3+", 3},          {"3+4*2", 11},       {"1-2-3", -4},      {"8/4/2", 1},
        {"2^3^2", 64},      {"-2^2", -4},        {"-2*3", -6},       {"-2+3", 1},
        {"--3", 3},         {"+-3", -3},         {"2--3", 5},        {"2*-3", -6},
        {"2^-1", 0.5},      {"3 4", 12},         {"1e+5-3", 99997},  {"-1-2", -3},
        {"1-2", -1},        {"2+3*4^2", 50},     {"2*3^2*2", 36},    {"1+2 3", 7},
        {"2 3^2", 18},      {"12/4 2", 6},       {"1 - 2 * 3 - 4", -9},
        {"2^0.5*2^0.5", std::pow(2, 0.5) * std::pow(2, 0.5)},
        {"3^0.4", std::pow(3, 0.4)}, {"  +  7", 7}, {"2*", 2}, {"-5", -5},
        {"0x10+0b11", 19},  {"10/4*2", 5}, {"1.5.2", 1.5},
    };
    for (const RealCase& c : kCases) expectReal(c.text, c.value);
}

TEST(CalculateExpression, ComplexThroughGeneralPath) {
    // A lone i is the unit, 2 i multiplies by juxtaposition, and i*i gives -1 while staying
    // complex.
    const CplxCase kCases[] = {
        {"1 + 2i", 1, 2}, {"2 i", 0, 2}, {"2i", 0, 2}, {"1  +2i", 1, 2}, {"i", 0, 1},
        {"-i", 0, -1},    {"2+0i", 2, 0}, {"3*1 +2i", 3, 2}, {"i*i", -1, 0},
    };
    for (const CplxCase& c : kCases) expectCplx(c.text, c.re, c.im);
}

TEST(CalculateExpression, UnrankedOperatorsReachTheArithmetic) {
    // % and $ parse as operators, but the scalar arithmetic rejects them. 1+2%3*0 shows that %
    // ranks with +, so 1+2 folds first. Division by zero stops evaluation with its own message.
    EXPECT_QASSERT(expectReal("2%3", 0), "vqMtrx",
                   "Abonormal operator: % at scalar and scalar operation.");
    EXPECT_QASSERT(expectReal("5 $ 3", 0), "vqMtrx",
                   "Abonormal operator: $ at scalar and scalar operation.");
    // "%" binds no tighter than "+": 1+2%3 folds 1+2 first, then fails on "%".
    EXPECT_QASSERT(expectReal("1+2%3*0", 0), "vqMtrx",
                   "Abonormal operator: % at scalar and scalar operation.");
    EXPECT_QASSERT(expectReal("1/0", 0), "vqMtrx",
                   "Devide by 0 at ClTerm::CalculateFourOperations(..)!");
}

TEST(CalculateExpression, BracketsAndNames) {
    const RealCase kCases[] = {
        {"(3+4)/5", 1.4}, {"2(3+4)", 14}, {"-(1+2)", -3}, {"(2)(3)", 6}, {"2^(1+1)", 4},
        {"((((((1))))))", 1},
    };
    for (const RealCase& c : kCases) expectReal(c.text, c.value);
}

// Names are value files in the working directory: each case runs in a fresh one.
class NamedValues : public ::testing::Test {
protected:
    // Each test gets a new directory from this member, and SetUp writes x = 5 and e5 = 3 there as
    // value files.
    ScopedWorkDir m_clWorkDir{"vq-evaluator"};
    void SetUp() override {
        std::ofstream("x.val") << "% BaseDouble 1\n< 5 >\n";
        std::ofstream("e5.val") << "% BaseDouble 1\n< 3 >\n";
    }
};

TEST_F(NamedValues, JuxtapositionAndMinusWithNames) {
    const RealCase kCases[] = {
        {"2x", 10}, {"1+2x", 11}, {"2x^2", 50}, {"-x", -5}, {"-x^2", -25}, {"3-x", -2},
        {"x x", 25}, {"1e5", 3}, {"x/2x", 12.5},  // juxtaposition groups from the left like "*"
    };
    for (const RealCase& c : kCases) expectReal(c.text, c.value);
}

TEST(CalculateExpression, MinusOfAMatrixKeepsItsShape) {
    ClTerm clAt("");
    // Unary minus keeps the shape parsed from [[2,3]]: m_sztColumn 2, m_sztRow 3, six elements.
    calculateExpression("-[[2,3]]", clAt);
    ASSERT_NE(clAt.m_pTcVqMtrxDb, nullptr);
    EXPECT_EQ(clAt.m_pTcVqMtrxDb->m_sztColumn, 2u);
    EXPECT_EQ(clAt.m_pTcVqMtrxDb->m_sztRow, 3u);
    EXPECT_EQ(clAt.m_vlrDb.size(), 6u);
}

TEST(CalculateExpression, DeepNestingEndsWithDiagnostic) {
    // Well below the limit works.
    expectReal(std::string(150, '(') + "1" + std::string(150, ')'), 1);
    // Operator rises are counted per expression, not summed over the nesting.
    std::string strMinusAt, strPowerAt;
    for (int i = 0; i < 150; ++i) strMinusAt += "-(", strPowerAt += "1^(";
    expectReal(strMinusAt + "1" + std::string(150, ')'), 1);
    expectReal(strPowerAt + "2" + std::string(150, ')'), 1);
    // 100000 brackets exceed the limit of 200, so this runs in a child, which must end by signal
    // after printing the vqMtrx diagnostic first.
    const std::string strDeepAt = std::string(100000, '(') + "1" + std::string(100000, ')');
    ChildOutcome clOutAt = runInChild([&]() {
        ClTerm clAt("");
        calculateExpression(strDeepAt, clAt);
    });
    EXPECT_TRUE(clOutAt.blSignaled);
    EXPECT_EQ(clOutAt.strStdout.find("vqMtrx:"), 0u) << clOutAt.strStdout.substr(0, 200);
    EXPECT_NE(clOutAt.strStdout.find(":qAssert Error: Expression nesting is deeper than 200 at ("),
              std::string::npos)
        << clOutAt.strStdout.substr(0, 200);
    // An unbalanced deep text also ends through a diagnostic, never a crash.
    ChildOutcome clOpenAt = runInChild([&]() {
        ClTerm clAt("");
        // Openers alone are unbalanced and must also stop through a qAssert line.
        calculateExpression(std::string(100000, '('), clAt);
    });
    EXPECT_TRUE(clOpenAt.blSignaled);
    EXPECT_NE(clOpenAt.strStdout.find(":qAssert Error: "), std::string::npos);
}

// Only space, tab and line feed are trimmed from both ends. Carriage returns stay, and an
// all-blank text becomes empty.
TEST(TrimBlank, RemovesBlanksTabsLineFeedsOnly) {
    struct Case { const char* in; const char* out; };
    const Case kCases[] = {
        {"  a b \t\n", "a b"}, {"\r a\r", "\r a\r"}, {" \t\n", ""}, {"", ""}, {"x", "x"},
        {"\n\nx y\t", "x y"},
    };
    for (const Case& c : kCases) {
        std::string strAt = c.in;
        trimBlank(strAt);
        EXPECT_EQ(strAt, c.out) << "[" << c.in << "]";
    }
}

TEST(DetectOperator, ReadsOneOperatorOrReportsJuxtaposition) {
    struct Case { const char* in; const char* op; const char* rest; };
    // One operator character is read and the blanks after it are skipped. A name, ! or ( gives
    // NoOperator and leaves the view as it was, and an empty view gives an empty operator.
    const Case kCases[] = {
        {"+ 3", "+", "3"}, {"^  2", "^", "2"}, {"%x", "%", "x"}, {"$ 1", "$", "1"},
        {"x", "NoOperator", "x"}, {"!f(1)", "NoOperator", "!f(1)"}, {"(1)", "NoOperator", "(1)"},
        {"", "", ""}, {"-", "-", ""},
    };
    for (const Case& c : kCases) {
        std::string_view svAt = c.in;
        std::string strOpAt = "stale";
        detectOperator(svAt, strOpAt);
        EXPECT_EQ(strOpAt, c.op) << c.in;
        EXPECT_EQ(svAt, c.rest) << c.in;
    }
}

TEST(IsHigherOperator, FollowsTheFourLevelsAndLeavesPercentUnranked) {
    auto level = [](char ch) {
        switch (ch) {
            case '+': case '-': return 0;
            case '*': case '/': return 1;
            case '$': return 2;
            case '^': return 3;
        }
        return -1;
    };
    const std::string strOpsAt = "+-*/^%$";
    for (char c : strOpsAt) {
        for (char n : strOpsAt) {
            const bool blExpectedAt = level(c) >= 0 && level(n) >= 0 && level(n) > level(c);
            EXPECT_EQ(isHigherOperator(std::string(1, c), std::string(1, n)), blExpectedAt)
                << c << " then " << n;
        }
    }
    EXPECT_FALSE(isHigherOperator("+", "NoOperator"));
}

TEST(BracketSearch, EscapesNestingAndTwoByteCharacters) {
    struct Case { std::string text; size_t partner; };
    // A backslash escapes only after an odd run, and an escaped opener adds no depth. 0x83 is a
    // two-byte lead, so its next byte is consumed whatever it is. A search that ends inside an
    // open pair gives npos.
    const Case kCases[] = {
        {"(a\\)b)", 5},        // odd run: the first closer is escaped
        {"(a\\\\)b)", 4},      // even run: the first closer is the partner
        {"(\\)(x))", 6},       // the second opener counts
        {"((a)(b))", 7},       {"(a\\(b)c)", 5},  // an escaped opener adds no depth
        {"(\x83\\)", 3},       // 0x5C as a second byte is no backslash here
        {"(abc", std::string::npos}, {"(\x83", std::string::npos},
        {"(\x83)", std::string::npos},  // the closer is that lead byte's second byte
    };
    for (const Case& c : kCases) {
        StPairOld stAt('(', ')');
        EXPECT_EQ(findPairedBracket(c.text, 0, c.text.size(), stAt), c.partner) << c.text;
    }
    // The third argument bounds the search: limit 2 leaves the closer at position 2 outside, while
    // a limit past the end still finds it.
    const std::string strAt = "(a)b)";
    StPairOld stLimitAt('(', ')');
    EXPECT_EQ(findPairedBracket(strAt, 0, 2, stLimitAt), std::string::npos);
    StPairOld stBeyondAt('(', ')');
    EXPECT_EQ(findPairedBracket(strAt, 0, 99, stBeyondAt), 2u);
}

TEST(BracketSearch, PositionSearchReadsSecondBytes) {
    struct Case { std::string text; ptrdiff_t partner; };  // -1: none, the end
    // Unlike findPairedBracket, a 0x5C second byte escapes the closer here. A closer that is a
    // second byte matches, and the result points at its lead byte: position 2 in (x\x81).
    const Case kCases[] = {
        {"(a\\)b)", 5}, {"(\\)(x))", 6},
        {"(\x83\\)", -1},     // the second byte 0x5C escapes the closer
        {"(\x83\\))", 4},
        {"(\x83", -1},        // lone lead byte at the end stops the search
        {"(x\x81)", 2},       // ")" as the second byte of a two-byte character answers
    };
    for (const Case& c : kCases) {
        StPairOld stAt('(', ')');
        const qsci qsciAt = findPairedPosition(c.text.begin(), c.text.end(), stAt);
        const ptrdiff_t inAt = qsciAt == c.text.end() ? -1 : qsciAt - c.text.begin();
        EXPECT_EQ(inAt, c.partner) << c.text;
    }
}

TEST(BracketSearch, SameCharactersNeverPair) {
    // With one character as both opener and closer, every occurrence opens, so the depth grows and
    // no pair is reported.
    StPairOld stAt('|', '|');
    EXPECT_FALSE(stAt('|'));
    EXPECT_FALSE(stAt('|'));
    EXPECT_EQ(stAt.m_inDepth, 2);
}

TEST(BracketSearch, CloserWithoutOpenerIsInternalError) {
    // A closer at depth 0 raises an internal error instead of returning false.
    EXPECT_QASSERT(
        {
            StPairOld stAt('(', ')');
            stAt(')');
        },
        "vqMtrx", "Internal Error at StPairOld(.)");
}

TEST(NextCharIndex, StepsWholeCharactersAndStopsAtTheEnd) {
    struct Case { std::string text; size_t from; size_t next; };
    // 0x83, 0x9F and 0xE0 start two-byte characters and step by 2, while 0xF0 steps by 1. A lead
    // byte in the last position stops at the end, and any start at or past the end returns the
    // length.
    const Case kCases[] = {
        {"ab", 0, 1}, {"\x83\x9f" "a", 0, 2}, {"\xe0\x40", 0, 2}, {"a\x83", 1, 2},
        {"ab", 2, 2}, {"ab", 7, 2}, {"\x9f\x41", 0, 2}, {"\xf0\x41", 0, 1},
    };
    for (const Case& c : kCases) EXPECT_EQ(nextCharIndex(c.text, c.from), c.next) << c.from;
}
