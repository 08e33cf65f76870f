// utility/libraryGlobals.cpp
// The utility library's process-wide objects, in the order in which they are built before main.
#define QO_SOURCE_NAME "qcommon"
#include "utility/qcommon.h"

const ClLongIn clLongInMaxStt(999999999, 999999999, 999999999);
const ClLongIn clLongInOneSecondStt(0, 1000, 0);
const std::string strIndentStt = "    ";
ClLongIn ClLongIn::m_clLongInStt(0, 0, 0);

namespace qo {
// Constant-initialised: complete before any start-up code can register with it.
ClGarbageEraser clGarbageEraserGlb(ClGarbageEraser::StGlobalTag{});
}  // namespace qo
