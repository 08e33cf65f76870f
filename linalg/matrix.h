// linalg/matrix.h
// Dense linear algebra over double and complex<double>: LU decomposition, solve, inverse, determinant.
#ifndef VQ_LINALG_MATRIX_H
#define VQ_LINALG_MATRIX_H

#include <algorithm>
#include <cassert>
#include <cmath>
#include <complex>
#include <cstddef>
#include <type_traits>
#include <valarray>
#include <vector>

#include "linalg/kernels.h"
#include "linalg/workspace.h"
#include "utility/qcommon.h"

// The pivot tolerance; the engine's "/pvt" option is its only writer.
extern double tinyPivot;
double getTinyPivot();

#pragma push_macro("QO_SOURCE_NAME")
#undef QO_SOURCE_NAME
#define QO_SOURCE_NAME "matrix"

inline double absDouble(double dbAg) { return dbAg < 0 ? -dbAg : dbAg; }

// Unscaled on purpose: it overflows to infinity where a scaled modulus would not.
inline double complexAbs(const std::complex<double>& crCplxAg) {
    return std::sqrt(crCplxAg.real() * crCplxAg.real() + crCplxAg.imag() * crCplxAg.imag());
}

namespace qoLinalg {
inline double magnitude(double dbAg) { return absDouble(dbAg); }
inline double magnitude(const std::complex<double>& crCplxAg) { return complexAbs(crCplxAg); }

inline bool isFinite(double dbAg) { return std::isfinite(dbAg); }
inline bool isFinite(const std::complex<double>& crCplxAg) {
    return std::isfinite(crCplxAg.real()) && std::isfinite(crCplxAg.imag());
}

// Columns decomposed together, their earlier products formed as one block product.
const size_t kPanelColumns = 32;
// From this order on the determinant delays its eliminations panel by panel.
const size_t kBlockedDeterminantOrder = 80;

// Rows of the forward substitution formed together: one tile of the widest block kernel.
const size_t kForwardRows = 8;

// Right-hand sides solved side by side: a block of rows this wide stays in the level-2 cache.
const size_t kSolveBytes = 512;

// The order n of a flat n x n array, truncated as the callers require.
inline size_t orderOf(size_t sztSizeAg) {
    return static_cast<size_t>(std::sqrt(static_cast<double>(sztSizeAg)));
}
}  // namespace qoLinalg

// First of equal maxima wins: only a strictly greater magnitude moves the index.
template <class T>
double tfMaxAbs(const std::valarray<T>& crVlrAg, size_t& rSztIndexAg) {
    assert(crVlrAg.size() > 0);
    double dbMaxAt = qoLinalg::magnitude(crVlrAg[0]);
    rSztIndexAg = 0;
    for (size_t i = 0; i < crVlrAg.size(); ++i) {
        const double dbAt = qoLinalg::magnitude(crVlrAg[i]);
        if (dbAt > dbMaxAt) {
            dbMaxAt = dbAt;
            rSztIndexAg = i;
        }
    }
    return dbMaxAt;
}

template <class T>
double tfMaxAbsSlice(const std::slice_array<T>& crSlcAg, size_t& rSztIndexAg) {
    const std::valarray<T> vlrAt(crSlcAg);
    return tfMaxAbs(vlrAt, rSztIndexAg);
}

// The first product, then each next one added: the order is part of the result.
template <class T>
T tfInnerProduct(std::valarray<T> crVlrAgA, std::valarray<T> crVlrAgB) {
    assert(crVlrAgA.size() == crVlrAgB.size());
    if (crVlrAgA.size() == 0) return T(0);
    T tSumAt = crVlrAgA[0] * crVlrAgB[0];
    for (size_t m = 1; m < crVlrAgA.size(); ++m) tSumAt = tSumAt + crVlrAgA[m] * crVlrAgB[m];
    return tSumAt;
}

template <class T>
void tfSwapSlice(const std::slice_array<T>& crSlcAgA, const std::slice_array<T>& crSlcAgB) {
    const std::valarray<T> vlrAAt(crSlcAgA);
    const std::valarray<T> vlrBAt(crSlcAgB);
    assert(vlrAAt.size() == vlrBAt.size());
    crSlcAgA = vlrBAt;
    crSlcAgB = vlrAAt;
}

