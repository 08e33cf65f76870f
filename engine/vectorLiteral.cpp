// engine/vectorLiteral.cpp
// getVaectorVal: the inner text of a vector literal or data line as a real or complex vector.
#define QO_SOURCE_NAME "vqMtrx"
#include "engine/vqMtrx.h"

#define VQ_NOT_YET(what) qAssert(false, what " is not available yet.")

void getVaectorVal(const std::string&, ClTerm&) { VQ_NOT_YET("getVaectorVal"); }
