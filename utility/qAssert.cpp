// utility/qAssert.cpp
// The end of a failed check: held output goes out, then the standard assertion facility
// reports the check and aborts.
#include "utility/qcommon.h"

#include <cstdlib>

namespace qo {
void assertFailed(const char* pchConditionAg, const char* pchSourceAg, int inLineAg,
                  const char* pchFunctionAg) {
    std::cout.flush();
    // A flush that fails reports its own check and arrives here again: it runs once.
    static bool blFlushedStt = false;
    if (!blFlushedStt) {
        blFlushedStt = true;
        flushHeldOutput();
    }
    __assert_fail(pchConditionAg, pchSourceAg, static_cast<unsigned>(inLineAg), pchFunctionAg);
}
}  // namespace qo
