// engine/notYet.cpp
// Terms whose readers come with later work end here with a clear diagnostic, never a wrong value.
#define QO_SOURCE_NAME "vqMtrx"
#include "engine/vqMtrx.h"

void processDualLtBracket(std::string& rStrTextAg, ClTerm&) {
    qAssert(false, "The sequence or loop in double angle brackets is not available yet: <<" +
                       rStrTextAg + ">>");
}
