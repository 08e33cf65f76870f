// tests/engine/vectorLiteral_test.cpp
// getVaectorVal: element kinds, the complex promotion, empty elements and refused elements.
#include <complex>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/fastNumber.h"
#include "engine/vqMtrx.h"
#include "support/childRun.h"

namespace {

// The expected values are held as complex numbers even for real cases; a real expectation is
// compared by its real part only.
struct VectorCase {
    std::string text;
    bool blStartCmplx;
    bool blCmplx;
    std::vector<TyCplx> values;
};

// getVaectorVal must fill only the plain array of the resulting kind, leave the other one empty,
// build no matrix view and keep the term's name.
void expectVector(const VectorCase& crCAg) {
    ClTerm clAt("v.val");
    clAt.m_blCmplx = crCAg.blStartCmplx;
    getVaectorVal(crCAg.text, clAt);
    ASSERT_EQ(clAt.m_blCmplx, crCAg.blCmplx) << crCAg.text;
    EXPECT_EQ(clAt.m_pTcVqMtrxDb, nullptr);
    EXPECT_EQ(clAt.m_pTcVqMtrxCplxDb, nullptr);
    EXPECT_EQ(clAt.m_strVarName, "v.val");
    if (crCAg.blCmplx) {
        EXPECT_EQ(clAt.m_vlrDb.size(), 0u) << crCAg.text;
        ASSERT_EQ(clAt.m_vlrCplxDb.size(), crCAg.values.size()) << crCAg.text;
        for (size_t i = 0; i < crCAg.values.size(); ++i)
            EXPECT_EQ(clAt.m_vlrCplxDb[i], crCAg.values[i]) << crCAg.text << " #" << i;
    } else {
        EXPECT_EQ(clAt.m_vlrCplxDb.size(), 0u) << crCAg.text;
        ASSERT_EQ(clAt.m_vlrDb.size(), crCAg.values.size()) << crCAg.text;
        for (size_t i = 0; i < crCAg.values.size(); ++i)
            EXPECT_EQ(clAt.m_vlrDb[i], crCAg.values[i].real()) << crCAg.text << " #" << i;
    }
}

}  // namespace

// A trailing comma is ignored and a blank text gives no elements. "1e+2-1" evaluates to 99. One
// complex element promotes the whole vector, and the earlier reals get zero imaginary parts. A
// term that is already complex stays complex.
TEST(GetVaectorVal, ElementsAndKinds) {
    const VectorCase kCases[] = {
        {"1, 2, 3", false, false, {1, 2, 3}},
        {"5", false, false, {5}},
        {"   ", false, false, {}},
        {"1, 2,", false, false, {1, 2}},
        {"\n1,\t2\n", false, false, {1, 2}},
        {"1.5, -2, 0x10, 0b11, 2*3, 1e+2-1", false, false, {1.5, -2, 16, 3, 6, 99}},
        {"1 +2i, 3", false, true, {{1, 2}, {3, 0}}},
        {"3, 4, 1 +2i, 5", false, true, {{3, 0}, {4, 0}, {1, 2}, {5, 0}}},
        {"2+0i", false, true, {{2, 0}}},
        {"1, 2 i, 1 + 2i", false, true, {{1, 0}, {0, 2}, {1, 2}}},
        {"1, 2", true, true, {{1, 0}, {2, 0}}},
        {"   ", true, true, {}},
        {"0.1 -0.2i, -3e-005 +4e+010i", false, true, {{0.1, -0.2}, {-3e-5, 4e10}}},
    };
    for (const VectorCase& c : kCases) expectVector(c);
}

// The text is cut at commas before any element is evaluated, so "1/0,,2" reports the empty element
// rather than the division.
TEST(GetVaectorVal, RefusedTexts) {
    struct Case { std::string text; std::string message; };
    const Case kCases[] = {
        {"", "Vector data string length is 0."},
        {"1,,2", "Analizing vector string:1,,2, wee found empty element."},
        {",1", "Analizing vector string:,1, wee found empty element."},
        {" 1, \t,2 ", "Analizing vector string: 1, \t,2 , wee found empty element."},
        // Cutting comes first: the empty element is found before 1/0 is evaluated.
        {"1/0,,2", "Analizing vector string:1/0,,2, wee found empty element."},
        {"1, 1e+301", "Too big/small float number at 1e+301"},
        {"1, 2%3", "Abonormal operator: % at scalar and scalar operation."},
        {"1, (2", "We can't find paired (...) at (2 in loopCommand()"},
    };
    for (const Case& c : kCases) {
        EXPECT_QASSERT(
            {
                ClTerm clAt("");
                getVaectorVal(c.text, clAt);
            },
            "vqMtrx", c.message);
    }
}