// Unit lower triangle: the diagonal is taken as 1, so nothing is divided.
template <class T>
void tfForwardSubst(const std::valarray<T>& crVlrMtrxAg, std::valarray<T>& rVlrAg) {
    const size_t sztAt = rVlrAg.size();
    assert(crVlrMtrxAg.size() == sztAt * sztAt);
    for (size_t i = 1; i < sztAt; ++i) {
        rVlrAg[i] = rVlrAg[i] - tfInnerProduct<T>(crVlrMtrxAg[std::slice(i * sztAt, i, 1)],
                                                  rVlrAg[std::slice(0, i, 1)]);
    }
}

// An empty system has the empty solution: nothing to do for n = 0.
template <class T>
void tfBackSubst(const std::valarray<T>& crVlrMtrxAg, std::valarray<T>& rVlrAg) {
    const size_t sztAt = rVlrAg.size();
    assert(crVlrMtrxAg.size() == sztAt * sztAt);
    if (sztAt == 0) return;
    const size_t sztLastAt = sztAt - 1;
    rVlrAg[sztLastAt] = rVlrAg[sztLastAt] / crVlrMtrxAg[sztLastAt + sztLastAt * sztAt];
    for (size_t i = sztLastAt; i-- > 0;) {
        assert(crVlrMtrxAg[ i + i*sztAt ] != T(0));
        rVlrAg[i] = rVlrAg[i] - tfInnerProduct<T>(crVlrMtrxAg[std::slice(i * sztAt + i + 1, sztLastAt - i, 1)],
                                                  rVlrAg[std::slice(i + 1, sztLastAt - i, 1)]);
        rVlrAg[i] = rVlrAg[i] / crVlrMtrxAg[i + i * sztAt];
    }
}

// LU decomposition with row exchanges chosen by residuals weighted with their row's largest
// input magnitude. States: 0 constructed, 1 pivot too small, 2 decomposed, 3 inverse computed.
template <class T>
class TcCrout {
public:
    size_t m_sztRow;
    std::valarray<T> m_vlrT;
    std::valarray<T> m_vlrU;
    std::valarray<T> m_vlrL;
    int m_inState;
    std::valarray<size_t> m_vlrSztOrder;
    std::valarray<T> m_vlrRowMax;

    explicit TcCrout(const std::valarray<T>& crVlrAg) : m_sztRow(0), m_inState(0) { Decompose(crVlrAg); }
    // The arrays go to the spares that the next decomposition of the same order takes.
    ~TcCrout() {
        qoLinalg::giveArray(m_vlrT);
        qoLinalg::giveArray(m_vlrU);
        qoLinalg::giveArray(m_vlrL);
    }

    void Decompose(const std::valarray<T>& crVlrAg);
    void Invert();
    void MulCrout(std::valarray<T>& rVlrAg, size_t sztRowAg);

private:
    void solveColumns(T* pXAg, size_t sztStrideAg, size_t sztWidthAg, size_t sztFirstAg) const;
    void solveSplit(T* pXAg, size_t sztStrideAg, size_t sztWidthAg, size_t sztFirstAg) const;
};

