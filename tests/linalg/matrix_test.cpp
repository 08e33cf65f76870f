// tests/linalg/matrix_test.cpp
// LU decomposition, solve, inverse and determinant: edge cases, failures, and bit-exact agreement with plain loops.
#include "linalg/matrix.h"

#include <limits>
#include <random>
#include <string>
#include <vector>

#include "support/bits.h"
#include "support/childRun.h"
#include "support/kernelLevels.h"

namespace {

typedef std::complex<double> Cplx;
const double kInf = std::numeric_limits<double>::infinity();
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// ---- Plain transcription of the algorithms, every sum over its full length -----------------
// The header may reorganise its loops for speed; these loops may not be reorganised.
namespace plain {

// Returns its argument unless it compares below zero, so -0.0 stays -0.0 and NaN stays NaN, as
// absDouble is tested to do further down.
inline double mag(double x) { return x < 0 ? -x : x; }
// The modulus comes from the unscaled sum of squares, so parts near 1e200 overflow to infinity, as
// complexAbs is expected to.
inline double mag(const Cplx& z) { return std::sqrt(z.real() * z.real() + z.imag() * z.imag()); }

// Linear scan with a strict comparison, so the first of equal magnitudes wins: for {1, -3, 3} idx
// is 1. A NaN never compares greater. A NaN in position 0 becomes best and nothing beats it, which
// is how a NaN weight wins the pivot search.
template <class T>
double maxAbs(const std::vector<T>& v, size_t& idx) {
    double best = mag(v[0]);
    idx = 0;
    for (size_t i = 0; i < v.size(); ++i) {
        if (mag(v[i]) > best) {
            best = mag(v[i]);
            idx = i;
        }
    }
    return best;
}

// Mirror of TcCrout's members. t is the input with rows exchanged as pivots are chosen, and l and
// u are the factors, with l on a unit diagonal. rowMax holds each row's largest magnitude as a T
// and moves with its row, and order records which input row sits at each position. state is 1 when
// a weighted pivot was too small and 2 when the loop finished.
template <class T>
struct Crout {
    size_t n = 0;
    std::vector<T> t, u, l;
    int state = 0;
    std::vector<size_t> order;
    std::vector<T> rowMax;
};

template <class T>
Crout<T> decompose(const std::vector<T>& in) {
    Crout<T> c;
    c.t = in;
    // The side is the truncated square root of the element count; nothing here checks that the
    // count is a perfect square.
    const size_t n = static_cast<size_t>(std::sqrt(static_cast<double>(in.size())));
    c.n = n;
    c.order.resize(n);
    for (size_t i = 0; i < n; ++i) c.order[i] = i;
    c.u.assign(n * n, T(0));
    c.l.assign(n * n, T(0));
    c.rowMax.resize(n);
    // Row maxima are taken from the untouched input before any elimination. For a complex row the
    // magnitude is stored with a zero imaginary part, e.g. Cplx(2, 0) for the row {2i}.
    for (size_t i = 0; i < n; ++i) {
        std::vector<T> row(in.begin() + i * n, in.begin() + i * n + n);
        size_t idx;
        c.rowMax[i] = T(maxAbs(row, idx));
    }
    std::vector<T> v(n, T(0)), w(n), uu(n, T(0));
    // Crout order for each column s: residuals of column s of L, the pivot choice and row
    // exchange, then row s of U.
    for (size_t s = 0; s < n; ++s) {
        // Rows above the diagonal get a zero residual but still take part in the pivot search, so
        // a row above s is chosen when its weight is NaN.
        for (size_t j = 0; j < s; ++j) v[j] = T(0);
        for (size_t j = s; j < n; ++j) {
            // Each sum starts from its first product rather than from zero, so a lone -0.0 product
            // keeps its sign. It runs over all n terms, including products with entries of L and U
            // that are still zero.
            T sum = c.l[j * n] * c.u[s];
            for (size_t m = 1; m < n; ++m) sum = sum + c.l[j * n + m] * c.u[m * n + s];
            v[j] = c.t[j * n + s] - sum;
        }
        // The residual is multiplied by the row maximum. For {1, 1, 2, 100} the weights are 1*1
        // and 2*100 = 200, so row 1 becomes the pivot. A row whose maximum is infinite gets 0*inf
        // = NaN once it sits above s.
        for (size_t j = 0; j < n; ++j) w[j] = v[j] * c.rowMax[j];
        size_t p;
        const double m = maxAbs(w, p);
        // Stopping leaves state 1 with the factors partly filled and the exchanges made so far in
        // place; nothing is undone.
        if (m <= getTinyPivot()) {
            c.state = 1;
            return c;
        }
        // Dividing by the unweighted residual puts 1 at row p of column s of L, and the exchange
        // below moves it to the diagonal. An infinite pivot gives inf/inf = NaN there instead.
        const T piv = v[p];
        for (size_t j = 0; j < n; ++j) v[j] = v[j] / piv;
        for (size_t j = 0; j < n; ++j) c.l[j * n + s] = v[j];
        // t, l, rowMax and order are exchanged as whole rows; u is left as it is.
        if (p != s) {
            for (size_t k = 0; k < n; ++k) {
                std::swap(c.t[p * n + k], c.t[s * n + k]);
                std::swap(c.l[p * n + k], c.l[s * n + k]);
            }
            std::swap(c.rowMax[p], c.rowMax[s]);
            std::swap(c.order[p], c.order[s]);
        }
        for (size_t j = 0; j < s; ++j) uu[j] = T(0);
        // Row s of U is built from the exchanged t and l, so it belongs to the pivot row. In the
        // {1, 1, 2, 100} example row 0 of U is {2, 100}, and at s = 1 the entry is 1 - 0.5*100 =
        // -49.
        for (size_t j = s; j < n; ++j) {
            T sum = c.l[s * n] * c.u[j];
            for (size_t m = 1; m < n; ++m) sum = sum + c.l[s * n + m] * c.u[m * n + j];
            uu[j] = c.t[s * n + j] - sum;
        }
        for (size_t j = 0; j < n; ++j) c.u[s * n + j] = uu[j];
    }
    // An empty input skips the loop and ends here in state 2 with n = 0.
    c.state = 2;
    return c;
}

// Builds the inverse one column at a time by solving L U x = e, where e is the unit vector
// rearranged by order.
template <class T>
std::vector<T> invert(const Crout<T>& c) {
    const size_t n = c.n;
    std::vector<T> inv(n * n, T(0));
    for (size_t col = 0; col < n; ++col) {
        std::vector<T> x(n, T(0));
        // x[i] is 1 where the input row now at position i is row col: column col of the identity
        // with the decomposition's exchanges applied.
        for (size_t i = 0; i < n; ++i) x[i] = c.order[i] == col ? T(1) : T(0);
        // Forward substitution on the unit diagonal of L needs no division, and x[0] is already
        // final.
        for (size_t i = 1; i < n; ++i) {
            T sum = c.l[i * n] * x[0];
            for (size_t m = 1; m < i; ++m) sum = sum + c.l[i * n + m] * x[m];
            x[i] = x[i] - sum;
        }
        x[n - 1] = x[n - 1] / c.u[(n - 1) * n + n - 1];
        // i-- > 0 runs i from n - 2 down to 0 without wrapping the unsigned counter.
        for (size_t i = n - 1; i-- > 0;) {
            T sum = c.u[i * n + i + 1] * x[i + 1];
            for (size_t m = i + 2; m < n; ++m) sum = sum + c.u[i * n + m] * x[m];
            x[i] = x[i] - sum;
            x[i] = x[i] / c.u[i * n + i];
        }
        for (size_t i = 0; i < n; ++i) inv[i * n + col] = x[i];
    }
    return inv;
}

// Gaussian elimination on a copy, separate from the Crout code. A pivot is searched only when the
// diagonal's magnitude is at or below getTinyPivot(), and a lower row is taken only if it is
// strictly larger. With none larger, a zero diagonal returns +0 and a tiny nonzero one is kept.
// Each exchange flips the sign.
template <class T>
T determinant(const std::vector<T>& in) {
    const size_t n = static_cast<size_t>(std::sqrt(static_cast<double>(in.size())));
    std::vector<T> a = in;
    int sign = 1;
    for (size_t i = 0; i < n; ++i) {
        if (mag(a[i * n + i]) <= getTinyPivot()) {
            double best = mag(a[i * n + i]);
            size_t r = i;
            for (size_t j = i + 1; j < n; ++j) {
                if (mag(a[j * n + i]) > best) {
                    best = mag(a[j * n + i]);
                    r = j;
                }
            }
            // For {0, 1, 0, 1} the diagonal and the entry below are both 0, so the result is T(0);
            // a -0.0 diagonal also counts as zero here.
            if (r == i && best == 0) return T(0);
            if (r != i) {
                for (size_t k = 0; k < n; ++k) std::swap(a[i * n + k], a[r * n + k]);
                // For {0, 1, 1, 0} the rows exchange, sign becomes -1 and the diagonals 1 and 1
                // give -1.
                sign = -sign;
            }
        }
        for (size_t j = i + 1; j < n; ++j) {
            // For {1e-4, 1, 1, 1} no search happens, f = 1e4 and the last diagonal becomes 1 -
            // 1e4.
            const T f = a[j * n + i] / a[i * n + i];
            for (size_t k = 0; k < n; ++k) a[j * n + k] = a[j * n + k] - f * a[i * n + k];
        }
    }
    // The product runs left to right from a[0] and the sign comes last, so 1e200, 1e200, 1e-200
    // overflows to inf first, and a complex result has both parts multiplied by the sign.
    T d = a[0];
    for (size_t i = 1; i < n; ++i) d = d * a[i * n + i];
    return d * static_cast<double>(sign);
}

}  // namespace plain

// Runs TcCrout and the plain mirror on the same input and demands equal state and size and equal
// bits in each listed member. Invert is compared only when the decomposition finished, and must
// then leave state 3 with the plain inverse in m_vlrT. The determinant comes from the original
// input, so stopped decompositions are checked too.
template <class T>
void expectSameDecomposition(const std::vector<T>& in, const std::string& label) {
    SCOPED_TRACE(label);
    const plain::Crout<T> want = plain::decompose(in);
    TcCrout<T> got(std::valarray<T>(in.data(), in.size()));
    ASSERT_EQ(got.m_inState, want.state);
    ASSERT_EQ(got.m_sztRow, want.n);
    ASSERT_TRUE(sameBitsEach(got.m_vlrT, want.t)) << "m_vlrT";
    ASSERT_TRUE(sameBitsEach(got.m_vlrU, want.u)) << "m_vlrU";
    ASSERT_TRUE(sameBitsEach(got.m_vlrL, want.l)) << "m_vlrL";
    ASSERT_TRUE(sameBitsEach(got.m_vlrRowMax, want.rowMax)) << "m_vlrRowMax";
    for (size_t i = 0; i < want.n; ++i) ASSERT_EQ(got.m_vlrSztOrder[i], want.order[i]) << "order " << i;
    if (want.state == 2) {
        got.Invert();
        ASSERT_EQ(got.m_inState, 3);
        ASSERT_TRUE(sameBitsEach(got.m_vlrT, plain::invert(want))) << "inverse";
    }
    const T det = tfDeterminant(std::valarray<T>(in.data(), in.size()));
    const T detWant = plain::determinant(in);
    ASSERT_TRUE(sameBits(det, detWant)) << "determinant " << det << ", plain loops give " << detWant;
}

// Seeded inputs: dense random, and the same sprinkled with exact zeros, negative zeros and
// non-finite values, which are where shortened sums could part from the full-length ones.
enum class Kind { Dense, Zeros, NegZeros, Sparse, NonFinite, Integers };

double draw(std::mt19937_64& rng, Kind kind) {
    // The top 53 bits of one draw, scaled by 2^-53, give [0, 1), so x lies in [-1, 1).
    const double x = static_cast<double>(rng() >> 11) * 0x1.0p-53 * 2.0 - 1.0;
    // A second draw picks the case from 16 equally likely values of r.
    const unsigned r = static_cast<unsigned>(rng() % 16);
    switch (kind) {
        case Kind::Dense: return x;
        // 5 in 16 entries become +0.
        case Kind::Zeros: return r < 5 ? 0.0 : x;
        // 4 in 16 become -0.0 and 2 in 16 become +0.
        case Kind::NegZeros: return r < 4 ? -0.0 : (r < 6 ? 0.0 : x);
        // 12 in 16 are zeros, with odd r giving -0.0.
        case Kind::Sparse: return r < 12 ? (r % 2 ? -0.0 : 0.0) : x;
        // inf, -inf, NaN and -0.0 each appear with chance 1 in 16.
        case Kind::NonFinite: return r == 0 ? kInf : (r == 1 ? -kInf : (r == 2 ? kNaN : (r == 3 ? -0.0 : x)));
        // Ignores x and r and makes a third draw, giving -2 to 2; such matrices reach zero pivots
        // and exact cancellation.
        case Kind::Integers: return static_cast<double>(static_cast<int>(rng() % 5) - 2);
    }
    return x;
}

template <class T>
T drawElement(std::mt19937_64& rng, Kind kind);
template <>
double drawElement<double>(std::mt19937_64& rng, Kind kind) { return draw(rng, kind); }
template <>
Cplx drawElement<Cplx>(std::mt19937_64& rng, Kind kind) {
    // The real part goes into its own variable first because the order of evaluating function
    // arguments is unspecified, and the draws must come in a fixed order for a seed to reproduce.
    const double re = draw(rng, kind);
    return Cplx(re, draw(rng, kind));
}

template <class T>
std::vector<T> randomMatrix(size_t n, Kind kind, uint64_t seed) {
    std::mt19937_64 rng(seed);
    std::vector<T> m(n * n);
    for (T& e : m) e = drawElement<T>(rng, kind);
    return m;
}

template <class T>
void compareOnSeededMatrices() {
    const size_t kSizes[] = {1, 2, 3, 4, 5, 7, 8, 13, 16, 31, 33, 64};
    const Kind kKinds[] = {Kind::Dense, Kind::Zeros, Kind::NegZeros, Kind::Sparse, Kind::NonFinite, Kind::Integers};
    uint64_t seed = 20261215;
    for (size_t n : kSizes) {
        for (Kind kind : kKinds) {
            for (int rep = 0; rep < 3; ++rep) {
                ++seed;
                expectSameDecomposition(randomMatrix<T>(n, kind, seed),
                                        "n=" + std::to_string(n) + " kind=" + std::to_string(static_cast<int>(kind)) +
                                            " seed=" + std::to_string(seed));
                // An ASSERT inside expectSameDecomposition only returns from that helper, so this
                // check stops the sweep at the first mismatch.
                if (::testing::Test::HasFatalFailure()) return;
            }
        }
    }
}

// Restores the process-wide tolerance that a test raises.
struct TinyPivotGuard {
    // Captures the tolerance at construction; the destructor restores it even when an assertion
    // leaves the test early.
    double saved = tinyPivot;
    ~TinyPivotGuard() { tinyPivot = saved; }
};

// Naming T lets braced literals such as {0, 1} become a valarray of Cplx.
template <class T>
std::valarray<T> va(std::initializer_list<T> l) {
    return std::valarray<T>(l);
}

}  // namespace

