// tests/e2e/matrixExponential_test.cpp
// The exponential's series against a plain loop, bit for bit; its stopping rule and comparisons.
#include "vantor/matrixExponential.h"

#include <cmath>
#include <complex>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <valarray>
#include <vector>

#include "support/childRun.h"

namespace {

typedef std::complex<double> TyCplx;

// The series written out with nothing of the view: products summed with t ascending from zero,
// the term divided by i, the sum kept until one term leaves it unchanged.
template <class T>
std::valarray<T> plainExponential(const std::valarray<T>& crVlrAg, size_t n, bool& rBlConverged) {
    std::valarray<T> vlrSum(T(0), n * n), vlrTerm(T(0), n * n);
    for (size_t d = 0; d < n; ++d) vlrSum[d * n + d] = vlrTerm[d * n + d] = T(1);
    for (int i = 1; i < 2000; ++i) {
        std::valarray<T> vlrNext(T(0), n * n);
        for (size_t r = 0; r < n; ++r) {
            for (size_t c = 0; c < n; ++c) {
                T s = T(0);
                for (size_t t = 0; t < n; ++t) s = s + vlrTerm[r * n + t] * crVlrAg[t * n + c];
                vlrNext[r * n + c] = s / T(static_cast<double>(i));
            }
        }
        vlrTerm = vlrNext;
        bool blSame = true;
        for (size_t k = 0; k < n * n; ++k) {
            const T tNew = vlrSum[k] + vlrTerm[k];
            if (!(tNew == vlrSum[k])) blSame = false;
            vlrSum[k] = tNew;
        }
        if (blSame) {
            rBlConverged = true;
            return vlrSum;
        }
    }
    rBlConverged = false;
    return vlrSum;
}

// Bit patterns, so that a NaN or a signed zero cannot hide a difference.
bool sameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }
bool sameBits(const TyCplx& a, const TyCplx& b) {
    return sameBits(a.real(), b.real()) && sameBits(a.imag(), b.imag());
}

template <class T>
T randomElement(std::mt19937_64& rGen, double dbScale);
template <>
double randomElement<double>(std::mt19937_64& rGen, double dbScale) {
    return std::uniform_real_distribution<double>(-dbScale, dbScale)(rGen);
}
template <>
TyCplx randomElement<TyCplx>(std::mt19937_64& rGen, double dbScale) {
    std::uniform_real_distribution<double> dist(-dbScale, dbScale);
    const double re = dist(rGen);
    return TyCplx(re, dist(rGen));
}

template <class T>
void expectBitIdenticalToPlainLoop() {
    std::mt19937_64 gen(20261215);
    const double kScales[] = {0.1, 1.0, 3.0};
    // Small orders and orders around the product kernel's tile and vector widths.
    const size_t kOrders[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 12, 15, 16, 17, 31, 33, 64, 65};
    for (size_t n : kOrders) {
        for (double dbScale : kScales) {
            std::valarray<T> vlrArg(n * n);
            for (auto& e : vlrArg) e = randomElement<T>(gen, dbScale / std::sqrt(double(n)));
            bool blConverged = false;
            const std::valarray<T> vlrWant = plainExponential(vlrArg, n, blConverged);
            ASSERT_TRUE(blConverged);

            std::valarray<T> vlrGot(vlrArg);
            TcVqMtrx<T> clView(vlrGot, n, n);
            matrixExponential(&clView);
            ASSERT_EQ(vlrGot.size(), n * n);
            for (size_t k = 0; k < n * n; ++k) {
                EXPECT_TRUE(sameBits(vlrGot[k], vlrWant[k]))
                    << "n=" << n << " scale=" << dbScale << " element " << k;
            }
        }
    }
}

TEST(MatrixExponential, RealSeriesIsBitIdenticalToPlainLoop) { expectBitIdenticalToPlainLoop<double>(); }

TEST(MatrixExponential, ComplexSeriesIsBitIdenticalToPlainLoop) { expectBitIdenticalToPlainLoop<TyCplx>(); }

TEST(MatrixExponential, ZeroMatrixGivesTheIdentity) {
    std::valarray<double> vlr(0.0, 9);
    TcVqMtrx<double> clView(vlr, 3, 3);
    matrixExponential(&clView);
    const double kIdentity[] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    for (size_t k = 0; k < 9; ++k) EXPECT_TRUE(sameBits(vlr[k], kIdentity[k])) << k;
}

// An overflowing series: a positive one settles on infinity (inf equals itself), an alternating
// one meets inf - inf = NaN and never settles.
TEST(MatrixExponential, OverflowEndsInInfinityOrNonConvergence) {
    std::valarray<double> vlrUp{800.0};
    TcVqMtrx<double> clUp(vlrUp, 1, 1);
    matrixExponential(&clUp);
    EXPECT_EQ(vlrUp[0], std::numeric_limits<double>::infinity());

    EXPECT_QASSERT(
        {
            std::valarray<double> vlrDown{-800.0};
            TcVqMtrx<double> clDown(vlrDown, 1, 1);
            matrixExponential(&clDown);
        },
        "vantor", "Don't converge!.");
    EXPECT_QASSERT(
        {
            std::valarray<TyCplx> vlrNan{TyCplx(0, std::nan(""))};
            TcVqMtrx<TyCplx> clNan(vlrNan, 1, 1);
            matrixExponential(&clNan);
        },
        "vantor", "Don't converge!.");
}