// Bit-exactness of the shortened sums. Both inner products of a column step run over the full
// length n in their definition, but the entries not yet computed are stored zeros (+0), so:
//  - residual of column s: every product with m >= s is (+0)*(+0) = +0, so the full sum is the
//    short sum over m < s plus +0 (for s = 0 just +0). Adding +0 once or n-s times gives the
//    same bits: it only turns a -0 into +0 and leaves NaN a NaN.
//  - row s of U: the product with m = s is L[s][s]*(+0), the same value q for every column (it
//    is a NaN when L[s][s] is, and a zero of either sign otherwise); every later product is
//    (+0)*(+0). So the full sum is (short sum + q), plus +0 unless s is the last step.
// This holds for any input, non-finite values and signed zeros included.
template <class T>
void TcCrout<T>::Decompose(const std::valarray<T>& crVlrAg) {
    qoLinalg::takeCopy(m_vlrT, crVlrAg);
    m_sztRow = qoLinalg::orderOf(m_vlrT.size());
    assert(m_vlrT.size() == m_sztRow * m_sztRow);
    const size_t n = m_sztRow;
    m_vlrSztOrder.resize(n);
    for (size_t i = 0; i < n; ++i) m_vlrSztOrder[i] = i;
    qoLinalg::takeArray(m_vlrU, n * n, T(0));
    qoLinalg::takeArray(m_vlrL, n * n, T(0));
    m_vlrRowMax.resize(n);
    // The scan of tfMaxAbsSlice, without its copy of each row.
    for (size_t i = 0; i < n; ++i) {
        const T* const pRowAt = &m_vlrT[i * n];
        double dbMaxAt = qoLinalg::magnitude(pRowAt[0]);
        for (size_t k = 0; k < n; ++k) {
            const double dbAt = qoLinalg::magnitude(pRowAt[k]);
            if (dbAt > dbMaxAt) dbMaxAt = dbAt;
        }
        m_vlrRowMax[i] = T(dbMaxAt);
    }
    if (n == 0) {
        m_inState = 2;
        return;
    }

    T* const pT = &m_vlrT[0];
    T* const pL = &m_vlrL[0];
    T* const pU = &m_vlrU[0];
    // Panels of columns: the products with m before the panel are formed for the whole panel at
    // once (as block products), then each column and row adds its in-panel products, still in
    // increasing m. pPanel holds, for every row at or below the panel, its sums over m < s0
    // for the panel's columns; its rows are exchanged with the matrix rows.
    const size_t sztPanelAt = qoLinalg::kPanelColumns;
    // The panel's columns of L stored as rows, so that a residual column is a combination of
    // contiguous rows: pLt[(m - s0) * n + j] = L[j][m].
    T* const pLt = qoLinalg::workArray<T>(qoLinalg::kWorkCopy, sztPanelAt * n);
    T* const pPanel = qoLinalg::workArray<T>(qoLinalg::kWorkPanel, n * sztPanelAt);
    T* const pRest = qoLinalg::workArray<T>(qoLinalg::kWorkRest, sztPanelAt * n);
    std::vector<T> vlrDiagonalAt(sztPanelAt);
    std::vector<T> vlrVAt(n, T(0)), vlrWAt(n), vlrAccAt(n), vlrColAt(n);
    const T tZeroAt = T(0);
    // Row s of U beyond the panel [s0, s1), for the rows sztFromAg .. sztToAg-1 of it. It may be
    // formed after step s because nothing it reads changes after step s, unless a row above s is
    // exchanged again: a NaN weight can make a row above the diagonal the pivot row. Such an
    // exchange first completes the rows begun so far.
    auto finishRows = [&](size_t s0, size_t s1, size_t sztFromAg, size_t sztToAg) {
        if (s1 >= n || sztToAg <= sztFromAg) return;
        const size_t sztWidthAt = n - s1;
        if (s0 > 0)
            qoLinalg::multiplyBlock(pRest, sztWidthAt, pL + sztFromAg * n, n, pU + s1, n, sztToAg - sztFromAg,
                                    sztWidthAt, s0, false);
        for (size_t s = sztFromAg; s < sztToAg; ++s) {
            T* const pAccRow = pRest + (s - sztFromAg) * sztWidthAt;
            const bool blEmptyAt = s == 0;
            if (s > s0) qoLinalg::combineRows(pAccRow, pL + s * n + s0, pU + s0 * n + s1, s - s0, n, sztWidthAt, s0 > 0);
            const T tDiagonalAt = vlrDiagonalAt[s - s0];
            for (size_t k = 0; k < sztWidthAt; ++k) {
                T tFullAt = blEmptyAt ? tDiagonalAt : pAccRow[k] + tDiagonalAt;
                if (s + 1 < n) tFullAt = tFullAt + tZeroAt;
                pU[s * n + s1 + k] = pT[s * n + s1 + k] - tFullAt;
            }
        }
    };
    for (size_t s0 = 0; s0 < n; s0 += sztPanelAt) {
        const size_t s1 = std::min(n, s0 + sztPanelAt);
        if (s0 > 0) qoLinalg::multiplyBlock(pPanel + s0 * sztPanelAt, sztPanelAt, pL + s0 * n, n, pU + s0, n, n - s0, s1 - s0, s0, false);
        size_t sztDoneAt = s0;  // rows of the panel whose U row is complete
        for (size_t s = s0; s < s1; ++s) {
            const size_t c = s - s0;
            for (size_t j = 0; j < s; ++j) vlrVAt[j] = T(0);
            if (s == 0) {
                for (size_t j = 0; j < n; ++j) vlrVAt[j] = pT[j * n] - tZeroAt * tZeroAt;
            } else {
                if (s0 > 0) {
                    for (size_t j = s; j < n; ++j) vlrAccAt[j] = pPanel[j * sztPanelAt + c];
                }
                if (s > s0) {
                    for (size_t m = s0; m < s; ++m) vlrColAt[m] = pU[m * n + s];
                    qoLinalg::combineRows(&vlrAccAt[s], &vlrColAt[s0], pLt + s, s - s0, n, n - s, s0 > 0);
                }
                for (size_t j = s; j < n; ++j) vlrVAt[j] = pT[j * n + s] - (vlrAccAt[j] + tZeroAt);
            }
            for (size_t j = 0; j < n; ++j) vlrWAt[j] = vlrVAt[j] * m_vlrRowMax[j];
            size_t p = 0;
            double dbMagnitudeAt = qoLinalg::magnitude(vlrWAt[0]);
            for (size_t j = 0; j < n; ++j) {
                const double dbAt = qoLinalg::magnitude(vlrWAt[j]);
                if (dbAt > dbMagnitudeAt) {
                    dbMagnitudeAt = dbAt;
                    p = j;
                }
            }
            if (dbMagnitudeAt <= getTinyPivot()) {
                finishRows(s0, s1, sztDoneAt, s);  // the rows of U begun are completed, as if unblocked
                m_inState = 1;
                return;
            }
            const T tPivotAt = vlrVAt[p];
            for (size_t j = 0; j < n; ++j) {
                vlrVAt[j] = vlrVAt[j] / tPivotAt;
                pL[j * n + s] = vlrVAt[j];
                pLt[c * n + j] = vlrVAt[j];
            }
            if (p < s) {
                finishRows(s0, s1, sztDoneAt, s);
                sztDoneAt = s;
            }
            if (p != s) {
                for (size_t k = 0; k < n; ++k) {
                    std::swap(pT[p * n + k], pT[s * n + k]);
                    std::swap(pL[p * n + k], pL[s * n + k]);
                }
                for (size_t k = 0; k < sztPanelAt; ++k) std::swap(pPanel[p * sztPanelAt + k], pPanel[s * sztPanelAt + k]);
                for (size_t m = 0; m <= c; ++m) std::swap(pLt[m * n + p], pLt[m * n + s]);
                std::swap(m_vlrRowMax[p], m_vlrRowMax[s]);
                std::swap(m_vlrSztOrder[p], m_vlrSztOrder[s]);
                // A row from an earlier panel has no sums here: form them for its L row.
                if (p < s0)
                    qoLinalg::multiplyBlock(pPanel + s * sztPanelAt, sztPanelAt, pL + s * n, n, pU + s0, n, 1,
                                            s1 - s0, s0, false);
            }
            const T tDiagonalAt = pL[s * n + s] * pU[s * n + s];
            vlrDiagonalAt[c] = tDiagonalAt;
            if (s0 > 0) {
                for (size_t k = s; k < s1; ++k) vlrAccAt[k] = pPanel[s * sztPanelAt + (k - s0)];
            }
            if (s > s0) qoLinalg::combineRows(&vlrAccAt[s], pL + s * n + s0, pU + s0 * n + s, s - s0, n, s1 - s, s0 > 0);
            for (size_t k = s; k < s1; ++k) {
                T tFullAt = s == 0 ? tDiagonalAt : vlrAccAt[k] + tDiagonalAt;
                if (s + 1 < n) tFullAt = tFullAt + tZeroAt;
                pU[s * n + k] = pT[s * n + k] - tFullAt;
            }
        }
        finishRows(s0, s1, sztDoneAt, s1);
    }
    m_inState = 2;
}

