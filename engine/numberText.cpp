// engine/numberText.cpp
// Number texts of value files and console echoes: general format, three-digit exponents.
#define QO_SOURCE_NAME "vqMtrx"
#include "engine/numberText.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace vqtext {

namespace {

// 10^p for the precisions 1 to 17, each exact in a double.
const double cADbPowerOfTenGlb[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,
                                     1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17};

// A whole number below 10^precision is written as its digits, with no point and no exponent:
// the general format's text of it, found without the C library's conversion.
bool appendWholeNumber(std::string& rStrOutAg, double dbValueAg, int inPrecisionAg) {
    if (inPrecisionAg < 1 || inPrecisionAg > 17) return false;
    const double dbMagnitudeAt = std::fabs(dbValueAg);
    if (!(dbMagnitudeAt < cADbPowerOfTenGlb[inPrecisionAg]) || dbMagnitudeAt != std::trunc(dbMagnitudeAt))
        return false;
    char achTextAt[24];
    char* pchAt = achTextAt;
    if (std::signbit(dbValueAg)) *pchAt++ = '-';
    pchAt = std::to_chars(pchAt, achTextAt + sizeof achTextAt, static_cast<long long>(dbMagnitudeAt)).ptr;
    rStrOutAg.append(achTextAt, pchAt);
    return true;
}

}  // namespace

void appendGeneral(std::string& rStrOutAg, double dbValueAg, int inPrecisionAg) {
    if (appendWholeNumber(rStrOutAg, dbValueAg, inPrecisionAg)) return;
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
