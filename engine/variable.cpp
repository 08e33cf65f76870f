// engine/variable.cpp
// Variable references: names, computed names in braces, extensions, index.
#define QO_SOURCE_NAME "vqMtrx"
#include "engine/vqMtrx.h"

#define VQ_NOT_YET(what) qAssert(false, what " is not available yet.")

void detectVariableTerm(std::string&, ClTerm&) { VQ_NOT_YET("A variable reference"); }
