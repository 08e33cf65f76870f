// tests/engine/matrixView_test.cpp
// The matrix view: shapes after each operation, its checks, and the fast product against the plain loop bit for bit.
#define QO_SOURCE_NAME "vqMtrx"
#include "engine/vqMtrx.h"

#include <cstring>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "support/childRun.h"

namespace {

typedef std::complex<double> Cplx;
// Shared by spoil and the special-value tests below.
const double kInf = std::numeric_limits<double>::infinity();
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// The product exactly as written down: s = 0; s = s + C[i,t]*B[t,j] for t ascending.
// The view may reorganise its loops; this one may not be reorganised.
template <class T>
std::valarray<T> plainProduct(const std::valarray<T>& c, const std::valarray<T>& b, size_t rows,
                              size_t inner, size_t cols) {
    // Every array is row-major: element (i,t) of C sits at c[i*inner+t], so for a 2x3 C element
    // (1,2) is c[5]. When inner is 0 the t loop never runs and each output is the +0 that s starts
    // from.
    std::valarray<T> out(T(0), rows * cols);
    for (size_t i = 0; i < rows; ++i) {
        for (size_t j = 0; j < cols; ++j) {
            T s = T(0);
            // Written as s = s + x, one term at a time in ascending t, so rounding, signed zeros
            // and NaN follow one fixed order. The views and kernels are compared against this
            // sequence bit for bit.
            for (size_t t = 0; t < inner; ++t) s = s + c[i * inner + t] * b[t * cols + j];
            out[i * cols + j] = s;
        }
    }
    return out;
}

// A new distribution is built on every call, so only the generator's state carries over and one
// seed fixes the whole sequence.
double draw(std::mt19937_64& g) { return std::uniform_real_distribution<double>(-2.0, 2.0)(g); }
void fill(std::valarray<double>& v, std::mt19937_64& g) { for (auto& x : v) x = draw(g); }
void fill(std::valarray<Cplx>& v, std::mt19937_64& g) { for (auto& x : v) x = Cplx(draw(g), draw(g)); }

// Sprinkles -0, infinities and NaN over a few positions (both parts for complex).
void spoil(std::valarray<double>& v, std::mt19937_64& g, size_t count) {
    const double kSpecial[] = {-0.0, kInf, -kInf, kNaN, 0.0};
    // Each round overwrites one random position. The same position can be hit twice, and +0 is in
    // the list, so fewer than count entries may end up special. An empty array is left unchanged.
    for (size_t k = 0; k < count && v.size() > 0; ++k) v[g() % v.size()] = kSpecial[g() % 5];
}
void spoil(std::valarray<Cplx>& v, std::mt19937_64& g, size_t count) {
    // The extra 1.0 lets one part stay finite and nonzero while the other is special, for example
    // (inf, 1).
    const double kSpecial[] = {-0.0, kInf, -kInf, kNaN, 0.0, 1.0};
    for (size_t k = 0; k < count && v.size() > 0; ++k)
        v[g() % v.size()] = Cplx(kSpecial[g() % 6], kSpecial[g() % 6]);
}

template <class T>
bool sameBits(const std::valarray<T>& a, const std::valarray<T>& b) {
    // Compares object bytes, so -0 and +0 differ, and two NaNs match only with the same sign and
    // payload. Empty arrays compare equal without taking &a[0].
    return a.size() == b.size() && (a.size() == 0 || std::memcmp(&a[0], &b[0], a.size() * sizeof(T)) == 0);
}

// The first element whose bits differ, for the failure message.
template <class T>
std::string firstDifference(const std::valarray<T>& a, const std::valarray<T>& b) {
    // Only the common length is scanned, so equal prefixes of arrays with different sizes fall
    // through to "sizes differ".
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
        if (std::memcmp(&a[i], &b[i], sizeof(T)) != 0) {
            std::ostringstream os;
            os << "element " << i << ": " << a[i] << " vs " << b[i];
            return os.str();
        }
    }
    return "sizes differ";
}

// The product is rows x inner times inner x cols. {4, 0, 3} gives empty sums.
struct Shape { size_t rows, inner, cols; };
// Shapes around the kernels' tile and panel widths, their remainders, and degenerate ones.
const Shape kShapes[] = {
    {1, 1, 1},   {2, 3, 4},   {3, 2, 1},    {1, 7, 9},    {5, 1, 5},    {8, 8, 8},   {9, 17, 25},
    {16, 33, 24}, {13, 24, 31}, {24, 5, 48},  {33, 64, 7},  {64, 64, 64}, {63, 61, 59}, {4, 0, 3},
    {1, 64, 3},  {64, 3, 1},  {40, 40, 49}, {9, 130, 44}, {11, 300, 13},
};

