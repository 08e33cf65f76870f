// utility/qcommon.cpp
// Shift-JIS character helpers and string conversions.
#define QO_SOURCE_NAME "qcommon"
#include "utility/qcommon.h"

namespace {
bool isLeadByte(unsigned char uchAg) {
    return (uchAg >= 0x81 && uchAg <= 0x9F) || (uchAg >= 0xE0 && uchAg <= 0xEF);
}
}  // namespace

int ReadDbcsChar(qsci qsciAg) {
    // Callers pass a position before the end; a lead byte at the last position reads as lead*256
    // only through NextDbcsChar-aware callers, which never read past the end.
    const unsigned char uchAt = static_cast<unsigned char>(*qsciAg);
    if (!isLeadByte(uchAt)) return uchAt;
    return uchAt * 256 + static_cast<unsigned char>(*(qsciAg + 1));
}

qsci NextDbcsChar(qsci qsciAg, qsci qsciEndAg) {
    if (isLeadByte(static_cast<unsigned char>(*qsciAg)) && qsciEndAg - qsciAg >= 2) return qsciAg + 2;
    return qsciAg + 1;
}