// An element may be an expression or a one-element vector; "<2,3>" is refused because it has two
// elements, and "[[1]]" because it is a matrix.
TEST(GetVaectorVal, NonScalarAndMatrixElements) {
    EXPECT_QASSERT(
        {
            ClTerm clAt("");
            getVaectorVal("1, <2,3>", clAt);
        },
        "vqMtrx", "getVaectorVal(.) argment \" <2,3> \" is not scalar.");
    EXPECT_QASSERT(
        {
            ClTerm clAt("");
            getVaectorVal("[[1]], 2", clAt);
        },
        "vqMtrx", "At getVaectorVal(.) elemnt: [[1]] \" is matrix.");
    ClTerm clAt("");
    getVaectorVal("<7>, (1+2), <1 +2i>", clAt);
    ASSERT_TRUE(clAt.m_blCmplx);
    ASSERT_EQ(clAt.m_vlrCplxDb.size(), 3u);
    EXPECT_EQ(clAt.m_vlrCplxDb[0], TyCplx(7, 0));
    EXPECT_EQ(clAt.m_vlrCplxDb[1], TyCplx(3, 0));
    EXPECT_EQ(clAt.m_vlrCplxDb[2], TyCplx(1, 2));
}

namespace {

// A written number as the writer makes it ("%.16g", three exponent digits), or a short random
// text over the characters of plain numbers, blanks and the characters that end them.
std::string randomItem(std::mt19937_64& rGenAg, bool& rBlWrittenAg) {
    // Kinds 0 to 4 give a written number. Kinds 0 to 3 use a random bit pattern, and NaN is
    // rejected because it is unequal to itself.
    rBlWrittenAg = true;
    std::uniform_int_distribution<int> clKindAt(0, 9);
    const int inKindAt = clKindAt(rGenAg);
    if (inKindAt < 5) {
        double dbAt = 0;
        do {
            uint64_t uAt = rGenAg();
            std::memcpy(&dbAt, &uAt, sizeof dbAt);
        } while (dbAt != dbAt);
        // Kind 4 replaces the value with (n - 1000) / 128 for n from 0 to 1999; for example, n =
        // 1256 gives 2.
        if (inKindAt == 4) dbAt = std::ldexp(static_cast<double>(rGenAg() % 2000) - 1000, -7);
        char achAt[40];
        std::snprintf(achAt, sizeof achAt, "%.16g", dbAt);
        std::string strAt(achAt);
        const size_t sztEAt = strAt.find('e');
        // "%.16g" writes two exponent digits, as in "1e+50"; inserting "0" after the sign gives
        // "1e+050".
        if (sztEAt != std::string::npos && strAt.size() - sztEAt == 4) strAt.insert(sztEAt + 2, "0");
        // One written number in three gets an imaginary part appended.
        if (rGenAg() % 3 == 0) strAt += rGenAg() % 2 ? " +0.5i" : " -2e-005i";
        return strAt;
    }
    // Otherwise the item is 1 to 9 random characters; sizeof - 1 leaves out the terminating NUL.
    rBlWrittenAg = false;
    static const char cAchAlphabetStt[] = "0123456789+-.e i\t,(x";
    std::string strAt;
    const size_t sztLengthAt = 1 + rGenAg() % 9;
    for (size_t i = 0; i < sztLengthAt; ++i) {
        strAt += cAchAlphabetStt[rGenAg() % (sizeof cAchAlphabetStt - 1)];
    }
    return strAt;
}

}  // namespace

