// tests/engine/subroutine_test.cpp
// The "@" call: parameters, the return value, scopes seen by the command file, failures.
#include "engine/vqMtrx.h"

#include <fstream>
#include <sstream>

#include "support/childRun.h"
#include "support/workDir.h"

namespace {

// The value as a short text: real scalars and vectors as their elements joined by ",".
std::string valueText(const ClTerm& crClTermAg) {
    std::ostringstream clOut;
    if (crClTermAg.m_blCmplx) {
        for (size_t i = 0; i < crClTermAg.m_vlrCplxDb.size(); ++i)
            clOut << (i ? "," : "") << crClTermAg.m_vlrCplxDb[i];
    } else {
        for (size_t i = 0; i < crClTermAg.m_vlrDb.size(); ++i)
            clOut << (i ? "," : "") << crClTermAg.m_vlrDb[i];
    }
    return clOut.str();
}

std::string evaluate(const std::string& crStrTextAg) {
    ClTerm clAt("");
    calculateExpression(crStrTextAg, clAt);
    return valueText(clAt);
}

struct FailureCase {
    const char* text;
    std::string message;
};

}  // namespace

TEST(Subroutine, MalformedCallsFailBeforeAnythingRuns) {
    ScopedWorkDir clDir("vq-at");
    const FailureCase kCases[] = {
        {"@3", "Abnormal subroutine name: @3"},
        {"@ f (1)", "Abnormal subroutine name: @ f (1)"},
        {"@f", "Abnormal subroutine name: @f"},
        {"@2+f(1)", "Abnormal subroutine name: @2+f(1)"},
        {"@f(1", "We can't find paired (...) at (1 in executeAtFile(.)."},
        {"1+@ f((1)+2", "We can't find paired (...) at ((1)+2 in executeAtFile(.)."},
        {"@f(,1)", "vq detect blank parameter at executeAtFile(.) for f(,1)"},
        {"@ f( ,1)+2", "vq detect blank parameter at executeAtFile(.) for f( ,1)+2"},
    };
    for (const FailureCase& c : kCases) {
        SCOPED_TRACE(c.text);
        EXPECT_QASSERT(evaluate(c.text), "vqMtrx", c.message);
    }
}

struct ValueCase {
    const char* text;
    const char* value;
};

TEST(Subroutine, ParametersInReturnValueOut) {
    ScopedWorkDir clDir("vq-at");
    writeFile("sq.vq", "_rt = _prm1^2\n");
    writeFile("five.vq", "# no parameters\n_rt = 5\n");
    writeFile("g.txt", "_rt = <_prm2, _prm1>\n");
    writeFile("g.vq", "_rt = 0\n");
    writeFile("h.vq", "_rt = _prm1*10\n");
    // _prm1 in the argument is this call's caller's; _prm2 stays this call's own.
    writeFile("outer.vq", "_rt = @h(_prm1) + _prm2\n");
    // The inner call's _prm1 hides this one's only while the inner file runs.
    writeFile("pair.vq", "a@ = @h(7)\n_rt = <a, _prm1>\n");
    // A call without parameters sees the enclosing call's.
    writeFile("up.vq", "_rt = @inner()\n");
    writeFile("inner.vq", "_rt = _prm1 + 1\n");
    // _rt in an argument is the new call's own, still empty, not this file's 5.
    writeFile("ownrt.vq", "_rt = 5\n_rt = @count(_rt) + 10*_rt\n");
    writeFile("count.vq", "_rt = !size(_prm1)\n");
    // Called from a loop body: the loop's variable and index are the caller's temporaries.
    writeFile("pass.vq", "_rt = t*10 + _prm1 + _n*100\n");
    const ValueCase kCases[] = {
        {"@sq(3)", "9"},          {"@sq(@sq(2))", "16"},   {"@sq(3)+1", "10"},
        {"2@sq(3)", "18"},        {"@ sq(3)", "9"},        {"@five()", "5"},
        {"@five( )*2", "10"},     {"@g.txt(1, 2)", "2,1"}, {"@g(1)", "0"},
        {"@outer(2, 3)", "23"},   {"@pair(4)", "70,4"},    {"@up(5)", "6"},
        {"@sq(1.5)", "2.25"},     {"<<0,3,1 @t|@pass(t)>>", "0,111,222"},
        {"@ownrt()", "50"},
    };
    for (const ValueCase& c : kCases) {
        SCOPED_TRACE(c.text);
        const ChildOutcome clAt = runInChild([&] {
            const std::string strValueAt = evaluate(c.text);
            std::cout << "=" << strValueAt;
        });
        const size_t sztAt = clAt.strStdout.rfind('=');
        EXPECT_FALSE(clAt.blSignaled) << clAt.strStdout;
        EXPECT_EQ(sztAt == std::string::npos ? "" : clAt.strStdout.substr(sztAt + 1), c.value);
    }
}

