// tests/engine/fft_test.cpp
// The Fourier transform against a literal transcription of the recursive step, bit for bit.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "support/childRun.h"
#include "support/fftReference.h"
#include "engine/vqMtrx.h"

namespace {

typedef std::valarray<TyCplx> TyVlr;

void referenceConvert(const TyVlr& data, TyVlr& res, double angle) {
    dbFftAngle = angle;
    size_t N = 1;
    while (N < data.size()) N *= 2;
    TyVlr x(TyCplx(0, 0), N);
    for (size_t i = 0; i < data.size(); ++i) x[i] = data[i];
    res.resize(N);
    referenceStep(x, res, 0, 1);
    for (size_t i = 0; i < N; ++i) res[i] = res[i] / TyCplx(std::pow(N, 0.5), 0);
}

const double kPi = 3.14159265358979323846;
const double kInf = std::numeric_limits<double>::infinity();
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// Random parts in [-1, 1], with zeros of both signs mixed in.
TyVlr randomData(size_t n, unsigned seed) {
    std::mt19937_64 gen(seed);
    std::uniform_real_distribution<double> dist(-1.0, 1.0);
    TyVlr v(n);
    for (size_t i = 0; i < n; ++i) {
        double re = dist(gen), im = dist(gen);
        const unsigned pick = static_cast<unsigned>(gen() % 16);
        if (pick == 0) re = 0.0;
        if (pick == 1) re = -0.0;
        if (pick == 2) im = -0.0;
        if (pick == 3) im = 0.0;
        v[i] = TyCplx(re, im);
    }
    return v;
}

::testing::AssertionResult sameBits(const TyVlr& a, const TyVlr& b) {
    if (a.size() != b.size())
        return ::testing::AssertionFailure() << "sizes " << a.size() << " and " << b.size();
    for (size_t i = 0; i < a.size(); ++i) {
        if (std::memcmp(&a[i], &b[i], sizeof(TyCplx)) != 0)
            return ::testing::AssertionFailure()
                   << "element " << i << " of " << a.size() << ": " << a[i] << " and " << b[i];
    }
    return ::testing::AssertionSuccess();
}

// The reference is formed once per direction; each instruction set's code is compared with it
// (the machine may lack some of them, which then run the next narrower code).
// Beyond 4096 elements the reverse direction, which changes only the twiddles, is left out to
// keep the test quick in the sanitizer build.
void expectLikeReference(const TyVlr& data, const char* what) {
    for (const double angle : {kPi, -kPi}) {
        if (angle < 0 && data.size() > 4096) continue;
        TyVlr expected;
        referenceConvert(data, expected, angle);
        for (int level = 0; level <= 2; ++level) {
            limitFftKernels(level);
            TyVlr viaCopy(data.size());
            if (angle > 0) transformFFT(data, viaCopy); else reverseFFT(data, viaCopy);
            EXPECT_TRUE(sameBits(viaCopy, expected))
                << what << ", length " << data.size() << ", angle " << angle << ", level " << level;
            // In place, as "!fft" calls it.
            TyVlr inPlace(data);
            if (angle > 0) transformFFT(inPlace, inPlace); else reverseFFT(inPlace, inPlace);
            EXPECT_TRUE(sameBits(inPlace, expected)) << what << " in place, length " << data.size();
        }
    }
}

std::vector<size_t> testedLengths() {
    std::vector<size_t> lengths;
    for (size_t n = 0; n <= 300; ++n) lengths.push_back(n);
    for (size_t n = 512; n <= (size_t(1) << 16); n *= 2) lengths.push_back(n);
    for (size_t n : {1000, 4097, 20000}) lengths.push_back(n);
    return lengths;
}

}  // namespace

TEST(ConvertByFFT, FiniteDataAsTheRecursionGivesIt) {
    for (size_t n : testedLengths()) expectLikeReference(randomData(n, 7 + static_cast<unsigned>(n)), "random");
}

