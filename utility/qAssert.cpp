// utility/qAssert.cpp
// The end of a failed check: the standard assertion facility reports it and aborts.
#include "utility/qcommon.h"

#include <cstdlib>

namespace qo {
void assertFailed(const char* pchConditionAg, const char* pchSourceAg, int inLineAg,
                  const char* pchFunctionAg) {
    std::cout.flush();
    __assert_fail(pchConditionAg, pchSourceAg, static_cast<unsigned>(inLineAg), pchFunctionAg);
}
}  // namespace qo
