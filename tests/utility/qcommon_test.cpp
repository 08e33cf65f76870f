// tests/utility/qcommon_test.cpp
// Shift-JIS stepping and reading (never past the end), and the string conversions.
#define QO_SOURCE_NAME "qcommon"
#include "utility/qcommon.h"

#include <clocale>
#include <sstream>

#include <gtest/gtest.h>

namespace {
// A byte string from unsigned bytes (two-byte characters read better in hexadecimal).
std::string text(std::initializer_list<unsigned char> bytes) {
    std::string strAt;
    // Each unsigned byte is cast to char, so bytes above 0x7F keep their bit pattern.
    for (unsigned char uchAt : bytes) strAt += static_cast<char>(uchAt);
    return strAt;
}
}  // namespace

TEST(Dbcs, ReadAndStep) {
    // One two-byte character (0x83 0x9F), an ASCII 'A', and a lead byte 0xE5 with nothing after
    // it.
    const std::string strAt = text({0x83, 0x9F, 0x41, 0xE5});
    const qsci qsciEndAt = strAt.end();
    // A two-byte character reads as lead * 256 + second byte (0x83, 0x9F gives 0x839F); a single
    // byte reads as its own value.
    EXPECT_EQ(ReadDbcsChar(strAt.begin()), 0x839F);
    EXPECT_EQ(ReadDbcsChar(strAt.begin() + 2), 0x41);
    EXPECT_EQ(ReadDbcsChar(strAt.begin() + 3), 0xE500);  // lead byte in the last position
    EXPECT_EQ(ReadDbcsChar(strAt.begin() + 3, qsciEndAt), 0xE500);
    EXPECT_EQ(ReadDbcsChar(strAt.begin(), qsciEndAt), 0x839F);
    // A lead byte makes the step two bytes and any other byte makes it one. A lead byte in the
    // last position steps only to the end, never past it.
    EXPECT_EQ(NextDbcsChar(strAt.begin(), qsciEndAt) - strAt.begin(), 2);
    EXPECT_EQ(NextDbcsChar(strAt.begin() + 2, qsciEndAt) - strAt.begin(), 3);
    EXPECT_TRUE(NextDbcsChar(strAt.begin() + 3, qsciEndAt) == qsciEndAt);
    EXPECT_TRUE(NextDbcsChar(qsciEndAt, qsciEndAt) == qsciEndAt);
    // Every byte of both lead ranges, and only those, starts a two-byte character.
    for (int inByteAt = 0; inByteAt < 256; ++inByteAt) {
        // The lead ranges are 0x81 to 0x9F and 0xE0 to 0xEF. For example, 0xA0 and 0xF0 are
        // single-byte characters.
        const bool blLeadAt = (inByteAt >= 0x81 && inByteAt <= 0x9F) || (inByteAt >= 0xE0 && inByteAt <= 0xEF);
        // The byte goes in as a char, which may be negative where char is signed.
        EXPECT_EQ(IsDbcsLeadByte(static_cast<char>(inByteAt)), blLeadAt) << inByteAt;
    }
}

