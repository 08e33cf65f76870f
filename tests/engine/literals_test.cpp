// tests/engine/literals_test.cpp
// Number literals at the front of a text: forms, lengths taken, values and refusals.
#include <climits>
#include <string>

#include <gtest/gtest.h>

#include "engine/vqMtrx.h"
#include "support/childRun.h"

namespace {

// Describes one literal: whether it is imaginary, its real and imaginary parts, and the text that
// should be left after it.
struct LiteralCase {
    std::string text;
    bool blCmplx;
    double re;
    double im;
    std::string rest;
};

}  // namespace

// Hex digits take the e, so "0x1e+5" gives 30 and leaves "+5". An exponent needs a sign and a
// digit, so "1e5" gives 1 and leaves "e5". A trailing i makes the value imaginary only when a
// delimiter follows: "2i3" and "2ix" stay real and leave the i. "0b" with no binary digit reads as
// the decimal 0.
TEST(DetectNumericTerm, FormsValuesAndRemainders) {
    const std::string strAlphaAt = "\x83\xbf";  // small alpha
    const LiteralCase kCases[] = {
        {"0x1F", false, 31, 0, ""},
        {"0X1f", false, 31, 0, ""},
        {"0xff+1", false, 255, 0, "+1"},
        {"0x1e+5", false, 30, 0, "+5"},  // hex digits take the e
        {"0b1_0_1", false, 5, 0, ""},
        {"0b101i", true, 0, 5, ""},
        {"0x10i", true, 0, 16, ""},
        {"0b102", false, 2, 0, "2"},
        {"0b", false, 0, 0, "b"},  // no binary digit: the decimal 0, then a name
        {"2i", true, 0, 2, ""},
        {"2.5e+1i", true, 0, 25, ""},
        {"i", true, 0, 1, ""},
        {"i+1", true, 0, 1, "+1"},
        {"i (2)", true, 0, 1, "(2)"},
        {"i" + strAlphaAt, true, 0, 1, strAlphaAt},
        {"2i" + strAlphaAt, true, 0, 2, strAlphaAt},
        {"2i3", false, 2, 0, "i3"},
        {"2 i", false, 2, 0, "i"},
        {"2ix", false, 2, 0, "ix"},
        {"1e+300", false, 1e300, 0, ""},
        {"1E-5", false, 1e-5, 0, ""},
        {".5e+1", false, 5, 0, ""},
        {"5.e-1", false, 0.5, 0, ""},
        {"1e5", false, 1, 0, "e5"},
        {"-1e+5", false, -1, 0, "e+5"},
        {".5", false, 0.5, 0, ""},
        {"-3", false, -3, 0, ""},
        {"+3 * x", false, 3, 0, "* x"},
        {"1.5.2", false, 1.5, 0, ".2"},
        {"  7 \t+ x ", false, 7, 0, "+ x"},
        {"5,6", false, 5, 0, ",6"},
        {"12(3)", false, 12, 0, "(3)"},
        {"1e+0000000000000000005", false, 1e5, 0, ""},
    };
    // Every case must succeed, consume the literal, and leave the rest with its blanks trimmed ("
    // 7 \t+ x " leaves "+ x"). Exactly one of the two arrays gets the single value.
    for (const LiteralCase& c : kCases) {
        std::string_view svAt = c.text;
        ClTerm clAt("");
        ASSERT_TRUE(detectNumericTerm(svAt, clAt)) << c.text;
        EXPECT_EQ(svAt, c.rest) << c.text;
        ASSERT_EQ(clAt.m_blCmplx, c.blCmplx) << c.text;
        if (c.blCmplx) {
            ASSERT_EQ(clAt.m_vlrCplxDb.size(), 1u) << c.text;
            EXPECT_EQ(clAt.m_vlrDb.size(), 0u) << c.text;
            EXPECT_DOUBLE_EQ(clAt.m_vlrCplxDb[0].real(), c.re) << c.text;
            EXPECT_DOUBLE_EQ(clAt.m_vlrCplxDb[0].imag(), c.im) << c.text;
        } else {
            ASSERT_EQ(clAt.m_vlrDb.size(), 1u) << c.text;
            EXPECT_DOUBLE_EQ(clAt.m_vlrDb[0], c.re) << c.text;
        }
    }
}

// Hex and binary digits wrap into a 32-bit int: 0x80000000 gives INT_MIN and 0xFFFFFFFF gives -1.
// Longer binary literals keep only the low 32 bits, so 40 ones give -1, and a 1 followed by 32
// zeros gives 0.
TEST(DetectNumericTerm, ThirtyTwoBitPatterns) {
    struct Case { std::string text; int value; };
    const Case kCases[] = {
        {"0x7FFFFFFF", INT_MAX}, {"0x80000000", INT_MIN}, {"0xFFFFFFFF", -1},
        {"0xFFFFFFFE", -2},      {"0b" + std::string(32, '1'), -1},
        {"0b1" + std::string(31, '0'), INT_MIN}, {"0b" + std::string(40, '1'), -1},
        {"0b1" + std::string(32, '0'), 0},
    };
    for (const Case& c : kCases) {
        std::string_view svAt = c.text;
        ClTerm clAt("");
        ASSERT_TRUE(detectNumericTerm(svAt, clAt)) << c.text;
        ASSERT_EQ(clAt.m_vlrDb.size(), 1u);
        EXPECT_EQ(clAt.m_vlrDb[0], c.value) << c.text;
    }
}

