// engine/zeroMatrixLimit.cpp
// The largest zero matrix a bracket term may make, alone in its object so that a program can
// link a smaller bound of its own in its place (the fuzz targets do: time, not memory, runs
// out first there).
#include <climits>

double zeroMatrixElementLimit() { return INT_MAX; }