template <class T>
void checkAgainstPlain(unsigned seed, size_t spoilCount) {
    // One generator serves every shape in turn, so each shape's data depends on all earlier
    // shapes. Inserting a shape changes the data of every shape after it.
    std::mt19937_64 g(seed);
    for (const Shape& s : kShapes) {
        std::valarray<T> c(s.rows * s.inner), b(s.inner * s.cols);
        fill(c, g);
        fill(b, g);
        spoil(c, g, spoilCount);
        spoil(b, g, spoilCount);
        const std::valarray<T> expected = plainProduct(c, b, s.rows, s.inner, s.cols);
        // The product writes its result into the array under the left view, so c is copied and
        // stays available as input.
        std::valarray<T> left(c);
        TcVqMtrx<T> viewLeft(left, s.rows, s.inner);
        TcVqMtrx<T> viewRight(b, s.inner, s.cols);
        viewLeft *= viewRight;
        // After a product, m_sztColumn holds the left operand's row count and m_sztRow the right
        // operand's column count.
        EXPECT_EQ(viewLeft.m_sztColumn, s.rows);
        EXPECT_EQ(viewLeft.m_sztRow, s.cols);
        EXPECT_TRUE(sameBits(left, expected))
            << s.rows << "x" << s.inner << " * " << s.inner << "x" << s.cols << " seed " << seed << ", "
            << firstDifference(left, expected);
    }
}

TEST(MatrixViewProduct, RealEqualsPlainLoopBitForBit) {
    for (unsigned seed = 1; seed <= 3; ++seed) checkAgainstPlain<double>(seed, 0);
}

TEST(MatrixViewProduct, ComplexEqualsPlainLoopBitForBit) {
    for (unsigned seed = 1; seed <= 3; ++seed) checkAgainstPlain<Cplx>(seed, 0);
}

// Negative zeros, infinities and NaN: the complex case includes products that std::complex
// recovers from (both parts NaN), which a lane-wise kernel must not get wrong.
TEST(MatrixViewProduct, SpecialValuesEqualPlainLoopBitForBit) {
    for (unsigned seed = 10; seed <= 13; ++seed) {
        // Six spoil rounds per operand, in both element types, for each of four seeds.
        checkAgainstPlain<double>(seed, 6);
        checkAgainstPlain<Cplx>(seed, 6);
    }
}

// Every instruction-set variant, whichever one this machine picks for the view.
TEST(MatrixViewProduct, EveryKernelVariantEqualsPlainLoop) {
    using namespace vqMatrixKernel;
    // A kernel takes left, right, output, rows, inner, cols and a scratch vector. The one panel
    // vector is passed to every call across shapes and kernels, so leftovers from an earlier call
    // must not leak into a result.
    typedef void (*RealKernel)(const double*, const double*, double*, size_t, size_t, size_t,
                               std::vector<double>&);
    typedef void (*ComplexKernel)(const Cplx*, const Cplx*, Cplx*, size_t, size_t, size_t,
                                  std::vector<double>&);
    std::vector<RealKernel> realKernels = {realProductBase};
    std::vector<ComplexKernel> complexKernels = {complexProductBase};
    // The base variants always run. The AVX2 and AVX-512 ones are added only when the CPU reports
    // them, so on older machines only the base pair is checked.
    if (__builtin_cpu_supports("avx2")) {
        realKernels.push_back(realProductAvx2);
        complexKernels.push_back(complexProductAvx2);
    }
    if (__builtin_cpu_supports("avx512f")) {
        realKernels.push_back(realProductAvx512);
        complexKernels.push_back(complexProductAvx512);
    }
    std::mt19937_64 g(99);
    std::vector<double> panel;
    for (const Shape& s : kShapes) {
        if (s.inner == 0) continue;  // the view itself handles empty sums
        std::valarray<double> c(s.rows * s.inner), b(s.inner * s.cols);
        std::valarray<Cplx> cc(s.rows * s.inner), cb(s.inner * s.cols);
        fill(c, g);
        fill(b, g);
        fill(cc, g);
        fill(cb, g);
        // Only the real left operand and the complex right operand get special values. b and cc
        // stay finite.
        spoil(c, g, 2);
        spoil(cb, g, 2);
        const std::valarray<double> expected = plainProduct(c, b, s.rows, s.inner, s.cols);
        const std::valarray<Cplx> expectedC = plainProduct(cc, cb, s.rows, s.inner, s.cols);
        for (size_t k = 0; k < realKernels.size(); ++k) {
            // The output is prefilled with 7 so that a kernel which skips an element, or adds onto
            // the output instead of overwriting it, fails the comparison.
            std::valarray<double> out(7.0, s.rows * s.cols);
            realKernels[k](&c[0], &b[0], &out[0], s.rows, s.inner, s.cols, panel);
            // k is the position in the order the kernels were added: base first, then whichever
            // wide variants are present.
            EXPECT_TRUE(sameBits(out, expected)) << "real kernel " << k << " " << s.rows << "x"
                                                 << s.inner << "x" << s.cols << ", "
                                                 << firstDifference(out, expected);
        }
        for (size_t k = 0; k < complexKernels.size(); ++k) {
            std::valarray<Cplx> out(Cplx(7, 7), s.rows * s.cols);
            complexKernels[k](&cc[0], &cb[0], &out[0], s.rows, s.inner, s.cols, panel);
            EXPECT_TRUE(sameBits(out, expectedC)) << "complex kernel " << k << " " << s.rows << "x"
                                                  << s.inner << "x" << s.cols << ", "
                                                  << firstDifference(out, expectedC);
        }
    }
}

