// linalg/kernels.h
// Row kernels of the decomposition, the substitutions and the elimination, real and complex.
#ifndef VQ_LINALG_KERNELS_H
#define VQ_LINALG_KERNELS_H

#include <complex>
#include <cstddef>

// Each kernel keeps, for every element it writes, the exact operation sequence of the plain
// loops it replaces; only the order in which independent elements are visited changes.
namespace qoLinalg {

// rAcc[k] = rCoef[0]*rX[k], then rAcc[k] = rAcc[k] + rCoef[m]*rX[m*stride + k] for m = 1 .. count-1.
// count >= 1. The real version picks SSE2, AVX2 or AVX-512 code at run time; all round alike.
void combineRowsDb(double* pAccAg, const double* pCoefAg, const double* pXAg, size_t sztCountAg,
                   size_t sztStrideAg, size_t sztWidthAg);
// rDst[k] = rDst[k] - f*rSrc[k].
void subtractScaledDb(double* pDstAg, double dbFactorAg, const double* pSrcAg, size_t sztLenAg);
// The complex forms; same element sequences as the library's complex operators give.
void combineRowsCx(std::complex<double>* pAccAg, const std::complex<double>* pCoefAg,
                   const std::complex<double>* pXAg, size_t sztCountAg, size_t sztStrideAg, size_t sztWidthAg);
void subtractScaledCx(std::complex<double>* pDstAg, const std::complex<double>& crFactorAg,
                      const std::complex<double>* pSrcAg, size_t sztLenAg);
// For tests: caps the code used at 0 (SSE2), 1 (AVX2) or 2 (AVX-512, the default cap).
void limitKernels(int inLevelAg);

template <class T>
void combineRows(T* pAccAg, const T* pCoefAg, const T* pXAg, size_t sztCountAg, size_t sztStrideAg,
                 size_t sztWidthAg) {
    const T tCoefAt = pCoefAg[0];
    for (size_t k = 0; k < sztWidthAg; ++k) pAccAg[k] = tCoefAt * pXAg[k];
    for (size_t m = 1; m < sztCountAg; ++m) {
        const T tMAt = pCoefAg[m];
        const T* pRowAt = pXAg + m * sztStrideAg;
        for (size_t k = 0; k < sztWidthAg; ++k) pAccAg[k] = pAccAg[k] + tMAt * pRowAt[k];
    }
}

inline void combineRows(double* pAccAg, const double* pCoefAg, const double* pXAg, size_t sztCountAg,
                        size_t sztStrideAg, size_t sztWidthAg) {
    combineRowsDb(pAccAg, pCoefAg, pXAg, sztCountAg, sztStrideAg, sztWidthAg);
}

inline void combineRows(std::complex<double>* pAccAg, const std::complex<double>* pCoefAg,
                        const std::complex<double>* pXAg, size_t sztCountAg, size_t sztStrideAg, size_t sztWidthAg) {
    combineRowsCx(pAccAg, pCoefAg, pXAg, sztCountAg, sztStrideAg, sztWidthAg);
}

template <class T>
void subtractScaled(T* pDstAg, const T& crFactorAg, const T* pSrcAg, size_t sztLenAg) {
    for (size_t k = 0; k < sztLenAg; ++k) pDstAg[k] = pDstAg[k] - crFactorAg * pSrcAg[k];
}

inline void subtractScaled(double* pDstAg, const double& crFactorAg, const double* pSrcAg, size_t sztLenAg) {
    subtractScaledDb(pDstAg, crFactorAg, pSrcAg, sztLenAg);
}

inline void subtractScaled(std::complex<double>* pDstAg, const std::complex<double>& crFactorAg,
                           const std::complex<double>* pSrcAg, size_t sztLenAg) {
    subtractScaledCx(pDstAg, crFactorAg, pSrcAg, sztLenAg);
}

}  // namespace qoLinalg

#endif