// Forward and back substitution for sztWidthAg right-hand sides side by side (rows of stride
// sztStrideAg). Every element goes through the same operations as in tfForwardSubst and
// tfBackSubst on its own column; the columns are only processed together, in cache-sized blocks.
// The forward sums start at row sztFirstAg: Invert passes a later row only where the rows above
// it are zeros that cannot change any bit (see there); MulCrout passes 0.
template <class T>
void TcCrout<T>::solveColumns(T* pXAg, size_t sztStrideAg, size_t sztWidthAg, size_t sztFirstAg) const {
    const size_t n = m_sztRow;
    if (n == 0 || sztWidthAg == 0) return;
    if constexpr (std::is_same<T, std::complex<double>>::value) {
        solveSplit(pXAg, sztStrideAg, sztWidthAg, sztFirstAg);
        return;
    }
    const T* const pL = &m_vlrL[0];
    const T* const pU = &m_vlrU[0];
    // Named as in tfBackSubst, so that a failed check reads the same.
    const std::valarray<T>& crVlrMtrxAg = m_vlrU;
    const size_t sztAt = n;
    const size_t sztBlockAt = qoLinalg::kSolveBytes / sizeof(T);
    std::vector<T> vlrAccAt(sztBlockAt * qoLinalg::kForwardRows);
    T* const pAcc = vlrAccAt.data();
    for (size_t c0 = 0; c0 < sztWidthAg; c0 += sztBlockAt) {
        const size_t w = std::min(sztBlockAt, sztWidthAg - c0);
        T* const pX = pXAg + c0;
        // A group of rows at a time: their products with the rows above the group are formed
        // together (each load of X serves every row), then each adds its products inside the group.
        size_t i = sztFirstAg + 1;
        for (; i + qoLinalg::kForwardRows <= n; i += qoLinalg::kForwardRows) {
            qoLinalg::multiplyBlock(pAcc, w, pL + i * n + sztFirstAg, n, pX + sztFirstAg * sztStrideAg, sztStrideAg,
                                    qoLinalg::kForwardRows, w, i - sztFirstAg, false);
            for (size_t r = 0; r < qoLinalg::kForwardRows; ++r) {
                T* const pAccRow = pAcc + r * w;
                if (r > 0) qoLinalg::combineRows(pAccRow, pL + (i + r) * n + i, pX + i * sztStrideAg, r, sztStrideAg, w, true);
                T* const pRowAt = pX + (i + r) * sztStrideAg;
                for (size_t k = 0; k < w; ++k) pRowAt[k] = pRowAt[k] - pAccRow[k];
            }
        }
        for (; i < n; ++i) {
            qoLinalg::combineRows(pAcc, pL + i * n + sztFirstAg, pX + sztFirstAg * sztStrideAg, i - sztFirstAg,
                                  sztStrideAg, w);
            T* const pRowAt = pX + i * sztStrideAg;
            for (size_t k = 0; k < w; ++k) pRowAt[k] = pRowAt[k] - pAcc[k];
        }
        const size_t sztLastAt = n - 1;
        {
            const T tDiagonalAt = pU[sztLastAt * n + sztLastAt];
            T* const pRowAt = pX + sztLastAt * sztStrideAg;
            for (size_t k = 0; k < w; ++k) pRowAt[k] = pRowAt[k] / tDiagonalAt;
        }
        for (size_t i = sztLastAt; i-- > 0;) {
            assert(crVlrMtrxAg[ i + i*sztAt ] != T(0));
            qoLinalg::combineRows(pAcc, pU + i * n + i + 1, pX + (i + 1) * sztStrideAg, sztLastAt - i, sztStrideAg, w);
            const T tDiagonalAt = pU[i * n + i];
            T* const pRowAt = pX + i * sztStrideAg;
            for (size_t k = 0; k < w; ++k) {
                pRowAt[k] = pRowAt[k] - pAcc[k];
                pRowAt[k] = pRowAt[k] / tDiagonalAt;
            }
        }
    }
}

