// linalg/kernels.h
// Row kernels of the decomposition, the substitutions and the elimination, real and complex.
#ifndef VQ_LINALG_KERNELS_H
#define VQ_LINALG_KERNELS_H

#include <complex>
#include <cstddef>

// Each kernel keeps, for every element it writes, the exact operation sequence of the plain
// loops it replaces; only the order in which independent elements are visited changes.
namespace qoLinalg {

// rAcc[k] = rCoef[0]*rX[k], then rAcc[k] = rAcc[k] + rCoef[m]*rX[m*stride + k] for m = 1 .. count-1
// (count >= 1); with blAdd every product from m = 0 is added to rAcc[k] as it stands.
// The real version picks SSE2, AVX2 or AVX-512 code at run time; all round alike.
void combineRowsDb(double* pAccAg, const double* pCoefAg, const double* pXAg, size_t sztCountAg,
                   size_t sztStrideAg, size_t sztWidthAg, bool blAddAg);
// combineRows for rows r = 0 .. rows-1 of C (stride ldc) and A (stride lda) at once. With
// blSubtract every product from m = 0 is subtracted from C as it stands, one after the other.
void multiplyBlockDb(double* pCAg, size_t sztLdcAg, const double* pAAg, size_t sztLdaAg, const double* pBAg,
                     size_t sztLdbAg, size_t sztRowsAg, size_t sztColsAg, size_t sztCountAg, bool blAddAg,
                     bool blSubtractAg = false);
// Blocks with enough rows keep a tile of rows in registers; from two tiles on, B is copied strip
// by strip for them.
// rDst[k] = rDst[k] - f*rSrc[k].
void subtractScaledDb(double* pDstAg, double dbFactorAg, const double* pSrcAg, size_t sztLenAg);
// The complex forms; same element sequences as the library's complex operators give.
void combineRowsCx(std::complex<double>* pAccAg, const std::complex<double>* pCoefAg,
                   const std::complex<double>* pXAg, size_t sztCountAg, size_t sztStrideAg, size_t sztWidthAg,
                   bool blAddAg, bool blSubtractAg = false);
void subtractScaledCx(std::complex<double>* pDstAg, const std::complex<double>& crFactorAg,
                      const std::complex<double>* pSrcAg, size_t sztLenAg);
void multiplyBlockCx(std::complex<double>* pCAg, size_t sztLdcAg, const std::complex<double>* pAAg,
                     size_t sztLdaAg, const std::complex<double>* pBAg, size_t sztLdbAg, size_t sztRowsAg,
                     size_t sztColsAg, size_t sztCountAg, bool blAddAg, bool blSubtractAg = false);
// multiplyBlock on complex rows held split: C's and B's rows hold their real parts, then at
// sztImagAg their imaginary parts (rows sztLdcAg and sztLdbAg doubles apart); A is complex.
void multiplySplitCx(double* pCAg, size_t sztLdcAg, const std::complex<double>* pAAg, size_t sztLdaAg,
                     const double* pBAg, size_t sztLdbAg, size_t sztImagAg, size_t sztRowsAg, size_t sztColsAg,
                     size_t sztCountAg, bool blAddAg);
// For tests: caps the code used at 0 (SSE2), 1 (AVX2) or 2 (AVX-512, the default cap).
void limitKernels(int inLevelAg);

inline void combineRows(double* pAccAg, const double* pCoefAg, const double* pXAg, size_t sztCountAg,
                        size_t sztStrideAg, size_t sztWidthAg, bool blAddAg = false) {
    combineRowsDb(pAccAg, pCoefAg, pXAg, sztCountAg, sztStrideAg, sztWidthAg, blAddAg);
}

inline void combineRows(std::complex<double>* pAccAg, const std::complex<double>* pCoefAg,
                        const std::complex<double>* pXAg, size_t sztCountAg, size_t sztStrideAg, size_t sztWidthAg,
                        bool blAddAg = false) {
    combineRowsCx(pAccAg, pCoefAg, pXAg, sztCountAg, sztStrideAg, sztWidthAg, blAddAg);
}

inline void multiplyBlock(double* pCAg, size_t sztLdcAg, const double* pAAg, size_t sztLdaAg, const double* pBAg,
                          size_t sztLdbAg, size_t sztRowsAg, size_t sztColsAg, size_t sztCountAg, bool blAddAg) {
    multiplyBlockDb(pCAg, sztLdcAg, pAAg, sztLdaAg, pBAg, sztLdbAg, sztRowsAg, sztColsAg, sztCountAg, blAddAg);
}

// C[r][c] = C[r][c] - A[r][t]*B[t][c] for t = 0 .. count-1, one subtraction after the other.
inline void multiplySubtract(double* pCAg, size_t sztLdcAg, const double* pAAg, size_t sztLdaAg, const double* pBAg,
                             size_t sztLdbAg, size_t sztRowsAg, size_t sztColsAg, size_t sztCountAg) {
    multiplyBlockDb(pCAg, sztLdcAg, pAAg, sztLdaAg, pBAg, sztLdbAg, sztRowsAg, sztColsAg, sztCountAg, true, true);
}

inline void multiplySubtract(std::complex<double>* pCAg, size_t sztLdcAg, const std::complex<double>* pAAg,
                             size_t sztLdaAg, const std::complex<double>* pBAg, size_t sztLdbAg, size_t sztRowsAg,
                             size_t sztColsAg, size_t sztCountAg) {
    multiplyBlockCx(pCAg, sztLdcAg, pAAg, sztLdaAg, pBAg, sztLdbAg, sztRowsAg, sztColsAg, sztCountAg, true, true);
}

inline void multiplyBlock(std::complex<double>* pCAg, size_t sztLdcAg, const std::complex<double>* pAAg,
                          size_t sztLdaAg, const std::complex<double>* pBAg, size_t sztLdbAg, size_t sztRowsAg,
                          size_t sztColsAg, size_t sztCountAg, bool blAddAg) {
    multiplyBlockCx(pCAg, sztLdcAg, pAAg, sztLdaAg, pBAg, sztLdbAg, sztRowsAg, sztColsAg, sztCountAg, blAddAg, false);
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