TEST(Dbcs, LastFindAppendLeft) {
    // An empty string gives 0.
    EXPECT_EQ(LastDbcsChar(""), 0);
    EXPECT_EQ(LastDbcsChar("ab"), 0x62);
    EXPECT_EQ(LastDbcsChar(text({'a', 0x83, 0x9F})), 0x839F);
    // 0x24 is '$' when it stands alone, but here it is the second byte of 0x83. Only a scan from
    // the front can tell which bytes pair up.
    EXPECT_EQ(LastDbcsChar(text({0x83, 0x24})), 0x8324);  // the second byte is not the last character
    // A final lone lead byte reads as lead * 256, so 0x83 gives 0x8300.
    EXPECT_EQ(LastDbcsChar(text({'a', 0x83})), 0x8300);

    const std::string strDollarAt = "x$";
    EXPECT_EQ(FindDbcsChar(strDollarAt, 0x24) - strDollarAt.begin(), 1);
    const std::string strAlphaAt = text({0x83, 0x9F});
    // 0x9F exists only as the second byte of a character, so it is not found.
    EXPECT_TRUE(FindDbcsChar(strAlphaAt, 0x9F) == strAlphaAt.end());
    const std::string strHiddenAt = text({0x83, 0x24, 0x24});
    // The first 0x24 belongs to 0x8324, so the search finds the standalone one at offset 2.
    EXPECT_EQ(FindDbcsChar(strHiddenAt, 0x24) - strHiddenAt.begin(), 2);

    std::string strAt;
    // It returns the same string, which allows chained appends.
    EXPECT_EQ(&AppendDbcsChar(strAt, 0x839F), &strAt);
    AppendDbcsChar(strAt, 0x41);
    // 0x7F is not a lead byte, so only the low byte 0x41 is appended. 0xE040 has lead byte 0xE0
    // and is appended as two bytes.
    AppendDbcsChar(strAt, 0x7F41);
    AppendDbcsChar(strAt, 0xE040);
    EXPECT_EQ(strAt, text({0x83, 0x9F, 0x41, 0x41, 0xE0, 0x40}));

    std::string strCopyAt;
    const std::string strSourceAt = text({0x83, 0x9F, 'b', 0xE0});
    AppendDbcsCharAt(strCopyAt, strSourceAt.begin());
    AppendDbcsCharAt(strCopyAt, strSourceAt.begin() + 2);
    // A trailing lead byte with nothing after it is copied as a single byte.
    AppendDbcsCharAt(strCopyAt, strSourceAt.begin() + 3);
    EXPECT_EQ(strCopyAt, text({0x83, 0x9F, 'b', 0xE0}));

    const std::string strLeftAt = text({0x83, 0x9F, 0x41});
    qsci qsciAt = strLeftAt.begin();
    // It takes whole characters and advances the iterator past them: one character here is two
    // bytes.
    EXPECT_EQ(LeftDbcsChars(qsciAt, strLeftAt.end(), 1), text({0x83, 0x9F}));
    EXPECT_EQ(qsciAt - strLeftAt.begin(), 2);
    // A count larger than what remains stops at the end: only "A" is left.
    EXPECT_EQ(LeftDbcsChars(qsciAt, strLeftAt.end(), 5), "A");
    EXPECT_TRUE(qsciAt == strLeftAt.end());
    const std::string strAbcdAt = "abcd";
    qsci qsciAbcdAt = strAbcdAt.begin();
    EXPECT_EQ(LeftDbcsChars(qsciAbcdAt, strAbcdAt.end(), 3), "abc");
    EXPECT_EQ(LeftDbcsChars(qsciAbcdAt, strAbcdAt.end(), 0), "");
    // Zero and negative counts give "" and leave the iterator where it was, at 3.
    EXPECT_EQ(LeftDbcsChars(qsciAbcdAt, strAbcdAt.end(), -2), "");
    EXPECT_EQ(qsciAbcdAt - strAbcdAt.begin(), 3);
    const std::string strTailAt = text({'a', 0x83});
    qsci qsciTailAt = strTailAt.begin() + 1;
    // A lone lead byte at the end counts as one character and is not read past.
    EXPECT_EQ(LeftDbcsChars(qsciTailAt, strTailAt.end(), 1), text({0x83}));
    EXPECT_TRUE(qsciTailAt == strTailAt.end());
}

TEST(Dbcs, Iterator) {
    std::string strAt = text({0x83, 0x9F, 'a', 0xE0});
    // The iterator carries the end with it, so stepping and reading stop at it. Dereferencing
    // gives the character code.
    TyDbcsConstIterator itAt(strAt.cbegin(), strAt.cend());
    const TyDbcsConstIterator itEndAt(strAt.cend(), strAt.cend());
    std::vector<int> vecInAt;
    for (; itAt != itEndAt; ++itAt) vecInAt.push_back(*itAt);
    // The lone trailing 0xE0 comes out as 0xE000.
    EXPECT_EQ(vecInAt, (std::vector<int>{0x839F, 'a', 0xE000}));
    TyDbcsIterator itMutableAt(strAt.begin(), strAt.end());
    // Post-increment yields the old position, which still compares equal to a plain string
    // iterator.
    EXPECT_TRUE(itMutableAt++ == strAt.begin());
    EXPECT_EQ(*itMutableAt, 'a');
}