// solveColumns for complex elements: each block of right-hand sides is copied into rows that
// hold their real parts and then their imaginary parts, where a complex product takes four
// multiplications and four additions without any exchange of lanes. Every element receives the
// operations solveColumns gives it, in the same order; the subtractions and divisions are the
// library's own.
template <class T>
void TcCrout<T>::solveSplit(T* pXAg, size_t sztStrideAg, size_t sztWidthAg, size_t sztFirstAg) const {
    const size_t n = m_sztRow;
    const T* const pL = &m_vlrL[0];
    const T* const pU = &m_vlrU[0];
    // Named as in tfBackSubst, so that a failed check reads the same.
    const std::valarray<T>& crVlrMtrxAg = m_vlrU;
    const size_t sztAt = n;
    const size_t sztBlockAt = qoLinalg::kSolveBytes / sizeof(T);
    const size_t sztGroupAt = qoLinalg::kForwardRows;
    double* const pS = qoLinalg::workArray<double>(qoLinalg::kWorkRest, n * 2 * sztBlockAt);
    double* const pAcc = qoLinalg::workArray<double>(qoLinalg::kWorkPanel, sztGroupAt * 2 * sztBlockAt);
    for (size_t c0 = 0; c0 < sztWidthAg; c0 += sztBlockAt) {
        const size_t w = std::min(sztBlockAt, sztWidthAg - c0);
        const size_t ld = 2 * w;  // a row: w real parts, then w imaginary parts
        for (size_t i = 0; i < n; ++i) {
            const T* const pSrcAt = pXAg + i * sztStrideAg + c0;
            for (size_t k = 0; k < w; ++k) {
                pS[i * ld + k] = pSrcAt[k].real();
                pS[i * ld + w + k] = pSrcAt[k].imag();
            }
        }
        auto subtractSums = [&](size_t sztRowAg, const double* pSumAg) {
            double* const pRowAt = pS + sztRowAg * ld;
            for (size_t k = 0; k < ld; ++k) pRowAt[k] = pRowAt[k] - pSumAg[k];
        };
        size_t i = sztFirstAg + 1;
        for (; i + sztGroupAt <= n; i += sztGroupAt) {
            qoLinalg::multiplySplitCx(pAcc, ld, pL + i * n + sztFirstAg, n, pS + sztFirstAg * ld, ld, w, sztGroupAt, w,
                                      i - sztFirstAg, false);
            for (size_t r = 0; r < sztGroupAt; ++r) {
                if (r > 0) qoLinalg::multiplySplitCx(pAcc + r * ld, ld, pL + (i + r) * n + i, n, pS + i * ld, ld, w, 1, w, r, true);
                subtractSums(i + r, pAcc + r * ld);
            }
        }
        for (; i < n; ++i) {
            qoLinalg::multiplySplitCx(pAcc, ld, pL + i * n + sztFirstAg, n, pS + sztFirstAg * ld, ld, w, 1, w,
                                      i - sztFirstAg, false);
            subtractSums(i, pAcc);
        }
        auto divideRow = [&](size_t sztRowAg, const double* pSumAg) {
            const T tDiagonalAt = pU[sztRowAg * n + sztRowAg];
            double* const pRowAt = pS + sztRowAg * ld;
            for (size_t k = 0; k < w; ++k) {
                T tAt(pRowAt[k], pRowAt[w + k]);
                if (pSumAg != nullptr) tAt = tAt - T(pSumAg[k], pSumAg[w + k]);
                tAt = tAt / tDiagonalAt;
                pRowAt[k] = tAt.real();
                pRowAt[w + k] = tAt.imag();
            }
        };
        const size_t sztLastAt = n - 1;
        divideRow(sztLastAt, nullptr);
        for (size_t i = sztLastAt; i-- > 0;) {
            assert(crVlrMtrxAg[ i + i*sztAt ] != T(0));
            qoLinalg::multiplySplitCx(pAcc, ld, pU + i * n + i + 1, n, pS + (i + 1) * ld, ld, w, 1, w, sztLastAt - i,
                                      false);
            divideRow(i, pAcc);
        }
        for (size_t i = 0; i < n; ++i) {
            T* const pDstAt = pXAg + i * sztStrideAg + c0;
            for (size_t k = 0; k < w; ++k) pDstAt[k] = T(pS[i * ld + k], pS[i * ld + w + k]);
        }
    }
}

