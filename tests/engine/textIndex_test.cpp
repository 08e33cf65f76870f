// tests/engine/textIndex_test.cpp
// The bracket tables of a registered text answer every search as the scans do: random texts
// of brackets, backslashes and two-byte characters, random views and starting points.
#include "engine/textIndex.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/vqMtrx.h"

namespace {

// Beside the four bracket pairs, a doubled backslash, the bar and the comma, the alphabet holds
// high bytes, so the texts contain the two-byte characters the heading describes.
const char kAlphabet[] = {'(', ')', '<', '>', '[', ']', '{', '}', '\\', '\\', '|', ',',
                          'a', ' ', '\x83', '\x5C', '\xE0', '\x28', '\x29'};

// A linear congruential generator with a fixed seed draws the same texts and queries on every run;
// next(n) takes bits 8 to 31 of the state modulo n and needs n > 0.
struct Random {
    unsigned m_u = 2024;
    size_t next(size_t sztBelowAg) {
        m_u = m_u * 1103515245u + 12345u;
        return ((m_u >> 8) & 0xFFFFFF) % sztBelowAg;
    }
};

std::string randomText(Random& rAg, size_t sztSizeAg) {
    std::string strAt;
    for (size_t i = 0; i < sztSizeAg; ++i) strAt += kAlphabet[rAg.next(sizeof kAlphabet)];
    return strAt;
}

// The scans as they read a text of their own, which no table covers.
size_t scanPartner(const std::string& crStrAg, size_t sztStartAg, size_t sztEndAg) {
    // The start must hold an opening bracket; callers reach this only after strOpenBracketStt has
    // found that character.
    const size_t k = strOpenBracketStt.find(crStrAg[sztStartAg]);
    StPairOld stPairAt(strOpenBracketStt[k], strCloseBracketStt[k]);
    // Stepping by nextCharIndex means the second byte of a two-byte character is never fed to the
    // pair on its own. The first call sees the opening bracket itself. The scan returns npos if
    // the pair never closes before sztEndAg or the end of the text.
    for (size_t i = sztStartAg; i < sztEndAg && i < crStrAg.size(); i = nextCharIndex(crStrAg, i)) {
        if (stPairAt(crStrAg[i])) return i;
    }
    return std::string::npos;
}

// Reference for findPartnerByLow: findPairedPosition from the copy's first character, returned as
// an offset from its beginning.
size_t scanPartnerByLow(const std::string& crStrAg) {
    StPairOld stPairAt('(', ')');
    return static_cast<size_t>(findPairedPosition(crStrAg.cbegin(), crStrAg.cend(), stPairAt) -
                               crStrAg.cbegin());
}

// Reference for findBarComma: the first "|," that starts on a character boundary at or after
// sztFromAg.
size_t scanBarComma(const std::string& crStrAg, size_t sztFromAg) {
    for (size_t i = sztFromAg; i < crStrAg.size(); i = nextCharIndex(crStrAg, i)) {
        if (crStrAg.compare(i, 2, "|,") == 0) return i;
    }
    return std::string::npos;
}

// Four texts of 6000, 9000, 12000 and 15000 bytes are registered, and each gets 3000 random
// queries; each query compares the table answers on a view with the scans on an unregistered copy.
TEST(TextIndex, TablesAnswerAsTheScansDo) {
    Random clRandomAt;
    // Counts the answered queries per table: partner, by-low and bar-comma.
    int inAnsweredAt[3] = {0, 0, 0};
    for (int inTextAt = 0; inTextAt < 4; ++inTextAt) {
        const std::string strTextAt = randomText(clRandomAt, 6000 + 3000 * inTextAt);
        const vqindex::ClIndexedText clIndexAt(strTextAt);
        const std::string_view svTextAt(strTextAt);
        for (int q = 0; q < 3000; ++q) {
            // b lies in the first half of the text, and e runs from b + 1 up to the text size, so
            // the view is never empty.
            const size_t b = clRandomAt.next(strTextAt.size() / 2);
            const size_t e = b + 1 + clRandomAt.next(strTextAt.size() - b);
            const std::string_view svViewAt = svTextAt.substr(b, e - b);
            const std::string strCopyAt(svViewAt);
            // s may land on the second byte of a two-byte character; only a start on an opening
            // bracket is tried.
            const size_t s = clRandomAt.next(svViewAt.size());
            if (strOpenBracketStt.find(svViewAt[s]) != std::string::npos) {
                const size_t sztEndAt = s + 1 + clRandomAt.next(svViewAt.size() - s);
                size_t sztGotAt = 0;
                // The tables may decline, so only answered queries are counted and compared, while
                // findPairedBracket must agree with the scan on every query.
                if (vqindex::findPartner(svViewAt, s, sztEndAt, sztGotAt)) {
                    ++inAnsweredAt[0];
                    ASSERT_EQ(sztGotAt, scanPartner(strCopyAt, s, sztEndAt)) << b << " " << e << " " << s;
                }
                StPairOld stPairAt(svViewAt[s], strCloseBracketStt[strOpenBracketStt.find(svViewAt[s])]);
                ASSERT_EQ(findPairedBracket(svViewAt, s, sztEndAt, stPairAt),
                          scanPartner(strCopyAt, s, sztEndAt));
            }
            if (svViewAt[0] == '(') {
                size_t sztGotAt = 0;
                if (vqindex::findPartnerByLow(svViewAt, sztGotAt)) {
                    ++inAnsweredAt[1];
                    ASSERT_EQ(sztGotAt, scanPartnerByLow(strCopyAt)) << b << " " << e;
                }
            }
            // s is rounded up to a character boundary, because both findBarComma and the reference
            // scan start on one.
            size_t sztFromAt = 0;
            while (sztFromAt < s) sztFromAt = nextCharIndex(svViewAt, sztFromAt);
            size_t sztGotAt = 0;
            if (vqindex::findBarComma(svViewAt, sztFromAt, sztGotAt)) {
                ++inAnsweredAt[2];
                ASSERT_EQ(sztGotAt, scanBarComma(strCopyAt, sztFromAt)) << b << " " << e;
            }
        }
    }
    // Each kind of table answered a good share of the searches.
    EXPECT_GT(inAnsweredAt[0], 500);
    // Without these minimums, tables that declined every query would let the comparisons above
    // pass without testing anything.
    EXPECT_GT(inAnsweredAt[1], 50);
    EXPECT_GT(inAnsweredAt[2], 1000);
}

// The "(" search feeds a two-byte character by its second byte: "\x83)" closes, but not in a
// view that ends between its two bytes.
TEST(TextIndex, PartnerInATwoByteCharacterCutByTheView) {
    // "(" is at 0, the 'a's fill 1 to 5000, "\x83" is at 5001 and ")" at 5002, followed by ten
    // 'b's; a 5002-byte view ends between the two bytes.
    const std::string strTextAt = "(" + std::string(5000, 'a') + "\x83)" + std::string(10, 'b');
    const vqindex::ClIndexedText clIndexAt(strTextAt);
    const std::string_view svTextAt(strTextAt);
    for (int k = 0; k < 20; ++k) {
        StPairOld stCutAt('(', ')');
        // The cut view finds no partner and answers its length, 5002. The whole view answers 5001,
        // the start of the character whose second byte is the ")".
        EXPECT_EQ(findPairedOffset(svTextAt.substr(0, 5002), stCutAt), 5002u);
        StPairOld stWholeAt('(', ')');
        EXPECT_EQ(findPairedOffset(svTextAt.substr(0, 5003), stWholeAt), 5001u);
    }
    size_t sztAt = 0;
    ASSERT_TRUE(vqindex::findPartnerByLow(svTextAt.substr(0, 5002), sztAt));  // the table answers
    EXPECT_EQ(sztAt, 5002u);
}

// A 100-byte registered text and a 10000-byte unregistered one are both declined by findPartner,
// on every repeat.
TEST(TextIndex, ShortAndUnregisteredTextsAreReadDirectly) {
    const std::string strShortAt(100, '(');
    const vqindex::ClIndexedText clIndexAt(strShortAt);
    size_t sztAt = 0;
    EXPECT_FALSE(vqindex::findPartner(strShortAt, 0, strShortAt.size(), sztAt));
    const std::string strLongAt = std::string(5000, '(') + std::string(5000, ')');
    for (int k = 0; k < 10; ++k) EXPECT_FALSE(vqindex::findPartner(strLongAt, 0, strLongAt.size(), sztAt));
}

}  // namespace