// ---- Agreement with the plain loops, bit for bit ---------------------------------------------
TEST(CroutBits, RealMatchesPlainLoops) { compareOnSeededMatrices<double>(); }
TEST(CroutBits, ComplexMatchesPlainLoops) { compareOnSeededMatrices<Cplx>(); }
TEST(CroutBits, NarrowerKernelsMatchPlainLoops) {
    // The tests above ran the widest code this processor has; the narrower forms must agree too.
    forEachKernelLevel({0, 1}, [](int) {
        // Both seeded sweeps run again inside forEachKernelLevel with levels 0 and 1.
        compareOnSeededMatrices<double>();
        compareOnSeededMatrices<Cplx>();
    });
}

TEST(CroutBits, LargerMatricesMatchPlainLoops) {
    // Beyond one block of right-hand sides and one tile of columns; at 200 the earlier columns'
    // products of the panel at 160 span two depth blocks of the packed kernels.
    uint64_t seed = 99;
    for (size_t n : {97u, 150u, 200u}) {
        for (Kind kind : {Kind::Dense, Kind::NegZeros, Kind::NonFinite}) {
            // The seed advances before the n = 200 skip, so each case's seed does not depend on
            // which cases are skipped.
            ++seed;
            if (n == 200 && kind != Kind::Dense) continue;
            expectSameDecomposition(randomMatrix<double>(n, kind, seed), "real n=" + std::to_string(n));
            expectSameDecomposition(randomMatrix<Cplx>(n, kind, seed), "complex n=" + std::to_string(n));
        }
    }
    // Mostly zeros and small integers: zero diagonals make the panelled determinant exchange rows
    // from later panels, and exact zeros after elimination end it on a zero column.
    for (Kind kind : {Kind::Sparse, Kind::Integers}) {
        ++seed;
        expectSameDecomposition(randomMatrix<double>(97, kind, seed), "real n=97 kind=" + std::to_string(int(kind)));
        expectSameDecomposition(randomMatrix<Cplx>(97, kind, seed), "complex n=97 kind=" + std::to_string(int(kind)));
    }
}

