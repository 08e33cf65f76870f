// tests/linalg/kernels_test.cpp
// Block products of every instruction-set variant against plain loops, bit for bit, at tile and depth-block edges.
#include "linalg/kernels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "support/bits.h"
#include "support/kernelLevels.h"

namespace {

typedef std::complex<double> Cplx;
const double kInf = std::numeric_limits<double>::infinity();
const double kNaN = std::numeric_limits<double>::quiet_NaN();

enum class Mode { Start, Add, Subtract };

// The loops the kernels replace, one element at a time.
template <class T>
void plainBlock(Mode mode, std::vector<T>& c, size_t ldc, const std::vector<T>& a, size_t lda, const std::vector<T>& b,
                size_t ldb, size_t rows, size_t cols, size_t count) {
    for (size_t r = 0; r < rows; ++r) {
        for (size_t k = 0; k < cols; ++k) {
            T acc = mode == Mode::Start ? a[r * lda] * b[k] : c[r * ldc + k];
            for (size_t m = mode == Mode::Start ? 1 : 0; m < count; ++m) {
                if (mode == Mode::Subtract)
                    acc = acc - a[r * lda + m] * b[m * ldb + k];
                else
                    acc = acc + a[r * lda + m] * b[m * ldb + k];
            }
            c[r * ldc + k] = acc;
        }
    }
}

template <class T>
void kernelBlock(Mode mode, std::vector<T>& c, size_t ldc, const std::vector<T>& a, size_t lda, const std::vector<T>& b,
                 size_t ldb, size_t rows, size_t cols, size_t count) {
    if (mode == Mode::Subtract)
        qoLinalg::multiplySubtract(c.data(), ldc, a.data(), lda, b.data(), ldb, rows, cols, count);
    else
        qoLinalg::multiplyBlock(c.data(), ldc, a.data(), lda, b.data(), ldb, rows, cols, count, mode == Mode::Add);
}

// Dense values, then the same with signed zeros, then with infinities and NaN: an infinite
// complex factor makes both parts of a lane-wise product NaN where the library recovers it.
double draw(std::mt19937_64& rng, int kind) {
    const double x = static_cast<double>(rng() >> 11) * 0x1.0p-53 * 2.0 - 1.0;
    const unsigned r = static_cast<unsigned>(rng() % 32);
    if (kind == 1) return r < 8 ? -0.0 : (r < 12 ? 0.0 : x);
    if (kind == 2) return r == 0 ? kInf : (r == 1 ? -kInf : (r == 2 ? kNaN : (r == 3 ? -0.0 : x)));
    return x;
}
template <class T>
T drawElement(std::mt19937_64& rng, int kind);
template <>
double drawElement<double>(std::mt19937_64& rng, int kind) { return draw(rng, kind); }
template <>
Cplx drawElement<Cplx>(std::mt19937_64& rng, int kind) {
    const double re = draw(rng, kind);
    return Cplx(re, draw(rng, kind));
}

template <class T>
std::vector<T> randomArray(size_t count, int kind, std::mt19937_64& rng) {
    std::vector<T> v(count);
    for (T& e : v) e = drawElement<T>(rng, kind);
    return v;
}

struct Shape { size_t rows, cols, count; };
// Tiles are 8, 4, 3 and 2 rows by 6 to 24 columns; depth blocks are 128 deep. B is copied only
// for two tiles of rows or more, so blocks of one tile read it in place across depth blocks.
const Shape kShapes[] = {
    {1, 1, 1},    {8, 24, 1},   {4, 7, 3},     {5, 8, 2},     {9, 25, 128},  {8, 24, 129},
    {3, 24, 130}, {12, 23, 129}, {17, 49, 300}, {16, 72, 257}, {2, 4, 5},    {7, 13, 31},
    {6, 20, 200},
};

template <class T>
void compareBlocks(const std::string& label) {
    std::mt19937_64 rng(4711);
    for (const Shape& sh : kShapes) {
        for (int kind = 0; kind < 3; ++kind) {
            for (Mode mode : {Mode::Start, Mode::Add, Mode::Subtract}) {
                // Strides wider than the block, so that no kernel may take them as contiguous.
                const size_t lda = sh.count + 3, ldb = sh.cols + 5, ldc = sh.cols + 2;
                const std::vector<T> a = randomArray<T>(sh.rows * lda, kind, rng);
                const std::vector<T> b = randomArray<T>(sh.count * ldb, kind, rng);
                std::vector<T> want = randomArray<T>(sh.rows * ldc, kind, rng);
                std::vector<T> got = want;
                plainBlock(mode, want, ldc, a, lda, b, ldb, sh.rows, sh.cols, sh.count);
                kernelBlock(mode, got, ldc, a, lda, b, ldb, sh.rows, sh.cols, sh.count);
                ASSERT_TRUE(sameBitsEach(got, want))
                    << label << " rows=" << sh.rows << " cols=" << sh.cols << " count=" << sh.count
                    << " kind=" << kind << " mode=" << static_cast<int>(mode);
            }
        }
    }
}

}  // namespace

