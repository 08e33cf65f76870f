// tests/e2e/calls_test.cpp
// vantor running "~" and "@" calls: stand-in programs, itself installed side by side, command
// files as subroutines, and the bounds on calls that start themselves again.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "support/childRun.h"
#include "support/environment.h"
#include "support/stubProgram.h"
#include "support/workDir.h"

namespace {

// The built vantor is run from the build tree, not from an installed copy. The installed copy is
// used only by the first test.
const std::string kVantor = std::string(VQ_BIN_DIR) + "/vantor";
const char kNil2[] = "% BaseDoubleMatrix 2,  2\n< 0, 1 >\n< 0, 0 >\n";

// Counts overlapping matches because each search restarts one character after the last hit. For
// example, "aa" in "aaa" counts 2.
size_t countOf(const std::string& crStrTextAg, const std::string& crStrPartAg) {
    size_t sztCount = 0;
    for (size_t i = crStrTextAg.find(crStrPartAg); i != std::string::npos;
         i = crStrTextAg.find(crStrPartAg, i + 1))
        ++sztCount;
    return sztCount;
}

}  // namespace

// Installed into a prefix, vantor finds itself beside itself with nothing of the suite on PATH.
TEST(Calls, InstalledProgramsFindEachOther) {
    ScopedWorkDir clDir("vq-install");
    const std::string strPrefix = clDir.path() + "/prefix";
    // The build is installed into a fresh prefix inside the working directory, so the vantor run
    // below is that copy and not the build tree's.
    const ChildOutcome clInstall = runProgram(
        VQ_CMAKE_COMMAND, {"--install", VQ_BUILD_DIR, "--prefix", strPrefix}, clDir.path());
    ASSERT_EQ(clInstall.inExitStatus, 0) << clInstall.strStdout << clInstall.strStderr;
    ASSERT_TRUE(std::filesystem::exists(strPrefix + "/bin/vantor"));

    writeFile("n.val", kNil2);
    // With PATH cut down to the system directories, the inner "~vantor" can only be found beside
    // the running program, never through the suite's own directories.
    const ScopedEnvironmentVariable clPath("PATH", "/usr/bin:/bin");
    const ChildOutcome clRun = runProgram(strPrefix + "/bin/vantor", {"~vantor(n)"}, clDir.path());
    EXPECT_FALSE(clRun.blSignaled) << clRun.strStdout;
    EXPECT_EQ(clRun.inExitStatus, 0);
    // The child vantor echoes and writes exp(n) = [[1,1],[0,1]] because n is nilpotent. The caller
    // then takes the exponential of that result, which gives e times it: 2.71828 on the diagonal
    // and above it.
    EXPECT_EQ(clRun.strStdout,
              "< 1, 1 >\n< 0, 1 >\n\n< 2.71828, 2.71828 >\n<       0, 2.71828 >\n\n");
    EXPECT_EQ(readFile("_rs.val"),
              "% BaseDoubleMatrix 2,  2\n< 2.718281828459046, 2.718281828459046 >\n"
              "< 0, 2.718281828459046 >\n");
}

namespace {

// A working directory with the stand-in programs, which are also put on the path.
class CallsThroughVantor : public ::testing::Test {
protected:
    // m_clPath's initializer reads m_clDir.path(), which only works because m_clDir is declared
    // first and so is constructed first.
    CallsThroughVantor() : m_clDir("vq-calls"), m_clPath("PATH", m_clDir.path() + ":/usr/bin:/bin") {
        installStubPrograms(m_clDir.path());
        writeFile("n.val", kNil2);
        writeFile("reply.val", "% BaseDoubleMatrix 1,  1\n< 0 >\n");
    }
    ChildOutcome vantor(const std::string& crStrArgumentAg) {
        return runProgram(kVantor, {crStrArgumentAg}, m_clDir.path());
    }

    ScopedWorkDir m_clDir;
    ScopedEnvironmentVariable m_clPath;
};

}  // namespace