TEST(CroutBits, PanelledDeterminantEdgesMatchPlainLoops) {
    // A zero column in the second panel, reached after exchanges; two equal rows, whose
    // elimination leaves an exact zero column; a tiny diagonal in every panel that no
    // candidate below beats.
    const size_t n = 90;
    std::vector<double> zeroColumn = randomMatrix<double>(n, Kind::Dense, 31);
    // Column 40 becomes zeros, with -0.0 in every third row.
    for (size_t j = 0; j < n; ++j) zeroColumn[j * n + 40] = j % 3 == 0 ? -0.0 : 0.0;
    expectSameDecomposition(zeroColumn, "zero column 40");
    std::vector<double> equalRows = randomMatrix<double>(n, Kind::Integers, 32);
    // Row 70 becomes a copy of row 5.
    std::copy(equalRows.begin() + 5 * n, equalRows.begin() + 6 * n, equalRows.begin() + 70 * n);
    expectSameDecomposition(equalRows, "rows 5 and 70 equal");
    std::vector<Cplx> tinyDiagonal(n * n, Cplx(0, 0));
    for (size_t i = 0; i < n; ++i) {
        // Tiny diagonals sit at i = 3, 35 and 67, magnitude about 1.4e-7, with small couplings on
        // each side.
        tinyDiagonal[i * n + i] = i % 32 == 3 ? Cplx(1e-7, -1e-7) : Cplx(1, 0.5);
        if (i + 1 < n) tinyDiagonal[i * n + i + 1] = Cplx(0.25, 0);
        if (i > 0) tinyDiagonal[i * n + i - 1] = Cplx(0, 1e-8);
    }
    expectSameDecomposition(tinyDiagonal, "complex tiny diagonals");
}

