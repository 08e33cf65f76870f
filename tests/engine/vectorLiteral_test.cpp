// tests/engine/vectorLiteral_test.cpp
// getVaectorVal: element kinds, the complex promotion, empty elements and refused elements.
#include <complex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/vqMtrx.h"
#include "support/childRun.h"

namespace {

struct VectorCase {
    std::string text;
    bool blStartCmplx;
    bool blCmplx;
    std::vector<TyCplx> values;
};

void expectVector(const VectorCase& crCAg) {
    ClTerm clAt("v.val");
    clAt.m_blCmplx = crCAg.blStartCmplx;
    getVaectorVal(crCAg.text, clAt);
    ASSERT_EQ(clAt.m_blCmplx, crCAg.blCmplx) << crCAg.text;
    EXPECT_EQ(clAt.m_pTcVqMtrxDb, nullptr);
    EXPECT_EQ(clAt.m_pTcVqMtrxCplxDb, nullptr);
    EXPECT_EQ(clAt.m_strVarName, "v.val");
    if (crCAg.blCmplx) {
        EXPECT_EQ(clAt.m_vlrDb.size(), 0u) << crCAg.text;
        ASSERT_EQ(clAt.m_vlrCplxDb.size(), crCAg.values.size()) << crCAg.text;
        for (size_t i = 0; i < crCAg.values.size(); ++i)
            EXPECT_EQ(clAt.m_vlrCplxDb[i], crCAg.values[i]) << crCAg.text << " #" << i;
    } else {
        EXPECT_EQ(clAt.m_vlrCplxDb.size(), 0u) << crCAg.text;
        ASSERT_EQ(clAt.m_vlrDb.size(), crCAg.values.size()) << crCAg.text;
        for (size_t i = 0; i < crCAg.values.size(); ++i)
            EXPECT_EQ(clAt.m_vlrDb[i], crCAg.values[i].real()) << crCAg.text << " #" << i;
    }
}

}  // namespace

TEST(GetVaectorVal, ElementsAndKinds) {
    const VectorCase kCases[] = {
        {"1, 2, 3", false, false, {1, 2, 3}},
        {"5", false, false, {5}},
        {"   ", false, false, {}},
        {"1, 2,", false, false, {1, 2}},
        {"\n1,\t2\n", false, false, {1, 2}},
        {"1.5, -2, 0x10, 0b11, 2*3, 1e+2-1", false, false, {1.5, -2, 16, 3, 6, 99}},
        {"1 +2i, 3", false, true, {{1, 2}, {3, 0}}},
        {"3, 4, 1 +2i, 5", false, true, {{3, 0}, {4, 0}, {1, 2}, {5, 0}}},
        {"2+0i", false, true, {{2, 0}}},
        {"1, 2 i, 1 + 2i", false, true, {{1, 0}, {0, 2}, {1, 2}}},
        {"1, 2", true, true, {{1, 0}, {2, 0}}},
        {"   ", true, true, {}},
        {"0.1 -0.2i, -3e-005 +4e+010i", false, true, {{0.1, -0.2}, {-3e-5, 4e10}}},
    };
    for (const VectorCase& c : kCases) expectVector(c);
}

TEST(GetVaectorVal, RefusedTexts) {
    struct Case { std::string text; std::string message; };
    const Case kCases[] = {
        {"", "Vector data string length is 0."},
        {"1,,2", "Analizing vector string:1,,2, wee found empty element."},
        {",1", "Analizing vector string:,1, wee found empty element."},
        {" 1, \t,2 ", "Analizing vector string: 1, \t,2 , wee found empty element."},
        // Cutting comes first: the empty element is found before 1/0 is evaluated.
        {"1/0,,2", "Analizing vector string:1/0,,2, wee found empty element."},
        {"1, 1e+301", "Too big/small float number at 1e+301"},
        {"1, 2%3", "Abonormal operator: % at scalar and scalar operation."},
        {"1, (2", "We can't find paired (...) at (2 in loopCommand()"},
    };
    for (const Case& c : kCases) {
        EXPECT_QASSERT(
            {
                ClTerm clAt("");
                getVaectorVal(c.text, clAt);
            },
            "vqMtrx", c.message);
    }
}

TEST(GetVaectorVal, NonScalarAndMatrixElements) {
    EXPECT_QASSERT(
        {
            ClTerm clAt("");
            getVaectorVal("1, <2,3>", clAt);
        },
        "vqMtrx", "getVaectorVal(.) argment \" <2,3> \" is not scalar.");
    EXPECT_QASSERT(
        {
            ClTerm clAt("");
            getVaectorVal("[[1]], 2", clAt);
        },
        "vqMtrx", "At getVaectorVal(.) elemnt: [[1]] \" is matrix.");
    ClTerm clAt("");
    getVaectorVal("<7>, (1+2), <1 +2i>", clAt);
    ASSERT_TRUE(clAt.m_blCmplx);
    ASSERT_EQ(clAt.m_vlrCplxDb.size(), 3u);
    EXPECT_EQ(clAt.m_vlrCplxDb[0], TyCplx(7, 0));
    EXPECT_EQ(clAt.m_vlrCplxDb[1], TyCplx(3, 0));
    EXPECT_EQ(clAt.m_vlrCplxDb[2], TyCplx(1, 2));
}
