// tests/engine/assignment_test.cpp
// The assignment scanner gives the groups that the compiled pattern gives, for any statement.
#include "engine/assignment.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "engine/vqMtrx.h"
#include "support/randomTexts.h"

namespace {

// The pattern as the statement grammar states it, compiled by the library.
qo::ClRegularString& referencePattern() {
    static qo::ClRegularString qrgStt(
        "^`s*((0x|[\x83\x9F-\x83\xB6\x83\xBF-\x83\xD6"
        "A-Za-z_][A-Za-z0-9_]*[_'``]*)?({[^{}]+})?(`[.+`])?(`.val)?`s*(@)?`s*=)?`s*(.*)",
        0);
    return qrgStt;
}

::testing::AssertionResult sameGroups(const std::string& crStrAg) {
    vqstmt::StAssignmentGroups stAt;
    vqstmt::scanAssignment(crStrAg, stAt);
    MatchPattern(crStrAg, referencePattern());
    for (int g = 0; g <= 7; ++g) {
        const std::string strWantAt = referencePattern() % g;
        if (stAt.text(crStrAg, g) != strWantAt) {
            return ::testing::AssertionFailure() << "[" << crStrAg << "] group " << g << ": scanner ["
                                                 << stAt.text(crStrAg, g) << "], pattern ["
                                                 << strWantAt << "]";
        }
    }
    return ::testing::AssertionSuccess();
}

TEST(Assignment, EngineCompilesTheSamePattern) {
    EXPECT_EQ(std::string(vqstmt::pchAssignmentPatternGlb),
              "^`s*((0x|[\x83\x9F-\x83\xB6\x83\xBF-\x83\xD6"
              "A-Za-z_][A-Za-z0-9_]*[_'``]*)?({[^{}]+})?(`[.+`])?(`.val)?`s*(@)?`s*=)?`s*(.*)");
}

struct GroupCase {
    const char* statement;
    const char* groups[8];
};

// The forms whose groups the executor relies on, including the ones where each group is
// chosen on its own (the last three): the index reaches the last "=" it can, the right side
// begins at the latest start it can.
TEST(Assignment, GroupsOfTheStatementForms) {
    const GroupCase kCases[] = {
        {"a=1", {"a=1", "a=", "a", "", "", "", "", "1"}},
        {" a = 3+4", {" a = 3+4", "a =", "a", "", "", "", "", "3+4"}},
        {"3+4", {"3+4", "", "", "", "", "", "", "3+4"}},
        {"=5", {"=5", "=", "", "", "", "", "", "5"}},
        {"a.val = 3", {"a.val = 3", "a.val =", "a", "", "", ".val", "", "3"}},
        {"a.txt = 3", {"a.txt = 3", "", "", "", "", "", "", "a.txt = 3"}},
        {"x@ = 5", {"x@ = 5", "x@ =", "x", "", "", "", "@", "5"}},
        {"x@[0] = 1", {"x@[0] = 1", "", "", "", "", "", "", "x@[0] = 1"}},
        {"a{1}[2].val @ = 3", {"a{1}[2].val @ = 3", "a{1}[2].val @ =", "a", "{1}", "[2]", ".val", "@", "3"}},
        {"0x=1024", {"0x=1024", "0x=", "0x", "", "", "", "", "1024"}},
        {"0x1=3", {"0x1=3", "", "", "", "", "", "", "0x1=3"}},
        {"\x83\x9F = 1", {"\x83\x9F = 1", "\x83\x9F =", "\x83\x9F", "", "", "", "", "1"}},
        {"a == b", {"a == b", "a =", "a", "", "", "", "", "= b"}},
        {"a=", {"a=", "a=", "a", "", "", "", "", "a="}},
        {"a = ", {"a = ", "a =", "a", "", "", "", "", " "}},
        {"v[1] = w[2] = 3", {"v[1] = w[2] = 3", "v[1] = w[2] =", "v", "", "[1] = w[2]", "", "", "3"}},
        {"a[1] = b[2] =", {"a[1] = b[2] =", "a[1] = b[2] =", "a", "", "[1] = b[2]", "", "", "b[2] ="}},
    };
    for (const GroupCase& c : kCases) {
        vqstmt::StAssignmentGroups stAt;
        vqstmt::scanAssignment(c.statement, stAt);
        for (int g = 0; g <= 7; ++g) EXPECT_EQ(stAt.text(c.statement, g), c.groups[g]) << c.statement << " group " << g;
        EXPECT_TRUE(sameGroups(c.statement));
    }
}

// Random statements over the characters that matter to the pattern, two-byte characters whose
// second byte looks like a bracket or an "=" among them.
TEST(Assignment, ScannerAgreesWithThePatternOnRandomStatements) {
    const char* const kPieces[] = {"a",  "b",  "x",   "0",    "1",  "_",  "'",  "`",  " ",  "\t", "=",  "@",
                                   "[",  "]",  "{",   "}",    ".",  "v",  "al", ".val", "0x", "<",  ">",  "+",
                                   "!",  "i",  "\r",  "\n",   "\x83\x9F", "\x83\x40", "\x83}", "\x83]",
                                   "\x83=", "\x83"};
    expectOnRandomTexts(
        20261215, 4000, [&](std::mt19937& rGenAg) { return drawPieces(rGenAg, kPieces, 1 + rGenAg() % 20); },
        sameGroups);
}

// Statements that begin like a plain assignment or hold no "=" at all, with any rest: the
// shapes that loops run, which the scanner reads without its tables.
TEST(Assignment, ScannerAgreesWithThePatternOnPlainShapes) {
    const char* const kLeads[] = {"", " ", "\t", " \r\n"};
    const char* const kNames[] = {"s", "x_1", "a'`", "_", "\x83\x9F", "\x83\xD6" "b", "\x83\xB7", "0x", "t2", "i"};
    const char* const kGaps[] = {"", " ", "\t ", "@", " @ "};
    const char* const kRest[] = {"s", "t", "*", "+", "1", " ", "\t", "=", "[", "]", "{", "}", ".val",
                                 "@", "<<0,3,1 @t|t>>", "\x83=", "\x83", "'", "0x"};
    expectOnRandomTexts(
        20261218, 4000,
        [&](std::mt19937& rGenAg) {
            std::string strAt = drawPiece(rGenAg, kLeads);
            strAt += drawPiece(rGenAg, kNames);
            strAt += drawPiece(rGenAg, kGaps);
            if (rGenAg() % 5 != 0) strAt += "=";
            strAt += kGaps[rGenAg() % 3];
            return strAt + drawPieces(rGenAg, kRest, rGenAg() % 6);
        },
        sameGroups);
}

// Statements whose first character can begin no left side are all right side, whatever "="
// stands further on: the scanner does not search them.
TEST(Assignment, ScannerAgreesWithThePatternAfterHeadsThatBeginNoLeftSide) {
    const char* const kHeads[] = {"<", "(", "!", "1", "-", "+", "~", "|", "*", "\x83\x40", "\x81", " <", "\r("};
    const char* const kPieces[] = {"a", "=", "@", "[", "]", "{", "}", ".val", " ", "x", "0x", "\x83="};
    std::mt19937 clGenAt(20261219);
    for (int n = 0; n < 2000; ++n) {
        std::string strAt = kHeads[clGenAt() % (sizeof kHeads / sizeof *kHeads)];
        const size_t sztPiecesAt = clGenAt() % 8;
        for (size_t k = 0; k < sztPiecesAt; ++k) strAt += kPieces[clGenAt() % (sizeof kPieces / sizeof *kPieces)];
        EXPECT_TRUE(sameGroups(strAt));
    }
}

// The statements that bind call arguments, "_prmTempN@=" or "_argN=" before the argument, are
// executed from their parts: the name, the declaration and the right side stand where they are.
TEST(Assignment, ArgumentStatementsTakeTheirGroupsWhereTheyStand) {
    const char* const kPieces[] = {"a", "=", "@", "[", "]", "{", "}", ".val", " ", "\r", "1", "<", "(", ")",
                                   "!", "\x83=", "_prmTemp1@=", "|"};
    std::mt19937 clGenAt(20261220);
    for (int n = 0; n < 3000; ++n) {
        std::string strItemAt = kPieces[clGenAt() % (sizeof kPieces / sizeof *kPieces)];
        const size_t sztPiecesAt = clGenAt() % 8;
        for (size_t k = 0; k < sztPiecesAt; ++k) strItemAt += kPieces[clGenAt() % (sizeof kPieces / sizeof *kPieces)];
        trimBlank(strItemAt);
        const size_t sztRightAt = strItemAt.find_first_not_of(" \t\r\n");
        if (sztRightAt == std::string::npos) continue;
        const bool blDeclareAt = n % 2 == 0;
        const std::string strNameAt = blDeclareAt ? "_prmTemp3" : "_arg12";
        const std::string strAt = strNameAt + (blDeclareAt ? "@=" : "=") + strItemAt;
        ASSERT_TRUE(sameGroups(strAt));
        MatchPattern(strAt, referencePattern());
        EXPECT_EQ(referencePattern() % 2, strNameAt) << strAt;
        EXPECT_EQ(referencePattern() % 3, "") << strAt;
        EXPECT_EQ(referencePattern() % 4, "") << strAt;
        EXPECT_EQ(referencePattern() % 5, "") << strAt;
        EXPECT_EQ(referencePattern() % 6, blDeclareAt ? "@" : "") << strAt;
        EXPECT_EQ(referencePattern() % 7, strItemAt.substr(sztRightAt)) << strAt;
    }
}

}  // namespace
