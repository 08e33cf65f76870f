// linalg/tinyPivot.cpp
// The process-wide pivot tolerance, statically initialised so that it holds before any code runs.
#include "linalg/matrix.h"

double tinyPivot = 1e-05;

double getTinyPivot() { return tinyPivot; }