// The inverse's column order[r] solves L U x = e_r. With every entry of L finite, the forward
// sums of e_r may start at row r (or any row before it) without changing a bit: above row r the
// solution stays +0 (+0 minus a sum of signed zeros), the skipped products are signed zeros, and
// a sum that starts later agrees with the full one once a non-zero product comes, or else both
// are zeros whose sign vanishes in +0 - sum and 1 - sum. Non-finite L keeps the full sums.
template <class T>
void TcCrout<T>::Invert() {
    qAssert(m_inState != 3, "TcCrout has too small determinant.We can't calculate negative power:**-.");
    qAssert(m_inState == 2, "TcCrout has too small pivot value.We can't calculate matrix inverse.");
    const size_t n = m_sztRow;
    // All elements zero, as a resize would leave them; the storage is reused, which spares a
    // fresh allocation's page faults.
    if (m_vlrT.size() == n * n)
        m_vlrT = T(0);
    else
        m_vlrT.resize(n * n);
    bool blFiniteAt = true;
    for (size_t i = 0; i < n * n && blFiniteAt; ++i) blFiniteAt = qoLinalg::isFinite(m_vlrL[i]);
    if (!blFiniteAt) {
        for (size_t i = 0; i < n; ++i) m_vlrT[i * n + m_vlrSztOrder[i]] = T(1);
        solveColumns(&m_vlrT[0], n, n, 0);
        m_inState = 3;
        return;
    }
    const size_t sztBlockAt = qoLinalg::kSolveBytes / sizeof(T);
    T* const pZ = qoLinalg::workArray<T>(qoLinalg::kWorkSolve, n * sztBlockAt);
    for (size_t r0 = 0; r0 < n; r0 += sztBlockAt) {
        const size_t w = std::min(sztBlockAt, n - r0);
        std::fill(pZ, pZ + n * w, T(0));
        for (size_t c = 0; c < w; ++c) pZ[(r0 + c) * w + c] = T(1);
        solveColumns(pZ, w, w, r0);
        for (size_t i = 0; i < n; ++i) {
            for (size_t c = 0; c < w; ++c) m_vlrT[i * n + m_vlrSztOrder[r0 + c]] = pZ[i * w + c];
        }
    }
    m_inState = 3;
}