TEST(CroutBits, StructuredMatricesMatchPlainLoops) {
    // Identity and permutation-like inputs make most inner products exact zeros of either sign.
    for (size_t n : {1u, 2u, 6u, 40u}) {
        // negId and perm are -0.0 off their nonzero entries, so products with them are signed
        // zeros.
        std::vector<double> id(n * n, 0.0), negId(n * n, -0.0), perm(n * n, -0.0);
        for (size_t i = 0; i < n; ++i) {
            id[i * n + i] = 1.0;
            negId[i * n + i] = -1.0;
            perm[i * n + (n - 1 - i)] = 2.0;
        }
        expectSameDecomposition(id, "identity " + std::to_string(n));
        expectSameDecomposition(negId, "negated identity with -0 " + std::to_string(n));
        expectSameDecomposition(perm, "anti-diagonal with -0 " + std::to_string(n));
        std::vector<Cplx> cid(n * n, Cplx(-0.0, 0.0));
        for (size_t i = 0; i < n; ++i) cid[i * n + i] = Cplx(0.0, -1.0);
        expectSameDecomposition(cid, "complex -i identity " + std::to_string(n));
    }
    // An infinite pivot makes the unit diagonal of L a NaN, which poisons the products after it.
    expectSameDecomposition(std::vector<double>{kInf, 1, 2, 1, 3, 4, 2, 5, 1}, "infinite pivot");
    expectSameDecomposition(std::vector<Cplx>{Cplx(kInf, 1), 1, 2, 1, 3, Cplx(0, 4), 2, 5, 1}, "complex infinite pivot");
    // A NaN first weighted residual wins the pivot search: nothing beats it.
    expectSameDecomposition(std::vector<double>{kNaN, 1, 2, 3}, "NaN first");
    // Row 0 holds an infinity, so from column 1 on its weight 0*inf is NaN and row 0 is the
    // pivot row of every column: rows above the diagonal are exchanged again, in every panel.
    for (size_t n : {5u, 40u, 70u}) {
        std::vector<double> m = randomMatrix<double>(n, Kind::Dense, 3 + n);
        // Index 3 is row 0, column 3 for each of the three sizes.
        m[3] = kInf;
        expectSameDecomposition(m, "pivot row above the diagonal, n=" + std::to_string(n));
        std::vector<Cplx> z = randomMatrix<Cplx>(n, Kind::Dense, 5 + n);
        // The same in the imaginary part: row 0 gets an infinite magnitude.
        z[3] = Cplx(1, kInf);
        expectSameDecomposition(z, "complex pivot row above the diagonal, n=" + std::to_string(n));
    }
}

