// tests/engine/externalCall_test.cpp
// The "~" call: command lines, argument and result files, failures, and the bound on chains.
#include "engine/vqMtrx.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <utility>
#include <vector>

#include "support/childRun.h"
#include "support/stubProgram.h"
#include "support/workDir.h"

namespace {

const char kEmptyValue[] = "% BaseDouble 0\n<  >\n";

// Every test runs in a fresh directory holding the stubs, which are also on the path.
class ExternalCall : public ::testing::Test {
protected:
    ExternalCall() : m_clDir("vq-tilde") {
        installStubPrograms(m_clDir.path());
        writeFile("reply.val", "% BaseDouble 1\n< 7 >\n");
    }

    // Evaluates the text with the stubs on the path and prints "=" and the value.
    void evaluateHere(const std::string& crStrTextAg, const char* pchDepthAg = nullptr) {
        putOnPath(m_clDir.path());
        if (pchDepthAg != nullptr) setenv("VQ_CHILD_DEPTH", pchDepthAg, 1);
        ClTerm clAt("");
        calculateExpression(crStrTextAg, clAt);
        std::cout << "=" << (clAt.m_vlrDb.size() == 1 ? clAt.m_vlrDb[0] : -1.0) << std::endl;
    }
    ChildOutcome evaluate(const std::string& crStrTextAg, const char* pchDepthAg = nullptr) {
        return runInChild([&] { evaluateHere(crStrTextAg, pchDepthAg); });
    }

    ScopedWorkDir m_clDir;
};

}  // namespace

struct RunCase {
    const char* text;
    const char* output;  // the programs' lines, then "=" and the value
    const char* calls;   // what the programs recorded
    std::vector<std::pair<const char*, const char*>> files;  // name and bytes; null: no such file
};

// calls.txt holds what each program received, one line per program and one per argument.
TEST_F(ExternalCall, CommandLinesArgumentFilesAndResults) {
    std::ofstream("vq.tool") << readFile("vqstub");
    chmod("vq.tool", 0755);
    const RunCase kCases[] = {
        // The stale result is replaced by the empty value before the program starts.
        {"2*~vqstub('-n   3 ') +1", "vqstub done\n=15\n", "vqstub argc=2 depth=1\n[-n]\n[3]\n",
         {{"rs_seen.val", kEmptyValue}, {"_arg1.val", nullptr}}},
        {"~ vqstub(' ')", "vqstub done\n=7\n", "vqstub argc=0 depth=1\n", {}},
        // No character of an argument text starts another command or redirects anything.
        {"~vqstub('a;b | c $(touch m) `touch n` >f \"q\" &')", "vqstub done\n=7\n",
         "vqstub argc=10 depth=1\n[a;b]\n[|]\n[c]\n[$(touch]\n[m)]\n[`touch]\n[n`]\n[>f]\n"
         "[\"q\"]\n[&]\n",
         {{"m", nullptr}, {"n", nullptr}, {"f", nullptr}, {"_arg1.val", nullptr}}},
        {"~vqstub(1, <2,3>)+~vqstub(4,)", "vqstub done\nvqstub done\n=14\n",
         "vqstub argc=2 depth=1\n[_arg1]\n[_arg2]\nvqstub argc=1 depth=1\n[_arg1]\n",
         {{"_arg1.val", "% BaseDouble 1\n< 4 >\n"}, {"_arg2.val", "% BaseDouble 2\n< 2, 3 >\n"}}},
        {"~vq.tool(5) ~vqstub()", "vq.tool done\nvqstub done\n=49\n",
         "vq.tool argc=1 depth=1\n[_arg1]\nvqstub argc=0 depth=1\n", {}},
        // The inner call runs to its end first and rewrites _arg1.val: the outer program reads 6.
        {"~vqstub(5, ~vqstub(6))", "vqstub done\nvqstub done\n=7\n",
         "vqstub argc=1 depth=1\n[_arg1]\nvqstub argc=2 depth=1\n[_arg1]\n[_arg2]\n",
         {{"_arg1.val", "% BaseDouble 1\n< 6 >\n"}, {"_arg2.val", "% BaseDouble 1\n< 7 >\n"}}},
    };
    for (const RunCase& c : kCases) {
        SCOPED_TRACE(c.text);
        for (const char* pchName : {"calls.txt", "_arg1.val", "_arg2.val"}) std::remove(pchName);
        writeFile("_rs.val", "% BaseDouble 1\n< 99 >\n");
        const ChildOutcome clAt = evaluate(c.text);
        EXPECT_EQ(clAt.strStdout, c.output) << clAt.strStderr;
        EXPECT_EQ(readFile("calls.txt"), c.calls);
        for (const auto& f : c.files) {
            if (f.second == nullptr) {
                EXPECT_FALSE(fileExists(f.first)) << f.first;
            } else {
                EXPECT_EQ(readFile(f.first), f.second) << f.first;
            }
        }
    }
}