TEST(Conversions, IntToStringAndBack) {
    // Only the exact format "dec" gives decimal. Every other format, "Dec" included, gives
    // lowercase hexadecimal with "0x", and -1 then shows its 32 bits as 0xffffffff.
    EXPECT_EQ(IntToString(-5, "dec"), "-5");
    EXPECT_EQ(IntToString(26, "hex"), "0x1a");
    EXPECT_EQ(IntToString(255, ""), "0xff");
    EXPECT_EQ(IntToString(-1, "Dec"), "0xffffffff");
    EXPECT_EQ(IntToString(0, "x"), "0x0");
    // StringToInt follows C prefixes: 0x or 0X means hexadecimal and a leading 0 means octal, so
    // "010" is 8 and "09" is 0. Leading blanks and a sign are taken, and trailing text is ignored.
    // Text that cannot be parsed or that exceeds int gives 0, so "2147483648" gives 0 while
    // "-2147483648" is kept.
    const struct {
        const char* text;
        int value;
    } kInts[] = {{"0x1A", 26}, {"0X1a", 26}, {"010", 8}, {" 42abc", 42}, {"abc", 0}, {"", 0},
                 {"-7", -7}, {"+9", 9}, {"\t-0x10", -16}, {"2147483647", 2147483647},
                 {"2147483648", 0}, {"-2147483648", -2147483647 - 1}, {"99999999999", 0}, {"09", 0}};
    for (const auto& crCaseAt : kInts) EXPECT_EQ(StringToInt(crCaseAt.text), crCaseAt.value) << crCaseAt.text;
}

TEST(Conversions, Comparisons) {
    EXPECT_TRUE(IsSameNoCase("abc", "ABC"));
    EXPECT_TRUE(IsSameNoCase("a1_z", "A1_Z"));
    EXPECT_FALSE(IsSameNoCase("abc", "abcd"));
    EXPECT_FALSE(IsSameNoCase("abcd", "abc"));
    // '[' and '{' differ by 0x20, like a letter pair, but they are not letters.
    EXPECT_FALSE(IsSameNoCase("[", "{"));  // only letters are folded
    // 0xE0 and 0xC0 also differ by 0x20 but are not ASCII letters, so they are not folded.
    EXPECT_FALSE(IsSameNoCase(text({0xE0}), text({0xC0})));
    EXPECT_TRUE(IsSameNoCase("", ""));
    EXPECT_TRUE(IsSameString("a", "a"));
    EXPECT_FALSE(IsSameString("a", "A"));
}

TEST(Conversions, LinesAndText) {
    const struct {
        const char* text;
        std::list<std::string> lines;
    } kSplits[] = {{"", {""}}, {"a\nb\n", {"a", "b", ""}}, {"a\nb", {"a", "b"}}, {"a\r\n", {"a\r", ""}}};
    // SplitLines appends to the list without clearing it ("kept" stays in front). It splits only
    // at '\n': a final newline adds an empty last line and a '\r' stays in the line.
    for (const auto& crCaseAt : kSplits) {
        std::list<std::string> lstAt = {"kept"};
        SplitLines(crCaseAt.text, lstAt);
        std::list<std::string> lstExpectedAt = crCaseAt.lines;
        lstExpectedAt.push_front("kept");
        EXPECT_EQ(lstAt, lstExpectedAt) << crCaseAt.text;
    }
    std::istringstream istrAt("one\ntwo");
    std::string strAt;
    // Succeeds on the first line; the second line has no final newline and is still read whole.
    EXPECT_TRUE(ReadLineFrom(istrAt, strAt));
    EXPECT_EQ(strAt, "one");
    ReadLineFrom(istrAt, strAt);
    EXPECT_EQ(strAt, "two");
    EXPECT_EQ(ToString(std::string("s t")), "s t");
    // Doubles use the stream's default of six significant digits: 1/3 gives 0.333333 and 1e20
    // switches to exponent form.
    EXPECT_EQ(ToString(1.0 / 3.0), "0.333333");
    EXPECT_EQ(ToString(1e20), "1e+20");
    EXPECT_EQ(ToString(2.5f), "2.5");
}

TEST(Conversions, WideTextOutput) {
    // In the C locale, é has no multibyte form. The characters around it and the following "!" are
    // still written.
    std::setlocale(LC_ALL, "C");
    std::ostringstream ostrAt;
    ostrAt << std::wstring(L"ab\u00e9c") << "!";
    EXPECT_EQ(ostrAt.str(), "abc!");  // no multibyte form in the C locale: nothing written
}
