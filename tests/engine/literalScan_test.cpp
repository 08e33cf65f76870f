// tests/engine/literalScan_test.cpp
// The number scanners give the matches that the engine's compiled number patterns give.
#include "engine/literalScan.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "engine/vqMtrx.h"

namespace {

struct StScanner {
    const char* m_pchName;
    size_t (*m_pfnScan)(std::string_view);
    qo::ClRegularString* m_pQrgPattern;
};

const StScanner kScanners[] = {
    {"binary", vqlit::scanBinaryLiteral, &qrgBinaryNumericTermStt},
    {"hex", vqlit::scanHexLiteral, &qrgHexNumericTermStt},
    {"exponent", vqlit::scanExponentLiteral, &qrgExponentNumericTermStt},
    {"decimal", vqlit::scanDecimalLiteral, &qrgDecimalNumericTermStt},
};

::testing::AssertionResult sameMatch(const StScanner& crStAg, const std::string& crStrAg) {
    const std::string strGotAt = crStrAg.substr(0, crStAg.m_pfnScan(crStrAg));
    const std::string strWantAt = MatchPattern(crStrAg, *crStAg.m_pQrgPattern);
    if (strGotAt == strWantAt) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << crStAg.m_pchName << " [" << crStrAg << "]: scanner ["
                                         << strGotAt << "], pattern [" << strWantAt << "]";
}

struct MatchCase {
    const char* text;
    const char* matches[4];  // binary, hex, exponent, decimal
};

// Each literal form, the case folding of the three patterns that ignore case, and the places
// where a form stops short: an exponent needs its sign and a digit, the decimal form takes
// one point, the exponent form no leading sign.
TEST(LiteralScan, MatchesOfTheLiteralForms) {
    const MatchCase kCases[] = {
        {"0b1_0_1+1", {"0b1_0_1", "", "", "0"}},
        {"0B102", {"0B10", "", "", "0"}},
        {"0b", {"", "", "", "0"}},
        {"0x1Fg", {"", "0x1F", "", "0"}},
        {"0Xa0*2", {"", "0Xa0", "", "0"}},
        {"0xg", {"", "", "", "0"}},
        {"1e+5i", {"", "", "1e+5", "1"}},
        {"1E-05", {"", "", "1E-05", "1"}},
        {"2.5e+1", {"", "", "2.5e+1", "2.5"}},
        {"5.e+3", {"", "", "5.e+3", "5."}},
        {".5e-3", {"", "", ".5e-3", ".5"}},
        {"1e5", {"", "", "", "1"}},
        {"1e+", {"", "", "", "1"}},
        {"-1e+5", {"", "", "", "-1"}},
        {"e+5", {"", "", "e+5", ""}},
        {"1.5.2", {"", "", "", "1.5"}},
        {"12.", {"", "", "", "12."}},
        {".5", {"", "", "", ".5"}},
        {"-.5", {"", "", "", ""}},
        {"+7 x", {"", "", "", "+7"}},
        {"i", {"", "", "", ""}},
    };
    for (const MatchCase& c : kCases) {
        for (int k = 0; k < 4; ++k) {
            const std::string strAt = c.text;
            EXPECT_EQ(strAt.substr(0, kScanners[k].m_pfnScan(strAt)), c.matches[k])
                << kScanners[k].m_pchName << " " << c.text;
            EXPECT_TRUE(sameMatch(kScanners[k], strAt));
        }
    }
}

// Random texts over the characters the patterns look at, two-byte characters among them.
TEST(LiteralScan, ScannersAgreeWithThePatternsOnRandomTexts) {
    const char* const kPieces[] = {"0", "1", "2", "9", "_", ".", "+", "-", "e", "E", "b", "B",
                                   "x", "X", "a", "f", "F", "g", "i", " ", "*", "(", "<",
                                   "0b", "0x", "e+", "e-", "\x83\x9F", "\x83\x40", "\x83"};
    std::mt19937 clGenAt(20261217);
    int inFailuresAt = 0;
    for (int n = 0; n < 8000 && inFailuresAt < 5; ++n) {
        std::string strAt;
        const size_t sztPiecesAt = 1 + clGenAt() % 10;
        for (size_t k = 0; k < sztPiecesAt; ++k) strAt += kPieces[clGenAt() % (sizeof kPieces / sizeof *kPieces)];
        for (const StScanner& crStAt : kScanners) {
            const ::testing::AssertionResult clResultAt = sameMatch(crStAt, strAt);
            if (!clResultAt) ++inFailuresAt;
            EXPECT_TRUE(clResultAt);
        }
    }
}

}  // namespace
