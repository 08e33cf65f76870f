// engine/notYet.cpp
// Terms whose readers come with later work end here with a clear diagnostic, never a wrong value.
#define QO_SOURCE_NAME "vqMtrx"
#include "engine/vqMtrx.h"

void processMathFnctn(ClTerm&, std::string& rStrResidualAg) {
    qAssert(false, "The built-in function call is not available yet: " + rStrResidualAg);
}
