// engine/inverse.cpp
// Builds a term's inverse cache through the LU decomposition and the determinant.
#define QO_SOURCE_NAME "vqMtrx"
#include "engine/vqMtrx.h"

#define VQ_NOT_YET(what) qAssert(false, what " is not available yet.")

void makeInvs(ClTerm&) { VQ_NOT_YET("makeInvs"); }
void makeCplxInvs(ClTerm&) { VQ_NOT_YET("makeCplxInvs"); }
