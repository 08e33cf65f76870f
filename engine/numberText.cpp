// engine/numberText.cpp
// Number texts of value files and console echoes: general format, three-digit exponents.
#define QO_SOURCE_NAME "vqMtrx"
#include "engine/numberText.h"

#include <cstdio>
#include <cstring>

namespace vqtext {

void appendGeneral(std::string& rStrOutAg, double dbValueAg, int inPrecisionAg) {
    // 17 digits, a sign, a point, "e+" and up to three exponent digits fit easily.
    char achTextAt[48];
    int inLengthAt = std::snprintf(achTextAt, sizeof achTextAt - 1, "%.*g", inPrecisionAg,
                                   dbValueAg);
    if (inLengthAt < 0) inLengthAt = 0;
    const char* pchExponentAt =
        static_cast<const char*>(std::memchr(achTextAt, 'e', static_cast<size_t>(inLengthAt)));
    if (pchExponentAt == nullptr) {
        rStrOutAg.append(achTextAt, static_cast<size_t>(inLengthAt));
        return;
    }
    // Three exponent digits at least: files written elsewhere rely on them, and the C
    // library writes only two.
    const size_t sztSignEndAt = static_cast<size_t>(pchExponentAt - achTextAt) + 2;
    const size_t sztDigitsAt = static_cast<size_t>(inLengthAt) - sztSignEndAt;
    rStrOutAg.append(achTextAt, sztSignEndAt);
    if (sztDigitsAt < 3) rStrOutAg.append(3 - sztDigitsAt, '0');
    rStrOutAg.append(achTextAt + sztSignEndAt, sztDigitsAt);
}

std::string generalText(double dbValueAg, int inPrecisionAg) {
    std::string strAt;
    appendGeneral(strAt, dbValueAg, inPrecisionAg);
    if (strAt == "-0") strAt = "0";
    return strAt;
}

}  // namespace vqtext
