// engine/matrixView.h
// TcVqMtrx: a row-major matrix view over a valarray it does not own.
#ifndef VQ_ENGINE_MATRIXVIEW_H
#define VQ_ENGINE_MATRIXVIEW_H

#include <cassert>
#include <algorithm>
#include <cmath>
#include <complex>
#include <cstring>
#include <valarray>
#include <vector>

#pragma push_macro("QO_SOURCE_NAME")
#undef QO_SOURCE_NAME
#define QO_SOURCE_NAME "vqMtrx"
#include "utility/qcommon.h"

// Matrix product kernels. Every output element is summed exactly as the plain loop does it:
// s = +0, then s = s + C[i,t]*B[t,j] for t ascending. The kernels only change which elements are
// in flight together (a tile of rows times a panel of columns, one vector lane per column), never
// the sequence of operations of any one element, so the results are identical to the bit.
// Multiplications and additions stay separate: the build forbids contraction and no target below
// enables FMA.
#include "utility/x86Kernels.h"

namespace vqMatrixKernel {

typedef double TyV4 __attribute__((vector_size(32), aligned(8)));
typedef double TyV8 __attribute__((vector_size(64), aligned(8)));

template <class V>
struct StLanes {
    static constexpr int value = sizeof(V) / sizeof(double);
};

// Every lane from the element itself: an addition to a zero vector would turn -0 into +0.
inline __attribute__((always_inline)) void broadcast(TyV4& rVAg, double d) { rVAg = TyV4{d, d, d, d}; }
inline __attribute__((always_inline)) void broadcast(TyV8& rVAg, double d) {
    rVAg = TyV8{d, d, d, d, d, d, d, d};
}

// Columns j0 .. j0 + W*NV - 1 of B, row by row, so a tile reads one contiguous strip.
inline void packReal(const double* cpBAg, size_t sztInnerAg, size_t sztColsAg, size_t sztJ0Ag,
                     size_t sztWidthAg, double* pPanelAg) {
    for (size_t t = 0; t < sztInnerAg; ++t) {
        std::memcpy(pPanelAg + t * sztWidthAg, cpBAg + t * sztColsAg + sztJ0Ag,
                    sztWidthAg * sizeof(double));
    }
}

template <class V, int MR, int NV>
inline __attribute__((always_inline)) void realTile(const double* cpAAg, size_t sztInnerAg,
                                                     size_t sztDepthAg, bool blFirstAg,
                                                     const double* cpPanelAg, double* pOutAg,
                                                     size_t sztColsAg) {
    constexpr int W = StLanes<V>::value;
    V vAcc[MR][NV];
    // A later depth block resumes the partial sums exactly where the previous one stored them.
#pragma GCC unroll 32
    for (int r = 0; r < MR; ++r) {
#pragma GCC unroll 32
        for (int v = 0; v < NV; ++v) {
            if (blFirstAg) {
                vAcc[r][v] = V{};  // +0 in every lane
            } else {
                std::memcpy(&vAcc[r][v], pOutAg + r * sztColsAg + v * W, sizeof(V));
            }
        }
    }
    for (size_t t = 0; t < sztDepthAg; ++t) {
        V vB[NV];
#pragma GCC unroll 32
        for (int v = 0; v < NV; ++v) std::memcpy(&vB[v], cpPanelAg + t * (W * NV) + v * W, sizeof(V));
#pragma GCC unroll 32
        for (int r = 0; r < MR; ++r) {
            V vC;
            broadcast(vC, cpAAg[r * sztInnerAg + t]);
#pragma GCC unroll 32
            for (int v = 0; v < NV; ++v) vAcc[r][v] = vAcc[r][v] + vC * vB[v];
        }
    }
#pragma GCC unroll 32
    for (int r = 0; r < MR; ++r) {
#pragma GCC unroll 32
        for (int v = 0; v < NV; ++v) std::memcpy(pOutAg + r * sztColsAg + v * W, &vAcc[r][v], sizeof(V));
    }
}

// The plain element loop. Which of two NaN operands an addition passes on is the compiler's
// choice of operand order, so NaN results of the tiles are redone here, the way a plain loop
// compiled with the same options forms them.
inline double realElement(const double* cpCAg, const double* cpBAg, size_t i, size_t j,
                          size_t sztInnerAg, size_t sztColsAg) {
    double dbSumAt = 0.0;
    for (size_t t = 0; t < sztInnerAg; ++t)
        dbSumAt = dbSumAt + cpCAg[i * sztInnerAg + t] * cpBAg[t * sztColsAg + j];
    return dbSumAt;
}

// Columns from j0 on, in panels of W*NV while whole panels fit; returns the first column left.
// rows x inner (C) times inner x cols (B) into out (rows x cols); out must not alias C or B.
template <class V, int MR, int NV, size_t KC>
inline __attribute__((always_inline)) size_t realPanels(const double* cpCAg, const double* cpBAg,
                                                         double* pOutAg, size_t sztRowsAg,
                                                         size_t sztInnerAg, size_t sztColsAg,
                                                         size_t j0, std::vector<double>& rPanelAg) {
    constexpr int W = StLanes<V>::value;
    if (rPanelAg.size() < KC * W * NV) rPanelAg.resize(KC * W * NV);
    for (; j0 + W * NV <= sztColsAg; j0 += W * NV) {
        for (size_t k0 = 0; k0 < sztInnerAg; k0 += KC) {
            const size_t sztDepthAt = std::min(KC, sztInnerAg - k0);
            packReal(cpBAg + k0 * sztColsAg, sztDepthAt, sztColsAg, j0, W * NV, rPanelAg.data());
            size_t i0 = 0;
            for (; i0 + MR <= sztRowsAg; i0 += MR)
                realTile<V, MR, NV>(cpCAg + i0 * sztInnerAg + k0, sztInnerAg, sztDepthAt, k0 == 0,
                                    rPanelAg.data(), pOutAg + i0 * sztColsAg + j0, sztColsAg);
            for (; i0 < sztRowsAg; ++i0)
                realTile<V, 1, NV>(cpCAg + i0 * sztInnerAg + k0, sztInnerAg, sztDepthAt, k0 == 0,
                                   rPanelAg.data(), pOutAg + i0 * sztColsAg + j0, sztColsAg);
        }
    }
    return j0;
}

// The columns no panel took, and every NaN result, by the plain element loop.
inline void realFinish(const double* cpCAg, const double* cpBAg, double* pOutAg, size_t sztRowsAg,
                       size_t sztInnerAg, size_t sztColsAg, size_t sztVectorColsAg) {
    for (size_t i = 0; i < sztRowsAg; ++i) {
        for (size_t j = 0; j < sztVectorColsAg; ++j) {
            if (std::isnan(pOutAg[i * sztColsAg + j]))
                pOutAg[i * sztColsAg + j] = realElement(cpCAg, cpBAg, i, j, sztInnerAg, sztColsAg);
        }
        for (size_t j = sztVectorColsAg; j < sztColsAg; ++j)
            pOutAg[i * sztColsAg + j] = realElement(cpCAg, cpBAg, i, j, sztInnerAg, sztColsAg);
    }
}

// Complex panels hold real and imaginary parts in separate strips, so that the product
// (a+bi)(c+di) = (ac - bd) + (ad + bc)i is formed lane-wise exactly as std::complex forms it.
inline void packComplex(const std::complex<double>* cpBAg, size_t sztInnerAg, size_t sztColsAg,
                        size_t sztJ0Ag, size_t sztWidthAg, double* pPanelAg) {
    for (size_t t = 0; t < sztInnerAg; ++t) {
        double* pRowAt = pPanelAg + t * 2 * sztWidthAg;
        const std::complex<double>* cpSrcAt = cpBAg + t * sztColsAg + sztJ0Ag;
        for (size_t w = 0; w < sztWidthAg; ++w) {
            pRowAt[w] = cpSrcAt[w].real();
            pRowAt[sztWidthAg + w] = cpSrcAt[w].imag();
        }
    }
}

template <class V, int MR, int NV>
inline __attribute__((always_inline)) void complexTile(const std::complex<double>* cpAAg,
                                                        size_t sztInnerAg, const double* cpPanelAg,
                                                        std::complex<double>* pOutAg,
                                                        size_t sztColsAg) {
    constexpr int W = StLanes<V>::value;
    V vRe[MR][NV];
    V vIm[MR][NV];
#pragma GCC unroll 32
    for (int r = 0; r < MR; ++r)
#pragma GCC unroll 32
        for (int v = 0; v < NV; ++v) {
            vRe[r][v] = V{};
            vIm[r][v] = V{};
        }
    for (size_t t = 0; t < sztInnerAg; ++t) {
        const double* cpRowAt = cpPanelAg + t * 2 * (W * NV);
        V vBr[NV];
        V vBi[NV];
#pragma GCC unroll 32
        for (int v = 0; v < NV; ++v) {
            std::memcpy(&vBr[v], cpRowAt + v * W, sizeof(V));
            std::memcpy(&vBi[v], cpRowAt + W * NV + v * W, sizeof(V));
        }
#pragma GCC unroll 32
        for (int r = 0; r < MR; ++r) {
            const std::complex<double> cplxAt = cpAAg[r * sztInnerAg + t];
            V vA;
            V vB;
            broadcast(vA, cplxAt.real());
            broadcast(vB, cplxAt.imag());
#pragma GCC unroll 32
            for (int v = 0; v < NV; ++v) {
                vRe[r][v] = vRe[r][v] + (vA * vBr[v] - vB * vBi[v]);
                vIm[r][v] = vIm[r][v] + (vA * vBi[v] + vB * vBr[v]);
            }
        }
    }
#pragma GCC unroll 32
    for (int r = 0; r < MR; ++r)
#pragma GCC unroll 32
        for (int v = 0; v < NV; ++v) {
            double dbReAt[W];
            double dbImAt[W];
            std::memcpy(dbReAt, &vRe[r][v], sizeof(V));
            std::memcpy(dbImAt, &vIm[r][v], sizeof(V));
            std::complex<double>* pDstAt = pOutAg + r * sztColsAg + v * W;
#pragma GCC unroll 32
            for (int w = 0; w < W; ++w) pDstAt[w] = std::complex<double>(dbReAt[w], dbImAt[w]);
        }
}

// The plain element loop; std::complex recovers products whose both parts are NaN (infinite
// operands), which the lane-wise form cannot, so NaN results of the tiles are redone with it.
inline std::complex<double> complexElement(const std::complex<double>* cpCAg,
                                           const std::complex<double>* cpBAg, size_t i, size_t j,
                                           size_t sztInnerAg, size_t sztColsAg) {
    std::complex<double> cplxSumAt(0.0, 0.0);
    for (size_t t = 0; t < sztInnerAg; ++t)
        cplxSumAt = cplxSumAt + cpCAg[i * sztInnerAg + t] * cpBAg[t * sztColsAg + j];
    return cplxSumAt;
}

template <class V, int MR, int NV>
inline __attribute__((always_inline)) size_t complexPanels(const std::complex<double>* cpCAg,
                                                            const std::complex<double>* cpBAg,
                                                            std::complex<double>* pOutAg,
                                                            size_t sztRowsAg, size_t sztInnerAg,
                                                            size_t sztColsAg, size_t j0,
                                                            std::vector<double>& rPanelAg) {
    constexpr int W = StLanes<V>::value;
    if (rPanelAg.size() < sztInnerAg * 2 * W * NV) rPanelAg.resize(sztInnerAg * 2 * W * NV);
    for (; j0 + W * NV <= sztColsAg; j0 += W * NV) {
        packComplex(cpBAg, sztInnerAg, sztColsAg, j0, W * NV, rPanelAg.data());
        size_t i0 = 0;
        for (; i0 + MR <= sztRowsAg; i0 += MR)
            complexTile<V, MR, NV>(cpCAg + i0 * sztInnerAg, sztInnerAg, rPanelAg.data(),
                                   pOutAg + i0 * sztColsAg + j0, sztColsAg);
        for (; i0 < sztRowsAg; ++i0)
            complexTile<V, 1, NV>(cpCAg + i0 * sztInnerAg, sztInnerAg, rPanelAg.data(),
                                  pOutAg + i0 * sztColsAg + j0, sztColsAg);
    }
    return j0;
}

inline void complexFinish(const std::complex<double>* cpCAg, const std::complex<double>* cpBAg,
                          std::complex<double>* pOutAg, size_t sztRowsAg, size_t sztInnerAg,
                          size_t sztColsAg, size_t sztVectorColsAg) {
    for (size_t i = 0; i < sztRowsAg; ++i) {
        for (size_t j = 0; j < sztVectorColsAg; ++j) {
            const std::complex<double>& crAt = pOutAg[i * sztColsAg + j];
            if (std::isnan(crAt.real()) || std::isnan(crAt.imag()))
                pOutAg[i * sztColsAg + j] = complexElement(cpCAg, cpBAg, i, j, sztInnerAg, sztColsAg);
        }
        for (size_t j = sztVectorColsAg; j < sztColsAg; ++j)
            pOutAg[i * sztColsAg + j] = complexElement(cpCAg, cpBAg, i, j, sztInnerAg, sztColsAg);
    }
}

// Per instruction set: wide panels first, then narrower ones for the columns left over.
#define VQ_KERNEL_ARGS cpCAg, cpBAg, pOutAg, sztRowsAg, sztInnerAg, sztColsAg
#define VQ_KERNEL_PARAMS(TY)                                                                      \
    const TY* cpCAg, const TY* cpBAg, TY* pOutAg, size_t sztRowsAg, size_t sztInnerAg,            \
        size_t sztColsAg, std::vector<double>& rPanelAg

#if VQ_X86_KERNELS
__attribute__((target("avx512f"))) inline void realProductAvx512(VQ_KERNEL_PARAMS(double)) {
    size_t j = realPanels<TyV8, 8, 3, 128>(VQ_KERNEL_ARGS, 0, rPanelAg);
    j = realPanels<TyV8, 8, 1, 128>(VQ_KERNEL_ARGS, j, rPanelAg);
    j = realPanels<TyV4, 8, 1, 128>(VQ_KERNEL_ARGS, j, rPanelAg);
    realFinish(VQ_KERNEL_ARGS, j);
}
__attribute__((target("avx2"))) inline void realProductAvx2(VQ_KERNEL_PARAMS(double)) {
    size_t j = realPanels<TyV4, 4, 3, 256>(VQ_KERNEL_ARGS, 0, rPanelAg);
    j = realPanels<TyV4, 4, 1, 256>(VQ_KERNEL_ARGS, j, rPanelAg);
    realFinish(VQ_KERNEL_ARGS, j);
}
#endif
inline void realProductBase(VQ_KERNEL_PARAMS(double)) {
    size_t j = realPanels<TyV4, 2, 2, 256>(VQ_KERNEL_ARGS, 0, rPanelAg);
    j = realPanels<TyV4, 2, 1, 256>(VQ_KERNEL_ARGS, j, rPanelAg);
    realFinish(VQ_KERNEL_ARGS, j);
}
#if VQ_X86_KERNELS
__attribute__((target("avx512f"))) inline void complexProductAvx512(VQ_KERNEL_PARAMS(std::complex<double>)) {
    size_t j = complexPanels<TyV8, 4, 3>(VQ_KERNEL_ARGS, 0, rPanelAg);
    j = complexPanels<TyV8, 4, 1>(VQ_KERNEL_ARGS, j, rPanelAg);
    j = complexPanels<TyV4, 4, 1>(VQ_KERNEL_ARGS, j, rPanelAg);
    complexFinish(VQ_KERNEL_ARGS, j);
}
__attribute__((target("avx2"))) inline void complexProductAvx2(VQ_KERNEL_PARAMS(std::complex<double>)) {
    size_t j = complexPanels<TyV4, 3, 2>(VQ_KERNEL_ARGS, 0, rPanelAg);
    j = complexPanels<TyV4, 3, 1>(VQ_KERNEL_ARGS, j, rPanelAg);
    complexFinish(VQ_KERNEL_ARGS, j);
}
#endif
inline void complexProductBase(VQ_KERNEL_PARAMS(std::complex<double>)) {
    size_t j = complexPanels<TyV4, 2, 1>(VQ_KERNEL_ARGS, 0, rPanelAg);
    complexFinish(VQ_KERNEL_ARGS, j);
}
#undef VQ_KERNEL_PARAMS
#undef VQ_KERNEL_ARGS

// 0 plain vectors, 1 AVX2, 2 AVX-512; decided once per process (also safe before main).
inline int isaLevel() {
#if VQ_X86_KERNELS
    static const int inLevelStt = [] {
        __builtin_cpu_init();
        if (__builtin_cpu_supports("avx512f")) return 2;
        return __builtin_cpu_supports("avx2") ? 1 : 0;
    }();
    return inLevelStt;
#else
    return 0;
#endif
}

inline void product(const double* cpCAg, const double* cpBAg, double* pOutAg, size_t sztRowsAg,
                    size_t sztInnerAg, size_t sztColsAg) {
    static thread_local std::vector<double> vecPanelAt;
    switch (isaLevel()) {
#if VQ_X86_KERNELS
        case 2: realProductAvx512(cpCAg, cpBAg, pOutAg, sztRowsAg, sztInnerAg, sztColsAg, vecPanelAt); break;
        case 1: realProductAvx2(cpCAg, cpBAg, pOutAg, sztRowsAg, sztInnerAg, sztColsAg, vecPanelAt); break;
#endif
        default: realProductBase(cpCAg, cpBAg, pOutAg, sztRowsAg, sztInnerAg, sztColsAg, vecPanelAt);
    }
}

inline void product(const std::complex<double>* cpCAg, const std::complex<double>* cpBAg,
                    std::complex<double>* pOutAg, size_t sztRowsAg, size_t sztInnerAg,
                    size_t sztColsAg) {
    static thread_local std::vector<double> vecPanelAt;
    switch (isaLevel()) {
#if VQ_X86_KERNELS
        case 2: complexProductAvx512(cpCAg, cpBAg, pOutAg, sztRowsAg, sztInnerAg, sztColsAg, vecPanelAt); break;
        case 1: complexProductAvx2(cpCAg, cpBAg, pOutAg, sztRowsAg, sztInnerAg, sztColsAg, vecPanelAt); break;
#endif
        default: complexProductBase(cpCAg, cpBAg, pOutAg, sztRowsAg, sztInnerAg, sztColsAg, vecPanelAt);
    }
}

// Any other element type keeps the plain loop.
template <class T>
inline void product(const T* cpCAg, const T* cpBAg, T* pOutAg, size_t sztRowsAg,
                    size_t sztInnerAg, size_t sztColsAg) {
    for (size_t i = 0; i < sztRowsAg; ++i)
        for (size_t j = 0; j < sztColsAg; ++j) {
            T tSumAt = T(0);
            for (size_t t = 0; t < sztInnerAg; ++t)
                tSumAt = tSumAt + cpCAg[i * sztInnerAg + t] * cpBAg[t * sztColsAg + j];
            pOutAg[i * sztColsAg + j] = tSumAt;
        }
}

template <class T>
inline std::valarray<T>& productBuffer() {
    static thread_local std::valarray<T> vlrBufferStt;
    return vlrBufferStt;
}

}  // namespace vqMatrixKernel

