// tests/fuzz/zeroMatrixLimitStub.cpp
// Takes the engine's zero-matrix bound's place in the fuzz targets: a billion zeros filled
// under the sanitizers outlasts any input's time limit, while the reader's own bound of ten
// million elements keeps every path reachable.
double zeroMatrixElementLimit() { return 1e7; }
