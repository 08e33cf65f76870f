// vantor/matrixExponential.h
// The matrix exponential by its plain Taylor series, summed until a term changes nothing.
#ifndef VQ_VANTOR_MATRIXEXPONENTIAL_H
#define VQ_VANTOR_MATRIXEXPONENTIAL_H

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstddef>
#include <string>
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

// What the sum was made of: the largest element magnitude of any term (the identity, M,
// M^2/2!, ...) and of the result. A complex element counts by the larger of |re| and |im|,
// at least 1/sqrt(2) of its modulus and far cheaper.
struct StSeriesSpread {
    double m_dbLargestTerm = 0.0;
    double m_dbLargestSum = 0.0;
};

inline double elementMagnitude(double dbAg) { return std::fabs(dbAg); }
inline double elementMagnitude(const std::complex<double>& crCplxAg) {
    return std::max(std::fabs(crCplxAg.real()), std::fabs(crCplxAg.imag()));
}

// Overwrites the viewed array by exp of the square matrix it holds: I + M + M^2/2! + ...
// No scaling and squaring: the sum stops at the first term that leaves every element unchanged,
// which fixes the result to the bit. pStSpreadAg, when given, receives the spread of the sum.
template <class T>
void matrixExponential(TcVqMtrx<T>* pTcVqMtrxAg, StSeriesSpread* pStSpreadAg = nullptr) {
    std::valarray<T>& rVlrSumAt = pTcVqMtrxAg->m_rVlrT;
    const std::size_t sztCountAt = rVlrSumAt.size();
    // The caller has checked the shape; the view's own fields are deliberately not read.
    const std::size_t sztOrderAt =
        static_cast<std::size_t>(std::sqrt(static_cast<double>(sztCountAt)));
    // The argument's copy, the power, the previous sum and the product's buffer, all taken
    // before the series starts: the products allocate nothing after this.
    std::valarray<T> vlrArgumentAt;
    std::valarray<T> vlrPowerAt;
    std::valarray<T> vlrPreviousAt;  // same length every term, so copying into it never reallocates
    std::valarray<T>& rVlrProductAt = vqMatrixKernel::productBuffer<T>();
    const bool blAllocatedAt = qo::allocates([&] {
        vlrArgumentAt.resize(sztCountAt);
        vlrPowerAt.resize(sztCountAt);
        vlrPreviousAt.resize(sztCountAt);
        if (rVlrProductAt.size() != sztCountAt) rVlrProductAt.resize(sztCountAt);
    });
    qAssert(blAllocatedAt, qo::outOfMemoryText("the matrix exponential's working matrices",
                                               4 * sztCountAt * sizeof(T)));

    vlrArgumentAt = rVlrSumAt;
    const TcVqMtrx<T> clArgumentAt(vlrArgumentAt, sztOrderAt, sztOrderAt);

    rVlrSumAt = T(0);
    rVlrSumAt[std::slice(0, sztOrderAt, sztOrderAt + 1)] = T(1);
    TcVqMtrx<T> clSumAt(rVlrSumAt, sztOrderAt, sztOrderAt);

    vlrPowerAt = rVlrSumAt;
    TcVqMtrx<T> clPowerAt(vlrPowerAt, sztOrderAt, sztOrderAt);

    double dbLargestTermAt = sztCountAt > 0 ? 1.0 : 0.0;  // the identity
    for (int i = 1; i < 2000; ++i) {
        clPowerAt *= clArgumentAt;
        // Complex: divided by (i, 0). The largest magnitude is taken on the way, while the
        // element is at hand.
        const T tDivisorAt(static_cast<double>(i));
        T* const pTPowerAt = &vlrPowerAt[0];
        for (std::size_t k = 0; k < sztCountAt; ++k) {
            pTPowerAt[k] /= tDivisorAt;
            dbLargestTermAt = std::max(dbLargestTermAt, elementMagnitude(pTPowerAt[k]));
        }
        vlrPreviousAt = rVlrSumAt;
        clSumAt += clPowerAt;
        if (isSameValues(vlrPreviousAt, rVlrSumAt)) {
            if (pStSpreadAg != nullptr) {
                double dbLargestSumAt = 0.0;
                for (std::size_t k = 0; k < sztCountAt; ++k) {
                    // A NaN is no larger; an infinity is, and marks the overflow.
                    dbLargestSumAt = std::max(dbLargestSumAt, elementMagnitude(rVlrSumAt[k]));
                }
                pStSpreadAg->m_dbLargestTerm = dbLargestTermAt;
                pStSpreadAg->m_dbLargestSum = dbLargestSumAt;
            }
            return;
        }
    }
    qAssert(false, "Don't converge!.");
}

// The line for standard error when the rounding of the largest term can exceed 1e-8 of the
// largest result element (fewer than about 8 correct digits left), or when the sum overflowed;
// empty otherwise. A result of all zeros has lost every digit.
inline std::string cancellationWarning(const StSeriesSpread& crStSpreadAg) {
    const double dbUnitRoundoffAt = 1.1102230246251565e-16;  // 2^-53
    if (!std::isfinite(crStSpreadAg.m_dbLargestSum)) {
        return "vantor: the series overflowed; it is summed without scaling";
    }
    if (!(dbUnitRoundoffAt * crStSpreadAg.m_dbLargestTerm > 1e-8 * crStSpreadAg.m_dbLargestSum)) {
        return "";
    }
    double dbDigitsAt = 16.0;
    if (crStSpreadAg.m_dbLargestSum > 0.0) {
        dbDigitsAt = std::min(
            16.0, std::round(std::log10(crStSpreadAg.m_dbLargestTerm / crStSpreadAg.m_dbLargestSum)));
    }
    return "vantor: the series lost about " + std::to_string(static_cast<int>(dbDigitsAt)) +
           " of 16 digits to cancellation; it is summed without scaling";
}

#pragma pop_macro("QO_SOURCE_NAME")
#endif