TEST(MatrixViewProduct, InfiniteComplexOperandsAreRecoveredLikeStdComplex) {
    std::valarray<Cplx> c = {Cplx(kInf, kInf), Cplx(1, 0)};
    // C is 1x2 and B is 2x9 of ones, so each output is (inf+inf i)(1+0i) + (1+0i)(1+0i).
    std::valarray<Cplx> b(Cplx(1, 0), 2 * 9);  // 9 columns: vector lanes and the scalar tail
    const std::valarray<Cplx> expected = plainProduct(c, b, 1, 2, 9);
    TcVqMtrx<Cplx> viewLeft(c, 1, 2);
    TcVqMtrx<Cplx> viewRight(b, 2, 9);
    viewLeft *= viewRight;
    // The result is in c, the array under the left view.
    EXPECT_TRUE(sameBits(c, expected));
    // A lane-wise formula gives the real part as inf*1 - inf*0 = inf - NaN = NaN. The expected
    // value comes from std::complex multiplication, which recovers an infinity.
    EXPECT_FALSE(std::isnan(c[0].real()));  // (inf+inf i)(1+0i) is infinite, not NaN
}

// An all -0 product: every sum starts from +0, so the result is +0, never -0.
TEST(MatrixViewProduct, SumsStartFromPositiveZero) {
    // Each term is (-0)(+0) = -0, and +0 + -0 = +0, so every sum stays +0. A kernel that seeded a
    // sum with its first product would leave -0.
    std::valarray<double> c(-0.0, 3 * 8), b(0.0, 8 * 10);
    TcVqMtrx<double> viewLeft(c, 3, 8);
    TcVqMtrx<double> viewRight(b, 8, 10);
    viewLeft *= viewRight;
    for (double x : c) EXPECT_FALSE(std::signbit(x));
}

TEST(MatrixViewProduct, ShapesAfterProduct) {
    // A 2x3 of ones times a 3x4 of ones: each output sums three 1*1 terms, giving 3. The left
    // array grows from 6 to 8 elements.
    std::valarray<double> a(1.0, 6), b(1.0, 12);
    TcVqMtrx<double> va(a, 2, 3), vb(b, 3, 4);
    va *= vb;
    EXPECT_EQ(va.m_sztColumn, 2u);
    EXPECT_EQ(va.m_sztRow, 4u);
    ASSERT_EQ(a.size(), 8u);
    for (double x : a) EXPECT_EQ(x, 3.0);

    std::valarray<Cplx> s = {Cplx(2, 1)}, t = {Cplx(0, 3)};
    TcVqMtrx<Cplx> vs(s, 1, 1), vt(t, 1, 1);
    vs *= vt;
    EXPECT_EQ(vs.m_sztColumn, 1u);
    EXPECT_EQ(vs.m_sztRow, 1u);
    // (2+i)(3i) = 6i + 3i² = -3 + 6i.
    EXPECT_EQ(s[0], Cplx(2, 1) * Cplx(0, 3));
}

// Squaring through a view of the same array must read the old elements, not the new ones.
TEST(MatrixViewProduct, ViewOfTheSameArrayReadsTheOldElements) {
    // [[1,2],[3,4]] squared is [[7,10],[15,22]]. If the product read the array while overwriting
    // it, 15 and 22 would be computed from 7 and 10.
    std::valarray<double> a = {1, 2, 3, 4};
    const std::valarray<double> expected = plainProduct(a, a, 2, 2, 2);
    TcVqMtrx<double> v(a, 2, 2);
    v *= v;
    EXPECT_TRUE(sameBits(a, expected));
}

