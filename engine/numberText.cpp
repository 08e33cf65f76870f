// engine/numberText.cpp
// Number texts of value files and console echoes: general format, three-digit exponents.
#define QO_SOURCE_NAME "vqMtrx"
#include "engine/numberText.h"

#include <cassert>
#include <charconv>

namespace vqtext {

// The conversion gives the C library's "%.*g" text, digits correctly rounded, in a fraction
// of its time; only the exponent needs widening.
void appendGeneral(std::string& rStrOutAg, double dbValueAg, int inPrecisionAg) {
    // 17 digits, a sign, a point, "e+" and up to three exponent digits fit easily.
    char achTextAt[48];
    const std::to_chars_result stResultAt =
        std::to_chars(achTextAt, achTextAt + sizeof achTextAt, dbValueAg,
                      std::chars_format::general, inPrecisionAg);
    assert(stResultAt.ec == std::errc());
    const size_t sztLengthAt = static_cast<size_t>(stResultAt.ptr - achTextAt);
    // Three exponent digits at least: files written elsewhere rely on them, and the
    // conversion writes only two.
    if (sztLengthAt >= 4 && achTextAt[sztLengthAt - 4] == 'e') {
        rStrOutAg.append(achTextAt, sztLengthAt - 2);
        rStrOutAg += '0';
        rStrOutAg.append(achTextAt + sztLengthAt - 2, 2);
        return;
    }
    rStrOutAg.append(achTextAt, sztLengthAt);
}

void appendGeneralText(std::string& rStrOutAg, double dbValueAg, int inPrecisionAg) {
    const size_t sztStartAt = rStrOutAg.size();
    appendGeneral(rStrOutAg, dbValueAg, inPrecisionAg);
    if (rStrOutAg.size() == sztStartAt + 2 && rStrOutAg.compare(sztStartAt, 2, "-0") == 0) {
        rStrOutAg.erase(sztStartAt, 1);
    }
}

void appendFileNumber(std::string& rStrOutAg, double dbValueAg) {
    appendGeneralText(rStrOutAg, dbValueAg, 16);
}

void appendFileComplex(std::string& rStrOutAg, const std::complex<double>& crCplxAg) {
    appendFileNumber(rStrOutAg, crCplxAg.real());
    // A not-a-number imaginary part is not below 0 and takes the " +" branch.
    rStrOutAg += crCplxAg.imag() < 0 ? " " : " +";
    appendFileNumber(rStrOutAg, crCplxAg.imag());
    rStrOutAg += 'i';
}

}  // namespace vqtext
