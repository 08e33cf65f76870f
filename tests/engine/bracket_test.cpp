// tests/engine/bracket_test.cpp
// Bracket terms: grouping, zero matrices, vector literals, bra-ket products, index suffix.
#include "engine/vqMtrx.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/childRun.h"

namespace {

std::vector<double> realElements(const ClTerm& crClTermAg) {
    return std::vector<double>(std::begin(crClTermAg.m_vlrDb), std::end(crClTermAg.m_vlrDb));
}

// Temporaries in one scope: the operands of the bra-ket cases.
class BracketTerm : public ::testing::Test {
protected:
    ClTmpVar m_clScope;

    void setReal(const std::string& crStrNameAg, std::vector<double> vecAg, size_t sztRowsAg = 0) {
        ClTerm* pClAt = declare(crStrNameAg);
        pClAt->m_vlrDb = std::valarray<double>(vecAg.data(), vecAg.size());
        if (sztRowsAg > 0) {
            pClAt->m_pTcVqMtrxDb =
                new TcVqMtrx<double>(pClAt->m_vlrDb, sztRowsAg, vecAg.size() / sztRowsAg);
        }
    }
    void setComplex(const std::string& crStrNameAg, std::vector<TyCplx> vecAg) {
        ClTerm* pClAt = declare(crStrNameAg);
        pClAt->m_blCmplx = true;
        pClAt->m_vlrCplxDb = std::valarray<TyCplx>(vecAg.data(), vecAg.size());
    }

private:
    ClTerm* declare(const std::string& crStrNameAg) {
        ClTmpVar::RegstStt(crStrNameAg);
        return ClTmpVar::FindStt(crStrNameAg, ClTmpVar::m_lstpClTmpVarStt.begin());
    }
};

struct RealCase {
    std::string text;
    std::vector<double> expected;
    size_t rows;    // 0: no matrix view expected
    size_t length;
    std::string residual;
};

TEST_F(BracketTerm, RealForms) {
    setReal("a", {1, 2});
    setReal("b", {3, 4});
    setReal("c", {5, 6, 7});
    setReal("M", {1, 2, 3, 4}, 2);
    setReal("P", {1, 2, 3, 4, 5, 6}, 2);
    setReal("Q", {6, 5, 4, 3, 2, 1}, 3);
    setReal("s", {2});
    const RealCase kCases[] = {
        {"(2+3)*2", {5}, 0, 0, "*2"},
        {"[[2,3]]", std::vector<double>(6, 0.0), 2, 3, ""},
        {"[[3]]", std::vector<double>(9, 0.0), 3, 3, ""},
        {"[[1+1,3]]", std::vector<double>(6, 0.0), 2, 3, ""},
        {"[[2.9,3.9]]", std::vector<double>(6, 0.0), 2, 3, ""},
        {"[[2, 3] ]", std::vector<double>(6, 0.0), 2, 3, ""},  // inner text trimmed first
        {"[[1]] + 1", {0}, 1, 1, "+ 1"},
        {"<1,2,3>", {1, 2, 3}, 0, 0, ""},
        {"<(1+2),3>", {3, 3}, 0, 0, ""},
        {"<1,2,3>[1]", {2}, 0, 0, ""},
        {"(c) [0]", {5}, 0, 0, ""},          // the residual is trimmed before the suffix test
        {"(c)[0][1]", {5}, 0, 0, "[1]"},     // one suffix only
        {"(c)[]", {5, 6, 7}, 0, 0, "[]"},    // two characters are no index
        {"[[2,3]][1,*]", {0, 0, 0}, 0, 0, ""},
        {"<a|b>", {11}, 0, 0, ""},
        {"< a | b >*2", {11}, 0, 0, "*2"},
        {"<a|M|b>", {61}, 0, 0, ""},          // a . (M b) = <1,2>.<11,25>
        {"<a|s|b>", {22}, 0, 0, ""},          // a scalar middle scales
        {"<P|Q>", {56}, 0, 0, ""},            // 2x3 and 3x2: six elements each, row by row
        {"<a|b|a|zz>", {1 * 3 * 1 + 2 * 4 * 2}, 0, 0, ""},  // zz after the third bar is never read
        {"<<a|b>, 3>", {11, 3}, 0, 0, ""},    // a bar inside a group is not a bar of the term
        {"<<a|b>|s>", {22}, 0, 0, ""},
        {"<(a)|(b)>", {11}, 0, 0, ""},
    };
    for (const RealCase& crCaseAt : kCases) {
        SCOPED_TRACE(crCaseAt.text);
        std::string_view svResidualAt = crCaseAt.text;
        ClTerm clTermAt("");
        detectBracketTerm(svResidualAt, clTermAt);
        EXPECT_EQ(svResidualAt, crCaseAt.residual);
        EXPECT_FALSE(clTermAt.m_blCmplx);
        EXPECT_EQ(realElements(clTermAt), crCaseAt.expected);
        if (crCaseAt.rows == 0) {
            EXPECT_EQ(clTermAt.m_pTcVqMtrxDb, nullptr);
        } else {
            ASSERT_NE(clTermAt.m_pTcVqMtrxDb, nullptr);
            EXPECT_EQ(clTermAt.m_pTcVqMtrxDb->m_sztColumn, crCaseAt.rows);
            EXPECT_EQ(clTermAt.m_pTcVqMtrxDb->m_sztRow, crCaseAt.length);
            EXPECT_EQ(&clTermAt.m_pTcVqMtrxDb->m_rVlrT, &clTermAt.m_vlrDb);
        }
    }
}

// The bra is conjugated, the ket is not.
TEST_F(BracketTerm, ComplexInnerProducts) {
    setComplex("a", {TyCplx(0, 1), TyCplx(1, 0)});
    setComplex("u", {TyCplx(0, 1), TyCplx(0, 0)});
    setReal("v", {1, 0});
    struct { const char* text; TyCplx expected; } kCases[] = {
        {"<a|a>", TyCplx(2, 0)},
        {"<u|v>", TyCplx(0, -1)},
        {"<v|u>", TyCplx(0, 1)},
    };
    for (const auto& crCaseAt : kCases) {
        SCOPED_TRACE(crCaseAt.text);
        std::string_view svResidualAt = crCaseAt.text;
        ClTerm clTermAt("");
        detectBracketTerm(svResidualAt, clTermAt);
        ASSERT_TRUE(clTermAt.m_blCmplx);
        ASSERT_EQ(clTermAt.m_vlrCplxDb.size(), 1u);
        EXPECT_EQ(clTermAt.m_vlrCplxDb[0], crCaseAt.expected);
        EXPECT_EQ(clTermAt.m_vlrDb.size(), 0u);
    }
}

// The sum runs in array order; a pairwise or reordered sum gives other bits here.
TEST(InnerProduct, SumsInArrayOrder) {
    ClTerm clTermAt("");
    calculateInnerProduct("<1e+16,1,-1e+16,1>|<1,1,1,1>", clTermAt);
    ASSERT_EQ(clTermAt.m_vlrDb.size(), 1u);
    double dbExpectedAt = 0.0;
    const double kBra[] = {1e16, 1, -1e16, 1};
    for (double dbAt : kBra) dbExpectedAt = dbExpectedAt + dbAt * 1.0;
    EXPECT_EQ(clTermAt.m_vlrDb[0], dbExpectedAt);
    EXPECT_EQ(clTermAt.m_vlrDb[0], 1.0);
}

// An angle term whose trimmed content is one angle group goes to the sequence reader with
// the same text, however the outer brackets are spaced.
TEST(DetectBracketTerm, DoubleAngleFormsReachTheSequenceReaderAlike) {
    auto runAt = [](const std::string& crStrTextAg) {
        return runInChild([&]() {
            std::string_view svResidualAt = crStrTextAg;
            ClTerm clTermAt("");
            detectBracketTerm(svResidualAt, clTermAt);
            for (double dbAt : clTermAt.m_vlrDb) std::cout << dbAt << " ";
            std::cout << "|" << svResidualAt << std::endl;
        });
    };
    const ChildOutcome clPlainAt = runAt("<<0,4,1>>");
    const ChildOutcome clSpacedAt = runAt("< <0,4,1> >");
    EXPECT_EQ(clPlainAt.strStdout, clSpacedAt.strStdout);
    EXPECT_EQ(clPlainAt.blSignaled, clSpacedAt.blSignaled);
}

struct CutCase {
    std::string rest;
    std::string part;
    std::string after;
};

TEST(CutAtBar, SplitsAtTheFirstBarOutsideGroups) {
    const CutCase kCases[] = {
        {" a | b ", "a", "b"},
        {"a|b|c", "a", "b|c"},
        {"<a|b>|c", "<a|b>", "c"},
        {"(x|y) [1|2] {3|4}|z", "(x|y) [1|2] {3|4}", "z"},
        {"a", "a", ""},
        {" \t ", "", ""},
        {"", "", ""},
        {"|b", "", "b"},
        {"(a|b", "(a|b", ""},        // an opener without partner: no bar
        {"a|(b", "a", "(b"},         // the bar comes before the unpaired opener
        {"\x83|a|b", "\x83|a", "b"},  // the second byte of a two-byte character is no bar
    };
    for (const CutCase& crCaseAt : kCases) {
        SCOPED_TRACE(crCaseAt.rest);
        std::string strRestAt = crCaseAt.rest;
        std::string strPartAt = "old";
        cutAtBar(strRestAt, strPartAt);
        EXPECT_EQ(strPartAt, crCaseAt.part);
        EXPECT_EQ(strRestAt, crCaseAt.after);
    }
}

struct FailCase {
    std::string text;
    std::string message;
};

TEST_F(BracketTerm, Failures) {
    setReal("a", {1, 2});
    setReal("c", {5, 6, 7});
    const std::string kNaN = "((1e+300*1e+300)-(1e+300*1e+300))";
    const FailCase kCases[] = {
        {"[[0,3]]", "[[0,3]] vector size must be plus"},
        {"[[3,0.5]]", "[[3,0.5]] vector size must be plus"},
        {"[[-1]]", "[[-1]] vector size must be plus"},
        {"[[" + kNaN + "]]", "[[" + kNaN + "]] vector size must be plus"},
        {"[[1,2,3]]", "[[1,2,3]] inner vector size is not 1 or 2."},
        {"[[0 +1i,2]]", "[[0 +1i,2]] must be real vector."},
        {"[[1e+300,1e+300]]", "[[1e+300,1e+300]] vector size is too large."},
        {"[[100000,100000]]", "[[100000,100000]] vector size is too large."},  // 1e10 elements
        {"[[3e+9,1]]", "[[3e+9,1]] vector size is too large."},
        {"[[2,3]*2]", "[2,3]*2 is not [[...]]."},
        // 0x5D after a lead byte is the second half of a character, not the closing "]".
        {"[[2]\x83\x5D]", "[2]\x83\x5D is not [[...]]."},
        {"[1,2]", "Abnormal Bracket [1,2]"},
        {"[ [2,3]]", "Abnormal Bracket [ [2,3]]"},
        {"{1}", "Abnormal Bracket{1}"},
        {"(1+2", "We find not paired bracket in (1+2"},
        {"<>", "Vector data string length is 0."},
        {"[[]]", "Vector data string length is 0."},
        {"<1,2>[10", "For '[', we can't detect ']' at .[10"},
        {"<a|c>", "<.|...> vector operation requests both sizes are same."},
    };
    for (const FailCase& crCaseAt : kCases) {
        SCOPED_TRACE(crCaseAt.text);
        EXPECT_QASSERT(
            {
                std::string_view svResidualAt = crCaseAt.text;
                ClTerm clTermAt("");
                detectBracketTerm(svResidualAt, clTermAt);
            },
            "vqMtrx", crCaseAt.message);
    }
}

}  // namespace