// The file sees and changes the caller's temporaries; what it declares dies with it.
TEST(Subroutine, ScopesAreDynamic) {
    ScopedWorkDir clDir("vq-at");
    writeFile("dyn.vq", "x@ = 100\n_rt = t*2 + x\nt = t+1\n");
    const ChildOutcome clAt = runInChild([&] {
        ClTmpVar clScopeAt;
        ClTmpVar::RegstStt("t");
        ClTmpVar::FindStt("t", ClTmpVar::m_lstpClTmpVarStt.begin())->m_vlrDb.resize(1, 3.0);
        const size_t sztScopesAt = ClTmpVar::m_lstpClTmpVarStt.size();
        std::cout << evaluate("@dyn()") << " " << evaluate("t") << " "
                  << (ClTmpVar::FindStt("x", ClTmpVar::m_lstpClTmpVarStt.begin()) == nullptr) << " "
                  << (ClTmpVar::m_lstpClTmpVarStt.size() == sztScopesAt) << std::endl;
    });
    EXPECT_FALSE(clAt.blSignaled) << clAt.strStdout;
    EXPECT_NE(clAt.strStdout.find("\n106 4 1 1\n"), std::string::npos) << clAt.strStdout;
    EXPECT_FALSE(std::ifstream("t.val").is_open());
}

TEST(Subroutine, TraceLinesAndEchoedArguments) {
    ScopedWorkDir clDir("vq-at");
    writeFile("sq.vq", "_rt = _prm1^2\n");
    const ChildOutcome clAt = runInChild([&] {
        outputHeld = false;
        evaluate("@sq(3, 4)");
    });
    EXPECT_EQ(clAt.strStdout,
              " vq command argment: _prmTemp1@=3\n\n vq command argment: _prmTemp2@=4\n\n"
              "CommandFile:sq.vq line:1   _rt = _prm1^2\n"
              " vq command argment: _rt = _prm1^2\n\n");
}

TEST(Subroutine, FailuresOfTheFileAndTheReturnValue) {
    ScopedWorkDir clDir("vq-at");
    writeFile("none.vq", "x = _prm1\n");
    writeFile("shadow.vq", "_rt@ = 5\n");
    writeFile("self.vq", "_rt = @self(_prm1 + 1)\n");
    const FailureCase kCases[] = {
        {"@none(1)+2", "You don't set return value at vq subroutine @none(1)+2."},
        {"@shadow()", "You don't set return value at vq subroutine @shadow()."},
        {"@nofile(1)", "\"vq\" can't find the @ mark command file:nofile.vq"},
        // Bounded well inside the stack, also in the sanitizer build.
        {"@self(1)", "Subroutine calls nest deeper than 100 at @self(_prm1 + 1)"},
    };
    for (const FailureCase& c : kCases) {
        SCOPED_TRACE(c.text);
        const ChildOutcome clAt = runInChild([&] { evaluate(c.text); });
        EXPECT_TRUE(clAt.blSignaled);
        const size_t sztAt = clAt.strStdout.find("vqMtrx:");
        EXPECT_TRUE(isQAssertLine(sztAt == std::string::npos ? "" : clAt.strStdout.substr(sztAt),
                                  "vqMtrx", c.message));
    }
}