// Whenever the in-place row readers take a row, their elements are getVaectorVal's, bit for
// bit; rows of written numbers are always taken.
TEST(PlainRow, SameBitsAsGetVaectorVal) {
    // The fixed seed makes the 40000 rows reproducible. A row has 1 to 6 items and sometimes a
    // leading blank, " , " separators or a trailing ", ".
    std::mt19937_64 clGenAt(20260811);
    size_t sztTakenAt = 0;
    for (int inRowAt = 0; inRowAt < 40000; ++inRowAt) {
        const size_t sztItemsAt = 1 + clGenAt() % 6;
        std::string strRowAt = clGenAt() % 4 == 0 ? " " : "";
        bool blWrittenAt = true;
        for (size_t i = 0; i < sztItemsAt; ++i) {
            if (i > 0) strRowAt += clGenAt() % 3 == 0 ? " , " : ", ";
            bool blItemWrittenAt = false;
            strRowAt += randomItem(clGenAt, blItemWrittenAt);
            blWrittenAt &= blItemWrittenAt;
        }
        if (clGenAt() % 8 == 0) strRowAt += ", ";
        // Each row is offered with its item count and with one more; whenever a reader takes a
        // row, getVaectorVal must produce exactly the count that was asked for.
        for (size_t sztCountAt : {sztItemsAt, sztItemsAt + 1}) {
            std::vector<double> vecDbAt(sztCountAt);
            std::vector<TyCplx> vecCplxAt(sztCountAt);
            const bool blRealAt =
                readPlainRealRow(strRowAt.data(), strRowAt.size(), vecDbAt.data(), sztCountAt);
            const bool blCplxAt =
                readPlainCplxRow(strRowAt.data(), strRowAt.size(), vecCplxAt.data(), sztCountAt);
            if (!blRealAt && !blCplxAt) continue;
            ++sztTakenAt;
            ClTerm clAt("");
            getVaectorVal(strRowAt, clAt);
            ASSERT_EQ(clAt.m_blCmplx ? clAt.m_vlrCplxDb.size() : clAt.m_vlrDb.size(), sztCountAt)
                << strRowAt;
            // Any row the real reader takes, the complex reader takes too, and the real reader
            // takes it exactly when getVaectorVal's result is real.
            ASSERT_TRUE(blCplxAt) << strRowAt;
            ASSERT_EQ(blRealAt, !clAt.m_blCmplx) << strRowAt;
            for (size_t i = 0; i < sztCountAt; ++i) {
                const TyCplx cplxAt = clAt.m_blCmplx ? clAt.m_vlrCplxDb[i] : TyCplx(clAt.m_vlrDb[i], 0);
                // memcmp compares bits, so signed zeros must match too, which == would not check.
                ASSERT_EQ(std::memcmp(&cplxAt, &vecCplxAt[i], sizeof cplxAt), 0) << strRowAt;
                if (blRealAt) {
                    ASSERT_EQ(std::memcmp(&cplxAt, &vecDbAt[i], sizeof(double)), 0) << strRowAt;
                }
            }
        }
        // Written numbers with exponents up to 300 are always read in place.
        if (blWrittenAt && strRowAt.find("e+3") == std::string::npos &&
            strRowAt.find("inf") == std::string::npos && strRowAt.find("nan") == std::string::npos &&
            strRowAt.find("e-3") == std::string::npos) {
            std::vector<TyCplx> vecCplxAt(sztItemsAt);
            EXPECT_TRUE(readPlainCplxRow(strRowAt.data(), strRowAt.size(), vecCplxAt.data(),
                                         sztItemsAt))
                << strRowAt;
        }
    }
    // At least 5000 taken rows keep the bit comparison from passing without testing anything.
    EXPECT_GT(sztTakenAt, 5000u);
}

// Texts the in-place readers leave to getVaectorVal: other counts, empty elements, expressions,
// numbers the fast path refuses or fails.
TEST(PlainRow, LeavesOtherRowsToGetVaectorVal) {
    // Each text with a count the complex reader must refuse. Examples: a wrong count for "1, 2",
    // an exponent without a sign ("1e5"), two numbers separated only by a blank, or a tab before
    // the imaginary part.
    struct Case { const char* text; size_t count; };
    const Case kCases[] = {
        {"", 1},          {"  ", 1},        {"1, 2", 1},      {"1, 2", 3},       {"1,,2", 2},
        {",1", 1},        {"1, 2, ,", 2},   {"1+1", 1},       {"(1)", 1},        {"<1>", 1},
        {"1e+301", 1},    {"1e-301", 1},    {"e+5", 1},       {"1e5", 1},        {"1 e+5", 1},
        {"1 2", 1},       {"1  2i", 1},     {"1 i", 1},       {"i", 1},          {"-", 1},
        {"1\t+2i", 1},    {"1 +2i +3i", 1}, {"1.5e+3i", 1},   {"\x81,", 1},      {"1\r", 1},
    };
    for (const Case& c : kCases) {
        std::vector<TyCplx> vecCplxAt(c.count);
        const size_t sztSizeAt = std::strlen(c.text);
        EXPECT_FALSE(readPlainCplxRow(c.text, sztSizeAt, vecCplxAt.data(), c.count)) << c.text;
    }
    double dbAt = 0;
    // The real reader refuses a row holding a complex element.
    EXPECT_FALSE(readPlainRealRow("1 +2i", 5, &dbAt, 1));
    TyCplx cplxAt;
    // Blanks around the element and a trailing comma are accepted across all 15 characters.
    ASSERT_TRUE(readPlainCplxRow(" 1.5 -2e-005i ,", 15, &cplxAt, 1));
    EXPECT_EQ(cplxAt, TyCplx(1.5, -2e-5));
    // The reader succeeds with 1.2 even though ".3" follows the number.
    ASSERT_TRUE(readPlainRealRow("+1.2.3", 6, &dbAt, 1));  // the longest number at the front
    EXPECT_EQ(dbAt, 1.2);
}