TEST_F(CallsThroughVantor, StandInProgramReadsTheArgumentFiles) {
    // calls.txt shows the stub got two argument names and a depth of 1. Both arguments arrive as
    // files: the matrix copied unchanged, and the scalar 2 as a one-element BaseDouble.
    // rs_seen.val shows that _rs.val was empty while the stub ran.
    const ChildOutcome clAt = vantor("~vqstub(n, 2)");
    EXPECT_EQ(clAt.inExitStatus, 0) << clAt.strStdout;
    EXPECT_EQ(clAt.strStdout, "vqstub done\n< 1 >\n\n");
    EXPECT_EQ(readFile("calls.txt"), "vqstub argc=2 depth=1\n[_arg1]\n[_arg2]\n");
    EXPECT_EQ(readFile("_arg1.val"), kNil2);
    EXPECT_EQ(readFile("_arg2.val"), "% BaseDouble 1\n< 2 >\n");
    EXPECT_EQ(readFile("rs_seen.val"), "% BaseDouble 0\n<  >\n");
    EXPECT_EQ(readFile("_rs.val"), "% BaseDoubleMatrix 1,  1\n< 1 >\n");
}

TEST_F(CallsThroughVantor, ShellCharactersReachTheProgramAsText) {
    // The quoted text is split at blanks into nine arguments and passed without a shell. So none
    // of the redirections or substitutions create m, k or f, and a text argument writes no
    // _arg1.val.
    const ChildOutcome clAt = vantor("~vqstub('a;b $(touch m) `touch k` | >f && x')");
    EXPECT_EQ(clAt.inExitStatus, 0) << clAt.strStdout;
    EXPECT_EQ(readFile("calls.txt"),
              "vqstub argc=9 depth=1\n[a;b]\n[$(touch]\n[m)]\n[`touch]\n[k`]\n[|]\n[>f]\n[&&]\n[x]\n");
    for (const char* pchName : {"m", "k", "f", "_arg1.val"}) {
        EXPECT_FALSE(std::filesystem::exists(pchName)) << pchName;
    }
}

TEST_F(CallsThroughVantor, FailedProgramsEndVantor) {
    const struct {
        const char* argument;
        std::string message;
    } kCases[] = {
        {"~vqfail(n)", "ExecuteChildProcess vqfail( n ) error. Child process may return not 0 code."},
        {"~vqsilent(n)",
         "At ConvertFileToValue(...), vector size variable value of vector file is not scalar:0"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.argument);
        const ChildOutcome clAt = vantor(c.argument);
        EXPECT_TRUE(clAt.blSignaled);
        EXPECT_TRUE(isQAssertLine(clAt.strStdout, "vqMtrx", c.message));
        // Each failure still leaves _rs.val reset to the empty BaseDouble value.
        EXPECT_EQ(readFile("_rs.val"), "% BaseDouble 0\n<  >\n");
    }
}

// Subroutines nest, see their callers' parameters and stop at their bound when they never end.
TEST_F(CallsThroughVantor, SubroutineFiles) {
    writeFile("scale.vq", "## scaled copy\n_rt = n*@twice(_prm1)\n");
    writeFile("twice.vq", "_rt = 2*_prm1 + _prm2\n");
    writeFile("self.vq", "_rt = @self(_prm1 + 1)\n");
    ChildOutcome clAt = vantor("@scale(1, 0.5)");
    EXPECT_EQ(clAt.inExitStatus, 0) << clAt.strStdout;
    // twice has no _prm2 of its own: it reads the one of scale, its caller.
    EXPECT_EQ(clAt.strStdout,
              "CommandFile:scale.vq line:1   _rt = n*@twice(_prm1)\n"
              "CommandFile:twice.vq line:1   _rt = 2*_prm1 + _prm2\n"
              "<   1, 2.5 >\n<   0,   1 >\n\n");
    EXPECT_EQ(readFile("_rs.val"), "% BaseDoubleMatrix 2,  2\n< 1, 2.5 >\n< 0, 1 >\n");

    // self.vq calls itself without end. It is echoed exactly 100 times before the depth refusal
    // ends the program.
    clAt = vantor("@self(1)");
    EXPECT_TRUE(clAt.blSignaled);
    EXPECT_EQ(countOf(clAt.strStdout, "CommandFile:self.vq line:1"), 100u);
    const size_t sztAt = clAt.strStdout.find("vqMtrx:");
    EXPECT_TRUE(isQAssertLine(sztAt == std::string::npos ? "" : clAt.strStdout.substr(sztAt),
                              "vqMtrx", "Subroutine calls nest deeper than 100 at @self(_prm1 + 1)"));
}

