// tesdal/binaryText.h
// Base-2 text of an unsigned number into a caller's buffer, as the C runtime's integer-to-text
// conversion writes it where the platform has one.
#ifndef VQ_TESDAL_BINARYTEXT_H
#define VQ_TESDAL_BINARYTEXT_H

#include <cstddef>

// Writes the digits and a terminating zero from the buffer's start. False, with nothing
// written, when they would not fit in sztSizeAg chars.
inline bool writeBinaryText(unsigned uinValueAg, char* pchBufferAg, size_t sztSizeAg) {
    size_t sztDigitsAt = 1;
    for (unsigned uinAt = uinValueAg; uinAt > 1; uinAt >>= 1) ++sztDigitsAt;
    if (sztDigitsAt + 1 > sztSizeAg) return false;
    pchBufferAg[sztDigitsAt] = '\0';
    for (size_t i = sztDigitsAt; i > 0; --i, uinValueAg >>= 1) {
        pchBufferAg[i - 1] = static_cast<char>('0' + (uinValueAg & 1u));
    }
    return true;
}

#endif
