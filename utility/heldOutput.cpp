// utility/heldOutput.cpp
// The flush of output a program holds back, run before a child process and a failure end.
#include "utility/qcommon.h"

namespace qo {

namespace {
void (*pfnHeldOutputFlushGlb)() = nullptr;
}  // namespace

void setHeldOutputFlush(void (*pfnFlushAg)()) { pfnHeldOutputFlushGlb = pfnFlushAg; }

void flushHeldOutput() {
    if (pfnHeldOutputFlushGlb != nullptr) pfnHeldOutputFlushGlb();
}

}  // namespace qo
