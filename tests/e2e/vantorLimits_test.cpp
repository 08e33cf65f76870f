// tests/e2e/vantorLimits_test.cpp
// vantor at its limits: the word on standard error when cancellation has eaten the digits of
// the sum, and an unreadable value file.
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/childRun.h"
#include "support/files.h"
#include "support/workDir.h"

namespace {

const std::string kVantor = std::string(VQ_BIN_DIR) + "/vantor";

std::string lostDigits(int digits) {
    return "vantor: the series lost about " + std::to_string(digits) +
           " of 16 digits to cancellation; it is summed without scaling\n";
}

}  // namespace

// Standard output and "_rs.val" are the bytes the program wrote before it looked at the spread
// of the series; only standard error carries the word.
TEST(VantorCancellation, WarnsOnStandardErrorWhenFewerThanEightDigitsAreLeft) {
    const struct {
        const char* label;
        const char* file;  // m.val
        const char* echo;
        const char* result;
        std::string warning;
    } kCases[] = {
        // exp(-30) is 9.4e-14: the terms reach 7.8e11 and leave not even the sign.
        {"exp(-30)", "% BaseDoubleMatrix 1,  1\n< -30 >\n", "< -3.06681e-005 >\n\n",
         "% BaseDoubleMatrix 1,  1\n< -3.06681235635622e-005 >\n", lostDigits(16)},
        // A rotation by 30 radians: entries of magnitude 1 out of terms of 7.8e11.
        {"rotation by 30", "% BaseDoubleMatrix 2,  2\n< 0, -30 >\n< 30, 0 >\n",
         "<  0.154227,  0.987853 >\n< -0.987853,  0.154227 >\n\n",
         "% BaseDoubleMatrix 2,  2\n< 0.1542271922811992, 0.9878534606432109 >\n"
         "< -0.9878534606432109, 0.1542271922811992 >\n",
         lostDigits(12)},
        {"complex rotation by -30", "% BaseComplexDoubleMatrix 1,  1\n< 0 -30i >\n",
         "< 0.154227+0.987853i >\n\n",
         "% BaseComplexDoubleMatrix 1,  1\n< 0.1542271922811992 +0.9878534606432109i >\n",
         lostDigits(12)},
        // exp(-18): terms of 1.3e7 against 1.5e-8.
        {"exp(-18)", "% BaseDoubleMatrix 1,  1\n< -18 >\n", "< 1.53854e-008 >\n\n",
         "% BaseDoubleMatrix 1,  1\n< 1.538541595125151e-008 >\n", lostDigits(15)},
        {"an overflow to infinity", "% BaseDoubleMatrix 1,  1\n< 800 >\n", "< inf >\n\n",
         "% BaseDoubleMatrix 1,  1\n< inf >\n",
         "vantor: the series overflowed; it is summed without scaling\n"},
        // exp(-5) loses about 4 digits: no word.
        {"exp(-5)", "% BaseDoubleMatrix 1,  1\n< -5 >\n", "< 0.00673795 >\n\n",
         "% BaseDoubleMatrix 1,  1\n< 0.006737946999084035 >\n", ""},
        {"a small matrix", "% BaseDoubleMatrix 2,  2\n< 1, 2 >\n< 3, 4 >\n",
         "<  51.969, 74.7366 >\n< 112.105, 164.074 >\n\n",
         "% BaseDoubleMatrix 2,  2\n< 51.96895619870501, 74.73656456700326 >\n"
         "< 112.1048468505048, 164.0738030492099 >\n",
         ""},
        {"the zero matrix", "% BaseDoubleMatrix 2,  2\n< 0, 0 >\n< 0, 0 >\n",
         "< 1, 0 >\n< 0, 1 >\n\n", "% BaseDoubleMatrix 2,  2\n< 1, 0 >\n< 0, 1 >\n", ""},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.label);
        ScopedWorkDir dir("vantorLimits");
        writeFile("m.val", c.file);
        const ChildOutcome outcome = runProgram(kVantor, {"m"}, dir.path());
        EXPECT_FALSE(outcome.blSignaled) << outcome.strStdout;
        EXPECT_EQ(outcome.inExitStatus, 0);
        EXPECT_EQ(outcome.strStdout, c.echo);
        EXPECT_EQ(outcome.strStderr, c.warning);
        EXPECT_EQ(readFile("_rs.val"), c.result);
    }
}

// A directory opens like a file and reads as nothing: the engine finds no value in it.
TEST(VantorUnreadableFile, DirectoryHoldsNoMatrix) {
    ScopedWorkDir dir("vantorLimits");
    std::filesystem::create_directory("d.val");
    const ChildOutcome outcome = runProgram(kVantor, {"d"}, dir.path());
    EXPECT_TRUE(outcome.blSignaled) << "exit status " << outcome.inExitStatus;
    EXPECT_TRUE(isQAssertLine(outcome.strStdout, "vantor", "Given vq argment:d is not matrix value."));
    EXPECT_FALSE(fileExists("_rs.val"));
}