// A command file that starts vantor on itself again: sixteen programs stand above the one
// that refuses, and each ends abnormally in turn.
TEST_F(CallsThroughVantor, ChainOfProgramsIsBounded) {
    writeFile("again.vq", "_rt = ~vantor('@again()')\n");
    // 17 programs echo again.vq: the first and 16 nested ones. Only the deepest reports the
    // 16-program bound, and each of the 16 above it then reports its own child's failure.
    const ChildOutcome clAt = vantor("@again()");
    EXPECT_TRUE(clAt.blSignaled);
    EXPECT_EQ(countOf(clAt.strStdout, "CommandFile:again.vq"), 17u);
    EXPECT_EQ(countOf(clAt.strStdout,
                      ":qAssert Error: External program calls nest deeper than 16 programs at "
                      "~vantor('@again()')\n"),
              1u);
    EXPECT_EQ(countOf(clAt.strStdout,
                      ":qAssert Error: ExecuteChildProcess( vantor @again() ) error. Child "
                      "process may return not 0 code.\n"),
              16u);
}

// A caption statement stores no value, so it cannot be an argument: the call ends with its own
// report before the caption reaches any file, and what was printed before stays printed.
TEST_F(CallsThroughVantor, CaptionArgumentsEndTheCall) {
    writeFile("f.vq", "_rt=1\n");
    const char kScalar[] = "% BaseDouble 1\n< 5 >\n";
    // These argument files are written in advance so the checks below can prove the failing call
    // never overwrote them.
    writeFile("_prmTemp1.val", kScalar);
    writeFile("_arg1.val", kScalar);
    const struct {
        const char* argument;
        const char* printedBefore;
        const char* message;
    } kCases[] = {
        {"n*(@f(!print(x)))", "",
         "A caption statement gives no argument value at executeAtFile(.) for f(!print(x))"},
        {"n*(<<1 @t|a=@f(!print(x))>>)", "    loop count:_n  0\n",
         "A caption statement gives no argument value at executeAtFile(.) for f(!print(x))"},
        {"@f(1, !print(x))", "",
         "A caption statement gives no argument value at executeAtFile(.) for f(1, !print(x))"},
        {"~vqstub(!print (x))", "",
         "A caption statement gives no argument value at executeTileExtention(.) for "
         "vqstub(!print (x))"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.argument);
        const ChildOutcome clAt = vantor(c.argument);
        EXPECT_TRUE(clAt.blSignaled) << clAt.strStdout << clAt.strStderr;
        // A prefix check; when printedBefore is empty the comparison is of two empty strings and
        // always holds.
        EXPECT_EQ(clAt.strStdout.substr(0, std::string(c.printedBefore).size()), c.printedBefore);
        EXPECT_TRUE(isQAssertLine(clAt.strStdout.substr(std::string(c.printedBefore).size()),
                                  "vqMtrx", c.message));
        EXPECT_EQ(readFile("_prmTemp1.val"), kScalar);
        EXPECT_EQ(readFile("_arg1.val"), kScalar);
        // calls.txt is absent, so the stub program was never started.
        EXPECT_FALSE(std::filesystem::exists("calls.txt"));
    }
}
