// linalg/kernels.cpp
// Real row kernels in SSE2, AVX2 and AVX-512 form, chosen at run time; separate multiply and add, no FMA.
#include "linalg/kernels.h"

#include <algorithm>
#include <cstring>

#include "linalg/workspace.h"

// The 256-bit helpers below are only ever inlined into the AVX2 functions, so their by-value
// vector arguments never cross a call boundary compiled without AVX.
#pragma GCC diagnostic ignored "-Wpsabi"

#include "utility/x86Kernels.h"

namespace {

// These are GCC vector types of two, four and eight doubles, and arithmetic on them acts lane by
// lane. Every template below is instantiated once per width, so the kernels of one instruction set
// differ only in vector type and tile shape.
typedef double TyV2 __attribute__((vector_size(16)));
typedef double TyV4 __attribute__((vector_size(32)));
typedef double TyV8 __attribute__((vector_size(64)));

// Reads a vector from any double address. memcpy carries no alignment demand, which a cast to the
// vector type would, and it compiles to an unaligned vector load.
template <class V>
inline __attribute__((always_inline)) V loadV(const double* pAg) {
    V vAt;
    std::memcpy(&vAt, pAg, sizeof vAt);
    return vAt;
}

// The matching unaligned store, again through memcpy.
template <class V>
inline __attribute__((always_inline)) void storeV(double* pAg, const V& vAg) {
    std::memcpy(pAg, &vAg, sizeof vAg);
}

// Sets every lane to the same value, e.g. one coefficient to be multiplied into a whole vector of
// a row.
template <class V>
inline __attribute__((always_inline)) V splatV(double dbAg) {
    V vAt;
    for (size_t i = 0; i < sizeof(V) / sizeof(double); ++i) vAt[i] = dbAg;
    return vAt;
}

// Eight independent accumulators hide the add latency; each one still sums its own column
// strictly from m = 0 upward.
template <class V, int kVectors>
inline __attribute__((always_inline)) void combineTile(double* pAccAg, const double* pCoefAg, const double* pXAg,
                                                       size_t sztCountAg, size_t sztStrideAg, bool blAddAg) {
    // Each vector holds kLanes doubles. A tile covers kVectors * kLanes consecutive k of pAccAg[k]
    // = sum over m of pCoefAg[m] * pXAg[m * sztStrideAg + k].
    constexpr size_t kLanes = sizeof(V) / sizeof(double);
    V vAccAt[kVectors];
    // m starts at 1 when the first product itself becomes the sum, and at 0 when every product is
    // added to what pAccAg already holds.
    size_t m = 1;
    if (blAddAg) {
        #pragma GCC unroll 32
        for (int t = 0; t < kVectors; ++t) vAccAt[t] = loadV<V>(pAccAg + t * kLanes);
        m = 0;
    } else {
        // Starting from c0 * x rather than 0 + c0 * x keeps a -0.0 product as -0.0, since 0.0 +
        // -0.0 rounds to +0.0. The sums therefore match the scalar loop in combineBody bit for
        // bit.
        const V vC0At = splatV<V>(pCoefAg[0]);
        #pragma GCC unroll 32
        for (int t = 0; t < kVectors; ++t) vAccAt[t] = vC0At * loadV<V>(pXAg + t * kLanes);
    }
    for (; m < sztCountAg; ++m) {
        const V vCAt = splatV<V>(pCoefAg[m]);
        // Row m of the combined rows lies m * sztStrideAg doubles from pXAg. The same kVectors
        // vectors of each row are read once per m.
        const double* pRowAt = pXAg + m * sztStrideAg;
        #pragma GCC unroll 32
        for (int t = 0; t < kVectors; ++t) vAccAt[t] = vAccAt[t] + vCAt * loadV<V>(pRowAt + t * kLanes);
    }
    #pragma GCC unroll 32
    // pAccAg is written only here, after all sztCountAg rows have been summed.
    for (int t = 0; t < kVectors; ++t) storeV<V>(pAccAg + t * kLanes, vAccAt[t]);
}

template <class V>
inline __attribute__((always_inline)) void combineBody(double* pAccAg, const double* pCoefAg, const double* pXAg,
                                                       size_t sztCountAg, size_t sztStrideAg, size_t sztWidthAg,
                                                       bool blAddAg) {
    constexpr size_t kLanes = sizeof(V) / sizeof(double);
    // Widest tiles go first, then narrower ones, then single elements. With two lanes and width
    // 23, one 8-vector tile covers 0-15 and no 4-vector tile fits. Single vectors then cover
    // 16-21, and element 22 is summed alone.
    size_t k = 0;
    for (; k + 8 * kLanes <= sztWidthAg; k += 8 * kLanes)
        combineTile<V, 8>(pAccAg + k, pCoefAg, pXAg + k, sztCountAg, sztStrideAg, blAddAg);
    for (; k + 4 * kLanes <= sztWidthAg; k += 4 * kLanes)
        combineTile<V, 4>(pAccAg + k, pCoefAg, pXAg + k, sztCountAg, sztStrideAg, blAddAg);
    for (; k + kLanes <= sztWidthAg; k += kLanes)
        combineTile<V, 1>(pAccAg + k, pCoefAg, pXAg + k, sztCountAg, sztStrideAg, blAddAg);
    for (; k < sztWidthAg; ++k) {
        // Follows the same order as the tiles: the first product or the existing sum, then each m
        // upward.
        double dbAccAt = blAddAg ? pAccAg[k] : pCoefAg[0] * pXAg[k];
        for (size_t m = blAddAg ? 0 : 1; m < sztCountAg; ++m) dbAccAt = dbAccAt + pCoefAg[m] * pXAg[m * sztStrideAg + k];
        pAccAg[k] = dbAccAt;
    }
}

template <class V>
inline __attribute__((always_inline)) void subtractBody(double* pDstAg, double dbFactorAg, const double* pSrcAg,
                                                        size_t sztLenAg) {
    constexpr size_t kLanes = sizeof(V) / sizeof(double);
    // Computes pDstAg[k] - f * pSrcAg[k] for each k, forming the product before the subtraction,
    // as the tail loop does.
    const V vFAt = splatV<V>(dbFactorAg);
    size_t k = 0;
    // Whole vectors come first, then the remaining elements: with four lanes, 7 elements run as
    // 0-3, then 4, 5 and 6.
    for (; k + kLanes <= sztLenAg; k += kLanes)
        storeV<V>(pDstAg + k, loadV<V>(pDstAg + k) - vFAt * loadV<V>(pSrcAg + k));
    for (; k < sztLenAg; ++k) pDstAg[k] = pDstAg[k] - dbFactorAg * pSrcAg[k];
}

// Has no target attribute, so the two-lane form compiles for whatever baseline the file is built
// with. It is the default of every dispatcher.
void combineSse2(double* pAccAg, const double* pCoefAg, const double* pXAg, size_t sztCountAg, size_t sztStrideAg,
                 size_t sztWidthAg, bool blAddAg) {
    combineBody<TyV2>(pAccAg, pCoefAg, pXAg, sztCountAg, sztStrideAg, sztWidthAg, blAddAg);
}

void subtractSse2(double* pDstAg, double dbFactorAg, const double* pSrcAg, size_t sztLenAg) {
    subtractBody<TyV2>(pDstAg, dbFactorAg, pSrcAg, sztLenAg);
}

#if VQ_X86_KERNELS
// target("avx2") builds only this function with AVX2 instructions. It may run only where level()
// has found AVX2, which the dispatchers ensure.
__attribute__((target("avx2"))) void combineAvx2(double* pAccAg, const double* pCoefAg, const double* pXAg,
                                                 size_t sztCountAg, size_t sztStrideAg, size_t sztWidthAg,
                                                 bool blAddAg) {
    combineBody<TyV4>(pAccAg, pCoefAg, pXAg, sztCountAg, sztStrideAg, sztWidthAg, blAddAg);
}

__attribute__((target("avx2"))) void subtractAvx2(double* pDstAg, double dbFactorAg, const double* pSrcAg,
                                                  size_t sztLenAg) {
    subtractBody<TyV4>(pDstAg, dbFactorAg, pSrcAg, sztLenAg);
}

// Same for AVX-512F with eight-lane vectors, chosen at level 2.
__attribute__((target("avx512f"))) void combineAvx512(double* pAccAg, const double* pCoefAg, const double* pXAg,
                                                      size_t sztCountAg, size_t sztStrideAg, size_t sztWidthAg,
                                                 bool blAddAg) {
    combineBody<TyV8>(pAccAg, pCoefAg, pXAg, sztCountAg, sztStrideAg, sztWidthAg, blAddAg);
}

__attribute__((target("avx512f"))) void subtractAvx512(double* pDstAg, double dbFactorAg, const double* pSrcAg,
                                                       size_t sztLenAg) {
    subtractBody<TyV8>(pDstAg, dbFactorAg, pSrcAg, sztLenAg);
}
#endif

// ---- Real block product ---------------------------------------------------------------------
// C[r][c] = A[r][0]*B[0][c], then C[r][c] + A[r][m]*B[m][c] for m = 1 .. count-1 (or every m
// added to C as it stands). A tile of rows by vectors reuses each load several times; each
// element still sums its own products from m = 0 upward. The packed strips run it over a panel.
template <class V, int kRows, int kVectors, bool kSubtract>
inline __attribute__((always_inline)) void gemmTile(double* pCAg, size_t sztLdcAg, const double* pAAg, size_t sztLdaAg,
                                                    const double* pBAg, size_t sztLdbAg, size_t sztCountAg,
                                                    bool blAddAg) {
    // The tile is kRows rows of C by kVectors * kLanes columns, held in kRows * kVectors
    // accumulators. A's row r starts at pAAg + r * sztLdaAg and B's row m at pBAg + m * sztLdbAg.
    constexpr size_t kLanes = sizeof(V) / sizeof(double);
    V vAccAt[kRows][kVectors];
    size_t m = 1;
    // With kSubtract, blAddAg always arrives true: multiplyBlockDb forces it, and later depth
    // blocks set it. The first-product start below therefore only ever forms a positive product.
    if (blAddAg) {
        #pragma GCC unroll 32
        for (int r = 0; r < kRows; ++r)
            #pragma GCC unroll 32
            for (int t = 0; t < kVectors; ++t) vAccAt[r][t] = loadV<V>(pCAg + r * sztLdcAg + t * kLanes);
        m = 0;
    } else {
        V vBAt[kVectors];
        #pragma GCC unroll 32
        // The first B row is loaded once and multiplied by each row's first A element.
        for (int t = 0; t < kVectors; ++t) vBAt[t] = loadV<V>(pBAg + t * kLanes);
        #pragma GCC unroll 32
        for (int r = 0; r < kRows; ++r) {
            const V vAAt = splatV<V>(pAAg[r * sztLdaAg]);
            #pragma GCC unroll 32
            for (int t = 0; t < kVectors; ++t) vAccAt[r][t] = vAAt * vBAt[t];
        }
    }
    for (; m < sztCountAg; ++m) {
        V vBAt[kVectors];
        #pragma GCC unroll 32
        // Each B row is loaded once per m and reused by all kRows rows, while each A element is
        // broadcast and reused across kVectors vectors. That reuse is what the tile gains over one
        // row at a time.
        for (int t = 0; t < kVectors; ++t) vBAt[t] = loadV<V>(pBAg + m * sztLdbAg + t * kLanes);
        #pragma GCC unroll 32
        for (int r = 0; r < kRows; ++r) {
            const V vAAt = splatV<V>(pAAg[r * sztLdaAg + m]);
            #pragma GCC unroll 32
            for (int t = 0; t < kVectors; ++t)
                vAccAt[r][t] = kSubtract ? vAccAt[r][t] - vAAt * vBAt[t] : vAccAt[r][t] + vAAt * vBAt[t];
        }
    }
    #pragma GCC unroll 32
    // C is written once per tile, after the full depth.
    for (int r = 0; r < kRows; ++r)
        #pragma GCC unroll 32
        for (int t = 0; t < kVectors; ++t) storeV<V>(pCAg + r * sztLdcAg + t * kLanes, vAccAt[r][t]);
}

template <class V, int kRows, bool kSubtract>
inline __attribute__((always_inline)) void gemmRows(double* pCAg, size_t sztLdcAg, const double* pAAg, size_t sztLdaAg,
                                                    const double* pBAg, size_t sztLdbAg, size_t sztColsAg,
                                                    size_t sztCountAg, bool blAddAg) {
    constexpr size_t kLanes = sizeof(V) / sizeof(double);
    size_t c = 0;
    // Two-vector tiles come first, then one-vector tiles, then scalar columns. With four lanes and
    // 13 columns: 0-7, then 8-11, then column 12 element by element.
    for (; c + 2 * kLanes <= sztColsAg; c += 2 * kLanes)
        gemmTile<V, kRows, 2, kSubtract>(pCAg + c, sztLdcAg, pAAg, sztLdaAg, pBAg + c, sztLdbAg, sztCountAg, blAddAg);
    for (; c + kLanes <= sztColsAg; c += kLanes)
        gemmTile<V, kRows, 1, kSubtract>(pCAg + c, sztLdcAg, pAAg, sztLdaAg, pBAg + c, sztLdbAg, sztCountAg, blAddAg);
    for (int r = 0; r < kRows; ++r) {
        for (size_t k = c; k < sztColsAg; ++k) {
            // Scalar columns keep the tiles' start, the same m order and the same subtraction
            // under kSubtract.
            double dbAccAt = blAddAg ? pCAg[r * sztLdcAg + k] : pAAg[r * sztLdaAg] * pBAg[k];
            for (size_t m = blAddAg ? 0 : 1; m < sztCountAg; ++m)
                dbAccAt = kSubtract ? dbAccAt - pAAg[r * sztLdaAg + m] * pBAg[m * sztLdbAg + k]
                                    : dbAccAt + pAAg[r * sztLdaAg + m] * pBAg[m * sztLdbAg + k];
            pCAg[r * sztLdcAg + k] = dbAccAt;
        }
    }
}

template <class V, bool kSubtract>
inline __attribute__((always_inline)) void gemmBody(double* pCAg, size_t sztLdcAg, const double* pAAg, size_t sztLdaAg,
                                                    const double* pBAg, size_t sztLdbAg, size_t sztRowsAg,
                                                    size_t sztColsAg, size_t sztCountAg, bool blAddAg) {
    size_t r = 0;
    // Groups of four rows share the B loads, and leftover rows go one at a time: 10 rows run as
    // 0-3, 4-7, 8 and 9.
    for (; r + 4 <= sztRowsAg; r += 4)
        gemmRows<V, 4, kSubtract>(pCAg + r * sztLdcAg, sztLdcAg, pAAg + r * sztLdaAg, sztLdaAg, pBAg, sztLdbAg, sztColsAg,
                       sztCountAg, blAddAg);
    for (; r < sztRowsAg; ++r)
        gemmRows<V, 1, kSubtract>(pCAg + r * sztLdcAg, sztLdcAg, pAAg + r * sztLdaAg, sztLdaAg, pBAg, sztLdbAg, sztColsAg,
                       sztCountAg, blAddAg);
}

// ---- Complex: interleaved (re, im) lanes ----------------------------------------------------
// c*x as the compiler expands a complex product: (cr*xr - ci*xi, cr*xi + ci*xr); the subtraction
// is an addition of the negated product, which rounds identically. Where both parts of a product
// come out NaN the library recomputes it (infinities are recovered), so any tile whose result
// holds a NaN is redone element by element with the library's own operators.
typedef long long TyI2 __attribute__((vector_size(16)));
// Integer views of the same widths, so the sign bits of double lanes can be flipped with an XOR.
typedef long long TyI4 __attribute__((vector_size(32)));
typedef long long TyI8 __attribute__((vector_size(64)));

// Maps each double vector type to its integer view for negateReal.
template <class V> struct IntOf;
template <> struct IntOf<TyV2> { typedef TyI2 Type; };
template <> struct IntOf<TyV4> { typedef TyI4 Type; };
template <> struct IntOf<TyV8> { typedef TyI8 Type; };

// Constant shuffles, so that gcc and clang (the fuzz build) both accept them.
inline __attribute__((always_inline)) TyV2 swapPairs(const TyV2& vAg) {
    // Exchanges the two parts of each complex number: (xr, xi) becomes (xi, xr).
    return __builtin_shufflevector(vAg, vAg, 1, 0);
}
inline __attribute__((always_inline)) TyV4 swapPairs(const TyV4& vAg) {
    return __builtin_shufflevector(vAg, vAg, 1, 0, 3, 2);
}
inline __attribute__((always_inline)) TyV8 swapPairs(const TyV8& vAg) {
    return __builtin_shufflevector(vAg, vAg, 1, 0, 3, 2, 5, 4, 7, 6);
}

// Flips the sign bit of the even lanes, which hold the real parts. An XOR negates exactly, zeros
// and NaNs included, and leaves the imaginary lanes as they are.
template <class V>
inline __attribute__((always_inline)) V negateReal(const V& vAg) {
    typedef typename IntOf<V>::Type I;
    I iSignAt;
    for (size_t i = 0; i < sizeof(V) / sizeof(double); ++i) iSignAt[i] = (i % 2 == 0) ? (1LL << 63) : 0;
    return reinterpret_cast<V>(reinterpret_cast<I>(vAg) ^ iSignAt);
}

template <class V>
inline __attribute__((always_inline)) V cmul(const V& vCrAg, const V& vCiAg, const V& vXAg) {
    // Lane-wise, this is cr * (xr, xi) plus (-(ci * xi), ci * xr). For c = 1+2i and x = 3+4i, (3,
    // 4) plus (-8, 6) gives (-5, 10), that is -5+10i.
    return vCrAg * vXAg + negateReal<V>(vCiAg * swapPairs(vXAg));
}

template <class V>
inline __attribute__((always_inline)) bool anyNaN(const V& vAg) {
    // Only a NaN compares unequal to itself, so each NaN lane yields an all-ones mask and every
    // other lane zero.
    const auto iNaNAt = vAg != vAg;
    long long llAt = 0;
    // ORs the lane masks into a single flag.
    for (size_t i = 0; i < sizeof(V) / sizeof(double); ++i) llAt |= iNaNAt[i];
    return llAt != 0;
}

typedef std::complex<double> TyCx;

// The reference form, using std::complex operators with each m in order. It handles widths the
// tiles leave over and redoes tiles whose vector result holds a NaN.
template <bool kSubtract>
inline __attribute__((always_inline)) void combineCxScalar(TyCx* pAccAg, const TyCx* pCoefAg, const TyCx* pXAg,
                                                           size_t sztCountAg, size_t sztStrideAg, size_t sztWidthAg,
                                                           bool blAddAg) {
    for (size_t k = 0; k < sztWidthAg; ++k) {
        TyCx cxAccAt = blAddAg ? pAccAg[k] : pCoefAg[0] * pXAg[k];
        for (size_t m = blAddAg ? 0 : 1; m < sztCountAg; ++m)
            cxAccAt = kSubtract ? cxAccAt - pCoefAg[m] * pXAg[m * sztStrideAg + k]
                                : cxAccAt + pCoefAg[m] * pXAg[m * sztStrideAg + k];
        pAccAg[k] = cxAccAt;
    }
}

template <class V, int kVectors, bool kSubtract>
inline __attribute__((always_inline)) void combineCxTile(TyCx* pAccAg, const TyCx* pCoefAg, const TyCx* pXAg,
                                                         size_t sztCountAg, size_t sztStrideAg, bool blAddAg) {
    constexpr size_t kLanes = sizeof(V) / sizeof(double);
    // Storage is interleaved: kLanes doubles hold kLanes / 2 complex numbers, and offsets in
    // doubles are twice those in complex elements.
    const double* pXDbAt = reinterpret_cast<const double*>(pXAg);
    double* pAccDbAt = reinterpret_cast<double*>(pAccAg);
    V vAccAt[kVectors];
    size_t m = 1;
    if (blAddAg) {
        #pragma GCC unroll 32
        for (int t = 0; t < kVectors; ++t) vAccAt[t] = loadV<V>(pAccDbAt + t * kLanes);
        m = 0;
    } else {
        const V vCrAt = splatV<V>(pCoefAg[0].real()), vCiAt = splatV<V>(pCoefAg[0].imag());
        #pragma GCC unroll 32
        for (int t = 0; t < kVectors; ++t) vAccAt[t] = cmul<V>(vCrAt, vCiAt, loadV<V>(pXDbAt + t * kLanes));
    }
    for (; m < sztCountAg; ++m) {
        const V vCrAt = splatV<V>(pCoefAg[m].real()), vCiAt = splatV<V>(pCoefAg[m].imag());
        // sztStrideAg counts complex elements, hence the offset of 2 * m * sztStrideAg doubles.
        const double* pRowAt = pXDbAt + 2 * m * sztStrideAg;
        #pragma GCC unroll 32
        for (int t = 0; t < kVectors; ++t) {
            const V vProductAt = cmul<V>(vCrAt, vCiAt, loadV<V>(pRowAt + t * kLanes));
            vAccAt[t] = kSubtract ? vAccAt[t] - vProductAt : vAccAt[t] + vProductAt;
        }
    }
    bool blNaNAt = false;
    #pragma GCC unroll 32
    // A NaN anywhere in the tile sends the whole tile to the library's operators.
    for (int t = 0; t < kVectors; ++t) blNaNAt = blNaNAt || anyNaN<V>(vAccAt[t]);
    if (blNaNAt) {
        // Nothing of the tile has been stored yet, so pAccAg still holds the starting sums. The
        // width is kVectors * kLanes / 2 complex elements, e.g. 16 for eight four-lane vectors.
        combineCxScalar<kSubtract>(pAccAg, pCoefAg, pXAg, sztCountAg, sztStrideAg, kVectors * kLanes / 2, blAddAg);
        return;
    }
    #pragma GCC unroll 32
    for (int t = 0; t < kVectors; ++t) storeV<V>(pAccDbAt + t * kLanes, vAccAt[t]);
}

template <class V, bool kSubtract>
inline __attribute__((always_inline)) void combineCxBody(TyCx* pAccAg, const TyCx* pCoefAg, const TyCx* pXAg,
                                                         size_t sztCountAg, size_t sztStrideAg, size_t sztWidthAg,
                                                         bool blAddAg) {
    constexpr size_t kPer = sizeof(V) / sizeof(double) / 2;  // complex numbers per vector
    size_t k = 0;
    // With eight lanes (four complex numbers) and width 45, an 8-vector tile covers 0-31 and no
    // 4-vector tile fits. Single vectors cover 32-43, and element 44 goes to the scalar form.
    for (; k + 8 * kPer <= sztWidthAg; k += 8 * kPer)
        combineCxTile<V, 8, kSubtract>(pAccAg + k, pCoefAg, pXAg + k, sztCountAg, sztStrideAg, blAddAg);
    for (; k + 4 * kPer <= sztWidthAg; k += 4 * kPer)
        combineCxTile<V, 4, kSubtract>(pAccAg + k, pCoefAg, pXAg + k, sztCountAg, sztStrideAg, blAddAg);
    for (; k + kPer <= sztWidthAg; k += kPer)
        combineCxTile<V, 1, kSubtract>(pAccAg + k, pCoefAg, pXAg + k, sztCountAg, sztStrideAg, blAddAg);
    // The width is zero when the tiles covered everything, and the scalar loop then does nothing.
    combineCxScalar<kSubtract>(pAccAg + k, pCoefAg, pXAg + k, sztCountAg, sztStrideAg, sztWidthAg - k, blAddAg);
}

template <class V>
inline __attribute__((always_inline)) void subtractCxBody(TyCx* pDstAg, const TyCx& crFactorAg, const TyCx* pSrcAg,
                                                          size_t sztLenAg) {
    constexpr size_t kLanes = sizeof(V) / sizeof(double);
    constexpr size_t kPer = kLanes / 2;
    // Computes pDstAg[k] - f * pSrcAg[k] per complex element, kPer elements at a time.
    const V vFrAt = splatV<V>(crFactorAg.real()), vFiAt = splatV<V>(crFactorAg.imag());
    double* pDstDbAt = reinterpret_cast<double*>(pDstAg);
    const double* pSrcDbAt = reinterpret_cast<const double*>(pSrcAg);
    size_t k = 0;
    for (; k + kPer <= sztLenAg; k += kPer) {
        const V vAt = loadV<V>(pDstDbAt + 2 * k) - cmul<V>(vFrAt, vFiAt, loadV<V>(pSrcDbAt + 2 * k));
        // A NaN sends only this vector's kPer elements to the library form; the vector result is
        // discarded unstored.
        if (anyNaN<V>(vAt)) {
            for (size_t e = k; e < k + kPer; ++e) pDstAg[e] = pDstAg[e] - crFactorAg * pSrcAg[e];
        } else {
            storeV<V>(pDstDbAt + 2 * k, vAt);
        }
    }
    for (; k < sztLenAg; ++k) pDstAg[k] = pDstAg[k] - crFactorAg * pSrcAg[k];
}

void combineCxSse2(TyCx* pAccAg, const TyCx* pCoefAg, const TyCx* pXAg, size_t sztCountAg, size_t sztStrideAg,
                 size_t sztWidthAg, bool blAddAg, bool blSubtractAg) {
    // Subtraction always starts from the existing sums, so true is passed in place of blAddAg.
    if (blSubtractAg)
        combineCxBody<TyV2, true>(pAccAg, pCoefAg, pXAg, sztCountAg, sztStrideAg, sztWidthAg, true);
    else
        combineCxBody<TyV2, false>(pAccAg, pCoefAg, pXAg, sztCountAg, sztStrideAg, sztWidthAg, blAddAg);
}
void subtractCxSse2(TyCx* pDstAg, const TyCx& crFactorAg, const TyCx* pSrcAg, size_t sztLenAg) {
    subtractCxBody<TyV2>(pDstAg, crFactorAg, pSrcAg, sztLenAg);
}
#if VQ_X86_KERNELS
__attribute__((target("avx2"))) void combineCxAvx2(TyCx* pAccAg, const TyCx* pCoefAg, const TyCx* pXAg,
                                                   size_t sztCountAg, size_t sztStrideAg, size_t sztWidthAg,
                                                 bool blAddAg, bool blSubtractAg) {
    if (blSubtractAg)
        combineCxBody<TyV4, true>(pAccAg, pCoefAg, pXAg, sztCountAg, sztStrideAg, sztWidthAg, true);
    else
        combineCxBody<TyV4, false>(pAccAg, pCoefAg, pXAg, sztCountAg, sztStrideAg, sztWidthAg, blAddAg);
}
__attribute__((target("avx2"))) void subtractCxAvx2(TyCx* pDstAg, const TyCx& crFactorAg, const TyCx* pSrcAg,
                                                    size_t sztLenAg) {
    subtractCxBody<TyV4>(pDstAg, crFactorAg, pSrcAg, sztLenAg);
}
__attribute__((target("avx512f"))) void combineCxAvx512(TyCx* pAccAg, const TyCx* pCoefAg, const TyCx* pXAg,
                                                        size_t sztCountAg, size_t sztStrideAg, size_t sztWidthAg,
                                                 bool blAddAg, bool blSubtractAg) {
    if (blSubtractAg)
        combineCxBody<TyV8, true>(pAccAg, pCoefAg, pXAg, sztCountAg, sztStrideAg, sztWidthAg, true);
    else
        combineCxBody<TyV8, false>(pAccAg, pCoefAg, pXAg, sztCountAg, sztStrideAg, sztWidthAg, blAddAg);
}
__attribute__((target("avx512f"))) void subtractCxAvx512(TyCx* pDstAg, const TyCx& crFactorAg, const TyCx* pSrcAg,
                                                         size_t sztLenAg) {
    subtractCxBody<TyV8>(pDstAg, crFactorAg, pSrcAg, sztLenAg);
}
#endif

// ---- Packed block products ------------------------------------------------------------------
// For blocks large enough to pay for it, B is copied strip by strip (kPackDepth rows of one
// strip of columns, contiguous) and a tile of rows runs over the strip with every accumulator
// in a register. Depth blocks follow each other in increasing m and a later block resumes the
// sums where the earlier one stored them, so each element still receives its products from
// m = 0 upward, one operation at a time.
const size_t kPackDepth = 128;

template <int kColumns>
inline __attribute__((always_inline)) void packDb(double* pPanelAg, const double* pBAg, size_t sztLdbAg,
                                                  size_t sztDepthAg) {
    // Row m of the panel starts at m * kColumns, so the tiles read the strip with stride kColumns
    // instead of sztLdbAg.
    for (size_t m = 0; m < sztDepthAg; ++m)
        std::memcpy(pPanelAg + m * kColumns, pBAg + m * sztLdbAg, kColumns * sizeof(double));
}

// Whole strips of columns; returns the first column left for the unpacked code. The copy pays
// only where two tiles of rows or more read it; a single tile (the forward substitution's
// groups) reads B where it stands.
template <class V, int kRows, int kVectors, bool kSubtract>
inline __attribute__((always_inline)) size_t packedStripsDb(double* pCAg, size_t sztLdcAg, const double* pAAg,
                                                            size_t sztLdaAg, const double* pBAg, size_t sztLdbAg,
                                                            size_t sztRowsAg, size_t sztColsAg, size_t sztCountAg,
                                                            bool blAddAg) {
    // Columns per strip, e.g. 8 for four lanes and two vectors.
    constexpr size_t kColumns = sizeof(V) / sizeof(double) * kVectors;
    // With kRows 4, packing starts at 8 rows. Fewer rows read B in place with stride sztLdbAg.
    const bool blPackAt = sztRowsAg >= 2 * kRows;
    // Scratch is requested from the linalg workspace for one depth block of one strip and reused
    // for every block.
    double* const pPanelAt =
        blPackAt ? qoLinalg::workArray<double>(qoLinalg::kWorkPack, kPackDepth * kColumns) : nullptr;
    size_t c = 0;
    for (; c + kColumns <= sztColsAg; c += kColumns) {
        // Depth blocks run in increasing order: 300 products run as blocks of 128, 128 and 44.
        for (size_t k0 = 0; k0 < sztCountAg; k0 += kPackDepth) {
            const size_t sztDepthAt = std::min(kPackDepth, sztCountAg - k0);
            const double* pStripAt = pBAg + k0 * sztLdbAg + c;
            size_t sztLdStripAt = sztLdbAg;
            if (blPackAt) {
                packDb<kColumns>(pPanelAt, pStripAt, sztLdbAg, sztDepthAt);
                pStripAt = pPanelAt;
                sztLdStripAt = kColumns;
            }
            // Every block after the first adds to the sums the previous block stored in C.
            const bool blAddAt = blAddAg || k0 > 0;
            size_t r = 0;
            // A's columns from k0 onward pair with the block's B rows, hence the offset pAAg + r *
            // sztLdaAg + k0.
            for (; r + kRows <= sztRowsAg; r += kRows)
                gemmTile<V, kRows, kVectors, kSubtract>(pCAg + r * sztLdcAg + c, sztLdcAg, pAAg + r * sztLdaAg + k0,
                                                        sztLdaAg, pStripAt, sztLdStripAt, sztDepthAt, blAddAt);
            for (; r < sztRowsAg; ++r)
                gemmTile<V, 1, kVectors, kSubtract>(pCAg + r * sztLdcAg + c, sztLdcAg, pAAg + r * sztLdaAg + k0,
                                                    sztLdaAg, pStripAt, sztLdStripAt, sztDepthAt, blAddAt);
        }
    }
    // Returns the first column not covered by a whole strip: 16 for 20 columns in 8-column strips.
    return c;
}

// Complex strips hold each depth row's real parts, then its imaginary parts, so that
// (a+bi)(c+di) = (ac - bd) + (ad + bc)i is formed lane-wise exactly as the library's product.
template <int kColumns>
inline __attribute__((always_inline)) void packCx(double* pPanelAg, const TyCx* pBAg, size_t sztLdbAg,
                                                  size_t sztDepthAg) {
    // Row m of the panel occupies 2 * kColumns doubles, kColumns real parts followed by kColumns
    // imaginary parts. Vectors of the real and imaginary parts of the same columns then load from
    // fixed offsets.
    for (size_t m = 0; m < sztDepthAg; ++m) {
        double* const pRowAt = pPanelAg + m * 2 * kColumns;
        const TyCx* const pSrcAt = pBAg + m * sztLdbAg;
        for (int c = 0; c < kColumns; ++c) {
            pRowAt[c] = pSrcAt[c].real();
            pRowAt[kColumns + c] = pSrcAt[c].imag();
        }
    }
}

template <class V, int kRows, int kVectors, bool kSubtract>
inline __attribute__((always_inline)) void packedTileCx(TyCx* pCAg, size_t sztLdcAg, const TyCx* pAAg, size_t sztLdaAg,
                                                        const double* pPanelAg, const TyCx* pBAg, size_t sztLdbAg,
                                                        size_t sztDepthAg, bool blStartAg) {
    constexpr size_t kLanes = sizeof(V) / sizeof(double);
    // Each lane here is one complex column, so a strip has kColumns = kLanes * kVectors columns,
    // with separate real and imaginary accumulators.
    constexpr size_t kColumns = kLanes * kVectors;
    V vReAt[kRows][kVectors], vImAt[kRows][kVectors];
    size_t m = 0;
    // blStartAg is false whenever kSubtract is set, since multiplyBlockCx forces blAddAg. Only a
    // positive first product ever starts a sum.
    if (blStartAg) {
        V vBrAt[kVectors], vBiAt[kVectors];
        #pragma GCC unroll 32
        for (int t = 0; t < kVectors; ++t) {
            vBrAt[t] = loadV<V>(pPanelAg + t * kLanes);
            vBiAt[t] = loadV<V>(pPanelAg + kColumns + t * kLanes);
        }
        #pragma GCC unroll 32
        for (int r = 0; r < kRows; ++r) {
            const V vArAt = splatV<V>(pAAg[r * sztLdaAg].real()), vAiAt = splatV<V>(pAAg[r * sztLdaAg].imag());
            #pragma GCC unroll 32
            for (int t = 0; t < kVectors; ++t) {
                vReAt[r][t] = vArAt * vBrAt[t] - vAiAt * vBiAt[t];
                vImAt[r][t] = vArAt * vBiAt[t] + vAiAt * vBrAt[t];
            }
        }
        m = 1;
    } else {
        #pragma GCC unroll 32
        // C is interleaved, so resumed sums are split into real and imaginary lanes one element at
        // a time.
        for (int r = 0; r < kRows; ++r)
            #pragma GCC unroll 32
            for (int t = 0; t < kVectors; ++t) {
                const TyCx* const pSrcAt = pCAg + r * sztLdcAg + t * kLanes;
                #pragma GCC unroll 32
                for (size_t w = 0; w < kLanes; ++w) {
                    vReAt[r][t][w] = pSrcAt[w].real();
                    vImAt[r][t][w] = pSrcAt[w].imag();
                }
            }
    }
    for (; m < sztDepthAg; ++m) {
        const double* const pRowAt = pPanelAg + m * 2 * kColumns;
        V vBrAt[kVectors], vBiAt[kVectors];
        #pragma GCC unroll 32
        for (int t = 0; t < kVectors; ++t) {
            vBrAt[t] = loadV<V>(pRowAt + t * kLanes);
            vBiAt[t] = loadV<V>(pRowAt + kColumns + t * kLanes);
        }
        #pragma GCC unroll 32
        for (int r = 0; r < kRows; ++r) {
            const TyCx cxAAt = pAAg[r * sztLdaAg + m];
            const V vArAt = splatV<V>(cxAAt.real()), vAiAt = splatV<V>(cxAAt.imag());
            #pragma GCC unroll 32
            for (int t = 0; t < kVectors; ++t) {
                // Forms (ar*br - ai*bi, ar*bi + ai*br), each part rounded as the library's complex
                // product rounds it, then adds or subtracts it part by part.
                const V vPrAt = vArAt * vBrAt[t] - vAiAt * vBiAt[t];
                const V vPiAt = vArAt * vBiAt[t] + vAiAt * vBrAt[t];
                vReAt[r][t] = kSubtract ? vReAt[r][t] - vPrAt : vReAt[r][t] + vPrAt;
                vImAt[r][t] = kSubtract ? vImAt[r][t] - vPiAt : vImAt[r][t] + vPiAt;
            }
        }
    }
    bool blNaNAt = false;
    #pragma GCC unroll 32
    for (int r = 0; r < kRows; ++r)
        #pragma GCC unroll 32
        for (int t = 0; t < kVectors; ++t) blNaNAt = blNaNAt || anyNaN<V>(vReAt[r][t]) || anyNaN<V>(vImAt[r][t]);
    // The redo reads B where it stands, through pBAg with stride sztLdbAg, because the scalar form
    // takes interleaved complex numbers rather than the split panel.
    if (blNaNAt) {
        // C still holds the sums from before this block, so the block can be redone from there.
        #pragma GCC unroll 32
        for (int r = 0; r < kRows; ++r)
            combineCxScalar<kSubtract>(pCAg + r * sztLdcAg, pAAg + r * sztLdaAg, pBAg, sztDepthAg, sztLdbAg, kColumns,
                                       !blStartAg);
        return;
    }
    #pragma GCC unroll 32
    for (int r = 0; r < kRows; ++r)
        #pragma GCC unroll 32
        for (int t = 0; t < kVectors; ++t) {
            TyCx* const pDstAt = pCAg + r * sztLdcAg + t * kLanes;
            #pragma GCC unroll 32
            // Joins the parts back into interleaved complex numbers.
            for (size_t w = 0; w < kLanes; ++w) pDstAt[w] = TyCx(vReAt[r][t][w], vImAt[r][t][w]);
        }
}

template <class V, int kRows, int kVectors, bool kSubtract>
inline __attribute__((always_inline)) size_t packedStripsCx(TyCx* pCAg, size_t sztLdcAg, const TyCx* pAAg,
                                                            size_t sztLdaAg, const TyCx* pBAg, size_t sztLdbAg,
                                                            size_t sztRowsAg, size_t sztColsAg, size_t sztCountAg,
                                                            bool blAddAg) {
    constexpr size_t kColumns = sizeof(V) / sizeof(double) * kVectors;
    // Unlike the real strips, complex strips are packed whatever the row count, since the
    // lane-wise product needs the split layout. The panel holds 2 * kColumns doubles per depth
    // row.
    double* const pPanelAt = qoLinalg::workArray<double>(qoLinalg::kWorkPack, kPackDepth * 2 * kColumns);
    size_t c = 0;
    for (; c + kColumns <= sztColsAg; c += kColumns) {
        for (size_t k0 = 0; k0 < sztCountAg; k0 += kPackDepth) {
            const size_t sztDepthAt = std::min(kPackDepth, sztCountAg - k0);
            // The unpacked block is kept for the NaN redo in packedTileCx.
            const TyCx* const pBBlockAt = pBAg + k0 * sztLdbAg + c;
            packCx<kColumns>(pPanelAt, pBBlockAt, sztLdbAg, sztDepthAt);
            // Only the first depth block of a call that doesn't add starts its sums from a
            // product.
            const bool blStartAt = !blAddAg && k0 == 0;
            size_t r = 0;
            for (; r + kRows <= sztRowsAg; r += kRows)
                packedTileCx<V, kRows, kVectors, kSubtract>(pCAg + r * sztLdcAg + c, sztLdcAg, pAAg + r * sztLdaAg + k0,
                                                            sztLdaAg, pPanelAt, pBBlockAt, sztLdbAg, sztDepthAt,
                                                            blStartAt);
            for (; r < sztRowsAg; ++r)
                packedTileCx<V, 1, kVectors, kSubtract>(pCAg + r * sztLdcAg + c, sztLdcAg, pAAg + r * sztLdaAg + k0,
                                                        sztLdaAg, pPanelAt, pBBlockAt, sztLdbAg, sztDepthAt, blStartAt);
        }
    }
    return c;
}

// ---- Complex rows held split ------------------------------------------------------------------
// A split row holds its real parts, then at sztImagAg its imaginary parts. The products are formed
// lane-wise as the library forms them; a tile whose result holds a NaN is redone element by
// element with the library's operators, from the sums C held before (they are still in place).
inline __attribute__((always_inline)) void splitScalar(double* pCAg, const TyCx* pAAg, const double* pBAg,
                                                       size_t sztLdbAg, size_t sztImagAg, size_t sztColsAg,
                                                       size_t sztCountAg, bool blAddAg) {
    // In split rows, the real part sits at index k and the imaginary part at sztImagAg + k, for
    // both C and B, while A stays interleaved. This form has no subtraction.
    for (size_t k = 0; k < sztColsAg; ++k) {
        TyCx cxAccAt = blAddAg ? TyCx(pCAg[k], pCAg[sztImagAg + k]) : pAAg[0] * TyCx(pBAg[k], pBAg[sztImagAg + k]);
        for (size_t m = blAddAg ? 0 : 1; m < sztCountAg; ++m)
            cxAccAt = cxAccAt + pAAg[m] * TyCx(pBAg[m * sztLdbAg + k], pBAg[m * sztLdbAg + sztImagAg + k]);
        pCAg[k] = cxAccAt.real();
        pCAg[sztImagAg + k] = cxAccAt.imag();
    }
}

template <class V, int kRows, int kVectors>
inline __attribute__((always_inline)) void splitTile(double* pCAg, size_t sztLdcAg, const TyCx* pAAg, size_t sztLdaAg,
                                                     const double* pBAg, size_t sztLdbAg, size_t sztImagAg,
                                                     size_t sztCountAg, bool blAddAg) {
    constexpr size_t kLanes = sizeof(V) / sizeof(double);
    V vReAt[kRows][kVectors], vImAt[kRows][kVectors];
    size_t m = 0;
    // C and B are already split, so sums and B rows load straight into vectors with no packing.
    if (blAddAg) {
#pragma GCC unroll 32
        for (int r = 0; r < kRows; ++r)
#pragma GCC unroll 32
            for (int t = 0; t < kVectors; ++t) {
                vReAt[r][t] = loadV<V>(pCAg + r * sztLdcAg + t * kLanes);
                vImAt[r][t] = loadV<V>(pCAg + r * sztLdcAg + sztImagAg + t * kLanes);
            }
    } else {
        V vBrAt[kVectors], vBiAt[kVectors];
#pragma GCC unroll 32
        for (int t = 0; t < kVectors; ++t) {
            vBrAt[t] = loadV<V>(pBAg + t * kLanes);
            vBiAt[t] = loadV<V>(pBAg + sztImagAg + t * kLanes);
        }
#pragma GCC unroll 32
        for (int r = 0; r < kRows; ++r) {
            const V vArAt = splatV<V>(pAAg[r * sztLdaAg].real()), vAiAt = splatV<V>(pAAg[r * sztLdaAg].imag());
#pragma GCC unroll 32
            for (int t = 0; t < kVectors; ++t) {
                vReAt[r][t] = vArAt * vBrAt[t] - vAiAt * vBiAt[t];
                vImAt[r][t] = vArAt * vBiAt[t] + vAiAt * vBrAt[t];
            }
        }
        m = 1;
    }
    for (; m < sztCountAg; ++m) {
        const double* const pRowAt = pBAg + m * sztLdbAg;
        V vBrAt[kVectors], vBiAt[kVectors];
#pragma GCC unroll 32
        for (int t = 0; t < kVectors; ++t) {
            vBrAt[t] = loadV<V>(pRowAt + t * kLanes);
            vBiAt[t] = loadV<V>(pRowAt + sztImagAg + t * kLanes);
        }
#pragma GCC unroll 32
        for (int r = 0; r < kRows; ++r) {
            const TyCx cxAAt = pAAg[r * sztLdaAg + m];
            const V vArAt = splatV<V>(cxAAt.real()), vAiAt = splatV<V>(cxAAt.imag());
#pragma GCC unroll 32
            for (int t = 0; t < kVectors; ++t) {
                // Each product is formed in full before it is added, the order of cxAccAt + a * b
                // in splitScalar.
                vReAt[r][t] = vReAt[r][t] + (vArAt * vBrAt[t] - vAiAt * vBiAt[t]);
                vImAt[r][t] = vImAt[r][t] + (vArAt * vBiAt[t] + vAiAt * vBrAt[t]);
            }
        }
    }
    bool blNaNAt = false;
#pragma GCC unroll 32
    for (int r = 0; r < kRows; ++r)
#pragma GCC unroll 32
        for (int t = 0; t < kVectors; ++t) blNaNAt = blNaNAt || anyNaN<V>(vReAt[r][t]) || anyNaN<V>(vImAt[r][t]);
    if (blNaNAt) {
        // C has not been written, so each row is redone from the sums it held before.
        for (int r = 0; r < kRows; ++r)
            splitScalar(pCAg + r * sztLdcAg, pAAg + r * sztLdaAg, pBAg, sztLdbAg, sztImagAg, kVectors * kLanes,
                        sztCountAg, blAddAg);
        return;
    }
#pragma GCC unroll 32
    for (int r = 0; r < kRows; ++r)
#pragma GCC unroll 32
        for (int t = 0; t < kVectors; ++t) {
            storeV<V>(pCAg + r * sztLdcAg + t * kLanes, vReAt[r][t]);
            storeV<V>(pCAg + r * sztLdcAg + sztImagAg + t * kLanes, vImAt[r][t]);
        }
}

// Tiles of kRows rows, single rows with kRowVectors vectors (the back substitution's case), then
// single vectors and single elements for what is left.
template <class V, int kRows, int kVectors, int kRowVectors>
inline __attribute__((always_inline)) void splitBody(double* pCAg, size_t sztLdcAg, const TyCx* pAAg, size_t sztLdaAg,
                                                     const double* pBAg, size_t sztLdbAg, size_t sztImagAg,
                                                     size_t sztRowsAg, size_t sztColsAg, size_t sztCountAg,
                                                     bool blAddAg) {
    constexpr size_t kLanes = sizeof(V) / sizeof(double);
    size_t r = 0;
    // Take two lanes, shape <2, 2, 4>, 5 rows and 11 columns. Rows 0-1 and 2-3 get tiles at
    // columns 0-3 and 4-7, a single vector at 8-9, and column 10 in scalar form. Row 4 gets one
    // 8-column tile, then 8-9, then 10.
    for (; r + kRows <= sztRowsAg; r += kRows) {
        double* const pCRowAt = pCAg + r * sztLdcAg;
        const TyCx* const pARowAt = pAAg + r * sztLdaAg;
        size_t c = 0;
        for (; c + kVectors * kLanes <= sztColsAg; c += kVectors * kLanes)
            splitTile<V, kRows, kVectors>(pCRowAt + c, sztLdcAg, pARowAt, sztLdaAg, pBAg + c, sztLdbAg, sztImagAg,
                                          sztCountAg, blAddAg);
        for (; c + kLanes <= sztColsAg; c += kLanes)
            splitTile<V, kRows, 1>(pCRowAt + c, sztLdcAg, pARowAt, sztLdaAg, pBAg + c, sztLdbAg, sztImagAg, sztCountAg,
                                   blAddAg);
        for (int q = 0; q < kRows; ++q)
            splitScalar(pCRowAt + q * sztLdcAg + c, pARowAt + q * sztLdaAg, pBAg + c, sztLdbAg, sztImagAg,
                        sztColsAg - c, sztCountAg, blAddAg);
    }
    for (; r < sztRowsAg; ++r) {
        double* const pCRowAt = pCAg + r * sztLdcAg;
        const TyCx* const pARowAt = pAAg + r * sztLdaAg;
        size_t c = 0;
        for (; c + kRowVectors * kLanes <= sztColsAg; c += kRowVectors * kLanes)
            splitTile<V, 1, kRowVectors>(pCRowAt + c, sztLdcAg, pARowAt, sztLdaAg, pBAg + c, sztLdbAg, sztImagAg,
                                         sztCountAg, blAddAg);
        for (; c + kLanes <= sztColsAg; c += kLanes)
            splitTile<V, 1, 1>(pCRowAt + c, sztLdcAg, pARowAt, sztLdaAg, pBAg + c, sztLdbAg, sztImagAg, sztCountAg,
                               blAddAg);
        splitScalar(pCRowAt + c, pARowAt, pBAg + c, sztLdbAg, sztImagAg, sztColsAg - c, sztCountAg, blAddAg);
    }
}

// One parameter list and one argument list serve all split wrappers, so the three dispatch targets
// keep identical signatures.
#define VQ_SPLIT_PARAMS                                                                                     \
    double *pCAg, size_t sztLdcAg, const TyCx *pAAg, size_t sztLdaAg, const double *pBAg, size_t sztLdbAg,   \
        size_t sztImagAg, size_t sztRowsAg, size_t sztColsAg, size_t sztCountAg, bool blAddAg
#define VQ_SPLIT_ARGS \
    pCAg, sztLdcAg, pAAg, sztLdaAg, pBAg, sztLdbAg, sztImagAg, sztRowsAg, sztColsAg, sztCountAg, blAddAg

// With two lanes, tiles are 2 rows by 2 vectors, and single rows are 4 vectors wide. The AVX-512
// form below uses 4-row tiles.
void splitSse2(VQ_SPLIT_PARAMS) { splitBody<TyV2, 2, 2, 4>(VQ_SPLIT_ARGS); }
#if VQ_X86_KERNELS
__attribute__((target("avx2"))) void splitAvx2(VQ_SPLIT_PARAMS) { splitBody<TyV4, 2, 2, 4>(VQ_SPLIT_ARGS); }
__attribute__((target("avx512f"))) void splitAvx512(VQ_SPLIT_PARAMS) { splitBody<TyV8, 4, 2, 4>(VQ_SPLIT_ARGS); }
#endif

// Per instruction set: the packed strips where a block has enough rows, then the columns left
// over by the unpacked kernels. Tile shapes keep every accumulator in a register, and their
// strips divide the 32 columns of a panel and the widths of the solve's blocks.
#define VQ_BLOCK_PARAMS(TY)                                                                                  \
    TY *pCAg, size_t sztLdcAg, const TY *pAAg, size_t sztLdaAg, const TY *pBAg, size_t sztLdbAg,             \
        size_t sztRowsAg, size_t sztColsAg, size_t sztCountAg, bool blAddAg
#define VQ_BLOCK_ARGS pCAg, sztLdcAg, pAAg, sztLdaAg, pBAg, sztLdbAg, sztRowsAg, sztColsAg, sztCountAg, blAddAg

template <class V, int kRows, int kVectors, bool kSubtract>
inline __attribute__((always_inline)) void packedBlockDb(VQ_BLOCK_PARAMS(double)) {
    size_t c = 0;
    // Too few rows for one tile, or no products at all, sends every column to the unpacked code.
    if (sztRowsAg >= kRows && sztCountAg > 0)
        c = packedStripsDb<V, kRows, kVectors, kSubtract>(VQ_BLOCK_ARGS);
    // The columns after the last whole strip go to gemmBody from column c, e.g. columns 16-19 of
    // 20 with 8-column strips.
    if (c < sztColsAg)
        gemmBody<V, kSubtract>(pCAg + c, sztLdcAg, pAAg, sztLdaAg, pBAg + c, sztLdbAg, sztRowsAg, sztColsAg - c,
                               sztCountAg, blAddAg);
}

template <class V, int kRows, int kVectors, bool kSubtract>
inline __attribute__((always_inline)) void packedBlockCx(VQ_BLOCK_PARAMS(TyCx)) {
    size_t c = 0;
    if (sztRowsAg >= kRows && sztCountAg > 0)
        c = packedStripsCx<V, kRows, kVectors, kSubtract>(VQ_BLOCK_ARGS);
    if (c < sztColsAg) {
        // Leftover columns are done one row at a time. Row r of A supplies the coefficients, and
        // B's columns from c are the rows it combines, with stride sztLdbAg.
        for (size_t r = 0; r < sztRowsAg; ++r)
            combineCxBody<V, kSubtract>(pCAg + r * sztLdcAg + c, pAAg + r * sztLdaAg, pBAg + c, sztCountAg, sztLdbAg,
                                        sztColsAg - c, blAddAg);
    }
}

// With two lanes, tiles are 4 rows by 2 vectors: 8 accumulators and 4-column strips. AVX2 keeps
// the shape with 8-column strips; AVX-512 uses 8 rows, 16 accumulators and 16-column strips.
void blockSse2(VQ_BLOCK_PARAMS(double), bool blSubtractAg) {
    if (blSubtractAg)
        packedBlockDb<TyV2, 4, 2, true>(VQ_BLOCK_ARGS);
    else
        packedBlockDb<TyV2, 4, 2, false>(VQ_BLOCK_ARGS);
}
#if VQ_X86_KERNELS
__attribute__((target("avx2"))) void blockAvx2(VQ_BLOCK_PARAMS(double), bool blSubtractAg) {
    if (blSubtractAg)
        packedBlockDb<TyV4, 4, 2, true>(VQ_BLOCK_ARGS);
    else
        packedBlockDb<TyV4, 4, 2, false>(VQ_BLOCK_ARGS);
}
__attribute__((target("avx512f"))) void blockAvx512(VQ_BLOCK_PARAMS(double), bool blSubtractAg) {
    if (blSubtractAg)
        packedBlockDb<TyV8, 8, 2, true>(VQ_BLOCK_ARGS);
    else
        packedBlockDb<TyV8, 8, 2, false>(VQ_BLOCK_ARGS);
}
#endif
// Complex tiles hold real and imaginary accumulators. 2 rows by 2 vectors gives 8 vectors, with 4
// complex columns per strip at two lanes and 8 at four. AVX-512 takes 4 rows, 16 vectors and 16
// columns.
void blockCxSse2(VQ_BLOCK_PARAMS(TyCx), bool blSubtractAg) {
    if (blSubtractAg)
        packedBlockCx<TyV2, 2, 2, true>(VQ_BLOCK_ARGS);
    else
        packedBlockCx<TyV2, 2, 2, false>(VQ_BLOCK_ARGS);
}
#if VQ_X86_KERNELS
__attribute__((target("avx2"))) void blockCxAvx2(VQ_BLOCK_PARAMS(TyCx), bool blSubtractAg) {
    if (blSubtractAg)
        packedBlockCx<TyV4, 2, 2, true>(VQ_BLOCK_ARGS);
    else
        packedBlockCx<TyV4, 2, 2, false>(VQ_BLOCK_ARGS);
}
__attribute__((target("avx512f"))) void blockCxAvx512(VQ_BLOCK_PARAMS(TyCx), bool blSubtractAg) {
    if (blSubtractAg)
        packedBlockCx<TyV8, 4, 2, true>(VQ_BLOCK_ARGS);
    else
        packedBlockCx<TyV8, 4, 2, false>(VQ_BLOCK_ARGS);
}
#endif

// 0 baseline SSE2 (the two-lane form elsewhere), 1 AVX2, 2 AVX-512.
int cpuLevel() {
#if VQ_X86_KERNELS
    // Fills in the CPU data that __builtin_cpu_supports reads.
    __builtin_cpu_init();
    // The highest level is tested first, so a CPU with both extensions reports 2.
    if (__builtin_cpu_supports("avx512f")) return 2;
    return __builtin_cpu_supports("avx2") ? 1 : 0;
#else
    // Without the x86 kernels, only the two-lane form exists.
    return 0;
#endif
}

// An upper bound on the level. The value 2 leaves the detected level in force, and limitKernels
// lowers it.
int inLevelCapGlb = 2;

int level() {
    // The CPU is probed once, on the first call, but the cap is read on every call, so
    // limitKernels takes effect at the next dispatch. A detected 2 with cap 1 runs the AVX2
    // kernels.
    static const int cInLevelStt = cpuLevel();
    return cInLevelStt < inLevelCapGlb ? cInLevelStt : inLevelCapGlb;
}

}  // namespace