TEST(IsSameValues, ComparesExactlyOverTheFirstArraysLength) {
    const double kNan = std::nan("");
    const double kInf = std::numeric_limits<double>::infinity();
    struct Case {
        std::vector<double> left, right;
        bool same;
    };
    const Case kCases[] = {
        {{1, 2, 3}, {1, 2, 3}, true},
        {{1, 2, 3}, {1, 2, 3.0000000000000004}, false},
        {{0.0}, {-0.0}, true},
        {{kInf, -kInf}, {kInf, -kInf}, true},
        {{kInf}, {-kInf}, false},
        {{kNan}, {kNan}, false},
        {{1, 2}, {1, 2, 99}, true},  // only the first array's length counts
        {{1, 2, 3}, {1, 2}, false},  // a missing element is a difference, never a read past the end
        {{}, {}, true},
    };
    for (const Case& c : kCases) {
        const std::valarray<double> a(c.left.data(), c.left.size());
        const std::valarray<double> b(c.right.data(), c.right.size());
        EXPECT_EQ(isSameValues(a, b), c.same) << c.left.size() << " vs " << c.right.size();
    }
}

TEST(IsSameValues, ComplexNeedsBothPartsEqual) {
    const std::valarray<TyCplx> a{TyCplx(1, 2), TyCplx(3, -4)};
    EXPECT_TRUE(isSameValues(a, std::valarray<TyCplx>{TyCplx(1, 2), TyCplx(3, -4)}));
    EXPECT_FALSE(isSameValues(a, std::valarray<TyCplx>{TyCplx(1, 2), TyCplx(3, 4)}));
    EXPECT_FALSE(isSameValues(a, std::valarray<TyCplx>{TyCplx(1, 2), TyCplx(-3, -4)}));
    const std::valarray<TyCplx> n{TyCplx(1, std::nan(""))};
    EXPECT_FALSE(isSameValues(n, n));
}

}  // namespace

// The spread the series reports: the identity and every term count, a complex element by its
// larger part; the word appears once the rounding of the largest term, 2^-53 of it, exceeds
// 1e-8 of the largest result element.
TEST(SeriesSpread, LargestTermAndResultAndTheWordAboutThem) {
    std::valarray<double> vlrReal{-30.0};
    TcVqMtrx<double> clReal(vlrReal, 1, 1);
    StSeriesSpread stReal;
    matrixExponential(&clReal, &stReal);
    // 30^30/30! is the largest term; the sum is what the sum gave, sign and all.
    EXPECT_NEAR(stReal.m_dbLargestTerm / 7.7618e11, 1.0, 1e-4);
    EXPECT_EQ(stReal.m_dbLargestSum, std::fabs(vlrReal[0]));

    std::valarray<TyCplx> vlrCplx{TyCplx(0.0, 0.5), TyCplx(0.0, 0.0), TyCplx(0.0, 0.0), TyCplx(-2.0, 0.0)};
    TcVqMtrx<TyCplx> clCplx(vlrCplx, 2, 2);
    StSeriesSpread stCplx;
    matrixExponential(&clCplx, &stCplx);
    EXPECT_EQ(stCplx.m_dbLargestTerm, 2.0);  // M itself; the identity counts 1
    // exp(0.5i) = 0.8776 + 0.4794i against exp(-2) = 0.1353.
    EXPECT_EQ(stCplx.m_dbLargestSum, std::fabs(vlrCplx[0].real()));

    const double kInf = std::numeric_limits<double>::infinity();
    const std::string kOverflow = "vantor: the series overflowed; it is summed without scaling";
    const struct {
        double term, sum;
        std::string warning;
    } kCases[] = {
        {1.0, 1.0, ""},
        {8.9e7, 1.0, ""},  // 2^-53 * 8.9e7 is 0.99e-8
        {9.1e7, 1.0, "vantor: the series lost about 8 of 16 digits to cancellation; it is summed without scaling"},
        {7.8e11, 0.9, "vantor: the series lost about 12 of 16 digits to cancellation; it is summed without scaling"},
        {1e30, 1.0, "vantor: the series lost about 16 of 16 digits to cancellation; it is summed without scaling"},
        // A result of all zeros has no correct digit left.
        {2.0, 0.0, "vantor: the series lost about 16 of 16 digits to cancellation; it is summed without scaling"},
        {kInf, kInf, kOverflow},
        {1e300, kInf, kOverflow},
    };
    for (const auto& c : kCases) {
        StSeriesSpread st;
        st.m_dbLargestTerm = c.term;
        st.m_dbLargestSum = c.sum;
        EXPECT_EQ(cancellationWarning(st), c.warning) << c.term << " " << c.sum;
    }
}
