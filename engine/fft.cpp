// engine/fft.cpp
// The radix-2 Fourier transform: zero padding, decimation in frequency, scaling by 1/sqrt(N).
#define QO_SOURCE_NAME "vqMtrx"
#include "engine/vqMtrx.h"
#include "utility/x86Kernels.h"

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <cstring>
#include <vector>

double dbFftAngle = 3.14159265358979323846;

// Every output is the value of the recursive decimation-in-frequency step: at a step of length
// M the sums x[t] + x[t+M/2] go on to the even outputs, the differences x[t] - x[t+M/2] times
// the twiddle exp(i*theta), theta = (-2t)*angle/M, to the odd ones. Here the steps run in place
// on the data split into real and imaginary parts, depth first above a cache-sized block and
// level by level inside it, with vector lanes over t; each element still receives exactly the
// additions, subtractions and products of the recursion, so the results are identical to the bit.
// Where a vector lane cannot follow the library's complex operators (a product that needs its
// NaN recovery, a division of an infinite part), the values are not finite, and then the whole
// transform is done again with the library's operators.
namespace {

using vqMatrixKernel::TyV4;
using vqMatrixKernel::TyV8;
typedef std::int64_t TyI4 __attribute__((vector_size(32), aligned(8)));
typedef std::int64_t TyI8 __attribute__((vector_size(64), aligned(8)));

// The integer vector of as many lanes, for the sign bits.
template <size_t W>
struct StMaskOf;
template <>
struct StMaskOf<4> {
    typedef TyI4 type;
};
template <>
struct StMaskOf<8> {
    typedef TyI8 type;
};

// Blocks up to this many elements (16 bytes each, split in two arrays) are done level by level.
const size_t cSztCacheBlockGlb = size_t(1) << 14;

// Twiddles of one length N and angle, split; the step of half-length h reads [h-1, 2h-1).
// theta(M, t) equals theta(N, t*N/M) to the bit (both scale one rounded product by a power of
// two), so the shorter steps take every (N/M)-th twiddle of the longest one.
struct StTwiddles {
    size_t m_sztLength = 0;
    std::uint64_t m_uAngleBits = 0;
    std::vector<double> m_vecRe;
    std::vector<double> m_vecIm;
};

std::uint64_t angleBits() {
    std::uint64_t uAt = 0;
    std::memcpy(&uAt, &dbFftAngle, sizeof(uAt));
    return uAt;
}

void fillTwiddles(StTwiddles& rStAg, size_t sztLengthAg) {
    rStAg.m_sztLength = sztLengthAg;
    rStAg.m_uAngleBits = angleBits();
    rStAg.m_vecRe.assign(sztLengthAg, 0.0);
    rStAg.m_vecIm.assign(sztLengthAg, 0.0);
    const size_t sztHalfAt = sztLengthAg / 2;
    for (size_t t = 0; t < sztHalfAt; ++t) {
        const double dbThetaAt = static_cast<double>(-2 * static_cast<std::int64_t>(t)) *
                                 dbFftAngle / static_cast<double>(sztLengthAg);
        const TyCplx cplxAt = std::exp(TyCplx(0.0, dbThetaAt));
        rStAg.m_vecRe[sztHalfAt - 1 + t] = cplxAt.real();
        rStAg.m_vecIm[sztHalfAt - 1 + t] = cplxAt.imag();
    }
    for (size_t h = sztHalfAt / 2; h >= 1; h /= 2) {
        for (size_t t = 0; t < h; ++t) {
            rStAg.m_vecRe[h - 1 + t] = rStAg.m_vecRe[2 * h - 1 + 2 * t];
            rStAg.m_vecIm[h - 1 + t] = rStAg.m_vecIm[2 * h - 1 + 2 * t];
        }
    }
}

// The last two lengths asked for, so that alternating forward and reverse transforms of one
// length compute their twiddles once.
const StTwiddles& twiddlesFor(size_t sztLengthAg) {
    static StTwiddles astTableStt[2];
    static int inNextStt = 0;
    for (const StTwiddles& crAt : astTableStt) {
        if (crAt.m_sztLength == sztLengthAg && crAt.m_uAngleBits == angleBits()) return crAt;
    }
    StTwiddles& rAt = astTableStt[inNextStt];
    inNextStt = 1 - inNextStt;
    fillTwiddles(rAt, sztLengthAg);
    return rAt;
}

// Kept between transforms so that a run of transforms allocates nothing after the first.
struct StSplit {
    std::vector<double> m_vecRe;
    std::vector<double> m_vecIm;
};
StSplit& splitWork() {
    static StSplit stSplitStt;
    return stSplitStt;
}

// ---- The step of one half-length h on one block, in place ---------------------------------

inline void butterflyScalar(double* pReAg, double* pImAg, size_t h, const double* cpWrAg,
                            const double* cpWiAg) {
    for (size_t t = 0; t < h; ++t) {
        const double ar = pReAg[t], ai = pImAg[t], br = pReAg[t + h], bi = pImAg[t + h];
        const double dr = ar - br, di = ai - bi;
        pReAg[t] = ar + br;
        pImAg[t] = ai + bi;
        pReAg[t + h] = dr * cpWrAg[t] - di * cpWiAg[t];
        pImAg[t + h] = dr * cpWiAg[t] + di * cpWrAg[t];
    }
}

template <class V>
inline __attribute__((always_inline)) void butterflyVector(double* pReAg, double* pImAg, size_t h,
                                                           const double* cpWrAg,
                                                           const double* cpWiAg) {
    constexpr size_t W = sizeof(V) / sizeof(double);
    for (size_t t = 0; t < h; t += W) {
        V ar, ai, br, bi, wr, wi;
        std::memcpy(&ar, pReAg + t, sizeof(V));
        std::memcpy(&ai, pImAg + t, sizeof(V));
        std::memcpy(&br, pReAg + t + h, sizeof(V));
        std::memcpy(&bi, pImAg + t + h, sizeof(V));
        std::memcpy(&wr, cpWrAg + t, sizeof(V));
        std::memcpy(&wi, cpWiAg + t, sizeof(V));
        const V sr = ar + br, si = ai + bi, dr = ar - br, di = ai - bi;
        const V pr = dr * wr - di * wi, pi = dr * wi + di * wr;
        std::memcpy(pReAg + t, &sr, sizeof(V));
        std::memcpy(pImAg + t, &si, sizeof(V));
        std::memcpy(pReAg + t + h, &pr, sizeof(V));
        std::memcpy(pImAg + t + h, &pi, sizeof(V));
    }
}

template <class V>
inline __attribute__((always_inline)) void stepBlock(double* pReAg, double* pImAg, size_t h,
                                                     const StTwiddles& crTwAg) {
    constexpr size_t W = sizeof(V) / sizeof(double);
    const double* cpWrAt = crTwAg.m_vecRe.data() + (h - 1);
    const double* cpWiAt = crTwAg.m_vecIm.data() + (h - 1);
    if (h >= W) {
        butterflyVector<V>(pReAg, pImAg, h, cpWrAt, cpWiAt);
    } else if (h >= 4) {
        butterflyVector<TyV4>(pReAg, pImAg, h, cpWrAt, cpWiAt);
    } else {
        butterflyScalar(pReAg, pImAg, h, cpWrAt, cpWiAt);
    }
}

// The steps of half-lengths 2 and 1 of every group of four, while the group is in registers.
inline void lastTwoSteps(double* pReAg, double* pImAg, size_t sztCountAg,
                         const StTwiddles& crTwAg) {
    const double* cpWr = crTwAg.m_vecRe.data();
    const double* cpWi = crTwAg.m_vecIm.data();
    const double w1r = cpWr[0], w1i = cpWi[0];  // h = 1
    const double w20r = cpWr[1], w20i = cpWi[1], w21r = cpWr[2], w21i = cpWi[2];  // h = 2
    for (size_t b = 0; b < sztCountAg; b += 4) {
        double* r = pReAg + b;
        double* m = pImAg + b;
        const double d0r = r[0] - r[2], d0i = m[0] - m[2], d1r = r[1] - r[3], d1i = m[1] - m[3];
        const double s0r = r[0] + r[2], s0i = m[0] + m[2], s1r = r[1] + r[3], s1i = m[1] + m[3];
        const double q0r = d0r * w20r - d0i * w20i, q0i = d0r * w20i + d0i * w20r;
        const double q1r = d1r * w21r - d1i * w21i, q1i = d1r * w21i + d1i * w21r;
        const double e0r = s0r - s1r, e0i = s0i - s1i, e1r = q0r - q1r, e1i = q0i - q1i;
        r[0] = s0r + s1r;
        m[0] = s0i + s1i;
        r[1] = e0r * w1r - e0i * w1i;
        m[1] = e0r * w1i + e0i * w1r;
        r[2] = q0r + q1r;
        m[2] = q0i + q1i;
        r[3] = e1r * w1r - e1i * w1i;
        m[3] = e1r * w1i + e1i * w1r;
    }
}

template <class V>
inline __attribute__((always_inline)) void transformInCache(double* pReAg, double* pImAg,
                                                            size_t sztLengthAg,
                                                            const StTwiddles& crTwAg) {
    size_t h = sztLengthAg / 2;
    for (; h >= 4; h /= 2) {
        for (size_t b = 0; b < sztLengthAg; b += 2 * h) stepBlock<V>(pReAg + b, pImAg + b, h, crTwAg);
    }
    if (sztLengthAg >= 4) {
        lastTwoSteps(pReAg, pImAg, sztLengthAg, crTwAg);
    } else if (sztLengthAg == 2) {
        butterflyScalar(pReAg, pImAg, 1, crTwAg.m_vecRe.data(), crTwAg.m_vecIm.data());
    }
}

// Depth first above the cache block: before block k is finished in the cache, the steps of the
// longer blocks that begin with it are done, longest first, as the recursion would reach them.
template <class V>
inline __attribute__((always_inline)) void transformBlock(double* pReAg, double* pImAg,
                                                          size_t sztLengthAg,
                                                          const StTwiddles& crTwAg) {
    const size_t sztBlockAt = std::min(sztLengthAg, cSztCacheBlockGlb);
    for (size_t b = 0; b < sztLengthAg; b += sztBlockAt) {
        for (size_t sztLongAt = sztLengthAg; sztLongAt > sztBlockAt; sztLongAt /= 2) {
            if (b % sztLongAt == 0) stepBlock<V>(pReAg + b, pImAg + b, sztLongAt / 2, crTwAg);
        }
        transformInCache<V>(pReAg + b, pImAg + b, sztBlockAt, crTwAg);
    }
}

// x - x is 0 for every finite x and NaN otherwise; a sum of them tells whether all were finite.
template <class V>
inline __attribute__((always_inline)) bool allFinite(const double* cpReAg, const double* cpImAg,
                                                     size_t sztCountAg) {
    constexpr size_t W = sizeof(V) / sizeof(double);
    V vAccAt = V{};
    size_t i = 0;
    for (; i + W <= sztCountAg; i += W) {
        V r, m;
        std::memcpy(&r, cpReAg + i, sizeof(V));
        std::memcpy(&m, cpImAg + i, sizeof(V));
        vAccAt = vAccAt + (r - r) + (m - m);
    }
    double dbAccAt = 0.0;
    for (size_t w = 0; w < W; ++w) dbAccAt = dbAccAt + vAccAt[w];
    for (; i < sztCountAg; ++i) dbAccAt = dbAccAt + (cpReAg[i] - cpReAg[i]) + (cpImAg[i] - cpImAg[i]);
    return dbAccAt == 0.0;
}

// The library's (a + bi) / (c + 0i) for finite a and b and c > 0: its ratio 0/c is 0, so it
// forms (a + 0*(b/c)) / c and (b - 0*(a/c)) / c, where the products only carry signs of zero.
template <class V>
inline __attribute__((always_inline)) void divideFinite(double* pReAg, double* pImAg,
                                                        size_t sztCountAg, double dbDivisorAg) {
    constexpr size_t W = sizeof(V) / sizeof(double);
    typedef typename StMaskOf<W>::type I;
    const I iSignAt = I{} + static_cast<std::int64_t>(UINT64_C(0x8000000000000000));
    const V vDivisorAt = V{} + dbDivisorAg;
    size_t i = 0;
    for (; i + W <= sztCountAg; i += W) {
        V a, b;
        std::memcpy(&a, pReAg + i, sizeof(V));
        std::memcpy(&b, pImAg + i, sizeof(V));
        const V vZeroOfBAt = reinterpret_cast<V>(reinterpret_cast<I>(b) & iSignAt);
        const V vZeroOfAAt = reinterpret_cast<V>(reinterpret_cast<I>(a) & iSignAt);
        const V x = (a + vZeroOfBAt) / vDivisorAt;
        const V y = (b - vZeroOfAAt) / vDivisorAt;
        std::memcpy(pReAg + i, &x, sizeof(V));
        std::memcpy(pImAg + i, &y, sizeof(V));
    }
    for (; i < sztCountAg; ++i) {
        const double a = pReAg[i], b = pImAg[i];
        pReAg[i] = (a + std::copysign(0.0, b)) / dbDivisorAg;
        pImAg[i] = (b - std::copysign(0.0, a)) / dbDivisorAg;
    }
}

// The forward steps of the split data of length N (a power of two, at least 2), then, when
// dbDivisorAg is above 0, the division; false when a value is not finite.
template <class V>
inline __attribute__((always_inline)) bool transformSplit(double* pReAg, double* pImAg,
                                                          size_t sztLengthAg,
                                                          const StTwiddles& crTwAg,
                                                          double dbDivisorAg) {
    transformBlock<V>(pReAg, pImAg, sztLengthAg, crTwAg);
    if (!allFinite<V>(pReAg, pImAg, sztLengthAg)) return false;
    if (dbDivisorAg > 0) divideFinite<V>(pReAg, pImAg, sztLengthAg, dbDivisorAg);
    return true;
}

#if VQ_X86_KERNELS
__attribute__((target("avx512f"))) bool transformAvx512(double* pReAg, double* pImAg, size_t n,
                                                        const StTwiddles& crTwAg, double dbAg) {
    return transformSplit<TyV8>(pReAg, pImAg, n, crTwAg, dbAg);
}
__attribute__((target("avx2"))) bool transformAvx2(double* pReAg, double* pImAg, size_t n,
                                                   const StTwiddles& crTwAg, double dbAg) {
    return transformSplit<TyV4>(pReAg, pImAg, n, crTwAg, dbAg);
}
#endif
bool transformBase(double* pReAg, double* pImAg, size_t n, const StTwiddles& crTwAg, double dbAg) {
    return transformSplit<TyV4>(pReAg, pImAg, n, crTwAg, dbAg);
}

int inFftKernelCapGlb = 2;

bool transformFast(double* pReAg, double* pImAg, size_t n, const StTwiddles& crTwAg, double dbAg) {
    switch (std::min(vqMatrixKernel::isaLevel(), inFftKernelCapGlb)) {
#if VQ_X86_KERNELS
        case 2: return transformAvx512(pReAg, pImAg, n, crTwAg, dbAg);
        case 1: return transformAvx2(pReAg, pImAg, n, crTwAg, dbAg);
#endif
        default: return transformBase(pReAg, pImAg, n, crTwAg, dbAg);
    }
}

// ---- The same steps with the library's complex operators ----------------------------------

void transformPlain(std::vector<TyCplx>& rVecAg, const StTwiddles& crTwAg) {
    const size_t sztLengthAt = rVecAg.size();
    for (size_t h = sztLengthAt / 2; h >= 1; h /= 2) {
        for (size_t b = 0; b < sztLengthAt; b += 2 * h) {
            TyCplx* p = rVecAg.data() + b;
            for (size_t t = 0; t < h; ++t) {
                const TyCplx cplxSumAt = p[t] + p[t + h];
                TyCplx cplxDifferenceAt = p[t] - p[t + h];
                cplxDifferenceAt *= TyCplx(crTwAg.m_vecRe[h - 1 + t], crTwAg.m_vecIm[h - 1 + t]);
                p[t] = cplxSumAt;
                p[t + h] = cplxDifferenceAt;
            }
        }
    }
}

// ---- Natural order: output j of the in-place steps stands at the bit reversal of j ---------

size_t reverseBits(size_t sztAg, int inBitsAg) {
    size_t sztAt = 0;
    for (int i = 0; i < inBitsAg; ++i) {
        sztAt = (sztAt << 1) | (sztAg & 1);
        sztAg >>= 1;
    }
    return sztAt;
}

int bitCount(size_t sztLengthAg) {
    int inAt = 0;
    while ((size_t(1) << inAt) < sztLengthAg) ++inAt;
    return inAt;
}

// Element p goes to out[offset + reverse(p) * stride]. From 2^8 on, in tiles of 16 x 16 whose
// reads and writes are both runs of 16 neighbours: p = (a, m, c) with a and c of 4 bits each
// goes to (reverse(c), reverse(m), reverse(a)).
template <class F>
void scatterReversed(size_t sztLengthAg, TyCplx* pOutAg, size_t sztOffsetAg, size_t sztStrideAg,
                     F fnValueAg) {
    const int n = bitCount(sztLengthAg);
    if (n < 8) {
        for (size_t p = 0; p < sztLengthAg; ++p)
            pOutAg[sztOffsetAg + reverseBits(p, n) * sztStrideAg] = fnValueAg(p);
        return;
    }
    static const unsigned char cUchRev4[16] = {0, 8, 4, 12, 2, 10, 6, 14,
                                               1, 9, 5, 13, 3, 11, 7, 15};
    const int inMiddleAt = n - 8;
    const int inHighAt = n - 4;
    for (size_t m = 0; m < (size_t(1) << inMiddleAt); ++m) {
        const size_t sztMiddleAt = reverseBits(m, inMiddleAt) << 4;
        for (size_t a = 0; a < 16; ++a) {
            const size_t sztFromAt = (a << inHighAt) | (m << 4);
            const size_t sztToAt = sztMiddleAt | cUchRev4[a];
            for (size_t c = 0; c < 16; ++c) {
                const size_t sztDestAt = (static_cast<size_t>(cUchRev4[c]) << inHighAt) | sztToAt;
                pOutAg[sztOffsetAg + sztDestAt * sztStrideAg] = fnValueAg(sztFromAt | c);
            }
        }
    }
}

// The unscaled transform of the first sztCountAg data elements, zero padded to the power of two
// sztLengthAg, into out[offset + j*stride]; with dbDivisorAg above 0 every output is divided by
// the complex (dbDivisorAg, 0). The data is read before out is written or, with blResizeAg,
// resized to the length (a result of the right length is not cleared: every element is
// written), so the two may share an array.
void transformInto(const TyCplx* cpDataAg, size_t sztCountAg, size_t sztLengthAg,
                   std::valarray<TyCplx>& rVlrOutAg, size_t sztOffsetAg, size_t sztStrideAg,
                   double dbDivisorAg, bool blResizeAg) {
    assert((sztLengthAg & (sztLengthAg - 1)) == 0 && sztCountAg <= sztLengthAg);
    const StTwiddles& crTwAt = twiddlesFor(sztLengthAg);
    StSplit& rSplitAt = splitWork();
    if (rSplitAt.m_vecRe.size() < sztLengthAg) {
        rSplitAt.m_vecRe.resize(sztLengthAg);
        rSplitAt.m_vecIm.resize(sztLengthAg);
    }
    double* const pRe = rSplitAt.m_vecRe.data();
    double* const pIm = rSplitAt.m_vecIm.data();
    for (size_t i = 0; i < sztCountAg; ++i) {
        pRe[i] = cpDataAg[i].real();
        pIm[i] = cpDataAg[i].imag();
    }
    std::fill(pRe + sztCountAg, pRe + sztLengthAg, 0.0);
    std::fill(pIm + sztCountAg, pIm + sztLengthAg, 0.0);

    if (sztLengthAg == 1 || transformFast(pRe, pIm, sztLengthAg, crTwAt, dbDivisorAg)) {
        if (sztLengthAg == 1 && dbDivisorAg > 0) {
            const TyCplx cplxAt = TyCplx(pRe[0], pIm[0]) / TyCplx(dbDivisorAg, 0.0);
            pRe[0] = cplxAt.real();
            pIm[0] = cplxAt.imag();
        }
        if (blResizeAg && rVlrOutAg.size() != sztLengthAg) rVlrOutAg.resize(sztLengthAg);
        scatterReversed(sztLengthAg, &rVlrOutAg[0], sztOffsetAg, sztStrideAg,
                        [pRe, pIm](size_t p) { return TyCplx(pRe[p], pIm[p]); });
        return;
    }

    std::vector<TyCplx> vecPlainAt(sztLengthAg, TyCplx(0.0, 0.0));
    std::copy(cpDataAg, cpDataAg + sztCountAg, vecPlainAt.begin());
    transformPlain(vecPlainAt, crTwAt);
    if (blResizeAg && rVlrOutAg.size() != sztLengthAg) rVlrOutAg.resize(sztLengthAg);
    const TyCplx cplxDivisorAt(dbDivisorAg, 0.0);
    const bool blDivideAt = dbDivisorAg > 0;
    scatterReversed(sztLengthAg, &rVlrOutAg[0], sztOffsetAg, sztStrideAg,
                    [&vecPlainAt, blDivideAt, cplxDivisorAt](size_t p) {
                        return blDivideAt ? vecPlainAt[p] / cplxDivisorAt : vecPlainAt[p];
                    });
}

}  // namespace