namespace qoLinalg {

// Sets pAccAg[k], for k below sztWidthAg, to the sum of pCoefAg[m] * pXAg[m * sztStrideAg + k]
// over m. When blAddAg is set, that sum is added to pAccAg[k] instead.
void combineRowsDb(double* pAccAg, const double* pCoefAg, const double* pXAg, size_t sztCountAg,
                   size_t sztStrideAg, size_t sztWidthAg, bool blAddAg) {
    switch (level()) {
#if VQ_X86_KERNELS
        case 2: combineAvx512(pAccAg, pCoefAg, pXAg, sztCountAg, sztStrideAg, sztWidthAg, blAddAg); break;
        case 1: combineAvx2(pAccAg, pCoefAg, pXAg, sztCountAg, sztStrideAg, sztWidthAg, blAddAg); break;
#endif
        default: combineSse2(pAccAg, pCoefAg, pXAg, sztCountAg, sztStrideAg, sztWidthAg, blAddAg); break;
    }
}

// Computes pDstAg[k] -= dbFactorAg * pSrcAg[k] for sztLenAg elements.
void subtractScaledDb(double* pDstAg, double dbFactorAg, const double* pSrcAg, size_t sztLenAg) {
    switch (level()) {
#if VQ_X86_KERNELS
        case 2: subtractAvx512(pDstAg, dbFactorAg, pSrcAg, sztLenAg); break;
        case 1: subtractAvx2(pDstAg, dbFactorAg, pSrcAg, sztLenAg); break;
#endif
        default: subtractSse2(pDstAg, dbFactorAg, pSrcAg, sztLenAg); break;
    }
}

// The complex counterpart of combineRowsDb; blSubtractAg subtracts every product from the existing
// sums.
void combineRowsCx(std::complex<double>* pAccAg, const std::complex<double>* pCoefAg,
                   const std::complex<double>* pXAg, size_t sztCountAg, size_t sztStrideAg, size_t sztWidthAg,
                   bool blAddAg, bool blSubtractAg) {
    switch (level()) {
#if VQ_X86_KERNELS
        case 2: combineCxAvx512(pAccAg, pCoefAg, pXAg, sztCountAg, sztStrideAg, sztWidthAg, blAddAg, blSubtractAg); break;
        case 1: combineCxAvx2(pAccAg, pCoefAg, pXAg, sztCountAg, sztStrideAg, sztWidthAg, blAddAg, blSubtractAg); break;
#endif
        default: combineCxSse2(pAccAg, pCoefAg, pXAg, sztCountAg, sztStrideAg, sztWidthAg, blAddAg, blSubtractAg); break;
    }
}

void subtractScaledCx(std::complex<double>* pDstAg, const std::complex<double>& crFactorAg,
                      const std::complex<double>* pSrcAg, size_t sztLenAg) {
    switch (level()) {
#if VQ_X86_KERNELS
        case 2: subtractCxAvx512(pDstAg, crFactorAg, pSrcAg, sztLenAg); break;
        case 1: subtractCxAvx2(pDstAg, crFactorAg, pSrcAg, sztLenAg); break;
#endif
        default: subtractCxSse2(pDstAg, crFactorAg, pSrcAg, sztLenAg); break;
    }
}

// C (rows by cols, stride sztLdcAg) becomes A (rows by count, stride sztLdaAg) times B (count by
// cols, stride sztLdbAg). The product can instead be added to C or subtracted from it.
void multiplyBlockDb(double* pCAg, size_t sztLdcAg, const double* pAAg, size_t sztLdaAg, const double* pBAg,
                     size_t sztLdbAg, size_t sztRowsAg, size_t sztColsAg, size_t sztCountAg, bool blAddAg,
                     bool blSubtractAg) {
    // Subtracting works only against C's existing values, so it implies adding, and the tiles'
    // start path never sees kSubtract.
    if (blSubtractAg) blAddAg = true;
    switch (level()) {
#if VQ_X86_KERNELS
        case 2: blockAvx512(VQ_BLOCK_ARGS, blSubtractAg); break;
        case 1: blockAvx2(VQ_BLOCK_ARGS, blSubtractAg); break;
#endif
        default: blockSse2(VQ_BLOCK_ARGS, blSubtractAg); break;
    }
}

void multiplyBlockCx(std::complex<double>* pCAg, size_t sztLdcAg, const std::complex<double>* pAAg,
                     size_t sztLdaAg, const std::complex<double>* pBAg, size_t sztLdbAg, size_t sztRowsAg,
                     size_t sztColsAg, size_t sztCountAg, bool blAddAg, bool blSubtractAg) {
    if (blSubtractAg) blAddAg = true;
    switch (level()) {
#if VQ_X86_KERNELS
        case 2: blockCxAvx512(VQ_BLOCK_ARGS, blSubtractAg); break;
        case 1: blockCxAvx2(VQ_BLOCK_ARGS, blSubtractAg); break;
#endif
        default: blockCxSse2(VQ_BLOCK_ARGS, blSubtractAg); break;
    }
}

void multiplySplitCx(double* pCAg, size_t sztLdcAg, const std::complex<double>* pAAg, size_t sztLdaAg,
                     const double* pBAg, size_t sztLdbAg, size_t sztImagAg, size_t sztRowsAg, size_t sztColsAg,
                     size_t sztCountAg, bool blAddAg) {
    // With no products, C is left as it stands and no tile reads A or B.
    if (sztCountAg == 0) return;
    switch (level()) {
#if VQ_X86_KERNELS
        case 2: splitAvx512(VQ_SPLIT_ARGS); break;
        case 1: splitAvx2(VQ_SPLIT_ARGS); break;
#endif
        default: splitSse2(VQ_SPLIT_ARGS); break;
    }
}

// Any value at or below 0 selects the two-lane kernels. A value above the detected level changes
// nothing, since level() takes the smaller of the two.
void limitKernels(int inLevelAg) { inLevelCapGlb = inLevelAg; }

}  // namespace qoLinalg
