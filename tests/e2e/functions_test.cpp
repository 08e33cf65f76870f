// tests/e2e/functions_test.cpp
// "!" functions through the built vantor: exit status, echo and the bytes of "_rs.val".
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "support/childRun.h"
#include "support/workDir.h"

namespace {

// Each pair is a file name and the exact bytes to write into it.
typedef std::vector<std::pair<std::string, std::string>> TyFiles;  // name, content

const std::string kVantor = std::string(VQ_BIN_DIR) + "/vantor";
// vantor needs a square matrix: a 1 x 1 one turns a scalar into one.
const std::pair<std::string, std::string> kOne = {"one.val", "% BaseDoubleMatrix 1,  1\n< 1 >\n"};
const std::pair<std::string, std::string> kNil = {"m.val",
                                                  "% BaseDoubleMatrix 2,  2\n< 0, 1 >\n< 0, 0 >\n"};

void writeFiles(const TyFiles& files) {
    // Binary mode writes each content byte for byte, with no line-ending translation.
    for (const auto& f : files) std::ofstream(f.first, std::ios::binary) << f.second;
}

// argument is vantor's single command-line argument, echo is its expected standard output, and
// result is the expected bytes of _rs.val.
struct ResultCase {
    TyFiles files;
    const char* argument;
    const char* echo;
    const char* result;
};

struct FailureCase {
    TyFiles files;
    const char* argument;
    const char* message;
};

}  // namespace

TEST(VantorFunctions, ResultsAndEcho) {
    // The echo is the exponential of the expression's value. For example, one*6/6 = 1 echoes e =
    // 2.71828. Likewise, the !size case needs the transform of five elements to have size 8.
    const ResultCase kCases[] = {
        {{kOne}, "one*!sum(<1,2,3>)/6", "< 2.71828 >\n\n",
         "% BaseDoubleMatrix 1,  1\n< 2.718281828459046 >\n"},
        {{kNil}, "!dggr(m)", "< 1, 0 >\n< 1, 1 >\n\n", "% BaseDoubleMatrix 2,  2\n< 1, 0 >\n< 1, 1 >\n"},
        {{kNil}, "!abs(m-[[2]])", "< 1, 1 >\n< 0, 1 >\n\n",
         "% BaseDoubleMatrix 2,  2\n< 1, 1 >\n< 0, 1 >\n"},
        // The transform keeps the norm: <2,0,0,0> from four ones.
        {{kOne, {"v.val", "% BaseComplexDouble 4\n< 1 +0i, 1 +0i, 1 +0i, 1 +0i >\n"}},
         "one*!norm(!fft(v))", "< 7.38906 >\n\n", "% BaseDoubleMatrix 1,  1\n< 7.389056098930649 >\n"},
        {{kOne}, "one*!size(!fft(<1,2,3,4,5>))/8", "< 2.71828 >\n\n",
         "% BaseDoubleMatrix 1,  1\n< 2.718281828459046 >\n"},
        {{kOne}, "one*!log(-1)/!log(-1)", "< 2.71828 >\n\n",
         "% BaseComplexDoubleMatrix 1,  1\n< 2.718281828459046 +0i >\n"},
    };
    for (const ResultCase& c : kCases) {
        SCOPED_TRACE(c.argument);
        // A fresh working directory per case keeps one case's files and _rs.val out of the next.
        ScopedWorkDir dir("vantor-functions");
        writeFiles(c.files);
        const ChildOutcome outcome = runProgram(kVantor, {c.argument}, dir.path());
        EXPECT_FALSE(outcome.blSignaled) << outcome.strStdout;
        EXPECT_EQ(outcome.inExitStatus, 0);
        EXPECT_EQ(outcome.strStdout, c.echo);
        EXPECT_EQ(readFile("_rs.val"), c.result);
    }
}

TEST(VantorFunctions, FailuresWriteNoResult) {
    const FailureCase kCases[] = {
        {{{"v.val", "% BaseDouble 2\n< 1, 2 >\n"}}, "!det(v)", "!det(.) is used only for matrix."},
        {{kNil}, "!fft(m)", "We don't support fft for Matrix."},
        {{}, "!sin(x", "We can't find paired (...) at (x in processMathFnctn(.)."},
        {{}, "!sin (0)", "Abnormal mathematical fucntion: !sin (0)"},
        {{}, "!log10(-1)", "We don't support complex mathematic unitary function: !log10"},
    };
    for (const FailureCase& c : kCases) {
        SCOPED_TRACE(c.argument);
        ScopedWorkDir dir("vantor-functions");
        writeFiles(c.files);
        const ChildOutcome outcome = runProgram(kVantor, {c.argument}, dir.path());
        // Each refusal ends vantor by a signal, and the report line is checked on standard output.
        EXPECT_TRUE(outcome.blSignaled) << "exit status " << outcome.inExitStatus;
        EXPECT_TRUE(isQAssertLine(outcome.strStdout, "vqMtrx", c.message));
        // No case writes a result: _rs.val reads as empty.
        EXPECT_EQ(readFile("_rs.val"), "");
    }
}
