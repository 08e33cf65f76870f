// linalg/matrix.h
// Dense linear algebra over double and complex<double>: LU decomposition, solve, inverse, determinant.
#ifndef VQ_LINALG_MATRIX_H
#define VQ_LINALG_MATRIX_H

#include <complex>
#include <valarray>

#include "utility/qcommon.h"

// The pivot tolerance; the engine's "/pvt" option is its only writer.
extern double tinyPivot;
double getTinyPivot();

// TcCrout, MulCrout, tfDeterminant and the vector helpers follow here.

#endif