TEST(CroutBits, ReferenceLoopsAreAnInverse) {
    // The plain loops are the yardstick; make sure they are an inverse at all.
    const size_t n = 20;
    const std::vector<double> a = randomMatrix<double>(n, Kind::Dense, 7);
    // Checks TcCrout, which the tests above hold bit-equal to the plain loops, so plain::invert is
    // checked with it. Each entry of A times the inverse must lie within 1e-9 of the identity.
    TcCrout<double> c(std::valarray<double>(a.data(), a.size()));
    ASSERT_EQ(c.m_inState, 2);
    c.Invert();
    for (size_t i = 0; i < n; ++i) {
        for (size_t j = 0; j < n; ++j) {
            double s = 0;
            for (size_t k = 0; k < n; ++k) s += a[i * n + k] * c.m_vlrT[k * n + j];
            EXPECT_NEAR(s, i == j ? 1.0 : 0.0, 1e-9) << i << "," << j;
        }
    }
}

// ---- Decomposition ----------------------------------------------------------------------------
TEST(Crout, PivotIsWeightedByTheRowMaximum) {
    // Weights are 1*1 and 2*100 = 200, so row 1 pivots and order becomes {1, 0}. L's column is
    // {0.5, 1} before the exchange, and U's last entry is 1 - 0.5*100 = -49.
    TcCrout<double> c(va<double>({1, 1, 2, 100}));
    ASSERT_EQ(c.m_inState, 2);
    EXPECT_EQ(c.m_vlrSztOrder[0], 1u);
    EXPECT_EQ(c.m_vlrSztOrder[1], 0u);
    EXPECT_EQ(c.m_vlrRowMax[0], 100.0);  // exchanged together with the rows
    EXPECT_EQ(c.m_vlrRowMax[1], 1.0);
    const double kT[] = {2, 100, 1, 1}, kL[] = {1, 0, 0.5, 1}, kU[] = {2, 100, 0, -49};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(c.m_vlrT[i], kT[i]) << i;
        EXPECT_EQ(c.m_vlrL[i], kL[i]) << i;
        EXPECT_EQ(c.m_vlrU[i], kU[i]) << i;
    }
}

TEST(Crout, EqualWeightedMagnitudesTakeTheLowerRow) {
    // Residuals 1 and -1 with equal row maxima: same magnitude, the first row stays.
    TcCrout<double> c(va<double>({1, 2, -1, 2}));
    ASSERT_EQ(c.m_inState, 2);
    EXPECT_EQ(c.m_vlrSztOrder[0], 0u);
    EXPECT_EQ(c.m_vlrL[2], -1.0);
}

TEST(Crout, StopsOnTooSmallWeightedPivots) {
    struct Case { const char* name; std::vector<double> m; };
    // In the rank-one case row 1 pivots with weight 8, and the next residual is 2 - 0.5*4 = 0.
    const Case kCases[] = {
        {"0.001 weighted by itself is 1e-06", {0.001}},
        {"row of zeros in the middle", {1, 2, 3, 0, 0, 0, 4, 5, 7}},
        {"row of zeros first", {0, 0, 0, 1}},
        {"rank one", {1, 2, 2, 4}},
    };
    for (const Case& k : kCases) {
        TcCrout<double> c(std::valarray<double>(k.m.data(), k.m.size()));
        EXPECT_EQ(c.m_inState, 1) << k.name;
    }
    // Rows exchanged before the stop stay exchanged.
    TcCrout<double> c(va<double>({0, 0, 0, 1, 0, 0, 0, 1, 0}));
    EXPECT_EQ(c.m_inState, 1);
    EXPECT_EQ(c.m_vlrSztOrder[0], 1u);
    EXPECT_EQ(c.m_vlrT[0], 1.0);
}

