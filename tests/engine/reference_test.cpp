// tests/engine/reference_test.cpp
// The reference scanner gives the match and the groups that the compiled pattern gives.
#include "engine/reference.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "engine/vqMtrx.h"
#include "support/randomTexts.h"

namespace {

// The pattern as the reference grammar states it, compiled by the library.
qo::ClRegularString& referencePattern() {
    static qo::ClRegularString qrgStt(
        "^([\x83\x9F-\x83\xB6\x83\xBF-\x83\xD6"
        "A-Za-z_][A-Za-z_0-9]*[_'``]*)({[^{}]+})?(`..*)?(`[)?",
        0);
    return qrgStt;
}

std::string range(const std::string& crStrAg, size_t sztBeginAg, size_t sztEndAg) {
    return crStrAg.substr(sztBeginAg, sztEndAg - sztBeginAg);
}

::testing::AssertionResult sameParts(const std::string& crStrAg) {
    vqref::StReferenceParts stAt;
    vqref::scanReference(crStrAg, stAt);
    qo::ClRegularString& rQrgAt = referencePattern();
    MatchPattern(crStrAg, rQrgAt);
    const std::string strMatchAt = rQrgAt % 0;
    const std::string aStrGot[] = {
        crStrAg.substr(0, stAt.m_sztMatched),
        strMatchAt.empty() ? std::string() : crStrAg.substr(0, stAt.m_sztNameEnd),
        range(crStrAg, stAt.m_sztBracesBegin, stAt.m_sztBracesEnd),
        range(crStrAg, stAt.m_sztExtensionBegin, stAt.m_sztExtensionEnd),
        stAt.m_blIndex ? "[" : "",
    };
    for (int g = 0; g <= 4; ++g) {
        // Groups are asked of a match only; without one the library has none to give.
        const std::string strWantAt = (g == 0 || !strMatchAt.empty()) ? rQrgAt % g : std::string();
        if (aStrGot[g] != strWantAt) {
            return ::testing::AssertionFailure() << "[" << crStrAg << "] group " << g << ": scanner ["
                                                 << aStrGot[g] << "], pattern [" << strWantAt << "]";
        }
    }
    if (!strMatchAt.empty() && crStrAg.substr(stAt.m_sztMatched) != rQrgAt % -2) {
        return ::testing::AssertionFailure() << "[" << crStrAg << "] text after the match differs";
    }
    return ::testing::AssertionSuccess();
}

TEST(Reference, EngineUsesTheSamePattern) {
    EXPECT_EQ(std::string(vqref::pchVariablePatternGlb),
              "^([\x83\x9F-\x83\xB6\x83\xBF-\x83\xD6"
              "A-Za-z_][A-Za-z_0-9]*[_'``]*)({[^{}]+})?(`..*)?(`[)?");
}

struct PartsCase {
    const char* text;
    const char* groups[5];
};

// The reference forms, and the corners where the pattern's choice is not the obvious one: an
// extension takes the rest of the text, also a final "[" that then counts as an opener too.
TEST(Reference, PartsOfTheReferenceForms) {
    const PartsCase kCases[] = {
        {"s+t*t", {"s", "s", "", "", ""}},
        {"x", {"x", "x", "", "", ""}},
        {"x_1'*2", {"x_1'", "x_1'", "", "", ""}},
        {"a'b", {"a'", "a'", "", "", ""}},
        {"_", {"_", "_", "", "", ""}},
        {"x.dat", {"x.dat", "x", "", ".dat", ""}},
        {"x.val+1", {"x.val+1", "x", "", ".val+1", ""}},
        {"x.val[2]", {"x.val[2]", "x", "", ".val[2]", ""}},
        {"x.val[", {"x.val[", "x", "", ".val[", "["}},
        {"x[2]+1", {"x[", "x", "", "", "["}},
        {"x [2]", {"x", "x", "", "", ""}},
        {"a{i,i+1}[2]", {"a{i,i+1}[", "a", "{i,i+1}", "", "["}},
        {"a{}", {"a", "a", "", "", ""}},
        {"a{b{1}}", {"a", "a", "", "", ""}},
        {"a{1}.dat", {"a{1}.dat", "a", "{1}", ".dat", ""}},
        {"a{\x83}}x", {"a{\x83}}", "a", "{\x83}}", "", ""}},
        {"\x83\x9F\x83\xBF", {"\x83\x9F", "\x83\x9F", "", "", ""}},
        {"\x83\xB7x", {"", "", "", "", ""}},
        {"a.\x83[", {"a.\x83[", "a", "", ".\x83[", ""}},
        {"1x", {"", "", "", "", ""}},
        {"\x83", {"", "", "", "", ""}},
    };
    for (const PartsCase& c : kCases) {
        vqref::StReferenceParts stAt;
        vqref::scanReference(c.text, stAt);
        const std::string strAt = c.text;
        EXPECT_EQ(strAt.substr(0, stAt.m_sztMatched), c.groups[0]) << c.text;
        if (stAt.m_sztMatched != 0) {
            EXPECT_EQ(strAt.substr(0, stAt.m_sztNameEnd), c.groups[1]) << c.text;
        }
        EXPECT_EQ(range(strAt, stAt.m_sztBracesBegin, stAt.m_sztBracesEnd), c.groups[2]) << c.text;
        EXPECT_EQ(range(strAt, stAt.m_sztExtensionBegin, stAt.m_sztExtensionEnd), c.groups[3]) << c.text;
        EXPECT_EQ(stAt.m_blIndex ? "[" : "", std::string(c.groups[4])) << c.text;
        EXPECT_TRUE(sameParts(c.text));
    }
}

// Random texts over the characters that matter to the pattern, two-byte characters among
// them: Greek letters, others, and ones whose second byte looks like a brace, a bracket or a dot.
TEST(Reference, ScannerAgreesWithThePatternOnRandomTexts) {
    const char* const kPieces[] = {
        "a", "s", "t", "Z", "_", "0", "9", "'", "`", "{", "}", "[", "]", ".", " ", "\t", "+",
        "-", "*", "e", "i", "<", ">", "(", ",", "val", "\x83\x9F", "\x83\xB6", "\x83\xBF",
        "\x83\xD6", "\x83\xB7", "\x83\x9E", "\x83\xBE", "\x83\xD7", "\x83{", "\x83}", "\x83[", "\x83.", "\x81\x40", "\x83"};
    expectOnRandomTexts(
        20261216, 6000,
        [&](std::mt19937& rGenAg) {
            std::string strAt;
            // Names lead most texts, so that the groups after the name get exercised.
            if (rGenAg() % 4 != 0) strAt += kPieces[rGenAg() % 4];
            return strAt + drawPieces(rGenAg, kPieces, 1 + rGenAg() % 14);
        },
        sameParts);
}

}  // namespace