// Products of several matrices in turn: each keeps its own result (the view reuses an
// internal buffer between calls).
TEST(MatrixViewProduct, SuccessiveProductsDoNotShareResults) {
    std::mt19937_64 g(5);
    // c is 4x9 while the others are 9x9, so the buffer size changes between calls. base is only
    // ever a right operand and is never modified.
    std::valarray<double> a(9 * 9), b(9 * 9), c(4 * 9), base(9 * 9);
    fill(a, g);
    fill(b, g);
    fill(c, g);
    fill(base, g);
    const std::valarray<double> ea = plainProduct(a, base, 9, 9, 9);
    // vb is multiplied twice, so its expected value is (b*base)*base.
    const std::valarray<double> eb = plainProduct(plainProduct(b, base, 9, 9, 9), base, 9, 9, 9);
    const std::valarray<double> ec = plainProduct(c, base, 4, 9, 9);
    TcVqMtrx<double> va(a, 9, 9), vb(b, 9, 9), vc(c, 4, 9), vbase(base, 9, 9);
    va *= vbase;
    vb *= vbase;
    vc *= vbase;
    vb *= vbase;
    EXPECT_TRUE(sameBits(a, ea));
    EXPECT_TRUE(sameBits(b, eb));
    EXPECT_TRUE(sameBits(c, ec));
}

TEST(MatrixViewVector, ProductLeavesViewFieldsAndSumsInOrder) {
    // [[1,2],[3,4]] times [1,1] gives [1+2, 3+4] = [3, 7]. The array shrinks to two elements while
    // the view still reports 2x2.
    std::valarray<double> a = {1, 2, 3, 4};
    const std::valarray<double> v = {1, 1};
    TcVqMtrx<double> view(a, 2, 2);
    view *= v;
    ASSERT_EQ(a.size(), 2u);
    EXPECT_EQ(a[0], 3.0);
    EXPECT_EQ(a[1], 7.0);
    EXPECT_EQ(view.m_sztColumn, 2u);
    EXPECT_EQ(view.m_sztRow, 2u);

    // Bits against the plain loop (a matrix times a one-column matrix).
    std::mt19937_64 g(7);
    std::valarray<Cplx> m(5 * 6), x(6);
    fill(m, g);
    fill(x, g);
    spoil(m, g, 3);
    // The vector is passed to the plain loop as a 6x1 matrix.
    const std::valarray<Cplx> expected = plainProduct(m, x, 5, 6, 1);
    TcVqMtrx<Cplx> vm(m, 5, 6);
    vm *= x;
    EXPECT_TRUE(sameBits(m, expected));
}

TEST(MatrixViewVector, Failures) {
    // A view with zero rows is refused before the vector is used.
    EXPECT_QASSERT(
        {
            std::valarray<double> a;
            TcVqMtrx<double> view(a, 0, 3);
            view *= std::valarray<double>(1.0, 3);
        },
        "vqMtrx", "m_inColumn <= 0 at matrix*vector operation.");
    // The vector has length 2, but the rows have 3 elements.
    EXPECT_QASSERT(
        {
            std::valarray<double> a(1.0, 6);
            TcVqMtrx<double> view(a, 2, 3);
            view *= std::valarray<double>(1.0, 2);
        },
        "vqMtrx", "m_inRow != vector size at matrix*vector.");
}

TEST(MatrixViewAddition, ComparesCountsOnlyAndAddsInArrayOrder) {
    std::valarray<double> a = {1, 2, 3, 4, 5, 6}, b = {10, 20, 30, 40, 50, 60};
    // 2x3 and 3x2 have the same count of 6, so the addition goes ahead and adds element i to
    // element i.
    TcVqMtrx<double> va(a, 2, 3), vb(b, 3, 2);
    va += vb;
    const double kExpected[] = {11, 22, 33, 44, 55, 66};
    for (size_t i = 0; i < 6; ++i) EXPECT_EQ(a[i], kExpected[i]);
}

TEST(MatrixViewChecks, PlainAssertionsEndTheProgram) {
    // Claims 2x3 over only 5 elements. This is run in a child, and the test expects the child to
    // end by a signal.
    ChildOutcome out = runInChild([] {
        std::valarray<double> a(1.0, 5);
        TcVqMtrx<double> view(a, 2, 3);
    });
    EXPECT_TRUE(out.blSignaled);
    // The inner sizes differ (3 against 2), which also ends the child by a signal.
    out = runInChild([] {
        std::valarray<double> a(1.0, 6), b(1.0, 6);
        TcVqMtrx<double> va(a, 2, 3), vb(b, 2, 3);
        va *= vb;
    });
    EXPECT_TRUE(out.blSignaled);
}

}  // namespace
