// linalg/kernels.cpp
// Real row kernels in SSE2, AVX2 and AVX-512 form, chosen at run time; separate multiply and add, no FMA.
#include "linalg/kernels.h"

#include <cstring>

// The 256-bit helpers below are only ever inlined into the AVX2 functions, so their by-value
// vector arguments never cross a call boundary compiled without AVX.
#pragma GCC diagnostic ignored "-Wpsabi"

namespace {

typedef double TyV2 __attribute__((vector_size(16)));
typedef double TyV4 __attribute__((vector_size(32)));
typedef double TyV8 __attribute__((vector_size(64)));

template <class V>
inline __attribute__((always_inline)) V loadV(const double* pAg) {
    V vAt;
    std::memcpy(&vAt, pAg, sizeof vAt);
    return vAt;
}

template <class V>
inline __attribute__((always_inline)) void storeV(double* pAg, const V& vAg) {
    std::memcpy(pAg, &vAg, sizeof vAg);
}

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
                                                       size_t sztCountAg, size_t sztStrideAg) {
    constexpr size_t kLanes = sizeof(V) / sizeof(double);
    V vAccAt[kVectors];
    const V vC0At = splatV<V>(pCoefAg[0]);
    for (int t = 0; t < kVectors; ++t) vAccAt[t] = vC0At * loadV<V>(pXAg + t * kLanes);
    for (size_t m = 1; m < sztCountAg; ++m) {
        const V vCAt = splatV<V>(pCoefAg[m]);
        const double* pRowAt = pXAg + m * sztStrideAg;
        for (int t = 0; t < kVectors; ++t) vAccAt[t] = vAccAt[t] + vCAt * loadV<V>(pRowAt + t * kLanes);
    }
    for (int t = 0; t < kVectors; ++t) storeV<V>(pAccAg + t * kLanes, vAccAt[t]);
}

template <class V>
inline __attribute__((always_inline)) void combineBody(double* pAccAg, const double* pCoefAg, const double* pXAg,
                                                       size_t sztCountAg, size_t sztStrideAg, size_t sztWidthAg) {
    constexpr size_t kLanes = sizeof(V) / sizeof(double);
    size_t k = 0;
    for (; k + 8 * kLanes <= sztWidthAg; k += 8 * kLanes)
        combineTile<V, 8>(pAccAg + k, pCoefAg, pXAg + k, sztCountAg, sztStrideAg);
    for (; k + 4 * kLanes <= sztWidthAg; k += 4 * kLanes)
        combineTile<V, 4>(pAccAg + k, pCoefAg, pXAg + k, sztCountAg, sztStrideAg);
    for (; k + kLanes <= sztWidthAg; k += kLanes)
        combineTile<V, 1>(pAccAg + k, pCoefAg, pXAg + k, sztCountAg, sztStrideAg);
    for (; k < sztWidthAg; ++k) {
        double dbAccAt = pCoefAg[0] * pXAg[k];
        for (size_t m = 1; m < sztCountAg; ++m) dbAccAt = dbAccAt + pCoefAg[m] * pXAg[m * sztStrideAg + k];
        pAccAg[k] = dbAccAt;
    }
}

template <class V>
inline __attribute__((always_inline)) void subtractBody(double* pDstAg, double dbFactorAg, const double* pSrcAg,
                                                        size_t sztLenAg) {
    constexpr size_t kLanes = sizeof(V) / sizeof(double);
    const V vFAt = splatV<V>(dbFactorAg);
    size_t k = 0;
    for (; k + kLanes <= sztLenAg; k += kLanes)
        storeV<V>(pDstAg + k, loadV<V>(pDstAg + k) - vFAt * loadV<V>(pSrcAg + k));
    for (; k < sztLenAg; ++k) pDstAg[k] = pDstAg[k] - dbFactorAg * pSrcAg[k];
}

void combineSse2(double* pAccAg, const double* pCoefAg, const double* pXAg, size_t sztCountAg, size_t sztStrideAg,
                 size_t sztWidthAg) {
    combineBody<TyV2>(pAccAg, pCoefAg, pXAg, sztCountAg, sztStrideAg, sztWidthAg);
}

void subtractSse2(double* pDstAg, double dbFactorAg, const double* pSrcAg, size_t sztLenAg) {
    subtractBody<TyV2>(pDstAg, dbFactorAg, pSrcAg, sztLenAg);
}

__attribute__((target("avx2"))) void combineAvx2(double* pAccAg, const double* pCoefAg, const double* pXAg,
                                                 size_t sztCountAg, size_t sztStrideAg, size_t sztWidthAg) {
    combineBody<TyV4>(pAccAg, pCoefAg, pXAg, sztCountAg, sztStrideAg, sztWidthAg);
}

__attribute__((target("avx2"))) void subtractAvx2(double* pDstAg, double dbFactorAg, const double* pSrcAg,
                                                  size_t sztLenAg) {
    subtractBody<TyV4>(pDstAg, dbFactorAg, pSrcAg, sztLenAg);
}

__attribute__((target("avx512f"))) void combineAvx512(double* pAccAg, const double* pCoefAg, const double* pXAg,
                                                      size_t sztCountAg, size_t sztStrideAg, size_t sztWidthAg) {
    combineBody<TyV8>(pAccAg, pCoefAg, pXAg, sztCountAg, sztStrideAg, sztWidthAg);
}

__attribute__((target("avx512f"))) void subtractAvx512(double* pDstAg, double dbFactorAg, const double* pSrcAg,
                                                       size_t sztLenAg) {
    subtractBody<TyV8>(pDstAg, dbFactorAg, pSrcAg, sztLenAg);
}

// 0 baseline SSE2, 1 AVX2, 2 AVX-512.
int cpuLevel() {
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx512f")) return 2;
    return __builtin_cpu_supports("avx2") ? 1 : 0;
}

int inLevelCapGlb = 2;

int level() {
    static const int cInLevelStt = cpuLevel();
    return cInLevelStt < inLevelCapGlb ? cInLevelStt : inLevelCapGlb;
}

}  // namespace

namespace qoLinalg {

void combineRowsDb(double* pAccAg, const double* pCoefAg, const double* pXAg, size_t sztCountAg,
                   size_t sztStrideAg, size_t sztWidthAg) {
    switch (level()) {
        case 2: combineAvx512(pAccAg, pCoefAg, pXAg, sztCountAg, sztStrideAg, sztWidthAg); break;
        case 1: combineAvx2(pAccAg, pCoefAg, pXAg, sztCountAg, sztStrideAg, sztWidthAg); break;
        default: combineSse2(pAccAg, pCoefAg, pXAg, sztCountAg, sztStrideAg, sztWidthAg); break;
    }
}

void subtractScaledDb(double* pDstAg, double dbFactorAg, const double* pSrcAg, size_t sztLenAg) {
    switch (level()) {
        case 2: subtractAvx512(pDstAg, dbFactorAg, pSrcAg, sztLenAg); break;
        case 1: subtractAvx2(pDstAg, dbFactorAg, pSrcAg, sztLenAg); break;
        default: subtractSse2(pDstAg, dbFactorAg, pSrcAg, sztLenAg); break;
    }
}

void limitKernels(int inLevelAg) { inLevelCapGlb = inLevelAg; }

}  // namespace qoLinalg