TEST(Crout, OneByOne) {
    TcCrout<double> c(va<double>({4}));
    ASSERT_EQ(c.m_inState, 2);
    EXPECT_EQ(c.m_vlrL[0], 1.0);
    EXPECT_EQ(c.m_vlrU[0], 4.0);
    c.Invert();
    EXPECT_EQ(c.m_vlrT[0], 0.25);
    EXPECT_EQ(c.m_inState, 3);
    // rowMax is Cplx(2, 0), and the inverse is 1/(2i).
    TcCrout<Cplx> z(va<Cplx>({Cplx(0, 2)}));
    ASSERT_EQ(z.m_inState, 2);
    EXPECT_EQ(z.m_vlrRowMax[0], Cplx(2, 0));
    z.Invert();
    EXPECT_EQ(z.m_vlrT[0], Cplx(1, 0) / Cplx(0, 2));
}

TEST(Crout, EmptyInputDecomposesAndInvertsToEmpty) {
    // Braces avoid the declaration a parenthesised temporary would make of this line.
    TcCrout<double> c{std::valarray<double>()};
    EXPECT_EQ(c.m_inState, 2);
    EXPECT_EQ(c.m_sztRow, 0u);
    c.Invert();
    EXPECT_EQ(c.m_inState, 3);
    EXPECT_EQ(c.m_vlrT.size(), 0u);
}

TEST(Crout, RaisingTheTolerancePushesDecompositionsIntoState1) {
    TinyPivotGuard guard;
    const std::valarray<double> m = va<double>({0.5, 0, 0, 0.5});
    // Weighted pivots are 0.5*0.5 = 0.25 and the determinant is 0.5*0.5 = 0.25.
    EXPECT_EQ(TcCrout<double>(m).m_inState, 2);
    const double detBefore = tfDeterminant(m);
    tinyPivot = 0.3;  // weighted 0.25 is now too small, the plain diagonal 0.5 is not
    // The determinant compares only the unweighted diagonal 0.5 with the tolerance, so it needs no
    // search and keeps its value.
    EXPECT_EQ(TcCrout<double>(m).m_inState, 1);
    EXPECT_EQ(tfDeterminant(m), detBefore);
    EXPECT_EQ(detBefore, 0.25);
}

TEST(Crout, NonSquareInputFailsThePlainAssertion) {
    // Three elements are not a square; the assertion aborts the process, so it runs in a child
    // whose signal and stderr are checked.
    ChildOutcome o = runInChild([] { TcCrout<double> c(va<double>({1, 2, 3})); });
    EXPECT_TRUE(o.blSignaled);
    EXPECT_NE(o.strStderr.find("m_vlrT.size() == m_sztRow * m_sztRow"), std::string::npos) << o.strStderr;
}

// ---- Inverse and solve ------------------------------------------------------------------------
TEST(Crout, InvertRefusesOutsideState2) {
    // Messages are matched exactly as TcCrout writes them.
    const char* kSmall = "TcCrout has too small pivot value.We can't calculate matrix inverse.";
    auto inState1 = [] { TcCrout<double>(va<double>({0.001})).Invert(); };
    auto inState0 = [] {
        TcCrout<double> c(va<double>({2}));
        // State 0 is forced directly on a finished decomposition.
        c.m_inState = 0;
        c.Invert();
    };
    auto inState3 = [] {
        TcCrout<Cplx> c(va<Cplx>({Cplx(2, 1)}));
        c.Invert();
        // The second Invert finds state 3, which has its own message.
        c.Invert();
    };
    EXPECT_QASSERT(inState1(), "matrix", kSmall);
    EXPECT_QASSERT(inState0(), "matrix", kSmall);
    EXPECT_QASSERT(inState3(), "matrix", "TcCrout has too small determinant.We can't calculate negative power:**-.");
}

TEST(Crout, MulCroutChecksItsShape) {
    auto noColumns = [] {
        TcCrout<double> c(va<double>({1, 2, 3, 4}));
        std::valarray<double> x(2);
        c.MulCrout(x, 0);
    };
    auto threeRows = [] {
        TcCrout<double> c(va<double>({1, 2, 3, 4}));
        std::valarray<double> x(6);
        // 6 elements in 2 columns make 3 rows, not the decomposition's 2.
        c.MulCrout(x, 2);
    };
    EXPECT_QASSERT(noColumns(), "matrix", "MulCrout(.) needs sztRowAg >=1.");
    EXPECT_QASSERT(threeRows(), "matrix", "MulCrout(.) needs same m_sztRow and rVlrAg column.");
}

TEST(Crout, MulCroutCountsRowsByIntegerDivision) {
    // 7 elements in rows of 2 make 3 rows; the seventh element is not part of any column.
    const std::vector<double> a = {4, 1, 0, 1, 5, 2, 0, 2, 6};
    TcCrout<double> c(std::valarray<double>(a.data(), a.size()));
    ASSERT_EQ(c.m_inState, 2);
    // 7/2 = 3 rows of two columns; the 77 lies outside them and must survive.
    std::valarray<double> x = va<double>({1, 2, 3, 4, 5, 6, 77});
    c.MulCrout(x, 2);
    EXPECT_EQ(x[6], 77.0);
    // Each column is solved on its own: A * column = right-hand side (no exchanges happened).
    for (size_t col = 0; col < 2; ++col) {
        for (size_t i = 0; i < 3; ++i) {
            double s = 0;
            for (size_t k = 0; k < 3; ++k) s += a[i * 3 + k] * x[k * 2 + col];
            // x holds the solutions row-major, 3 by 2, and the right-hand sides were 1 to 6, so
            // entry (i, col) was i*2 + col + 1.
            EXPECT_NEAR(s, static_cast<double>(i * 2 + col + 1), 1e-12) << i << "," << col;
        }
    }
}

