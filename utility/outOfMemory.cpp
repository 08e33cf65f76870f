// utility/outOfMemory.cpp
// The text of a failed allocation's report. It lives apart from assertFailed, which a program
// may replace with its own (the fuzz targets do), so that using one never drags in the other.
#include "utility/qcommon.h"

namespace qo {
std::string outOfMemoryText(const std::string& crStrWhatAg, std::size_t sztBytesAg) {
    return "Out of memory: can't allocate " + std::to_string(sztBytesAg) + " bytes for " +
           crStrWhatAg + ".";
}
}  // namespace qo
