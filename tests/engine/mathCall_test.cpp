// tests/engine/mathCall_test.cpp
// The "!" call: cutting it off the residual, its value in expressions, every message.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/vqMtrx.h"
#include "support/childRun.h"
#include "support/workDir.h"

namespace {

// Holds a residual that starts at a "!" call, the real value that call gives, and the text
// expected to be left after it.
struct CallCase {
    const char* residual;
    double value;
    const char* rest;
};

struct ValueCase {
    const char* text;
    bool cplx;
    double re, im;
};

}  // namespace

// processMathFnctn takes exactly one call from the front after skipping blanks, stores its value
// and trims the rest. Parentheses and calls inside the argument are balanced first:
// "!abs(!abs(-5)-7)" gives 2. A second call, or an index after the call, is left for the caller.
TEST(ProcessMathFnctn, LeavesWhatFollowsTheCallTrimmed) {
    const CallCase kCases[] = {
        {"!sin(0)+1", 0, "+1"},
        {"  !abs(-2)  * 3 ", 2, "* 3"},
        {"!abs((1-4))", 3, ""},
        {"!abs(!abs(-5)-7)(1)", 2, "(1)"},
        {"!sqrt(4)!sqrt(9)", 2, "!sqrt(9)"},
        {"!abs(<1,-2>)[1]", 1, "[1]"},  // the index is the next term, not applied here
        {"!floor(-2.5)\t\n", -3, ""},
    };
    for (const CallCase& c : kCases) {
        ClTerm term("");
        std::string_view residual = c.residual;
        processMathFnctn(term, residual);
        EXPECT_EQ(residual, c.rest) << c.residual;
        ASSERT_FALSE(term.m_vlrDb.size() == 0) << c.residual;
        EXPECT_EQ(term.m_vlrDb[0], c.value) << c.residual;
    }
}

// Through calculateExpression, adjacent terms multiply: 2!sqrt(4) is 4, and !sqrt(4)!sqrt(9) is 6.
// !abs(3+4i) is the real 5. !log(-1) is complex, with an imaginary part of pi. !floor acts on both
// parts of 2.5-1.5i, giving 2-2i.
TEST(ProcessMathFnctn, ValuesInExpressions) {
    const ValueCase kCases[] = {
        {"!sin(0)+1", false, 1, 0},         {"2!sqrt(4)", false, 4, 0},
        {"!sqrt(4)!sqrt(9)", false, 6, 0},  {"1+!abs(-2)*3", false, 7, 0},
        {"-!abs(-2)", false, -2, 0},        {"!abs(3+4i)", false, 5, 0},
        {"!sum(<1,2,3>)/2", false, 3, 0},   {"!prdct(<i, 2>)", true, 0, 2},
        {"!norm(<3i,4>)", false, 5, 0},     {"!size([[2,3]])", false, 6, 0},
        {"!log(-1)", true, 0, std::acos(-1.0)}, {"!floor(2.5-1.5i)", true, 2, -2},
        {"!sign(-1+5i)", false, -1, 0},     {"!real(!sqrt(-4))", false, 0, 0},
        {"!image(!sqrt(-4))", false, 2, 0}, {"!det([[2]])+1", false, 1, 0},
        {"!sum(!fft(<1,1,1>))", true, 2, 0},
    };
    for (const ValueCase& c : kCases) {
        ClTerm term("");
        calculateExpression(c.text, term);
        ASSERT_EQ(term.m_blCmplx, c.cplx) << c.text;
        const std::complex<double> got =
            c.cplx ? term.m_vlrCplxDb[0] : std::complex<double>(term.m_vlrDb[0], 0);
        EXPECT_DOUBLE_EQ(got.real(), c.re) << c.text;
        EXPECT_DOUBLE_EQ(got.imag(), c.im) << c.text;
    }
}

// replaceFileText and flushFileTexts put m.val on disk before the call. The argument is the
// variable m, read from that file. The result keeps a matrix view, and the off-diagonal 2 and 3
// trade places.
TEST(ProcessMathFnctn, ReadsTheArgumentFromAValueFile) {
    ScopedWorkDir dir("vq-mathcall");
    ASSERT_TRUE(replaceFileText("m.val", "% BaseDoubleMatrix 2,  2\n< 1, 2 >\n< 3, 4 >\n"));
    flushFileTexts();
    ClTerm term("");
    calculateExpression("!dggr(m)", term);
    ASSERT_NE(term.m_pTcVqMtrxDb, nullptr);
    EXPECT_EQ(term.m_vlrDb[1], 3);
    EXPECT_EQ(term.m_vlrDb[2], 2);
}

// The name must follow "!" directly and be followed directly by "(". Names are case-sensitive and
// may hold ".", "_" and digits, and the message quotes them whole. An unpaired "(" is quoted from
// that parenthesis on. An index after a call is refused once the call sits in an expression,
// although processMathFnctn alone leaves "[1]" behind.
TEST(ProcessMathFnctn, Messages) {
    struct MessageCase {
        const char* text;
        const char* message;
    };
    const MessageCase kCases[] = {
        {"!sin (0)", "Abnormal mathematical fucntion: !sin (0)"},
        {"!5", "Abnormal mathematical fucntion: !5"},
        {"!", "Abnormal mathematical fucntion: !"},
        // A name further on is no name of this call.
        {"!5+sin(1)", "Abnormal mathematical fucntion: !5+sin(1)"},
        {"! sin(1)", "Abnormal mathematical fucntion: ! sin(1)"},
        {"!sin(x", "We can't find paired (...) at (x in processMathFnctn(.)."},
        {"!sin((1)", "We can't find paired (...) at ((1) in processMathFnctn(.)."},
        // A parenthesis after an odd run of backslashes does not count.
        {"!sin(1\\)", "We can't find paired (...) at (1\\) in processMathFnctn(.)."},
        {"!abs(<1,-2>)[1]", "Abnormal Bracket [1]"},
        {"!SIN(0)", "We don't support real mathematic unitary function: !SIN"},
        {"!a.b_2(1)", "We don't support real mathematic unitary function: !a.b_2"},
        {"1+!sin(x", "We can't find paired (...) at (x in processMathFnctn(.)."},
    };
    for (const MessageCase& c : kCases) {
        ClTerm term("");
        EXPECT_QASSERT(calculateExpression(c.text, term), "vqMtrx", c.message);
    }
}