template <class T>
class TcVqMtrx {
public:
    size_t m_sztColumn;  // number of rows
    size_t m_sztRow;     // row length
    std::valarray<T>& m_rVlrT;

    TcVqMtrx(std::valarray<T>& crVlrAg, size_t sztColAg, size_t sztRowAg)
        : m_sztColumn(sztColAg), m_sztRow(sztRowAg), m_rVlrT(crVlrAg) {
        assert(crVlrAg.size() == sztColAg * sztRowAg);
    }

    void operator+=(const TcVqMtrx<T>& crTmAg) {
        assert(m_rVlrT.size() == crTmAg.m_rVlrT.size());
        m_rVlrT += crTmAg.m_rVlrT;
    }

    // this = this x other; every element sums its products with t ascending from 0.
    // The product is formed in a buffer kept between calls and then swapped in, so a run of
    // products (a power, a series) allocates nothing after the first; reading this array
    // while writing another also makes a view of this very array a valid other operand.
    void operator*=(const TcVqMtrx<T>& crTmAg) {
        assert(m_sztRow == crTmAg.m_sztColumn);
        const size_t sztInnerAt = m_sztRow;
        const size_t sztColsAt = crTmAg.m_sztRow;
        const size_t sztCountAt = m_sztColumn * sztColsAt;
        std::valarray<T>& rVlrOutAt = vqMatrixKernel::productBuffer<T>();
        if (rVlrOutAt.size() != sztCountAt) rVlrOutAt.resize(sztCountAt);
        if (sztCountAt != 0) {
            if (sztInnerAt == 0) {
                rVlrOutAt = T(0);
            } else {
                vqMatrixKernel::product(&m_rVlrT[0], &crTmAg.m_rVlrT[0], &rVlrOutAt[0], m_sztColumn,
                                        sztInnerAt, sztColsAt);
            }
        }
        m_sztRow = sztColsAt;
        m_rVlrT.swap(rVlrOutAt);
    }

    // The array becomes the product vector; the view's fields stay and no longer describe it.
    void operator*=(const std::valarray<T>& crVlrAg) {
        qAssert(m_sztColumn > 0, "m_inColumn <= 0 at matrix*vector operation.");
        qAssert(m_sztRow == crVlrAg.size(), "m_inRow != vector size at matrix*vector.");
        const std::valarray<T> vlrCopyAt(m_rVlrT);
        m_rVlrT.resize(m_sztColumn, T(0));
        for (size_t i = 0; i < m_sztColumn; ++i) {
            T tSumAt = T(0);
            for (size_t j = 0; j < m_sztRow; ++j) tSumAt = tSumAt + vlrCopyAt[i * m_sztRow + j] * crVlrAg[j];
            m_rVlrT[i] = tSumAt;
        }
    }
};

#pragma pop_macro("QO_SOURCE_NAME")
#endif