TEST(Crout, MulCroutSolvesEachColumnAsTheSubstitutionsDo) {
    // Several right-hand sides at once, and wider than one block of them, must give each column
    // the bits of tfForwardSubst and tfBackSubst applied to that column alone.
    for (size_t n : {1u, 7u, 40u}) {
        for (size_t cols : {1u, 3u, 70u}) {
            const std::vector<Cplx> a = randomMatrix<Cplx>(n, Kind::Dense, n * 100 + cols);
            TcCrout<Cplx> c(std::valarray<Cplx>(a.data(), a.size()));
            ASSERT_EQ(c.m_inState, 2);
            std::mt19937_64 rng(cols);
            std::valarray<Cplx> x(n * cols);
            for (Cplx& e : x) e = drawElement<Cplx>(rng, Kind::NegZeros);
            std::valarray<Cplx> want = x;
            c.MulCrout(x, cols);
            for (size_t col = 0; col < cols; ++col) {
                // A slice starting at col with stride cols picks one column of the row-major
                // block.
                std::valarray<Cplx> column = want[std::slice(col, n, cols)];
                tfForwardSubst(c.m_vlrL, column);
                tfBackSubst(c.m_vlrU, column);
                for (size_t i = 0; i < n; ++i)
                    ASSERT_TRUE(sameBits(x[i * cols + col], column[i])) << "n=" << n << " cols=" << cols << " at " << i << "," << col;
            }
        }
    }
}

// ---- Determinant ------------------------------------------------------------------------------
TEST(Determinant, Cases) {
    struct Case { const char* name; std::vector<double> m; double det; };
    // Each value is traced through tfDeterminant. For "candidate must beat the diagonal", 1e-6
    // below equals the diagonal, so no exchange and f = 1.
    const Case kCases[] = {
        {"above the tolerance, no search", {0.001}, 0.001},
        {"zero diagonal exchanges and flips the sign", {0, 1, 1, 0}, -1},
        {"zero column", {0, 1, 0, 1}, 0},
        {"exact zero after elimination", {1, 2, 2, 4}, 0},
        {"tiny diagonal with nothing larger below", {1e-06, 0, 0, 1}, 1e-06},
        {"small diagonal above the tolerance is used", {1e-04, 1, 1, 1}, 1e-04 * (1 - 1e4)},
        {"empty matrix is the empty product", {}, 1},
        {"candidate must beat the diagonal", {1e-06, 5, 1e-06, 7}, 1e-06 * (7 - 1e-06 / 1e-06 * 5)},
    };
    for (const Case& k : kCases) {
        const double got = tfDeterminant(std::valarray<double>(k.m.data(), k.m.size()));
        EXPECT_TRUE(sameBits(got, k.det)) << k.name << ": " << got << " != " << k.det;
    }
    // 1e-4 * (1 - 1e4) is about -0.9999.
    EXPECT_NEAR(tfDeterminant(va<double>({1e-04, 1, 1, 1})), -0.9999, 1e-15);
}

TEST(Determinant, ComplexCases) {
    EXPECT_EQ(tfDeterminant(va<Cplx>({0, 1, 1, 0})), Cplx(-1, 0));
    // The entry below has magnitude 0, which does not beat the zero diagonal, so the result is +0
    // in both parts.
    const Cplx zero = tfDeterminant(va<Cplx>({0, Cplx(1, 1), Cplx(0, -0.0), 2}));
    EXPECT_TRUE(sameBits(zero, Cplx(0, 0)));
    // The sign multiplies both parts, after the product.
    const Cplx d = tfDeterminant(va<Cplx>({0, Cplx(0, 1), Cplx(2, 3), 1}));
    EXPECT_TRUE(sameBits(d, (Cplx(2, 3) * Cplx(0, 1)) * -1.0)) << d;
}

TEST(Determinant, ProductIsFormedLeftToRightBeforeTheSign) {
    // Diagonal entries whose product overflows only when multiplied in the other order.
    const double big = 1e200, small = 1e-200;
    const double det = tfDeterminant(va<double>({big, 0, 0, 0, big, 0, 0, 0, small}));
    EXPECT_EQ(det, (big * big) * small);
    EXPECT_EQ(det, kInf);
}

TEST(Determinant, RefusesNonSquareInput) {
    // 2 and 5 are not perfect squares.
    EXPECT_QASSERT(tfDeterminant(va<double>({1, 2})), "matrix", "tfDeterminant(.) needs squared crVlrAg size");
    EXPECT_QASSERT(tfDeterminant(va<Cplx>({1, 2, 3, 4, 5})), "matrix", "tfDeterminant(.) needs squared crVlrAg size");
}

