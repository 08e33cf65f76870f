// tests/engine/loop_test.cpp
// Double angle brackets: sequences, copies, loops with their scopes, lines and results.
#include "engine/vqMtrx.h"

#include <gtest/gtest.h>

#include <complex>
#include <string>
#include <vector>

#include "support/childRun.h"
#include "support/termValues.h"
#include "support/workDir.h"

namespace {

typedef std::complex<double> TyCplx;

// Each test gets its own work directory, because assignments write .val files there. eval clears
// the term first, so the last result cannot mix with the next one.
class Loop : public ::testing::Test {
protected:
    ScopedWorkDir m_clWorkDir{"vq-loop"};
    ClTerm m_clTerm{""};
    ClTerm& eval(const std::string& crStrAg) {
        m_clTerm.clear();
        calculateExpression(crStrAg, m_clTerm);
        return m_clTerm;
    }
    // A sequence result must also be a plain vector with no matrix view.
    std::vector<double> reals(const std::string& crStrAg) {
        const ClTerm& crAt = eval(crStrAg);
        EXPECT_FALSE(crAt.m_blCmplx) << crStrAg;
        EXPECT_EQ(crAt.m_pTcVqMtrxDb, nullptr) << crStrAg;
        return std::vector<double>(std::begin(crAt.m_vlrDb), std::end(crAt.m_vlrDb));
    }
    std::vector<TyCplx> complexes(const std::string& crStrAg) {
        const ClTerm& crAt = eval(crStrAg);
        EXPECT_TRUE(crAt.m_blCmplx) << crStrAg;
        return std::vector<TyCplx>(std::begin(crAt.m_vlrCplxDb), std::end(crAt.m_vlrCplxDb));
    }
};

// A single value n gives n zeros. Three values give size elements starting at start, each one the
// previous plus the stride. A size of 2.9 yields two elements. A body that returns t leaves the
// sequence as it is.
TEST_F(Loop, SequencesAccumulateTheirStride) {
    struct {
        const char* text;
        std::vector<double> want;
    } kCases[] = {
        {"<<5>>", {0, 0, 0, 0, 0}},     {"<<1>>", {0}},
        {"<<0,5,1>>", {0, 1, 2, 3, 4}}, {"<<1,3,0.5>>", {1, 1.5, 2}},
        {"<<10,3,-2>>", {10, 8, 6}},    {"<<2,2.9,1>>", {2, 3}},
        {"<<0,5,1 @t|t>>", {0, 1, 2, 3, 4}},
        // Accumulated one after the other: 0.1 added ten times, not 10 * 0.1.
        {"<<0,11,0.1>>[10]", {0.1 + 0.1 + 0.1 + 0.1 + 0.1 + 0.1 + 0.1 + 0.1 + 0.1 + 0.1}},
    };
    for (const auto& c : kCases) EXPECT_EQ(reals(c.text), c.want) << c.text;
    // Indexing starts at 0, so [10] is the eleventh element, built by ten additions of 0.1. In
    // doubles that sum differs from 10 * 0.1.
    EXPECT_NE(reals("<<0,11,0.1>>[10]")[0], 10 * 0.1);
    // A complex start and stride give a complex sequence: i, 2i, 3i.
    EXPECT_EQ(complexes("<<i,3,i>>"), (std::vector<TyCplx>{{0, 1}, {0, 2}, {0, 3}}));
}

// With a body, a three-element vector variable is walked element by element: 0, 5, 1, not read as
// start/size/stride. A scalar gives one pass, and a matrix is walked over its six elements.
// Without a body, "<<w>>" copies w, and "<<M>>" keeps a matrix view whose m_sztColumn is 2.
TEST_F(Loop, RangeValuesThatAreNotSequences) {
    writeFile("v.val", "% BaseDouble 3\n< 0, 5, 1 >\n");
    writeFile("w.val", "% BaseDouble 2\n< 7, 8 >\n");
    writeFile("M.val", "% BaseDoubleMatrix 2,  3\n< 1, 2, 3 >\n< 4, 5, 6 >\n");
    EXPECT_EQ(reals("<<v @t|t>>"), (std::vector<double>{0, 5, 1}));
    EXPECT_EQ(reals("<<5 @t|t>>"), (std::vector<double>{5}));
    EXPECT_EQ(reals("<<w>>"), (std::vector<double>{7, 8}));
    EXPECT_EQ(reals("<<M @t|t>>"), (std::vector<double>{1, 2, 3, 4, 5, 6}));
    const ClTerm& crCopyAt = eval("<<M>>");
    ASSERT_NE(crCopyAt.m_pTcVqMtrxDb, nullptr);
    EXPECT_EQ(crCopyAt.m_pTcVqMtrxDb->m_sztColumn, 2u);
    // Each pass hands on one value. From <t, 10*t> that is the last element, giving 10, 20, 30.
    // <t|t> gives t times t: 49 and 64.
    EXPECT_EQ(reals("<<<1,2,3> @t|<t, 10*t>>>"), (std::vector<double>{10, 20, 30}));
    EXPECT_EQ(reals("<<w @t|<t|t>>>"), (std::vector<double>{49, 64}));
    // A matrix result hands on its last element.
    EXPECT_EQ(reals("<<0,2,1 @t|m=[[2]], m[1,1]=t+3, m>>"), (std::vector<double>{3, 4}));
}

// The name after the comma gets the pass count, so t*j squares t here. An assignment in the body
// writes its file on every pass, and the file keeps the last one (2). The back-body after the
// second "|" sees the last element, so y is 2.
TEST_F(Loop, VariablesScopesAndBackBody) {
    EXPECT_EQ(reals("<<0,3,1 @t, j|t*j>>"), (std::vector<double>{0, 1, 4}));
    EXPECT_EQ(reals("<<0,3,1 @t|x=t>>"), (std::vector<double>{0, 1, 2}));
    EXPECT_EQ(readFile("x.val"), "% BaseDouble 1\n< 2 >\n");
    EXPECT_EQ(reals("<<0,3,1 @t|t |, y=t>>"), (std::vector<double>{0, 1, 2}));
    EXPECT_EQ(readFile("y.val"), "% BaseDouble 1\n< 2 >\n");
    // The body may change the loop variable; the back-body sees the element again.
    EXPECT_EQ(reals("<<<4,5> @t|t=0, t |, z=t>>"), (std::vector<double>{0, 0}));
    EXPECT_EQ(readFile("z.val"), "% BaseDouble 1\n< 5 >\n");
    // Temporaries of a pass die with it, so each pass may declare its own.
    EXPECT_EQ(reals("<<0,3,1 @t|u@ = t+1, u*u>>"), (std::vector<double>{1, 4, 9}));
    // An outer loop's variable is seen and kept across the passes of the inner loop.
    EXPECT_EQ(reals("<<0 @s|<<1,4,1 @t|s=s+t>>[3]>>"), (std::vector<double>{10}));
    // Afterwards no temporary is left, the loop depth is back at 0, and neither the temporary u
    // nor the outer loop variable s was written to a file.
    EXPECT_TRUE(ClTmpVar::m_lstpClTmpVarStt.empty());
    EXPECT_EQ(inLoopDepthStt, 0);
    EXPECT_FALSE(fileExists("u.val"));
    EXPECT_FALSE(fileExists("s.val"));
}

// x{t} forms the names x{0}, x{1} and x{2}, each read from its own file. The one complex pass
// makes every element complex, with the real passes getting a zero imaginary part.
TEST_F(Loop, OneComplexPassTurnsTheWholeValueComplex) {
    writeFile("x{0}.val", "% BaseDouble 1\n< 5 >\n");
    writeFile("x{1}.val", "% BaseDouble 1\n< 6 >\n");
    writeFile("x{2}.val", "% BaseComplexDouble 1\n< 1 +2i >\n");
    EXPECT_EQ(complexes("<<0,3,1 @t|x{t}>>"), (std::vector<TyCplx>{{5, 0}, {6, 0}, {1, 2}}));
    EXPECT_EQ(complexes("<<<i,2> @t|t>>"), (std::vector<TyCplx>{{0, 1}, {2, 0}}));
}

// Runs in a child to capture stdout. Each pass prints a count line indented four spaces per loop
// depth. The line shows the name after the comma: "k" for the outer loop, nothing for the inner
// ",", and "_n" when no comma is given. The stream was set to hex, printing 26 as "1a". Yet the
// counts up to 10 come out in decimal, and the later 26 prints as "26", so the stream is left in
// decimal.
TEST_F(Loop, LoopCountLinesIndentByDepthAndSwitchToDecimal) {
    const ChildOutcome outcome = runInChild([]() {
        ClTerm clAt("");
        calculateExpression("<<0,2,1 @t, k|<<0,2,1 @u,|u>>>>", clAt);
        std::cout << std::hex << 26 << '\n';
        calculateExpression("<<0,11,1 @t|t>>", clAt);
        std::cout << 26 << '\n';
    });
    EXPECT_FALSE(outcome.blSignaled) << outcome.strStdout;
    std::string strWantAt =
        "    loop count:k  0\n        loop count:  0\n        loop count:  1\n"
        "    loop count:k  1\n        loop count:  0\n        loop count:  1\n1a\n";
    for (int m = 0; m < 11; ++m) strWantAt += "    loop count:_n  " + std::to_string(m) + "\n";
    EXPECT_EQ(outcome.strStdout, strWantAt + "26\n");
}

// With echo on, the line stays open for the statement echo of the body.
TEST_F(Loop, EchoContinuesTheLoopCountLine) {
    // With outputHeld cleared, the body statement and its value follow the count on the same line,
    // and a blank line closes each pass.
    const ChildOutcome outcome = runInChild([]() {
        outputHeld = false;
        ClTerm clAt("");
        calculateExpression("<<0,2,1 @t|t>>", clAt);
    });
    EXPECT_EQ(outcome.strStdout,
              "    loop count:_n  0 vq command argment: t\n< 0 >\n\n"
              "    loop count:_n  1 vq command argment: t\n< 1 >\n\n");
}

// m.val and c.val give a real and a complex 1 x 3 matrix to loop over; both are refused. The
// messages separate the name with "." for real and ":" for complex. A size above 10000000,
// including one from a 3e+9 size value, is refused as too large. A body with only a declaration,
// or one that is empty before a back-body, fails at loop count 0.
TEST_F(Loop, Failures) {
    writeFile("m.val", "% BaseDoubleMatrix 1,  3\n< 1, 2, 3 >\n");
    writeFile("c.val", "% BaseComplexDoubleMatrix 1,  3\n< 1, 2, 3 >\n");
    struct {
        const char* text;
        const char* message;
    } kCases[] = {
        {"<<[[1,3]]>>", "Inner of <<...>> is Matrix.[[1,3]]"},
        {"<<m>>", "Inner of <<...>> is Matrix.m"},
        {"<<c>>", "Inner of <<...>> is Matrix:c"},
        {"<<i>>", "vq detect <<Complex 1 parameter>>::<<i>>"},
        {"<<1,2>>", "Inner vector of <<...>> is  not size 1 or 3:start/size/stride::<<1,2>>"},
        {"<<i,2>>", "Inner vector of <<...>> is  not size 1 or 3:start/size/stride::<<i,2>>"},
        {"<<0,0,1>>", "Inner vector of <<...>> is size is less than 1:0,0,1"},
        {"<<0,-2,1>>", "Inner vector of <<...>> is size is less than 1:0,-2,1"},
        {"<<0,3e+9,1>>", "Inner vector of <<...>> is too large:0,3e+9,1"},
        {"<<10000001>>", "Inner vector of <<...>> is too large:10000001"},
        {"<<0,3,1 @t>>", "We can't detect '|' at <<....@..|....>>:0,3,1 @t"},
        {"<<0,3,1 @t|>>", "At dual less than bracket, there is no expression string:0,3,1 @t|"},
        {"<<0,2,1 @t,t|t>>", "Multiple temporary variable declaration:t"},
        {"<<0,2,1 @t|x@>>", "At dual less than bracket, the body gave no value at loop count 0:0,2,1 @t|x@"},
        {"<<0,2,1 @t||, x=t>>", "At dual less than bracket, the body gave no value at loop count 0:0,2,1 @t||, x=t"},
    };
    for (const auto& c : kCases) {
        EXPECT_QASSERT_LAST(
            {
                ClTerm clAt("");
                calculateExpression(c.text, clAt);
            },
            "vqMtrx", c.message);
    }
}

// Each nested loop adds expression levels; the bound of the evaluator ends the nesting with its
// diagnostic before the stack runs out, also in the sanitizer build.
TEST_F(Loop, DeepNestingEndsWithADiagnostic) {
    std::string strAt = "t";
    // Each wrap adds "<<1 @t|" at the front, so the quoted text in the message starts with the
    // outermost loop. 400 levels go well past the bound of 200.
    for (int k = 0; k < 400; ++k) strAt = "<<1 @t|" + strAt + ">>";
    const ChildOutcome outcome = runInChild([&]() {
        ClTerm clAt("");
        calculateExpression(strAt, clAt);
    });
    EXPECT_TRUE(outcome.blSignaled);
    // Only the last line of the child's output is checked. It has to be the vqMtrx assertion line
    // carrying the nesting message.
    const std::string strLineAt = lastLine(outcome.strStdout);
    EXPECT_EQ(strLineAt.compare(0, 7, "vqMtrx:"), 0) << strLineAt.substr(0, 80);
    EXPECT_NE(strLineAt.find(":qAssert Error: Expression nesting is deeper than 200 at <<1 @t|"),
              std::string::npos);
}

}  // namespace