TEST_F(ExternalCall, CallerOutputComesBeforeTheProgramOutput) {
    const ChildOutcome clAt = runInChild([&] {
        putOnPath(m_clDir.path());
        std::cout << "before ";
        ClTerm clTermAt("");
        calculateExpression("~vqstub(' ')", clTermAt);
        std::cout << "after" << std::endl;
    });
    EXPECT_EQ(clAt.strStdout, "before vqstub done\nafter\n");
}

struct FailureCase {
    const char* text;
    std::string message;
};

// Every one of these ends before a program starts.
TEST_F(ExternalCall, MalformedCallsFailBeforeAnythingRuns) {
    const FailureCase kCases[] = {
        {"~3", "Abnormal mathematical fucntion: ~3"},
        {"~vqstub", "Abnormal mathematical fucntion: ~vqstub"},
        {"~ vqstub (' ')", "Abnormal mathematical fucntion: ~ vqstub (' ')"},
        // The first name is further on: it is no call at the front.
        {"~3+vqstub(' ')", "Abnormal mathematical fucntion: ~3+vqstub(' ')"},
        {"~vqstub(' '", "We can't find paired (...) at (' ' in executeTileExtention(.)."},
        {"~vqstub((1)", "We can't find paired (...) at ((1) in executeTileExtention(.)."},
        {"~vqstub('a'\\)", "We can't find paired (...) at ('a'\\) in executeTileExtention(.)."},
        {"~vqstub('')", "Now we support only '.....' argment in tilda user function argment"},
        {"~vqstub(')", "Now we support only '.....' argment in tilda user function argment"},
        {"~vqstub('a b)", "Now we support only '.....' argment in tilda user function argment"},
        {"~vqstub(,1)", "vq detect blank argment at executeTileExtention(.) for vqstub(,1)"},
        {"~vqstub( , 1)*2",
         "vq detect blank argment at executeTileExtention(.) for vqstub( , 1)*2"},
    };
    for (const FailureCase& c : kCases) {
        SCOPED_TRACE(c.text);
        EXPECT_QASSERT(evaluateHere(c.text), "vqMtrx", c.message);
    }
    EXPECT_FALSE(fileExists("calls.txt"));
}

TEST_F(ExternalCall, FailedProgramsEndTheCaller) {
    const FailureCase kCases[] = {
        {"~vqfail('x  y')", "ExecuteChildProcess( vqfail x  y ) error. Child process may return not 0 code."},
        {"~vqfail()", "ExecuteChildProcess vqfail(  ) error. Child process may return not 0 code."},
        {"~vqfail( )", "ExecuteChildProcess vqfail(  ) error. Child process may return not 0 code."},
        // Exit status 0 without a result leaves the empty value, which the reader refuses.
        {"~vqsilent(' ')",
         "At ConvertFileToValue(...), vector size variable value of vector file is not scalar:0"},
    };
    for (const FailureCase& c : kCases) {
        SCOPED_TRACE(c.text);
        EXPECT_QASSERT(evaluateHere(c.text), "vqMtrx", c.message);
    }
    EXPECT_EQ(readFile("calls.txt"),
              "vqfail argc=2 depth=1\n[x]\n[y]\nvqfail argc=0 depth=1\nvqfail argc=0 depth=1\n"
              "vqsilent argc=0 depth=1\n");
    EXPECT_EQ(readFile("_rs.val"), kEmptyValue);
}