// For text that starts no number, the call returns false, only trims the view, and leaves the term
// alone. A sign or a point needs a digit before it, so "-.5" and "+.5" fail although ".5"
// succeeds. "i2" fails because a digit follows the unit.
TEST(DetectNumericTerm, NotANumberOnlyTrims) {
    const char* const kTexts[] = {"ix", "-.5", "+.5", "x1", "", "   ", "e+5", ".x", "-x",
                                  "i2", "\x83\xbf", "(1)", "!f(2)"};
    for (const char* pchText : kTexts) {
        std::string_view svAt = pchText;
        std::string strTrimmedAt = pchText;
        trimBlank(strTrimmedAt);
        ClTerm clAt("");
        // One element is seeded with 42, so any write into the term would show.
        clAt.m_vlrDb.resize(1, 42.0);
        EXPECT_FALSE(detectNumericTerm(svAt, clAt)) << pchText;
        EXPECT_EQ(svAt, strTrimmedAt) << pchText;
        ASSERT_EQ(clAt.m_vlrDb.size(), 1u) << "term untouched";
        EXPECT_EQ(clAt.m_vlrDb[0], 42.0);
    }
}

// Hex is refused beyond eight digits even when they are leading zeros: "0x000000001" is worth 1
// but has nine digits. Floats are refused beyond 1e+300 and below 1e-300, and the bounds
// themselves are accepted elsewhere. The float message quotes the whole remaining text after
// trimming, as "1e-301 + 2" shows. 1234567890e+300 is about 1.2e309, and a 1 followed by 400 zeros
// fails without any exponent.
TEST(DetectNumericTerm, Refusals) {
    struct Case { std::string text; std::string message; };
    const std::string strTooBigAt = "Too big/small float number at ";
    const Case kCases[] = {
        {"0x123456789", "Too long hex number string: 0x123456789"},
        {"0x000000001+1", "Too long hex number string: 0x000000001"},
        {"1e+301", strTooBigAt + "1e+301"},
        {"1e-301 + 2", strTooBigAt + "1e-301 + 2"},
        {"  2.5e-400", strTooBigAt + "2.5e-400"},
        {"1e+99999999999", strTooBigAt + "1e+99999999999"},
        {"1234567890e+300*2", strTooBigAt + "1234567890e+300*2"},
        {"1" + std::string(400, '0'), strTooBigAt + "1" + std::string(400, '0')},
        {"0." + std::string(400, '0') + "1", strTooBigAt + "0." + std::string(400, '0') + "1"},
    };
    for (const Case& c : kCases) {
        EXPECT_QASSERT(
            {
                std::string_view svAt = c.text;
                ClTerm clAt("");
                detectNumericTerm(svAt, clAt);
            },
            "vqMtrx", c.message);
    }
}

// The unit is taken only at the very front, with no trimming, so " i" fails. A digit, a letter or
// a comma after the i refuses it. A point, a bracket, "@", or a byte above 0x7F (even a lone one)
// lets it through.
TEST(DetectImaginaryUnit, TakesTheUnitOnlyBeforeADelimiter) {
    struct Case { std::string text; bool taken; std::string rest; };
    const Case kCases[] = {
        {"i", true, ""},       {"i+1", true, "+1"}, {"i.5", true, ".5"}, {"i(", true, "("},
        {"i@f", true, "@f"},   {"i\x83\xbf", true, "\x83\xbf"}, {"i\x9f", true, "\x9f"},
        {"i3", false, "i3"},   {"ix", false, "ix"},  {" i", false, " i"}, {"", false, ""},
        {"i,", false, "i,"},   {"i\x83", true, "\x83"},
    };
    for (const Case& c : kCases) {
        std::string_view svAt = c.text;
        EXPECT_EQ(detectImaginaryUnit(svAt), c.taken) << c.text;
        EXPECT_EQ(svAt, c.rest) << c.text;
    }
}

// Reading stops at the first character that is not a binary digit or an underscore: "0b12" gives
// 1. Underscores are skipped anywhere. Empty text and "0" give 0. Thirty-three ones wrap to -1.
TEST(ConvertBinaryString, SkipsUnderscoresAndWrapsAt32Bits) {
    struct Case { std::string text; int value; };
    const Case kCases[] = {
        {"0b1010_1010", 170}, {"0b" + std::string(32, '1'), -1}, {"0b", 0}, {"0b12", 1},
        {"0b1" + std::string(31, '0'), INT_MIN}, {"0b_1__1", 3}, {"0b" + std::string(33, '1'), -1},
        {"", 0}, {"0", 0},
    };
    for (const Case& c : kCases) EXPECT_EQ(convertBinaryString(c.text), c.value) << c.text;
}

// Only the number at the front is read, and whatever follows is ignored: "1e+5.5" gives 1e5 and
// "7x" gives 7. Values outside the range raise the same message that detectNumericTerm uses.
TEST(ConvertFloatString, ReadsTheNumberAtTheFront) {
    struct Case { const char* text; double value; };
    const Case kCases[] = {
        {"1.5", 1.5},  {"1e+5.5", 1e5}, {"-0.25", -0.25}, {"3.5e+010", 3.5e10}, {"+2", 2},
        {"1.2.3", 1.2}, {"1e-300", 1e-300}, {".5", 0.5}, {"7x", 7},
    };
    for (const Case& c : kCases) EXPECT_DOUBLE_EQ(convertFloatString(c.text), c.value) << c.text;
    EXPECT_QASSERT(convertFloatString("1e+301"), "vqMtrx", "Too big/small float number at 1e+301");
    EXPECT_QASSERT(convertFloatString("1e-301"), "vqMtrx", "Too big/small float number at 1e-301");
    EXPECT_QASSERT(convertFloatString("1234567890e+300"), "vqMtrx",
                   "Too big/small float number at 1234567890e+300");
}
