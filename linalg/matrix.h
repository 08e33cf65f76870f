// linalg/matrix.h
// Dense linear algebra over double and complex<double>: LU decomposition, solve, inverse, determinant.
#ifndef VQ_LINALG_MATRIX_H
#define VQ_LINALG_MATRIX_H

#include <cassert>
#include <cmath>
#include <complex>
#include <cstddef>
#include <valarray>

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
    ~TcCrout() {}

    void Decompose(const std::valarray<T>& crVlrAg);
    void Invert();
    void MulCrout(std::valarray<T>& rVlrAg, size_t sztRowAg);
};

template <class T>
void TcCrout<T>::Decompose(const std::valarray<T>& crVlrAg) {
    m_vlrT = crVlrAg;
    m_sztRow = qoLinalg::orderOf(m_vlrT.size());
    assert(m_vlrT.size() == m_sztRow * m_sztRow);
    const size_t n = m_sztRow;
    m_vlrSztOrder.resize(n);
    for (size_t i = 0; i < n; ++i) m_vlrSztOrder[i] = i;
    m_vlrU.resize(n * n);
    m_vlrL.resize(n * n);
    m_vlrRowMax.resize(n);
    for (size_t i = 0; i < n; ++i) {
        size_t sztIndexAt = 0;
        m_vlrRowMax[i] = T(tfMaxAbsSlice(m_vlrT[std::slice(i * n, n, 1)], sztIndexAt));
    }

    std::valarray<T> vlrV(n), vlrW(n), vlrU(n);
    for (size_t s = 0; s < n; ++s) {
        for (size_t j = 0; j < s; ++j) vlrV[j] = T(0);
        for (size_t j = s; j < n; ++j) {
            vlrV[j] = m_vlrT[j * n + s] - tfInnerProduct<T>(m_vlrL[std::slice(j * n, n, 1)],
                                                           m_vlrU[std::slice(s, n, n)]);
        }
        vlrW = vlrV * m_vlrRowMax;
        size_t p = 0;
        const double dbMagnitudeAt = tfMaxAbs(vlrW, p);
        if (dbMagnitudeAt <= getTinyPivot()) {
            m_inState = 1;
            return;
        }
        const T tPivotAt = vlrV[p];
        for (size_t j = 0; j < n; ++j) vlrV[j] = vlrV[j] / tPivotAt;
        m_vlrL[std::slice(s, n, n)] = vlrV;
        if (p != s) {
            tfSwapSlice(m_vlrT[std::slice(p * n, n, 1)], m_vlrT[std::slice(s * n, n, 1)]);
            tfSwapSlice(m_vlrL[std::slice(p * n, n, 1)], m_vlrL[std::slice(s * n, n, 1)]);
            std::swap(m_vlrRowMax[p], m_vlrRowMax[s]);
            std::swap(m_vlrSztOrder[p], m_vlrSztOrder[s]);
        }
        for (size_t j = 0; j < s; ++j) vlrU[j] = T(0);
        for (size_t j = s; j < n; ++j) {
            vlrU[j] = m_vlrT[s * n + j] - tfInnerProduct<T>(m_vlrL[std::slice(s * n, n, 1)],
                                                           m_vlrU[std::slice(j, n, n)]);
        }
        m_vlrU[std::slice(s * n, n, 1)] = vlrU;
    }
    m_inState = 2;
}

template <class T>
void TcCrout<T>::Invert() {
    qAssert(m_inState != 3, "TcCrout has too small determinant.We can't calculate negative power:**-.");
    qAssert(m_inState == 2, "TcCrout has too small pivot value.We can't calculate matrix inverse.");
    const size_t n = m_sztRow;
    std::valarray<T> vlrPAt(n * n);
    for (size_t i = 0; i < n; ++i) vlrPAt[i * n + m_vlrSztOrder[i]] = T(1);
    m_vlrT.resize(n * n);
    for (size_t j = 0; j < n; ++j) {
        std::valarray<T> vlrXAt = vlrPAt[std::slice(j, n, n)];
        MulCrout(vlrXAt, 1);
        m_vlrT[std::slice(j, n, n)] = vlrXAt;
    }
    m_inState = 3;
}

// The rows of the right-hand sides must already stand in the decomposition's row order.
template <class T>
void TcCrout<T>::MulCrout(std::valarray<T>& rVlrAg, size_t sztRowAg) {
    qAssert(sztRowAg >= 1, "MulCrout(.) needs sztRowAg >=1.");
    qAssert(m_sztRow == rVlrAg.size() / sztRowAg, "MulCrout(.) needs same m_sztRow and rVlrAg column.");
    const size_t sztRowsAt = rVlrAg.size() / sztRowAg;
    for (size_t i = 0; i < sztRowAg; ++i) {
        std::valarray<T> vlrXAt = rVlrAg[std::slice(i, sztRowsAt, sztRowAg)];
        tfForwardSubst(m_vlrL, vlrXAt);
        tfBackSubst(m_vlrU, vlrXAt);
        rVlrAg[std::slice(i, sztRowsAt, sztRowAg)] = vlrXAt;
    }
}

// Gaussian elimination on a private copy; rows are exchanged only when the plain diagonal
// magnitude is not above the tolerance. The empty matrix has the empty product, 1.
template <class T>
T tfDeterminant(const std::valarray<T>& crVlrAg) {
    int inSignAt = 1;
    const size_t sztRowAt = qoLinalg::orderOf(crVlrAg.size());
    qAssert(crVlrAg.size() == sztRowAt * sztRowAt, "tfDeterminant(.) needs squared crVlrAg size");
    if (sztRowAt == 0) return T(1);
    const size_t n = sztRowAt;
    std::valarray<T> a(crVlrAg);
    for (size_t i = 0; i < n; ++i) {
        if (qoLinalg::magnitude(a[i * n + i]) <= getTinyPivot()) {
            double dbBestAt = qoLinalg::magnitude(a[i * n + i]);
            size_t r = i;
            for (size_t j = i + 1; j < n; ++j) {
                const double dbAt = qoLinalg::magnitude(a[j * n + i]);
                if (dbAt > dbBestAt) {
                    dbBestAt = dbAt;
                    r = j;
                }
            }
            if (r == i && dbBestAt == 0) return T(0);
            if (r != i) {
                tfSwapSlice(a[std::slice(i * n, n, 1)], a[std::slice(r * n, n, 1)]);
                inSignAt = -inSignAt;
            }
        }
        for (size_t j = i + 1; j < n; ++j) {
            const T f = a[j * n + i] / a[i * n + i];
            for (size_t k = 0; k < n; ++k) a[j * n + k] = a[j * n + k] - f * a[i * n + k];
        }
    }
    T tProductAt = a[0];
    for (size_t i = 1; i < n; ++i) tProductAt = tProductAt * a[i * n + i];
    return tProductAt * static_cast<double>(inSignAt);
}

#pragma pop_macro("QO_SOURCE_NAME")
#endif