TEST_F(ExternalCall, MissingProgramPrintsTheSystemTextFirst) {
    const ChildOutcome clAt = evaluate("~vqnosuchprogram()");
    EXPECT_TRUE(clAt.blSignaled);
    const std::string strFirstAt = std::string("GetLastError():") + std::strerror(ENOENT) + "\n";
    ASSERT_EQ(clAt.strStdout.compare(0, strFirstAt.size(), strFirstAt), 0) << clAt.strStdout;
    EXPECT_TRUE(isQAssertLine(clAt.strStdout.substr(strFirstAt.size()), "vqMtrx",
                              "ExecuteChildProcess vqnosuchprogram(  ) error. Child process may "
                              "return not 0 code."));
}

// A chain of programs that start each other again stops at the sixteenth level.
TEST_F(ExternalCall, ChainDepthIsBounded) {
    ChildOutcome clAt = evaluate("~vqstub(' ')", "15");
    EXPECT_EQ(clAt.strStdout, "vqstub done\n=7\n");
    EXPECT_EQ(readFile("calls.txt"), "vqstub argc=0 depth=16\n");
    EXPECT_QASSERT(evaluateHere("~vqstub(' ')", "16"), "vqMtrx",
                   "External program calls nest deeper than 16 programs at ~vqstub(' ')");
    EXPECT_QASSERT(evaluateHere("1+~ vqstub(' ')", "900"), "vqMtrx",
                   "External program calls nest deeper than 16 programs at ~ vqstub(' ')");
    EXPECT_EQ(readFile("calls.txt"), "vqstub argc=0 depth=16\n");
}

TEST_F(ExternalCall, BlankArgumentAfterOthersFails) {
    EXPECT_QASSERT(evaluateHere("~vqstub(1,,2)"), "vqMtrx",
                   "vq detect blank argment at executeTileExtention(.) for vqstub(1,,2)");
    EXPECT_EQ(readFile("_arg1.val"), "% BaseDouble 1\n< 1 >\n");
    EXPECT_FALSE(fileExists("calls.txt"));
}

// Temporaries in scope take the arguments' values and stand for the result.
TEST_F(ExternalCall, TemporariesInScopeTakeArgumentAndResult) {
    const ChildOutcome clAt = runInChild([&] {
        putOnPath(m_clDir.path());
        ClTmpVar clScopeAt;
        ClTmpVar::RegstStt("_arg1");
        ClTmpVar::RegstStt("_rs");
        ClTmpVar::FindStt("_rs", ClTmpVar::m_lstpClTmpVarStt.begin())->m_vlrDb.resize(1, 42.0);
        ClTerm clTermAt("");
        calculateExpression("~vqstub(5)", clTermAt);
        std::cout << clTermAt.m_vlrDb[0] << " "
                  << ClTmpVar::FindStt("_arg1", ClTmpVar::m_lstpClTmpVarStt.begin())->m_vlrDb[0]
                  << std::endl;
    });
    EXPECT_EQ(clAt.strStdout, "vqstub done\n42 5\n");
    EXPECT_FALSE(fileExists("_arg1.val"));
    EXPECT_EQ(readFile("_rs.val"), "% BaseDouble 1\n< 7 >\n");
}

TEST_F(ExternalCall, EchoedArgumentsEachEndWithALineEnd) {
    const ChildOutcome clAt = runInChild([&] {
        putOnPath(m_clDir.path());
        outputHeld = false;
        ClTerm clTermAt("");
        calculateExpression("~vqstub(5, 1 +2i)", clTermAt);
    });
    EXPECT_EQ(clAt.strStdout,
              " vq command argment: _arg1=5\n< 5 >\n\n vq command argment: _arg2=1 +2i\n"
              "< 1+2i >\n\nvqstub done\n");
}
