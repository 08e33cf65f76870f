// vantor/matrixExponential.h
// The matrix exponential by its plain Taylor series, summed until a term changes nothing.
#ifndef VQ_VANTOR_MATRIXEXPONENTIAL_H
#define VQ_VANTOR_MATRIXEXPONENTIAL_H

#include <cmath>
#include <cstddef>
#include <valarray>

#include "engine/matrixView.h"

#pragma push_macro("QO_SOURCE_NAME")
#undef QO_SOURCE_NAME
#define QO_SOURCE_NAME "vantor"
#include "utility/qcommon.h"

// Exact equality, element by element over a's length: a NaN never matches, an infinity matches
// itself. An element that b lacks counts as a difference.
template <class T>
bool isSameValues(const std::valarray<T>& crVlrLeftAg, const std::valarray<T>& crVlrRightAg) {
    const std::size_t sztSizeAt = crVlrLeftAg.size();
    if (crVlrRightAg.size() < sztSizeAt) return false;
    for (std::size_t i = 0; i < sztSizeAt; ++i) {
        if (!(crVlrLeftAg[i] == crVlrRightAg[i])) return false;
    }
    return true;
}

// Overwrites the viewed array by exp of the square matrix it holds: I + M + M^2/2! + ...
// No scaling and squaring: the sum stops at the first term that leaves every element unchanged,
// which fixes the result to the bit.
template <class T>
void matrixExponential(TcVqMtrx<T>* pTcVqMtrxAg) {
    std::valarray<T>& rVlrSumAt = pTcVqMtrxAg->m_rVlrT;
    const std::size_t sztCountAt = rVlrSumAt.size();
    // The caller has checked the shape; the view's own fields are deliberately not read.
    const std::size_t sztOrderAt =
        static_cast<std::size_t>(std::sqrt(static_cast<double>(sztCountAt)));

    std::valarray<T> vlrArgumentAt(rVlrSumAt);
    const TcVqMtrx<T> clArgumentAt(vlrArgumentAt, sztOrderAt, sztOrderAt);

    rVlrSumAt = T(0);
    rVlrSumAt[std::slice(0, sztOrderAt, sztOrderAt + 1)] = T(1);
    TcVqMtrx<T> clSumAt(rVlrSumAt, sztOrderAt, sztOrderAt);

    std::valarray<T> vlrPowerAt(rVlrSumAt);
    TcVqMtrx<T> clPowerAt(vlrPowerAt, sztOrderAt, sztOrderAt);

    // Holds the previous sum; same length every term, so copying into it never reallocates.
    std::valarray<T> vlrPreviousAt(T(0), sztCountAt);
    for (int i = 1; i < 2000; ++i) {
        clPowerAt *= clArgumentAt;
        vlrPowerAt /= T(static_cast<double>(i));  // complex: divided by (i, 0)
        vlrPreviousAt = rVlrSumAt;
        clSumAt += clPowerAt;
        if (isSameValues(vlrPreviousAt, rVlrSumAt)) return;
    }
    qAssert(false, "Don't converge!.");
}

#pragma pop_macro("QO_SOURCE_NAME")
#endif