// The rows of the right-hand sides must already stand in the decomposition's row order.
template <class T>
void TcCrout<T>::MulCrout(std::valarray<T>& rVlrAg, size_t sztRowAg) {
    qAssert(sztRowAg >= 1, "MulCrout(.) needs sztRowAg >=1.");
    qAssert(m_sztRow == rVlrAg.size() / sztRowAg, "MulCrout(.) needs same m_sztRow and rVlrAg column.");
    if (rVlrAg.size() / sztRowAg == 0) return;
    solveColumns(&rVlrAg[0], sztRowAg, sztRowAg, 0);
}

namespace qoLinalg {
// The elimination step by step, for matrices small enough to stay in the cache.
template <class T>
T determinantInCache(T* a, size_t n) {
    int inSignAt = 1;
    for (size_t i = 0; i < n; ++i) {
        if (magnitude(a[i * n + i]) <= getTinyPivot()) {
            double dbBestAt = magnitude(a[i * n + i]);
            size_t r = i;
            for (size_t j = i + 1; j < n; ++j) {
                const double dbAt = magnitude(a[j * n + i]);
                if (dbAt > dbBestAt) {
                    dbBestAt = dbAt;
                    r = j;
                }
            }
            if (r == i && dbBestAt == 0) return T(0);
            if (r != i) {
                for (size_t k = i; k < n; ++k) std::swap(a[i * n + k], a[r * n + k]);
                inSignAt = -inSignAt;
            }
        }
        const T tPivotAt = a[i * n + i];
        for (size_t j = i + 1; j < n; ++j) {
            const T f = a[j * n + i] / tPivotAt;
            subtractScaled(a + j * n + i + 1, f, a + i * n + i + 1, n - i - 1);
        }
    }
    T tProductAt = a[0];
    for (size_t i = 1; i < n; ++i) tProductAt = tProductAt * a[i * n + i];
    return tProductAt * static_cast<double>(inSignAt);
}
}  // namespace qoLinalg