// Zeros of every sign pattern test the signs the twiddle products and the division leave.
TEST(ConvertByFFT, SignedZerosAsTheRecursionGivesThem) {
    for (size_t n : {1, 2, 3, 4, 8, 16, 64, 256, 4096}) {
        TyVlr data(n);
        for (size_t i = 0; i < n; ++i) data[i] = TyCplx((i & 1) ? -0.0 : 0.0, (i & 2) ? -0.0 : 0.0);
        expectLikeReference(data, "signed zeros");
        for (size_t i = 0; i < n; ++i) data[i] = TyCplx(-0.0, -0.0);
        expectLikeReference(data, "negative zeros");
        // Sums whose one part is -0 and whose other part is not: the division turns the sign.
        expectLikeReference(TyVlr(TyCplx(-0.0, 1.0), n), "-0 with a positive part");
        expectLikeReference(TyVlr(TyCplx(-1.0, -0.0), n), "-0 with a negative part");
    }
    // Past the cache block, where the longest steps run first.
    expectLikeReference(TyVlr(TyCplx(-0.0, 1.0), size_t(1) << 15), "-0 with a positive part");
}

// Non-finite values need the library's NaN recovery in the products and the division.
TEST(ConvertByFFT, InfinitiesAndNaNAsTheRecursionGivesThem) {
    struct SpecialCase { size_t n; size_t at; TyCplx value; };
    const SpecialCase kCases[] = {
        {1, 0, {kInf, 0}},     {2, 1, {kInf, -kInf}}, {4, 0, {kNaN, 1}},     {5, 4, {0, kInf}},
        {8, 3, {-kInf, kNaN}}, {16, 0, {kInf, kInf}}, {64, 17, {kNaN, kNaN}}, {300, 299, {-kInf, 2}},
        {1024, 5, {kInf, 0}},  {65536, 40000, {kNaN, -kInf}},
    };
    for (const SpecialCase& c : kCases) {
        TyVlr data = randomData(c.n, 99);
        data[c.at] = c.value;
        expectLikeReference(data, "one special value");
    }
    // Finite data whose sums overflow.
    for (size_t n : {2, 16, 4096}) {
        TyVlr data(TyCplx(1e308, -1e308), n);
        expectLikeReference(data, "overflowing sums");
    }
}

// As the recursion calls it: a power-of-two stride and an offset below it.
TEST(FftStep, WritesEveryStrideFromTheOffset) {
    struct Placement { unsigned offset, stride; };
    for (size_t n : {1, 2, 4, 32, 1024}) {
        const TyVlr x = randomData(n, 3);
        for (const Placement p : {Placement{0, 1}, Placement{1, 2}, Placement{3, 4}}) {
            dbFftAngle = -kPi;
            TyVlr expected(TyCplx(-1, -1), 4 * n + 3), actual(TyCplx(-1, -1), 4 * n + 3);
            referenceStep(x, expected, p.offset, p.stride);
            fftStep(x, actual, p.offset, p.stride);
            EXPECT_TRUE(sameBits(actual, expected)) << "length " << n << ", stride " << p.stride;
        }
    }
}

TEST(ConvertByFFT, SmallCases) {
    struct SmallCase { std::vector<TyCplx> data; std::vector<TyCplx> expected; };
    const SmallCase kCases[] = {
        {{}, {{0, 0}}},
        {{{3, -2}}, {{3, -2}}},
        {{1, 0, 0, 0}, {0.5, 0.5, 0.5, 0.5}},
        {{1, 1, 1, 1}, {2, 0, 0, 0}},
    };
    for (const SmallCase& c : kCases) {
        const TyVlr data(c.data.data(), c.data.size());
        TyVlr res(data.size());
        transformFFT(data, res);
        ASSERT_EQ(res.size(), c.expected.size());
        for (size_t i = 0; i < res.size(); ++i) EXPECT_EQ(res[i], c.expected[i]) << i;
    }
    for (const size_t n : {3, 5}) {
        TyVlr res(n);
        transformFFT(TyVlr(TyCplx(1, 0), n), res);
        EXPECT_EQ(res.size(), n == 3 ? 4u : 8u);
    }
}

TEST(ConvertByFFT, ReverseUndoesForward) {
    const TyVlr data = randomData(1024, 5);
    TyVlr forward(data.size()), back(data.size());
    transformFFT(data, forward);
    reverseFFT(forward, back);
    for (size_t i = 0; i < data.size(); ++i) EXPECT_LT(std::abs(back[i] - data[i]), 1e-14) << i;
}

TEST(ConvertByFFT, LengthsMustAgree) {
    EXPECT_QASSERT(
        {
            TyVlr res(3);
            ConvertByFFT(TyVlr(4), res);
        },
        "vqMtrx", "ConvertByFFT() needs same data and result vector size.");
}
