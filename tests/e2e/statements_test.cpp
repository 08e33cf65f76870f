// tests/e2e/statements_test.cpp
// vantor with loops, statements and command files: exact output and the bytes of every file.
#include <csignal>
#include <cstdio>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "support/childRun.h"
#include "support/workDir.h"

namespace {

typedef std::vector<std::pair<std::string, std::string>> TyFiles;  // name, bytes

const std::string kVantor = std::string(VQ_BIN_DIR) + "/vantor";

// One run of vantor with a single argument. blFails selects the checks: a failing run must end by
// a signal, its last line is matched as the report and everything before it as output; a passing
// run must exit with status 0 and match its output whole. written and absent are checked either
// way.
struct RunCase {
    const char* label;
    TyFiles files;
    std::string argument;
    bool blFails;
    std::string output;     // the whole output, or all of it before the failure report
    std::string report;     // the failure report's message; empty: vantor's "not matrix" report
    TyFiles written;        // files with exactly these bytes afterwards
    std::vector<std::string> absent;
};

// Starting the backward search at size - 2 skips the newline that ends the last line, so the one
// found comes before it. Example: "a\nb\n" has size 4, the search from 2 finds index 1 and "a\n"
// is returned; a single line gives the empty string.
std::string withoutLastLine(const std::string& crStrAg) {
    const size_t sztAt = crStrAg.rfind('\n', crStrAg.size() >= 2 ? crStrAg.size() - 2 : 0);
    return sztAt == std::string::npos ? std::string() : crStrAg.substr(0, sztAt + 1);
}

void runCase(const RunCase& c) {
    SCOPED_TRACE(c.label);
    ScopedWorkDir clDirAt("vantor-statements");
    for (const auto& f : c.files) writeFile(f.first, f.second);
    const ChildOutcome outcome = runProgram(kVantor, {c.argument}, clDirAt.path());
    if (c.blFails) {
        EXPECT_TRUE(outcome.blSignaled) << outcome.strStdout;
        EXPECT_EQ(withoutLastLine(outcome.strStdout), c.output);
        // Only the last line is matched, and the source differs: vantor for the not-matrix report,
        // which quotes the argument, and vqMtrx for any other message.
        if (c.report.empty()) {
            EXPECT_TRUE(isQAssertLine(lastLine(outcome.strStdout), "vantor",
                                      "Given vq argment:" + c.argument + " is not matrix value."));
        } else {
            EXPECT_TRUE(isQAssertLine(lastLine(outcome.strStdout), "vqMtrx", c.report));
        }
    } else {
        EXPECT_FALSE(outcome.blSignaled) << outcome.strStdout;
        EXPECT_EQ(outcome.inExitStatus, 0);
        EXPECT_EQ(outcome.strStdout, c.output);
    }
    // Checked after failures too, so a case can show that a failed run left an older file byte for
    // byte as it was.
    for (const auto& f : c.written) EXPECT_EQ(readFile(f.first), f.second) << f.first;
    for (const auto& f : c.absent) EXPECT_FALSE(fileExists(f)) << f;
}

// Trace of three passes, counts 0 to 2, at the first nesting level; the third case shows eight
// blanks for the second level.
const std::string kLoop3 = "    loop count:_n  0\n    loop count:_n  1\n    loop count:_n  2\n";

TEST(VantorStatements, LoopsAndCommandFiles) {
    // In the first case t takes 0, 1 and 2, and the last pass leaves 2^2 = 4 in _dt.val; the
    // loop's value is no matrix, so vantor ends with its not-matrix report. In the third, the
    // inner loop sums s over t = 0..3 into 0 + 1 + 4 + 9 = 14, which m[0,1] takes through the
    // index [3], the fourth pass; the result is I + m, m being nilpotent.
    const RunCase kCases[] = {
        {"a body without a left side writes _dt.val in every pass", {}, "<<0,3,1 @t|t^2>>", true,
         kLoop3, "", {{"_dt.val", "% BaseDouble 1\n< 4 >\n"}}, {"_rs.val"}},
        {"a command file in the body, then a matrix read after the loop",
         {{"setup.vr", "n = [[2]]  # a zero matrix\nn[0,1] = 3\n"}}, "<<1 @k|@@setup>> * n", false,
         "    loop count:_n  0\nCommandFile:setup.vr line:1   n = [[2]]\n"
         "CommandFile:setup.vr line:2   n[0,1] = 3\n< 1, 9 >\n< 0, 1 >\n\n",
         "",
         {{"n.val", "% BaseDoubleMatrix 2,  2\n< 0, 3 >\n< 0, 0 >\n"},
          {"_rs.val", "% BaseDoubleMatrix 2,  2\n< 1, 9 >\n< 0, 1 >\n"}},
         {"_dt.val"}},
        {"a running sum in an outer loop's variable writes no file per pass", {},
         "(<<0 @s|m=[[2]], m[0,1]=<<0,4,1 @t|s=s+t*t>>[3]>>*0+1)*m", false,
         "    loop count:_n  0\n        loop count:_n  0\n        loop count:_n  1\n"
         "        loop count:_n  2\n        loop count:_n  3\n<  1, 14 >\n<  0,  1 >\n\n",
         "",
         {{"m.val", "% BaseDoubleMatrix 2,  2\n< 0, 14 >\n< 0, 0 >\n"},
          {"_rs.val", "% BaseDoubleMatrix 2,  2\n< 1, 14 >\n< 0, 1 >\n"}},
         {"_dt.val", "s.val"}},
        {"a back-body and a statement list", {},
         "<<0,3,1 @t|v=<t,t*t> |, w{t}=v[1]>>", true, kLoop3, "",
         {{"v.val", "% BaseDouble 2\n< 2, 4 >\n"}, {"w{0}.val", "% BaseDouble 1\n< 0 >\n"},
          {"w{2}.val", "% BaseDouble 1\n< 4 >\n"}},
         {"_dt.val"}},
        {"a pass that leaves no element", {}, "<<0,2,1 @t|x@>>", true,
         "    loop count:_n  0\n vq command argment: x@\n",
         "At dual less than bracket, the body gave no value at loop count 0:0,2,1 @t|x@", {}, {}},
        {"an unpaired bracket at the end of a command file", {{"b.vr", "a = 1\nb = <1,\n2\n"}},
         "<<1 @k|@@b>>", true, "    loop count:_n  0\nCommandFile:b.vr line:1   a = 1\n",
         "We arrived file end unexpectedly:b = <1,2", {{"a.val", "% BaseDouble 1\n< 1 >\n"}}, {"b.val"}},
        {"a block cut off by the end of the file leaves the old file",
         {{"b.vr", "@@subVar m 2\n< 1, 2 >\n"}, {"m.val", "% BaseDouble 1\n< 7 >\n"}}, "<<1 @k|@@b>>",
         true, "    loop count:_n  0\n", "\"vq\" can't find the @@endSubVar.",
         {{"m.val", "% BaseDouble 1\n< 7 >\n"}}, {}},
        {"a value block with a sequence row, read back",
         {{"b.vr", "@@subVar m 2, 2\n<<0,2,1>>\n< 0, 0 >\n@@endSubVar\n1\n"}},
         "<<1 @k|@@b>>*m", false,
         "    loop count:_n  0\nCommandFile:b.vr line:5   1\n< 1, 1 >\n< 0, 1 >\n\n", "",
         {{"m.val", "% BaseVarDoubleMatrix 2, 2\n<<0,2,1>>\n< 0, 0 >\n"}}, {}},
    };
    for (const RunCase& c : kCases) runCase(c);
}

// The failure report's line number, as the assertion facility gives it in decimal.
std::string reportLineInHex(const ChildOutcome& crOutcomeAg) {
    std::smatch clMatchAt;
    // Without a match "?" is returned, which the expected standard output then cannot contain.
    if (!std::regex_search(crOutcomeAg.strStderr, clMatchAt, std::regex("vqMtrx:([0-9]+):"))) return "?";
    char achAt[16];
    // The decimal number from standard error is printed again in hexadecimal, as the hex-mode
    // stream shows it: 300 becomes "12c".
    std::snprintf(achAt, sizeof achAt, "%x", std::stoi(clMatchAt[1]));
    return achAt;
}

// "0x" leaves standard output hexadecimal: trace-line numbers and the line number of a failure
// report follow it until a loop-count line switches the stream back.
TEST(VantorStatements, HexadecimalModeLastsUntilTheNextLoopCountLine) {
    const std::string kFile = "0x = 255\nc=<1,\n\n\n\n\n\n\n\n\n\n2>\nd=3\n";
    const std::string kTrace =
        "    loop count:_n  0\nCommandFile:h.vr line:1   0x = 255\n0xff\n"
        "CommandFile:h.vr line:2   c=<1,2>\nCommandFile:h.vr line:d   d=3\n";
    const std::string kReport = ":qAssert Error: We can't find file:nosuch.val at ConvertFileToValue(.).\n";
    {
        ScopedWorkDir clDirAt("vantor-hex");
        writeFile("h.vr", kFile);
        // nosuch is the loop body's second statement, so it fails while the mode set by h.vr still
        // holds and the report carries its line number in hexadecimal.
        const ChildOutcome outcome = runProgram(kVantor, {"<<1 @k|@@h, nosuch>>"}, clDirAt.path());
        EXPECT_TRUE(outcome.blSignaled);
        const std::string strHexAt = reportLineInHex(outcome);
        EXPECT_EQ(outcome.strStderr.find("vqMtrx:" + strHexAt + ":"), std::string::npos)
            << "the line number must differ in decimal";
        EXPECT_EQ(outcome.strStdout, kTrace + "vqMtrx:" + strHexAt + kReport);
    }
    {
        ScopedWorkDir clDirAt("vantor-hex");
        writeFile("h.vr", kFile);
        // Here the second loop prints its loop-count line before failing, which turns the stream
        // back to decimal, so the report has its usual form.
        const ChildOutcome outcome = runProgram(kVantor, {"<<1 @k|@@h>>*<<1 @j|nosuch>>"}, clDirAt.path());
        EXPECT_TRUE(outcome.blSignaled);
        EXPECT_TRUE(isQAssertLine(lastLine(outcome.strStdout), "vqMtrx",
                                  "We can't find file:nosuch.val at ConvertFileToValue(.)."));
        EXPECT_EQ(withoutLastLine(outcome.strStdout), kTrace + "    loop count:_n  0\n");
    }
}

// Hostile nesting ends with a diagnostic, never with the stack running out.
TEST(VantorStatements, NestingIsBounded) {
    std::string strLoopsAt = "t";
    for (int k = 0; k < 300; ++k) strLoopsAt = "<<1 @t|" + strLoopsAt + ">>";
    struct {
        TyFiles files;
        std::string argument;
        std::string reportStart;
    } kCases[] = {
        {{{"self.vr", "# runs itself\n@@self\n"}}, "<<1 @k|@@self>>",
         "Command files nest deeper than 200 at self.vr"},
        {{}, strLoopsAt, "Expression nesting is deeper than 200 at <<1 @t|"},
    };
    for (const auto& c : kCases) {
        ScopedWorkDir clDirAt("vantor-nesting");
        for (const auto& f : c.files) writeFile(f.first, f.second);
        const ChildOutcome outcome = runProgram(kVantor, {c.argument}, clDirAt.path());
        EXPECT_TRUE(outcome.blSignaled);
        // SIGABRT shows the run ended through the report rather than by another signal, such as
        // one from an exhausted stack.
        EXPECT_EQ(outcome.inSignal, SIGABRT);
        const std::string strLineAt = lastLine(outcome.strStdout);
        // 16 is the length of ":qAssert Error: "; only the start of the message is compared, and
        // failure output is cut to 100 or 200 characters, because the message goes on to quote the
        // long remaining text.
        const size_t sztMessageAt = strLineAt.find(":qAssert Error: ");
        ASSERT_NE(sztMessageAt, std::string::npos) << strLineAt.substr(0, 100);
        EXPECT_EQ(strLineAt.compare(sztMessageAt + 16, c.reportStart.size(), c.reportStart), 0)
            << strLineAt.substr(0, 200);
    }
}

}  // namespace
