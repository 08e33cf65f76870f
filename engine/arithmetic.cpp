// engine/arithmetic.cpp
// CalculateFourOperations: kind matching, shape dispatch, scalar, vector and matrix arithmetic.
#define QO_SOURCE_NAME "vqMtrx"
#include "engine/vqMtrx.h"

#define VQ_NOT_YET(what) qAssert(false, what " is not available yet.")

void ClTerm::CalculateFourOperations(const std::string&, ClTerm&) { VQ_NOT_YET("CalculateFourOperations"); }
