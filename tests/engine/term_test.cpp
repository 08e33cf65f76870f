// tests/engine/term_test.cpp
// The term value: assignment, clearing, zero matrices, conversion to complex and kind matching.
#define QO_SOURCE_NAME "vqMtrx"
#include "engine/vqMtrx.h"

#include <vector>

#include "support/childRun.h"
#include "support/termValues.h"

namespace {

typedef std::complex<double> Cplx;

// makeMatrix builds a matrix view even for a single element, and clear must drop the values, the
// view, the inverse cache and the slice size while leaving m_strVarName untouched.
TEST(TermMakeMatrix, OneByOneIsAMatrixAndClearKeepsTheName) {
    ClTerm t("m.val");
    t.makeMatrix(false, 1, 1);
    ASSERT_NE(t.m_pTcVqMtrxDb, nullptr);
    EXPECT_EQ(t.m_pTcVqMtrxDb->m_sztColumn, 1u);
    EXPECT_EQ(t.m_pTcVqMtrxDb->m_sztRow, 1u);
    EXPECT_EQ(t.m_vlrDb.size(), 1u);
    EXPECT_FALSE(t.m_blCmplx);

    // A slice size and an inverse cache are set by hand so that clear has something to release;
    // the checks below expect both reset to zero and null.
    t.m_inSize = 3;
    t.m_pTcInvsMtrxDb = new TcInvsMtrx<double>(1);
    t.clear();
    EXPECT_EQ(t.m_vlrDb.size(), 0u);
    EXPECT_EQ(t.m_pTcVqMtrxDb, nullptr);
    EXPECT_EQ(t.m_pTcInvsMtrxDb, nullptr);
    EXPECT_EQ(t.m_inSize, 0);
    EXPECT_FALSE(t.m_blCmplx);
    EXPECT_EQ(t.m_strVarName, "m.val");

    // The second argument lands in m_sztColumn and the third in m_sztRow, and the element count is
    // their product: 2 * 3 = 6 complex elements.
    t.makeMatrix(true, 2, 3);  // the kind flag stays the caller's
    EXPECT_FALSE(t.m_blCmplx);
    ASSERT_NE(t.m_pTcVqMtrxCplxDb, nullptr);
    EXPECT_EQ(t.m_vlrCplxDb.size(), 6u);
    EXPECT_EQ(t.m_pTcVqMtrxCplxDb->m_sztColumn, 2u);
    EXPECT_EQ(t.m_pTcVqMtrxCplxDb->m_sztRow, 3u);
}

// makeMatrix accepts only a term with no elements; a two-element real vector makes it fail with
// the internal-error assertion.
TEST(TermMakeMatrix, RefusesATermWithElements) {
    EXPECT_QASSERT(
        {
            ClTerm t("");
            setRealVector(t, {1, 2});
            t.makeMatrix(false, 1, 2);
        },
        "vqMtrx", "Internal Error at makeMatrix(.)");
}

// Assignment copies values, kind, view and the slice fields (start, size, stride) but keeps the
// target's own name and element list: "v.val" and its single element text survive.
TEST(TermAssignment, ComplexMatrixOverARealVectorKeepsTheTargetName) {
    ClTerm target("v.val");
    setRealVector(target, {1, 2, 3});
    target.m_lstStrElement.push_back("1");
    ClTerm source("other.val");
    setComplexMatrix(source, 2, 2, {Cplx(1, 1), Cplx(2, 0), Cplx(0, 3), Cplx(4, -1)});
    source.m_inStart = 1;
    source.m_inSize = 2;
    source.m_inStride = 2;
    // The target's three real values and any real view are dropped, because the source is complex.
    target = source;
    EXPECT_EQ(target.m_strVarName, "v.val");
    EXPECT_EQ(target.m_lstStrElement.size(), 1u);
    EXPECT_TRUE(target.m_blCmplx);
    EXPECT_EQ(target.m_vlrDb.size(), 0u);
    EXPECT_EQ(target.m_pTcVqMtrxDb, nullptr);
    ASSERT_NE(target.m_pTcVqMtrxCplxDb, nullptr);
    // The copied view is a new object bound to the target's own array; a view shared with the
    // source would read the source's storage once the source changed or died.
    EXPECT_NE(target.m_pTcVqMtrxCplxDb, source.m_pTcVqMtrxCplxDb);
    EXPECT_EQ(&target.m_pTcVqMtrxCplxDb->m_rVlrT, &target.m_vlrCplxDb);  // over its own array
    EXPECT_EQ(target.m_pTcVqMtrxCplxDb->m_sztColumn, 2u);
    EXPECT_EQ(target.m_pTcVqMtrxCplxDb->m_sztRow, 2u);
    EXPECT_EQ(target.m_vlrCplxDb[3], Cplx(4, -1));
    EXPECT_EQ(target.m_inStart, 1);
    EXPECT_EQ(target.m_inSize, 2);
    EXPECT_EQ(target.m_inStride, 2);
}

// The inverse cache is copied deeply: the target's copy outlives the source and does not see later
// writes to the source's cache.
TEST(TermAssignment, CopiedCacheSurvivesItsSource) {
    ClTerm target("");
    {
        ClTerm source("");
        setRealMatrix(source, 2, 2, {2, 0, 0, 4});
        // The cache is filled as for the matrix {2,0,0,4}: determinant 2 * 4 = 8, inverse diagonal
        // 1/2 = 0.5 and 1/4 = 0.25, in state 3.
        source.m_pTcInvsMtrxDb = new TcInvsMtrx<double>(2);
        source.m_pTcInvsMtrxDb->m_inState = 3;
        source.m_pTcInvsMtrxDb->m_tDeterminant = 8;
        source.m_pTcInvsMtrxDb->m_vlrT[0] = 0.5;
        source.m_pTcInvsMtrxDb->m_vlrT[3] = 0.25;
        target = source;
        ASSERT_NE(target.m_pTcInvsMtrxDb, nullptr);
        EXPECT_NE(target.m_pTcInvsMtrxDb, source.m_pTcInvsMtrxDb);
        source.m_pTcInvsMtrxDb->m_vlrT[0] = 99;  // the copy is independent
    }
    ASSERT_NE(target.m_pTcInvsMtrxDb, nullptr);
    EXPECT_EQ(target.m_pTcInvsMtrxDb->m_inState, 3);
    EXPECT_EQ(target.m_pTcInvsMtrxDb->m_tDeterminant, 8.0);
    EXPECT_EQ(target.m_pTcInvsMtrxDb->m_vlrT[0], 0.5);
    EXPECT_EQ(target.m_pTcInvsMtrxDb->m_vlrT[3], 0.25);
    // The copied cache's own matrix view must wrap the copy's m_vlrT, not the source's array.
    EXPECT_EQ(&target.m_pTcInvsMtrxDb->m_pTcVqMtrx->m_rVlrT, &target.m_pTcInvsMtrxDb->m_vlrT);
    // If the target were cleared before copying, both sides would be emptied here; the checks
    // confirm the cache and element 3 (4.0) remain.
    target = target;  // self-assignment keeps everything
    ASSERT_NE(target.m_pTcInvsMtrxDb, nullptr);
    EXPECT_EQ(target.m_vlrDb[3], 4.0);
}

// Only the cache of the source's kind travels: a complex source's real cache stays behind.
TEST(TermAssignment, OnlyTheCacheOfTheSourceKindIsCopied) {
    // After ConvertToComplex the source holds both its original real cache and a complex one.
    ClTerm source("");
    setRealMatrix(source, 1, 1, {2});
    source.m_pTcInvsMtrxDb = new TcInvsMtrx<double>(1);
    ConvertToComplex(source);
    ClTerm target("");
    setRealMatrix(target, 1, 1, {5});
    target.m_pTcInvsMtrxDb = new TcInvsMtrx<double>(1);
    // The target's own real cache is dropped too, so after assignment only the complex cache is
    // set.
    target = source;
    EXPECT_EQ(target.m_pTcInvsMtrxDb, nullptr);
    EXPECT_NE(target.m_pTcInvsMtrxCplxDb, nullptr);
}

// Conversion moves the real values into complex storage with zero imaginary parts and replaces the
// real view with a complex one of the same shape; a second call changes nothing.
TEST(TermConvertToComplex, MatrixBecomesComplexOnceAndOnlyOnce) {
    ClTerm t("");
    setRealMatrix(t, 2, 3, {1, -2, 3, -0.0, 5, 6});
    ConvertToComplex(t);
    EXPECT_TRUE(t.m_blCmplx);
    EXPECT_EQ(t.m_vlrDb.size(), 0u);
    EXPECT_EQ(t.m_pTcVqMtrxDb, nullptr);
    ASSERT_NE(t.m_pTcVqMtrxCplxDb, nullptr);
    EXPECT_EQ(&t.m_pTcVqMtrxCplxDb->m_rVlrT, &t.m_vlrCplxDb);
    EXPECT_EQ(t.m_pTcVqMtrxCplxDb->m_sztColumn, 2u);
    EXPECT_EQ(t.m_pTcVqMtrxCplxDb->m_sztRow, 3u);
    ASSERT_EQ(t.m_vlrCplxDb.size(), 6u);
    EXPECT_EQ(t.m_vlrCplxDb[1], Cplx(-2, 0));
    // -0.0 must keep its sign in the real part; == cannot tell -0.0 from 0.0, so signbit checks
    // it.
    EXPECT_TRUE(std::signbit(t.m_vlrCplxDb[3].real()));
    // The view pointer is kept to show that the second call neither rebuilds the view nor converts
    // again.
    TcVqMtrx<Cplx>* pViewAt = t.m_pTcVqMtrxCplxDb;
    ConvertToComplex(t);
    EXPECT_EQ(t.m_pTcVqMtrxCplxDb, pViewAt);
    EXPECT_EQ(t.m_vlrCplxDb[1], Cplx(-2, 0));
}

// A real cache in state 3 is carried into a complex cache: determinant 8 becomes (8,0), and every
// inverse entry, the off-diagonal zeros included, gains a zero imaginary part.
TEST(TermConvertToComplex, RealCacheInState3BecomesAComplexCache) {
    ClTerm t("");
    setRealMatrix(t, 2, 2, {4, 0, 0, 2});
    t.m_pTcInvsMtrxDb = new TcInvsMtrx<double>(2);
    t.m_pTcInvsMtrxDb->m_inState = 3;
    t.m_pTcInvsMtrxDb->m_tDeterminant = 8;
    t.m_pTcInvsMtrxDb->m_vlrT[0] = 0.25;
    t.m_pTcInvsMtrxDb->m_vlrT[3] = 0.5;
    ConvertToComplex(t);
    ASSERT_NE(t.m_pTcInvsMtrxCplxDb, nullptr);
    EXPECT_NE(t.m_pTcInvsMtrxDb, nullptr);  // the real cache stays
    EXPECT_EQ(t.m_pTcInvsMtrxCplxDb->m_inState, 3);
    EXPECT_EQ(t.m_pTcInvsMtrxCplxDb->m_tDeterminant, Cplx(8, 0));
    EXPECT_EQ(t.m_pTcInvsMtrxCplxDb->m_pTcVqMtrx->m_sztRow, 2u);
    EXPECT_EQ(t.m_pTcInvsMtrxCplxDb->m_vlrT[0], Cplx(0.25, 0));
    EXPECT_EQ(t.m_pTcInvsMtrxCplxDb->m_vlrT[1], Cplx(0, 0));
    EXPECT_EQ(t.m_pTcInvsMtrxCplxDb->m_vlrT[3], Cplx(0.5, 0));
}

// One row of the kind-matching table: the left term's name, count, layout and slice size, the
// length of the complex right vector, and whether MatchComplexKind accepts.
struct KindCase {
    const char* what;
    const char* leftName;
    size_t leftCount;
    bool leftMatrix;  // laid out as 1 x leftCount... see below
    size_t leftRows;
    int leftSliceSize;
    size_t rightCount;
    bool fits;
};
// A left matrix has leftRows rows of leftCount / leftRows elements.
const KindCase kKindCases[] = {
    {"unnamed left is never tested", "", 3, false, 0, 0, 5, true},
    {"named left of another size", "a.val", 3, false, 0, 0, 5, false},
    {"named left, right scalar", "a.val", 3, false, 0, 0, 1, true},
    {"named left scalar", "a.val", 1, false, 0, 0, 5, true},
    {"named left, equal counts", "a.val", 4, false, 0, 0, 4, true},
    {"named left, slice size fits", "a.val", 6, false, 0, 2, 2, true},
    {"named matrix, row length fits", "a.val", 6, true, 2, 0, 3, true},
    {"named matrix, row count does not count", "a.val", 6, true, 3, 0, 3, false},
    {"named empty left, right vector", "a.val", 0, false, 0, 0, 2, false},
};

// Going by the table, an unnamed left is never size-tested. A named left passes when the right is
// a scalar, the left is a scalar, the counts are equal, the slice size equals the right count, or
// a matrix's row length (6 / 2 = 3) equals it. Three rows of 2 refuse a right term of 3, and an
// empty named left refuses a right term of 2.
TEST(TermMatchComplexKind, SizeTestOfNamedLeftTerms) {
    for (const KindCase& c : kKindCases) {
        auto run = [&c] {
            ClTerm left(c.leftName);
            std::vector<double> values(c.leftCount, 1.0);
            if (c.leftMatrix) {
                // The division is safe only because leftRows is set, to 2 or 3, in the matrix
                // cases alone.
                setRealMatrix(left, c.leftRows, c.leftCount / c.leftRows, values);
            } else {
                setRealVector(left, values);
            }
            // The slice size is 0 in every case but one; the "slice size fits" case sets 2 to
            // match its two-element right term.
            left.m_inSize = c.leftSliceSize;
            ClTerm right("");
            setComplexVector(right, std::vector<Cplx>(c.rightCount, Cplx(0, 1)));
            MatchComplexKind(left, right);
            qAssert(left.m_blCmplx && left.m_vlrCplxDb.size() == c.leftCount, "not converted");
        };
        // Accepted cases run in a child process, so a failing qAssert shows up as a signal instead
        // of ending the test binary.
        if (c.fits) {
            ChildOutcome out = runInChild(run);
            EXPECT_FALSE(out.blSignaled) << c.what << ": " << out.strStdout;
        } else {
            EXPECT_QASSERT(run(), "vqMtrx", "Left and Righ term size are unmatching.");
        }
    }
}

// Whichever side is real gets converted: here the right term is promoted and 7 becomes (7,0); two
// real terms stay real even though their counts are 2 and 1.
TEST(TermMatchComplexKind, ConvertsTheRealSideEitherWay) {
    ClTerm left(""), right("");
    setComplexVector(left, {Cplx(1, 1), Cplx(2, 2)});
    setRealVector(right, {5, 6, 7});
    MatchComplexKind(left, right);
    EXPECT_TRUE(right.m_blCmplx);
    EXPECT_EQ(right.m_vlrCplxDb[2], Cplx(7, 0));

    ClTerm a(""), b("");
    setRealVector(a, {1, 2});
    setRealVector(b, {3});
    MatchComplexKind(a, b);
    EXPECT_FALSE(a.m_blCmplx);
    EXPECT_FALSE(b.m_blCmplx);
}

// A complex named left term is size-tested against a real right term just the same.
TEST(TermMatchComplexKind, ComplexNamedLeftIsTestedToo) {
    // This mirrors the table's "named left of another size" case, but with the left already
    // complex: "x.val" has 2 elements and the real right term has 3.
    auto run = [] {
        ClTerm left("x.val"), right("");
        setComplexVector(left, {Cplx(1, 1), Cplx(2, 2)});
        setRealVector(right, {5, 6, 7});
        MatchComplexKind(left, right);
    };
    EXPECT_QASSERT(run(), "vqMtrx", "Left and Righ term size are unmatching.");
}

}  // namespace
