// tests/e2e/longText_test.cpp
// vantor on long statements, long unpaired statements and deep nesting in a command file: the
// results and the reports, on texts long enough that reading the rest again per token or per
// level would show (their speed is measured by bench/text_bench.sh).
#include <string>

#include "support/childRun.h"
#include "support/workDir.h"

namespace {

const std::string kVantor = std::string(VQ_BIN_DIR) + "/vantor";

std::string repeated(const std::string& crStrAg, size_t sztCountAg) {
    std::string strAt;
    strAt.reserve(crStrAg.size() * sztCountAg);
    for (size_t k = 0; k < sztCountAg; ++k) strAt += crStrAg;
    return strAt;
}

std::string withoutLastLine(const std::string& crStrAg) {
    const size_t sztAt = crStrAg.rfind('\n', crStrAg.size() >= 2 ? crStrAg.size() - 2 : 0);
    return sztAt == std::string::npos ? std::string() : crStrAg.substr(0, sztAt + 1);
}

TEST(LongText, LongStatementsGiveTheirValue) {
    ScopedWorkDir clDirAt("vantor-longtext");
    const std::string strSumAt = "a=1" + repeated("+1", 50000);
    const std::string strMixedAt = "b=1" + repeated("+2*3-4/2", 20000);
    writeFile("f.vq", strSumAt + "\n" + strMixedAt + "\n_rt=[[1]]\n");
    const ChildOutcome outcome = runProgram(kVantor, {"@f()"}, clDirAt.path());
    EXPECT_FALSE(outcome.blSignaled) << lastLine(outcome.strStdout);
    EXPECT_EQ(outcome.inExitStatus, 0);
    EXPECT_EQ(outcome.strStdout, "CommandFile:f.vq line:1   " + strSumAt + "\nCommandFile:f.vq line:2   " +
                                     strMixedAt + "\nCommandFile:f.vq line:3   _rt=[[1]]\n< 1 >\n\n");
    EXPECT_EQ(readFile("a.val"), "% BaseDouble 1\n< 50001 >\n");
    EXPECT_EQ(readFile("b.val"), "% BaseDouble 1\n< 80001 >\n");
}

TEST(LongText, UnpairedOpenerBeforeManyLinesIsReportedAtTheEnd) {
    ScopedWorkDir clDirAt("vantor-longtext");
    writeFile("f.vq", "a=(\n" + repeated("1\n", 50000));
    const ChildOutcome outcome = runProgram(kVantor, {"@f()"}, clDirAt.path());
    EXPECT_TRUE(outcome.blSignaled);
    EXPECT_EQ(outcome.strStdout.find('\n'), outcome.strStdout.size() - 1);
    EXPECT_TRUE(isQAssertLine(outcome.strStdout, "vqMtrx",
                              "We arrived file end unexpectedly:a=(" + repeated(",1", 50000)));
}

// Each level of nesting quotes what is left of the text where the bound is passed: the
// statement's right side is the second expression level (the argument "@f()" the first).
TEST(LongText, DeepNestingIsReportedWithTheRemainingText) {
    struct {
        const char* open;
        const char* close;
        size_t pairsConsumed;  // pairs left at the report: the count given less these
        const char* report;
        bool loop;
    } kCases[] = {
        {"(", ")", 199, "Expression nesting is deeper than 200 at ", false},
        {"<", ">", 398, "Expression nesting is deeper than 200 at ", false},
        {"[", "]", 398, "Expression nesting is deeper than 200 at ", false},
        {"!sin(", ")", 199, "Expression nesting is deeper than 200 at ", false},
        {"@sq(", ")", 99, "Subroutine calls nest deeper than 100 at ", false},
        {"<<1 @t|", ">>", 199, "Expression nesting is deeper than 200 at ", true},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.open);
        ScopedWorkDir clDirAt("vantor-longtext");
        const size_t sztPairsAt = 100000 / (std::string(c.open).size() + std::string(c.close).size());
        const std::string strStatementAt =
            "a=" + repeated(c.open, sztPairsAt) + "1" + repeated(c.close, sztPairsAt);
        writeFile("f.vq", strStatementAt + "\n");
        writeFile("sq.vq", "_rt=_prm1*_prm1\n");
        const ChildOutcome outcome = runProgram(kVantor, {"@f()"}, clDirAt.path());
        EXPECT_TRUE(outcome.blSignaled);
        std::string strBeforeAt = "CommandFile:f.vq line:1   " + strStatementAt + "\n";
        for (int d = 1; c.loop && d < 200; ++d) strBeforeAt += repeated("    ", d) + "loop count:_n  0\n";
        EXPECT_TRUE(withoutLastLine(outcome.strStdout) == strBeforeAt);
        const size_t sztLeftAt = sztPairsAt - c.pairsConsumed;
        EXPECT_TRUE(isQAssertLine(lastLine(outcome.strStdout), "vqMtrx",
                                  c.report + repeated(c.open, sztLeftAt) + "1" +
                                      repeated(c.close, sztLeftAt)));
    }
}

}  // namespace