TEST(Determinant, DoesNotChangeItsArgument) {
    const std::valarray<double> m = va<double>({0, 1, 1, 0});
    // The argument is const; the zero diagonal would swap rows in a working copy.
    tfDeterminant(m);
    EXPECT_EQ(m[0], 0.0);
    EXPECT_EQ(m[1], 1.0);
}

// ---- Vector helpers and absolute values -------------------------------------------------------
TEST(VectorHelpers, MaximaTakeTheFirstOfEqualMagnitudes) {
    std::valarray<double> v = va<double>({1, -3, 3, 2});
    size_t idx = 99;
    // |-3| at index 1 comes before the equal |3| at index 2.
    EXPECT_EQ(tfMaxAbs(v, idx), 3.0);
    EXPECT_EQ(idx, 1u);
    // The slice starts at element 2, so its 3 is reported at position 0.
    EXPECT_EQ(tfMaxAbsSlice(v[std::slice(2, 2, 1)], idx), 3.0);
    EXPECT_EQ(idx, 0u);  // position within the slice
    std::valarray<Cplx> z = va<Cplx>({Cplx(3, 4), Cplx(0, 5), Cplx(-5, 0)});
    // |3 + 4i| is 5 and comes first among three magnitudes of 5.
    EXPECT_EQ(tfMaxAbs(z, idx), 5.0);
    EXPECT_EQ(idx, 0u);
}

TEST(VectorHelpers, MaximumOfNothingFailsThePlainAssertion) {
    // There is no position to report for an empty array.
    ChildOutcome o = runInChild([] {
        size_t idx;
        tfMaxAbs(std::valarray<double>(), idx);
    });
    EXPECT_TRUE(o.blSignaled);
    EXPECT_NE(o.strStderr.find("crVlrAg.size() > 0"), std::string::npos) << o.strStderr;
}

TEST(VectorHelpers, InnerProductStartsFromTheFirstProduct) {
    // 0 + (-0) would be +0: the sum starts with the first product itself.
    EXPECT_TRUE(std::signbit(tfInnerProduct(va<double>({-0.0}), va<double>({1.0}))));
    EXPECT_EQ(tfInnerProduct(std::valarray<double>(), std::valarray<double>()), 0.0);
    // Left to right: inf, then -inf added, gives NaN whatever follows.
    EXPECT_TRUE(std::isnan(tfInnerProduct(va<double>({1e308, -1e308, 1.0}), va<double>({10.0, 10.0, 1.0}))));
    // Complex elements are not conjugated.
    EXPECT_EQ(tfInnerProduct(va<Cplx>({Cplx(0, 1)}), va<Cplx>({Cplx(0, 1)})), Cplx(-1, 0));
}

TEST(VectorHelpers, SwapSliceExchangesRows) {
    std::valarray<double> m = va<double>({1, 2, 3, 4, 5, 6});
    // The first and second halves of the row-major data exchange.
    tfSwapSlice(m[std::slice(0, 3, 1)], m[std::slice(3, 3, 1)]);
    const double kWant[] = {4, 5, 6, 1, 2, 3};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(m[i], kWant[i]);
}

TEST(VectorHelpers, SubstitutionsOfAnEmptySystemDoNothing) {
    std::valarray<double> m, x;
    tfForwardSubst(m, x);
    tfBackSubst(m, x);
    EXPECT_EQ(x.size(), 0u);
}

TEST(VectorHelpers, BackSubstRefusesAZeroDiagonal) {
    auto helper = [] {
        // The first diagonal entry of u is 0.
        std::valarray<double> u = va<double>({0, 1, 0, 1}), x = va<double>({1, 1});
        tfBackSubst(u, x);
    };
    // MulCrout on a decomposition that stopped has the same check.
    auto solve = [] {
        // Row 1 is twice row 0, so elimination leaves a zero weighted pivot.
        TcCrout<double> c(va<double>({1, 2, 3, 2, 4, 6, 3, 6, 10}));  // stops at column 1
        std::valarray<double> x = va<double>({1, 1, 1});
        c.MulCrout(x, 1);
    };
    for (const std::function<void()>& fn : {std::function<void()>(helper), std::function<void()>(solve)}) {
        // Each function runs in its own child, since the assertion aborts.
        ChildOutcome o = runInChild(fn);
        EXPECT_TRUE(o.blSignaled);
        EXPECT_NE(o.strStderr.find("crVlrMtrxAg[ i + i*sztAt ] != T(0)"), std::string::npos) << o.strStderr;
    }
}

TEST(AbsoluteValues, KeepNegativeZeroAndNaNAndDoNotScale) {
    EXPECT_TRUE(std::signbit(absDouble(-0.0)));
    EXPECT_TRUE(std::isnan(absDouble(kNaN)));
    EXPECT_EQ(absDouble(-2.5), 2.5);
    EXPECT_EQ(complexAbs(Cplx(3, -4)), 5.0);
    EXPECT_EQ(complexAbs(Cplx(1e200, 1e200)), kInf);  // a scaled modulus would give 1.4e200
}