TEST(BlockKernels, EveryVariantMatchesThePlainLoops) {
    forEachKernelLevel({2, 1, 0}, [](int) {
        compareBlocks<double>("real");
        compareBlocks<Cplx>("complex");
    });
}

// Complex rows held split: w real parts, then w imaginary parts, in rows of stride ld.
std::vector<double> toSplit(const std::vector<Cplx>& v, size_t rows, size_t w, size_t ld) {
    std::vector<double> s(rows * ld, -7.0);
    for (size_t r = 0; r < rows; ++r)
        for (size_t k = 0; k < w; ++k) {
            s[r * ld + k] = v[r * w + k].real();
            s[r * ld + w + k] = v[r * w + k].imag();
        }
    return s;
}

TEST(BlockKernels, SplitComplexRowsMatchThePlainLoops) {
    std::mt19937_64 rng(815);
    forEachKernelLevel({2, 1, 0}, [&](int) {
        for (const Shape& sh : kShapes) {
            for (int kind = 0; kind < 3; ++kind) {
                for (Mode mode : {Mode::Start, Mode::Add}) {
                    const size_t w = sh.cols, ld = 2 * w + 3, lda = sh.count + 1;
                    const std::vector<Cplx> a = randomArray<Cplx>(sh.rows * lda, kind, rng);
                    const std::vector<Cplx> b = randomArray<Cplx>(sh.count * w, kind, rng);
                    std::vector<Cplx> want = randomArray<Cplx>(sh.rows * w, kind, rng);
                    std::vector<double> got = toSplit(want, sh.rows, w, ld);
                    const std::vector<double> bSplit = toSplit(b, sh.count, w, ld);
                    plainBlock(mode, want, w, a, lda, b, w, sh.rows, w, sh.count);
                    qoLinalg::multiplySplitCx(got.data(), ld, a.data(), lda, bSplit.data(), ld, w, sh.rows, w, sh.count,
                                              mode == Mode::Add);
                    for (size_t r = 0; r < sh.rows; ++r)
                        for (size_t k = 0; k < w; ++k) {
                            const Cplx g(got[r * ld + k], got[r * ld + w + k]);
                            ASSERT_TRUE(sameBits(g, want[r * w + k]))
                                << "rows=" << sh.rows << " cols=" << w << " count=" << sh.count
                                << " kind=" << kind << " at " << r << "," << k << ": " << g << ", plain loop "
                                << want[r * w + k];
                        }
                    for (size_t r = 0; r < sh.rows; ++r)  // the gap after each row is left alone
                        for (size_t k = 2 * w; k < ld; ++k) ASSERT_EQ(got[r * ld + k], -7.0);
                }
            }
        }
    });
}

TEST(BlockKernels, InfiniteComplexFactorsAreRecoveredAsTheLibraryDoes) {
    // (inf + 0i)(inf + inf i): lane-wise both parts are NaN, the library gives an infinity.
    // One such product in the middle of a long sum, in a block that the packed tiles take.
    const size_t rows = 8, cols = 24, count = 200;
    std::vector<Cplx> a(rows * count, Cplx(0.5, -0.25)), b(count * cols, Cplx(0.125, 1.0));
    a[3 * count + 150] = Cplx(kInf, 0);
    b[150 * cols + 5] = Cplx(kInf, kInf);
    forEachKernelLevel({2, 1, 0}, [&](int) {
        for (Mode mode : {Mode::Start, Mode::Add, Mode::Subtract}) {
            std::vector<Cplx> want(rows * cols, Cplx(1, -1)), got = want;
            plainBlock(mode, want, cols, a, count, b, cols, rows, cols, count);
            kernelBlock(mode, got, cols, a, count, b, cols, rows, cols, count);
            ASSERT_FALSE(std::isnan(want[3 * cols + 5].real()) && std::isnan(want[3 * cols + 5].imag()));
            ASSERT_TRUE(sameBitsEach(got, want)) << "mode " << static_cast<int>(mode);
        }
    });
}
