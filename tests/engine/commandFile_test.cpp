// tests/engine/commandFile_test.cpp
// Command files: logical statements from lines, the bracket test, trace lines and numbering.
#include "engine/vqMtrx.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "engine/textRules.h"
#include "support/childRun.h"
#include "support/workDir.h"

namespace {

// One logical statement as readStatement gives it. lines counts the physical lines it consumed,
// including blank and comment lines read before it, so "# c\n\n a=1" counts 3.
struct Logical {
    std::string statement;
    int lines;
};

// Reads until readStatement returns false. inLinesAt is never reset here, so the per-statement
// counts the cases expect must come from readStatement itself.
std::vector<Logical> readAll(const std::string& crStrTextAg) {
    std::istringstream issAt(crStrTextAg);
    std::vector<Logical> vecAt;
    std::string strAt;
    int inLinesAt = 0;
    while (readStatement(strAt, issAt, inLinesAt)) vecAt.push_back({strAt, inLinesAt});
    return vecAt;
}

void expectStatements(const std::string& crStrTextAg, const std::vector<Logical>& crVecWantAg) {
    SCOPED_TRACE(crStrTextAg);
    const std::vector<Logical> vecGotAt = readAll(crStrTextAg);
    ASSERT_EQ(vecGotAt.size(), crVecWantAg.size());
    for (size_t i = 0; i < vecGotAt.size(); ++i) {
        EXPECT_EQ(vecGotAt[i].statement, crVecWantAg[i].statement);
        EXPECT_EQ(vecGotAt[i].lines, crVecWantAg[i].lines);
    }
}

// Joined lines get a comma between them unless one side already has it, so "<1,2" and "3>" make
// "<1,2,3>". A trailing backslash joins with no comma. Blank and comment lines inside a group are
// skipped but still counted, so "(a ... b)" spans 4 lines.
TEST(CommandFile, LinesJoinIntoLogicalStatements) {
    struct {
        const char* text;
        std::vector<Logical> want;
    } kCases[] = {
        {"v = <1, 2,\n3>\n", {{"v = <1, 2,3>", 2}}},
        {"v = <1,2\n  3>\n", {{"v = <1,2,3>", 2}}},
        {"x = 1 +\\\n2\n", {{"x = 1 +2", 2}}},
        {"a=<1\n,2>", {{"a=<1,2>", 2}}},
        {"a=1 # note\n", {{"a=1", 1}}},
        {"# c\n\n a=1\r\nb=2", {{"a=1", 3}, {"b=2", 1}}},
        {"(a\n\n# x\n b)\n", {{"(a,b)", 4}}},
        // A continuation line that is empty once its backslash is gone joins nothing.
        {"x=<1,\\\n\\\n2>\n", {{"x=<1,2>", 3}}},
        {"\n\n", {}},
        {"", {}},
    };
    for (const auto& c : kCases) expectStatements(c.text, c.want);
}

// Each text ends while a group is open or right after a backslash. The report carries the
// statement joined so far, including the comma a join added.
TEST(CommandFile, EndInsideAStatementFails) {
    EXPECT_QASSERT(readAll("v = <1,\n2"), "vqMtrx", "We arrived file end unexpectedly:v = <1,2");
    EXPECT_QASSERT(readAll("x = 1\\"), "vqMtrx", "We arrived file end unexpectedly:x = 1");
    EXPECT_QASSERT(readAll("a=1\nb=(\n"), "vqMtrx", "We arrived file end unexpectedly:b=(");
}

// A line's last character, not its last byte, decides: 0x5C and 0x2C after a lead byte are the
// second halves of two-byte characters.
TEST(CommandFile, LastCharacterDecidesContinuationAndJoin) {
    struct {
        const char* text;
        std::vector<Logical> want;
    } kCases[] = {
        {"a=x.\x83\x5C\nb=1\n", {{"a=x.\x83\x5C", 1}, {"b=1", 1}}},
        {"a=x\x83\x5C\\\n2\n", {{"a=x\x83\x5C" "2", 2}}},
        {"x=<1\x83,\n2>\n", {{"x=<1\x83,,2>", 2}}},
        // A lead byte that ends a line pairs with the comma of the join.
        {"x=<1\x83\n2>\n", {{"x=<1\x83,2>", 2}}},
    };
    for (const auto& c : kCases) expectStatements(c.text, c.want);
}

// The statements that readStatement gives must be those of joining the lines and testing the
// whole text with isBracketPaired after every line, as the pairing state is kept across lines.
std::vector<Logical> readAllByRescan(const std::string& crStrTextAg) {
    std::istringstream issAt(crStrTextAg);
    std::vector<Logical> vecAt;
    std::string strAt;
    int inLinesAt = 0;
    bool blContinuingAt = false;
    std::string strLineAt;
    // Each line is counted before anything can skip it, so blank and comment-only lines add to the
    // next statement's count.
    while (!issAt.eof()) {
        std::getline(issAt, strLineAt);
        ++inLinesAt;
        const size_t sztHashAt = strLineAt.find('#');
        removeTrailingCr(strLineAt);
        if (sztHashAt != std::string::npos) strLineAt.erase(sztHashAt);
        trimBlank(strLineAt);
        if (strLineAt.empty()) continue;
        const bool blBackslashAt = vqtext::endsWithChar(strLineAt, '\\');
        if (blBackslashAt) strLineAt.pop_back();
        // No comma is added after a backslash line, or when the text so far ends in ',' or the
        // line starts with one. Otherwise exactly one is added, so "<1" then ",2>" gives "<1,2>".
        if (!strAt.empty() && !vqtext::endsWithChar(strAt, ',') &&
            (strLineAt.empty() || strLineAt[0] != ',') && !blContinuingAt)
            strAt += ',';
        strAt += strLineAt;
        blContinuingAt = blBackslashAt;
        // Pairing is tested on the whole joined text after every line. readStatement must reach
        // the same split while keeping its state between lines. The count restarts only when a
        // statement is emitted.
        if (!blBackslashAt && isBracketPaired(strAt)) {
            vecAt.push_back({strAt, inLinesAt});
            strAt.clear();
            inLinesAt = 0;
        }
    }
    // A statement still open at the end is marked so the comparison skips it, since readStatement
    // reports that case with a failure.
    if (!strAt.empty()) vecAt.push_back({"unpaired:" + strAt, inLinesAt});
    return vecAt;
}

TEST(CommandFile, PairingKeptAcrossLinesAgreesWithRescanningTheWholeStatement) {
    const char kAlphabet[] = {'(', ')', '<', '>', '[', ']', '{', '}', '\\', ',', 'a', ' ',
                              '\n', '\n', '\x83', '\x5C', '\xE0', '#'};
    // A fixed-seed linear congruential generator draws the same 6000 texts of 1 to 40 characters
    // on every run. The bits above 16 are used because the low bits repeat in short cycles. '\n'
    // appears twice in the alphabet, doubling its chance.
    unsigned uSeedAt = 12345;
    int inComparedAt = 0;
    for (int inCaseAt = 0; inCaseAt < 6000; ++inCaseAt) {
        std::string strTextAt;
        const int inLengthAt = 1 + inCaseAt % 40;
        for (int k = 0; k < inLengthAt; ++k) {
            uSeedAt = uSeedAt * 1103515245u + 12345u;
            strTextAt += kAlphabet[(uSeedAt >> 16) % sizeof kAlphabet];
        }
        const std::vector<Logical> wantAt = readAllByRescan(strTextAt);
        const bool blUnpairedAt = !wantAt.empty() && wantAt.back().statement.rfind("unpaired:", 0) == 0;
        if (blUnpairedAt) continue;  // the end-of-file report is tested on its own
        const std::vector<Logical> gotAt = readAll(strTextAt);
        ++inComparedAt;
        ASSERT_EQ(gotAt.size(), wantAt.size()) << strTextAt;
        for (size_t i = 0; i < gotAt.size(); ++i) {
            EXPECT_EQ(gotAt[i].statement, wantAt[i].statement) << strTextAt;
            EXPECT_EQ(gotAt[i].lines, wantAt[i].lines) << strTextAt;
        }
    }
    // At least 1000 texts must be compared, so skipping the unpaired ones can't leave the test
    // checking almost nothing.
    EXPECT_GT(inComparedAt, 1000);
}

// Many lines after an opener that never pairs: the report comes with the whole joined text.
TEST(CommandFile, LongUnpairedStatementReportsTheWholeText) {
    // 50000 lines of "1" after an open "(" join into "a=(,1,1,...", and the failure message must
    // hold all of it.
    std::string strTextAt = "a=(\n";
    std::string strJoinedAt = "a=(";
    for (int k = 0; k < 50000; ++k) {
        strTextAt += "1\n";
        strJoinedAt += ",1";
    }
    EXPECT_QASSERT(readAll(strTextAt), "vqMtrx", "We arrived file end unexpectedly:" + strJoinedAt);
}

// An extra closer, as in "a)", leaves the text paired. An opener left open, as in "<1,2" or
// "<a>(b", does not. A backslash keeps the next "}" from closing, so "{\}}" pairs but "{\}" does
// not.
TEST(CommandFile, BracketTestPairsEachGroupForItsOwnKind) {
    struct {
        const char* text;
        bool paired;
    } kCases[] = {
        {"", true},          {"a", true},          {"<1,2", false},      {"(a]", false},
        {"a)", true},        {"<(>", true},        {"{\\}}", true},      {"{\\}", false},
        {"\x83{", true},     {"<a>(b", false},     {"[[1]]<2>", true},   {"<<0,3,1>>", true},
    };
    for (const auto& c : kCases) EXPECT_EQ(isBracketPaired(c.text), c.paired) << c.text;
}

class CommandFileRun : public ::testing::Test {
protected:
    ScopedWorkDir m_clWorkDir{"vq-commandfile"};
};

const char* const kTraced =
    "# first line comment\n"
    "a=1\n"
    "## echoed comment\n"
    "b=2 ## tail\n"
    "\n"
    "c=<1,\n"
    "2>\n";

TEST_F(CommandFileRun, TraceLinesCarryTheFirstLineOfEachStatement) {
    writeFile("t.vq", kTraced);
    const ChildOutcome outcome = runInChild([]() {
        ClTerm clResultAt("");
        executeCommandFile("t", clResultAt);
    });
    EXPECT_FALSE(outcome.blSignaled) << outcome.strStdout;
    EXPECT_EQ(outcome.strStdout,
              "CommandFile:t.vq line:1   a=1\n"
              "CommandFile:t.vq line:3   b=2\n"
              "CommandFile:t.vq line:5   c=<1,2>\n");
    EXPECT_EQ(writtenFile("c.val"), "% BaseDouble 2\n< 1, 2 >\n");
}

// With outputHeld false, each statement prints its argument and value, and lines holding "##" are
// printed raw as read. So "b=2 ## tail" appears before its trace, while the single-"#" comment is
// not echoed.
TEST_F(CommandFileRun, CommentsMarkedTwiceAreEchoedWhileEchoIsOn) {
    writeFile("t.vq", kTraced);
    const ChildOutcome outcome = runInChild([]() {
        outputHeld = false;
        ClTerm clResultAt("");
        executeCommandFile("t.vq", clResultAt);
    });
    EXPECT_FALSE(outcome.blSignaled) << outcome.strStdout;
    EXPECT_EQ(outcome.strStdout,
              "CommandFile:t.vq line:1   a=1\n vq command argment: a=1\n< 1 >\n\n"
              "## echoed comment\nb=2 ## tail\n"
              "CommandFile:t.vq line:3   b=2\n vq command argment: b=2\n< 2 >\n\n"
              "CommandFile:t.vq line:5   c=<1,2>\n vq command argment: c=<1,2>\n< 1, 2 >\n\n");
}

TEST_F(CommandFileRun, TraceLineNumbersFollowTheHexadecimalMode) {
    writeFile("h.vq", "0x = 255\nc=<1,\n\n\n\n\n\n\n\n\n\n2>\na=1\n");
    const ChildOutcome outcome = runInChild([]() {
        ClTerm clResultAt("");
        executeCommandFile("h", clResultAt);
    });
    EXPECT_EQ(outcome.strStdout, "CommandFile:h.vq line:1   0x = 255\n0xff\n"
                                 "CommandFile:h.vq line:2   c=<1,2>\nCommandFile:h.vq line:d   a=1\n");
}

TEST_F(CommandFileRun, StatementsSeeTheEffectsOfEarlierOnesAndFailuresStopTheRun) {
    writeFile("f.vq", "a = 2\nb = a*3\nc = nosuch\nd = 1\n");
    EXPECT_QASSERT_LAST(
        {
            ClTerm clResultAt("");
            executeCommandFile("f", clResultAt);
        },
        "vqMtrx", "We can't find file:nosuch.val at ConvertFileToValue(.).");
    // b.val holds 6 because "b = a*3" sees the a set just before it.
    EXPECT_EQ(writtenFile("b.val"), "% BaseDouble 1\n< 6 >\n");
    // The failure at "c = nosuch" ends the run, so "d = 1" never writes d.val.
    EXPECT_FALSE(fileExists("d.val"));
}

TEST_F(CommandFileRun, MissingFileAndFilesThatRunThemselves) {
    EXPECT_QASSERT(
        {
            ClTerm clResultAt("");
            executeCommandFile("nosuch", clResultAt);
        },
        "vqMtrx", "\"vq\" can't find the @ mark command file:nosuch.vq");
    // Each run adds a scope and a file run; the bound ends it long before the stack would.
    writeFile("self.vr", "x@ = 1\n@@self\n");
    const ChildOutcome outcome = runInChild([]() {
        ClTmpVar clScopeAt;
        ClTerm clResultAt("");
        executeCommandFile("self.vr", clResultAt);
    });
    // Only the last output line is checked for the depth report, once the child has ended by
    // signal.
    EXPECT_TRUE(outcome.blSignaled);
    EXPECT_TRUE(isQAssertLine(lastLine(outcome.strStdout), "vqMtrx",
                              "Command files nest deeper than 200 at self.vr"));
}

}  // namespace