void limitFftKernels(int inLevelAg) { inFftKernelCapGlb = inLevelAg; }

void transformFFT(const std::valarray<TyCplx>& crVlrDataAg, std::valarray<TyCplx>& rVlrResAg) {
    dbFftAngle = 3.14159265358979323846;
    ConvertByFFT(crVlrDataAg, rVlrResAg);
}

void reverseFFT(const std::valarray<TyCplx>& crVlrDataAg, std::valarray<TyCplx>& rVlrResAg) {
    dbFftAngle = -3.14159265358979323846;
    ConvertByFFT(crVlrDataAg, rVlrResAg);
}

void ConvertByFFT(const std::valarray<TyCplx>& crVlrDataAg, std::valarray<TyCplx>& rVlrResAg) {
    qAssert(crVlrDataAg.size() == rVlrResAg.size(),
            "ConvertByFFT() needs same data and result vector size.");
    const size_t sztCountAt = crVlrDataAg.size();
    size_t sztLengthAt = 1;
    while (sztLengthAt < sztCountAt) sztLengthAt *= 2;
    const double dbRootAt = std::pow(static_cast<double>(sztLengthAt), 0.5);
    // An empty array has no element to point at; its transform is one zero.
    static const TyCplx cCplxZeroStt(0.0, 0.0);
    const TyCplx* cpDataAt = sztCountAt == 0 ? &cCplxZeroStt : &crVlrDataAg[0];
    transformInto(cpDataAt, sztCountAt, sztLengthAt, rVlrResAg, 0, 1, dbRootAt, true);
}

void fftStep(const std::valarray<TyCplx>& crVlrInAg, std::valarray<TyCplx>& rVlrOutAg,
             unsigned uOffsetAg, unsigned uStrideAg) {
    const size_t sztLengthAt = crVlrInAg.size();
    if (sztLengthAt == 0) return;
    assert(uOffsetAg + (sztLengthAt - 1) * uStrideAg < rVlrOutAg.size());
    transformInto(&crVlrInAg[0], sztLengthAt, sztLengthAt, rVlrOutAg, uOffsetAg, uStrideAg, 0.0,
                  false);
}