// Gaussian elimination on a private copy; rows are exchanged only when the plain diagonal
// magnitude is not above the tolerance. The empty matrix has the empty product, 1.
// Every element a[j][k] still receives a[j][k] - f[j][i]*a[i][k] for i = 0, 1, ... in turn,
// but the subtractions are delayed: a panel of columns is eliminated first (each column brought
// up to date just before its step), and the panel's steps then reach the columns to its right
// together, as one block. Columns up to i are left out of step i: nothing reads them again (the
// search and the factors read column i+1 onward, the product only the diagonal).
template <class T>
T tfDeterminant(const std::valarray<T>& crVlrAg) {
    int inSignAt = 1;
    const size_t sztRowAt = qoLinalg::orderOf(crVlrAg.size());
    qAssert(crVlrAg.size() == sztRowAt * sztRowAt, "tfDeterminant(.) needs squared crVlrAg size");
    if (sztRowAt == 0) return T(1);
    const size_t n = sztRowAt;
    T* const a = qoLinalg::workArray<T>(qoLinalg::kWorkCopy, n * n);
    std::copy(std::begin(crVlrAg), std::end(crVlrAg), a);
    if (n < qoLinalg::kBlockedDeterminantOrder) return qoLinalg::determinantInCache(a, n);
    const size_t sztPanelAt = qoLinalg::kPanelColumns;
    // f[j][i] of the panel's steps, by row as the block products read them, and by step as the
    // panel's own columns read them; both exchanged with the rows.
    T* const pF = qoLinalg::workArray<T>(qoLinalg::kWorkPanel, n * sztPanelAt);
    T* const pFt = qoLinalg::workArray<T>(qoLinalg::kWorkSolve, sztPanelAt * n);
    // The panel's columns from row i0 down, each contiguous, so that a step reaches a column as
    // one run of subtractions. Only the diagonal is read back: nothing else of a column is read
    // after its step (the search and the factors read later columns, the product the diagonal).
    T* const pCol = qoLinalg::workArray<T>(qoLinalg::kWorkRest, sztPanelAt * n);
    std::vector<T> vlrDiagonalAt(n);
    for (size_t i0 = 0; i0 < n; i0 += sztPanelAt) {
        const size_t i1 = std::min(n, i0 + sztPanelAt);
        for (size_t k = i0; k < i1; ++k) {
            T* const pColAt = pCol + (k - i0) * n;
            for (size_t j = i0; j < n; ++j) pColAt[j] = a[j * n + k];
        }
        for (size_t i = i0; i < i1; ++i) {
            T* const c = pCol + (i - i0) * n;
            // f*x and x*f round alike, so the kernel's factor-times-element order keeps the bits.
            for (size_t t = i0; t < i; ++t)
                qoLinalg::subtractScaled(c + t + 1, c[t], pFt + (t - i0) * n + t + 1, n - t - 1);
            if (qoLinalg::magnitude(c[i]) <= getTinyPivot()) {
                double dbBestAt = qoLinalg::magnitude(c[i]);
                size_t r = i;
                for (size_t j = i + 1; j < n; ++j) {
                    const double dbAt = qoLinalg::magnitude(c[j]);
                    if (dbAt > dbBestAt) {
                        dbBestAt = dbAt;
                        r = j;
                    }
                }
                if (r == i && dbBestAt == 0) return T(0);
                if (r != i) {
                    for (size_t k = i; k < i1; ++k) std::swap(pCol[(k - i0) * n + i], pCol[(k - i0) * n + r]);
                    for (size_t k = i1; k < n; ++k) std::swap(a[i * n + k], a[r * n + k]);
                    for (size_t k = 0; k < sztPanelAt; ++k) std::swap(pF[i * sztPanelAt + k], pF[r * sztPanelAt + k]);
                    for (size_t t = 0; t < i - i0; ++t) std::swap(pFt[t * n + i], pFt[t * n + r]);
                    inSignAt = -inSignAt;
                }
            }
            const T tPivotAt = c[i];
            vlrDiagonalAt[i] = tPivotAt;
            T* const pFtAt = pFt + (i - i0) * n;
            for (size_t j = i + 1; j < n; ++j) {
                pFtAt[j] = c[j] / tPivotAt;
                pF[j * sztPanelAt + (i - i0)] = pFtAt[j];
            }
        }
        if (i1 >= n) continue;
        // The panel's own rows first, in order: each is a pivot row for the rows after it.
        for (size_t j = i0 + 1; j < i1; ++j)
            qoLinalg::multiplySubtract(a + j * n + i1, n, pF + j * sztPanelAt, sztPanelAt, a + i0 * n + i1, n, 1,
                                       n - i1, j - i0);
        qoLinalg::multiplySubtract(a + i1 * n + i1, n, pF + i1 * sztPanelAt, sztPanelAt, a + i0 * n + i1, n, n - i1,
                                   n - i1, i1 - i0);
    }
    T tProductAt = vlrDiagonalAt[0];
    for (size_t i = 1; i < n; ++i) tProductAt = tProductAt * vlrDiagonalAt[i];
    return tProductAt * static_cast<double>(inSignAt);
}

#pragma pop_macro("QO_SOURCE_NAME")
#endif
