// tests/support/termValues.h
// Sets a term to a given real or complex matrix or vector, as the engine's readers would leave it.
#ifndef VQ_TESTS_TERMVALUES_H
#define VQ_TESTS_TERMVALUES_H

#include <complex>
#include <valarray>
#include <vector>

#include "engine/vqMtrx.h"

inline void setRealMatrix(ClTerm& t, size_t rows, size_t cols, const std::vector<double>& v) {
    t.clear();
    t.makeMatrix(false, rows, cols);
    for (size_t i = 0; i < v.size(); ++i) t.m_vlrDb[i] = v[i];
}
inline void setComplexMatrix(ClTerm& t, size_t rows, size_t cols,
                             const std::vector<std::complex<double>>& v) {
    t.clear();
    t.makeMatrix(true, rows, cols);
    t.m_blCmplx = true;
    for (size_t i = 0; i < v.size(); ++i) t.m_vlrCplxDb[i] = v[i];
}
inline void setRealVector(ClTerm& t, const std::vector<double>& v) {
    t.clear();
    t.m_vlrDb = std::valarray<double>(v.data(), v.size());
}
inline void setComplexVector(ClTerm& t, const std::vector<std::complex<double>>& v) {
    t.clear();
    t.m_blCmplx = true;
    t.m_vlrCplxDb = std::valarray<std::complex<double>>(v.data(), v.size());
}

#endif
