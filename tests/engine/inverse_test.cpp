// tests/engine/inverse_test.cpp
// A term's inverse cache: built once from the decomposition and the determinant, reused, refused.
#define QO_SOURCE_NAME "vqMtrx"
#include "engine/vqMtrx.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>
#include <vector>

#include "support/childRun.h"
#include "support/termValues.h"

namespace {

typedef std::complex<double> Cplx;

// Compares the raw bytes, so the cache has to hold the very doubles or complexes that the
// decomposition produced, not just values that compare equal. The size test comes first, so memcmp
// never reads past the shorter array. Two empty arrays count as equal without taking the address
// of an element.
template <class T>
bool sameBits(const std::valarray<T>& a, const std::valarray<T>& b) {
    return a.size() == b.size() && (a.size() == 0 || std::memcmp(&a[0], &b[0], a.size() * sizeof(T)) == 0);
}

// A fresh cache of order 3 holds 9 zero elements, state 0 and a zero determinant. Its matrix view
// is 3 x 3 and points at the cache's own element array. Writes through the view therefore land in
// m_vlrT.
TEST(InverseCache, NewCacheOfOrderThree) {
    TcInvsMtrx<double> c(3);
    EXPECT_EQ(c.m_inState, 0);
    EXPECT_EQ(c.m_tDeterminant, 0.0);
    ASSERT_EQ(c.m_vlrT.size(), 9u);
    for (double x : c.m_vlrT) EXPECT_EQ(x, 0.0);
    EXPECT_EQ(c.m_pTcVqMtrx->m_sztColumn, 3u);
    EXPECT_EQ(c.m_pTcVqMtrx->m_sztRow, 3u);
    EXPECT_EQ(&c.m_pTcVqMtrx->m_rVlrT, &c.m_vlrT);
}

// The source lives on the heap and is deleted before any check. So the copy's values must live in
// the copy itself, and its view must point at the copy's own array rather than at the source's.
TEST(InverseCache, CopyIsIndependent) {
    TcInvsMtrx<Cplx>* pSource = new TcInvsMtrx<Cplx>(2);
    pSource->m_vlrT[1] = Cplx(1, 2);
    pSource->m_inState = 3;
    pSource->m_tDeterminant = Cplx(0, 5);
    TcInvsMtrx<Cplx> copy(*pSource);
    delete pSource;
    EXPECT_EQ(copy.m_vlrT[1], Cplx(1, 2));
    EXPECT_EQ(copy.m_inState, 3);
    EXPECT_EQ(copy.m_tDeterminant, Cplx(0, 5));
    EXPECT_EQ(&copy.m_pTcVqMtrx->m_rVlrT, &copy.m_vlrT);
    EXPECT_EQ(copy.m_pTcVqMtrx->m_sztRow, 2u);
}

// The cache holds exactly what the decomposition and the determinant give.
TEST(MakeInvs, StoresTheCroutInverseAndTheDeterminant) {
    // The expected values are built apart from the engine: a TcCrout is run on the same 3 x 3
    // elements and then inverted. The cache that makeInvs leaves must match it bit for bit and be
    // in state 3.
    ClTerm t("");
    const std::vector<double> v = {4, 7, 2, 6, 1, 3, 5, 8, 9};
    setRealMatrix(t, 3, 3, v);
    makeInvs(t);
    ASSERT_NE(t.m_pTcInvsMtrxDb, nullptr);
    const std::valarray<double> a(v.data(), v.size());
    TcCrout<double> crout(a);
    // State 2 after construction shows that the decomposition went through, so this matrix does
    // have an inverse to compare against.
    ASSERT_EQ(crout.m_inState, 2);
    crout.Invert();
    EXPECT_EQ(t.m_pTcInvsMtrxDb->m_inState, 3);
    EXPECT_TRUE(sameBits(t.m_pTcInvsMtrxDb->m_vlrT, crout.m_vlrT));
    const double det = tfDeterminant(a);
    // The determinant is also compared as raw bytes, because the cache must hold exactly what
    // tfDeterminant returns.
    EXPECT_EQ(std::memcmp(&t.m_pTcInvsMtrxDb->m_tDeterminant, &det, sizeof det), 0);
    EXPECT_EQ(t.m_vlrDb[0], 4.0);  // the term's own elements are untouched

    // The complex path goes through makeCplxInvs into m_pTcInvsMtrxCplxDb and is checked the same
    // way, except that its determinant is compared with ==.
    ClTerm c("");
    const std::vector<Cplx> w = {Cplx(1, 1), Cplx(2, 0), Cplx(0, -1), Cplx(3, 2)};
    setComplexMatrix(c, 2, 2, w);
    makeCplxInvs(c);
    const std::valarray<Cplx> b(w.data(), w.size());
    TcCrout<Cplx> croutC(b);
    croutC.Invert();
    EXPECT_EQ(c.m_pTcInvsMtrxCplxDb->m_inState, 3);
    EXPECT_TRUE(sameBits(c.m_pTcInvsMtrxCplxDb->m_vlrT, croutC.m_vlrT));
    EXPECT_EQ(c.m_pTcInvsMtrxCplxDb->m_tDeterminant, tfDeterminant(b));
}

// A present cache is trusted as it stands, even when it does not belong to the elements.
TEST(MakeInvs, PresentCacheIsReusedUnchanged) {
    // The planted cache claims state 3, with all elements 7 and determinant 11, which is not the
    // inverse of [[1,2],[3,4]]. makeInvs must keep both the pointer and the contents.
    ClTerm t("");
    setRealMatrix(t, 2, 2, {1, 2, 3, 4});
    t.m_pTcInvsMtrxDb = new TcInvsMtrx<double>(2);
    t.m_pTcInvsMtrxDb->m_inState = 3;
    // Assigning a scalar to a valarray sets every element, so all four entries become 7.
    t.m_pTcInvsMtrxDb->m_vlrT = 7.0;
    t.m_pTcInvsMtrxDb->m_tDeterminant = 11;
    TcInvsMtrx<double>* pCacheAt = t.m_pTcInvsMtrxDb;
    makeInvs(t);
    EXPECT_EQ(t.m_pTcInvsMtrxDb, pCacheAt);
    EXPECT_EQ(t.m_pTcInvsMtrxDb->m_vlrT[2], 7.0);
    EXPECT_EQ(t.m_pTcInvsMtrxDb->m_tDeterminant, 11.0);
}

// When values is empty, the lambda in Refusals fills rows x cols elements with ones. A cachedState
// of -1 plants no cache. message is the expected assertion text.
struct RefusalCase {
    const char* what;
    bool complex;
    size_t rows, cols;
    std::vector<double> values;  // empty: ones
    int cachedState;             // -1: no cache
    const char* message;
};

TEST(MakeInvs, Refusals) {
    const RefusalCase kCases[] = {
        {"equal rows", false, 2, 2, {1, 2, 1, 2}, -1, "vq can't invert Matrix."},
        {"complex equal rows", true, 2, 2, {1, 2, 1, 2}, -1, "vq can't invert Matrix."},
        {"zero row", false, 3, 3, {1, 2, 3, 0, 0, 0, 4, 5, 6}, -1, "vq can't invert Matrix."},
        {"2 x 3", false, 2, 3, {}, -1, "makeInvs(.) needs squared m_vlrDb size"},
        {"complex 2 x 3", true, 2, 3, {}, -1, "makeCplxInvs(.) needs squared m_vlrCplxDb size"},
        // 16 elements are a perfect square, but a 2 x 8 matrix has no inverse.
        {"2 x 8", false, 2, 8, {}, -1, "makeInvs(.) needs squared m_vlrDb size"},
        {"complex 2 x 8", true, 2, 8, {}, -1, "makeCplxInvs(.) needs squared m_vlrCplxDb size"},
        {"2 x 8 with a cache of order 8", false, 2, 8, {}, 3, "makeInvs(.) needs squared m_vlrDb size"},
        {"complex 2 x 8 with a cache", true, 2, 8, {}, 3, "makeCplxInvs(.) needs squared m_vlrCplxDb size"},
        {"cache in state 1", false, 2, 2, {1, 0, 0, 1}, 1, "vq can't invert Matrix."},
        {"cache in state 0", true, 2, 2, {1, 0, 0, 1}, 0, "vq can't invert Matrix."},
    };
    // Each case builds a fresh term inside the lambda that EXPECT_QASSERT runs, so no refused
    // attempt can leave state behind for the next one.
    for (const RefusalCase& c : kCases) {
        auto run = [&c] {
            ClTerm t("");
            std::vector<double> v = c.values;
            // An all-ones matrix has no inverse either, yet the shape cases expect the shape
            // message. So the shape check is reached before any decomposition.
            if (v.empty()) v.assign(c.rows * c.cols, 1.0);
            if (c.complex) {
                std::vector<Cplx> w(v.begin(), v.end());
                setComplexMatrix(t, c.rows, c.cols, w);
                if (c.cachedState >= 0) {
                    // The planted cache has order c.cols: for a 2 x 8 term that is 64 elements
                    // against the term's 16. Even so, the shape message still comes, so a present
                    // cache does not skip the shape check. On the identity matrix, a cache in
                    // state 0 or 1 is refused rather than rebuilt.
                    t.m_pTcInvsMtrxCplxDb = new TcInvsMtrx<Cplx>(c.cols);
                    t.m_pTcInvsMtrxCplxDb->m_inState = c.cachedState;
                }
                makeCplxInvs(t);
            } else {
                setRealMatrix(t, c.rows, c.cols, v);
                if (c.cachedState >= 0) {
                    t.m_pTcInvsMtrxDb = new TcInvsMtrx<double>(c.cols);
                    t.m_pTcInvsMtrxDb->m_inState = c.cachedState;
                }
                makeInvs(t);
            }
        };
        SCOPED_TRACE(c.what);
        EXPECT_QASSERT(run(), "vqMtrx", c.message);
    }
}

// A refused decomposition still leaves its determinant in the cache: [[0.001]] has a pivot
// the decomposition finds too small (0.001 x 0.001 weighted), but the determinant 0.001.
// The child reports the cache from its abort handler, after the refusal.
ClTerm* pRefusedTermStt = nullptr;
// Runs as the SIGABRT handler in the child and reaches the term through pRefusedTermStt. The line
// goes to descriptor 1 by ::write, so it does not sit in a stdio buffer. A failed write exits with
// 3. %.17g prints 0.001 as "0.001", since %g drops trailing zeros. Resetting the default action
// and raising again makes the child still end by SIGABRT, which the test checks through
// blSignaled.
void reportCache(int) {
    char buffer[128];
    const TcInvsMtrx<double>* p = pRefusedTermStt->m_pTcInvsMtrxDb;
    const int n = p == nullptr ? std::snprintf(buffer, sizeof buffer, "no cache\n")
                               : std::snprintf(buffer, sizeof buffer, "state %d det %.17g\n",
                                               p->m_inState, p->m_tDeterminant);
    if (n > 0 && ::write(1, buffer, static_cast<size_t>(n)) < 0) std::_Exit(3);
    std::signal(SIGABRT, SIG_DFL);
    std::raise(SIGABRT);
}

// Runs in a child because the refusal aborts the process. The output must show the assertion line
// and then "state 1 det 0.001". This means the cache was allocated, the decomposition stopped at
// state 1, and the determinant had already been stored.
TEST(MakeInvs, DeterminantIsStoredBeforeTheRefusal) {
    ChildOutcome out = runInChild([] {
        // The term lives on the heap behind a global so that the handler can still read it after
        // makeInvs aborts.
        pRefusedTermStt = new ClTerm("");
        setRealMatrix(*pRefusedTermStt, 1, 1, {0.001});
        std::signal(SIGABRT, reportCache);
        makeInvs(*pRefusedTermStt);
    });
    EXPECT_TRUE(out.blSignaled);
    EXPECT_TRUE(isQAssertLine(out.strStdout, "vqMtrx", "vq can't invert Matrix."));
    EXPECT_NE(out.strStdout.find("state 1 det 0.001\n"), std::string::npos) << out.strStdout;
}

}  // namespace
