// engine/literals.cpp
// Number literals: binary, hexadecimal, decimal, exponent and the imaginary unit.
#define QO_SOURCE_NAME "vqMtrx"
#include "engine/vqMtrx.h"

#include "engine/literalScan.h"

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>

// The number patterns; literals are read by scanners that give the very same matches
// (engine/literalScan.cpp), these stay the definition the scanners are tested against.
qo::ClRegularString qrgBinaryNumericTermStt("^0b[01_]+", 1);
qo::ClRegularString qrgHexNumericTermStt("^0x[0-9A-F]+", 1);
qo::ClRegularString qrgExponentNumericTermStt("^([0-9]+(`.[0-9]*)?|(`.[0-9]+)?)e[+-]([0-9]+)", 1);
qo::ClRegularString qrgDecimalNumericTermStt("^[+-]?[0-9]+(`.?[0-9]*)?|[`.]?[0-9]+", 0);

const std::string strDigitStt = "01234565789";
const std::string strSignDotStt = "+-.";
const std::string strTermDelimiterStt = " \t!~+-*/^$";
const std::string strTermOpenerStt = "@<(";
const std::string strGreekLetterStt =
    "\x83\x9F\x83\xA0\x83\xA1\x83\xA2\x83\xA3\x83\xA4\x83\xA5\x83\xA6\x83\xA7\x83\xA8\x83\xA9"
    "\x83\xAA\x83\xAB\x83\xAC\x83\xAD\x83\xAE\x83\xAF\x83\xB0\x83\xB1\x83\xB2\x83\xB3\x83\xB4"
    "\x83\xB5\x83\xB6"
    "\x83\xBF\x83\xC0\x83\xC1\x83\xC2\x83\xC3\x83\xC4\x83\xC5\x83\xC6\x83\xC7\x83\xC8\x83\xC9"
    "\x83\xCA\x83\xCB\x83\xCC\x83\xCD\x83\xCE\x83\xCF\x83\xD0\x83\xD1\x83\xD2\x83\xD3\x83\xD4"
    "\x83\xD5\x83\xD6";

namespace {

bool isDigitChar(char chAg) { return chAg >= '0' && chAg <= '9'; }

bool isOneOf(char chAg, const std::string& crStrSetAg) {
    return crStrSetAg.find(chAg) != std::string::npos;
}

bool isGreekPair(char chFirstAg, char chSecondAg) {
    for (size_t i = 0; i + 1 < strGreekLetterStt.size(); ++i) {
        if (strGreekLetterStt[i] == chFirstAg && strGreekLetterStt[i + 1] == chSecondAg) return true;
    }
    return false;
}

bool isGreekByte(char chAg) {
    const unsigned char uchAt = static_cast<unsigned char>(chAg);
    return uchAt == 0x83 || (uchAt >= 0x9F && uchAt <= 0xB6) || (uchAt >= 0xBF && uchAt <= 0xD6);
}

// Decides from the first one to three bytes whether a number starts here, before any scanner runs.
// A digit always qualifies. A sign or point qualifies only before a digit: "+5" and ".5" do, "-x"
// does not. A lone "i" qualifies at the end of the text, before a delimiter or opener, or before a
// pair of bytes from strGreekLetterStt.
bool isNumberEntry(std::string_view svAg) {
    const size_t sztAt = svAg.size();
    if (sztAt == 0) return false;
    const char chAt = svAg[0];
    if (isDigitChar(chAt)) return true;
    if (isOneOf(chAt, strSignDotStt)) return sztAt >= 2 && isDigitChar(svAg[1]);
    if (chAt != 'i') return false;
    if (sztAt == 1) return true;
    if (isOneOf(svAg[1], strTermDelimiterStt) || isOneOf(svAg[1], strTermOpenerStt))
        return true;
    return sztAt >= 3 && isGreekPair(svAg[1], svAg[2]);
}

// A literal's value; out of the double range (overflow, or total underflow of a non-zero
// mantissa) it is refused like an exponent above 300.
double readLiteralDouble(const std::string& crStrLiteralAg, std::string_view svResidualAg) {
    // strtod sets ERANGE but never clears errno, so it is reset first. Otherwise an earlier
    // failure could make a valid zero such as "0e+5" look like an underflow.
    errno = 0;
    const double dbAt = std::strtod(crStrLiteralAg.c_str(), nullptr);
    qAssert(!std::isinf(dbAt) && !(dbAt == 0 && errno == ERANGE),
            "Too big/small float number at " + std::string(svResidualAg));
    return dbAt;
}

// Digits of a matched hexadecimal literal ("0x" and at most 8 digits) as a 32-bit pattern.
int convertHexString(const std::string& crStrAg) {
    // Each digit shifts the pattern left by four bits. For example, "0xFF" gives 255, and
    // "0xFFFFFFFF" gives all 32 bits set, which reads back as the signed value -1.
    uint32_t uAt = 0;
    for (size_t i = 2; i < crStrAg.size(); ++i) {
        const char chAt = crStrAg[i];
        uint32_t uDigitAt = 0;
        if (isDigitChar(chAt)) uDigitAt = static_cast<uint32_t>(chAt - '0');
        else if (chAt >= 'a' && chAt <= 'f') uDigitAt = static_cast<uint32_t>(chAt - 'a' + 10);
        else uDigitAt = static_cast<uint32_t>(chAt - 'A' + 10);
        uAt = (uAt << 4) | uDigitAt;
    }
    return static_cast<int>(static_cast<int32_t>(uAt));
}

// valarray::resize replaces every element, so the term ends up holding exactly one scalar. An
// imaginary value is stored as the complex number (0, dbAg) and also marks the term complex.
void setScalar(ClTerm& rClTermAg, double dbAg, bool blImaginaryAg) {
    if (blImaginaryAg) {
        rClTermAg.m_blCmplx = true;
        rClTermAg.m_vlrCplxDb.resize(1, TyCplx(0.0, dbAg));
    } else {
        rClTermAg.m_vlrDb.resize(1, dbAg);
    }
}

// The number of the exponent digits, saturated above 300 so that any length compares safely.
int readExponentDigits(const std::string& crStrAg) {
    int inAt = 0;
    for (char chAt : crStrAg) {
        if (!isDigitChar(chAt)) break;
        // Once the value passes 100000 it stops growing, so the largest result is 1000009. That
        // fits an int, and a run of any length still compares as above 300.
        if (inAt <= 100000) inAt = inAt * 10 + (chAt - '0');
    }
    return inAt;
}

}  // namespace

bool detectNumericTerm(std::string_view& rSvResidualAg, ClTerm& rClTermAg) {
    trimBlank(rSvResidualAg);
    if (!isNumberEntry(rSvResidualAg)) return false;
    double dbValueAt = 0.0;
    size_t sztTakenAt = 0;
    // The order matters. Binary and hex must be tried before decimal, which would take only the
    // leading "0". Exponent must come before decimal, which would stop at "1.5" in "1.5e+3". The
    // bare "i" must come before decimal, because the decimal scanner matches nothing there.
    if ((sztTakenAt = vqlit::scanBinaryLiteral(rSvResidualAg)) != 0) {
        dbValueAt = convertBinaryString(std::string(rSvResidualAg.substr(0, sztTakenAt)));
    } else if ((sztTakenAt = vqlit::scanHexLiteral(rSvResidualAg)) != 0) {
        const std::string strLiteralAt(rSvResidualAg.substr(0, sztTakenAt));
        // A length of 10 is "0x" plus eight digits, the most that fits the 32-bit pattern.
        qAssert(sztTakenAt <= 10, "Too long hex number string: " + strLiteralAt);
        dbValueAt = convertHexString(strLiteralAt);
    } else if ((sztTakenAt = vqlit::scanExponentLiteral(rSvResidualAg)) != 0) {
        const std::string strLiteralAt(rSvResidualAg.substr(0, sztTakenAt));
        // The exponent's digits (group 4) are the end of the match, after "e" and its sign.
        const size_t sztExpAt = strLiteralAt.find_first_of("eE");
        // Skips the "e" and its sign, which the exponent scanner guarantees. For "2.5e-12" the
        // digits read are "12".
        const int inAt = readExponentDigits(strLiteralAt.substr(sztExpAt + 2));
        // The limit holds for both signs, so "1e-400" is refused even though strtod could return a
        // tiny value.
        qAssert(inAt <= 300, "Too big/small float number at " + std::string(rSvResidualAg));
        dbValueAt = readLiteralDouble(strLiteralAt, rSvResidualAg);
    } else if (rSvResidualAg[0] == 'i') {
        // The unit alone is the value i. It returns before the imaginary-suffix check, so "ii" is
        // not read as i times i.
        rSvResidualAg.remove_prefix(1);
        rClTermAg.m_blCmplx = true;
        rClTermAg.m_vlrCplxDb.resize(1, TyCplx(0.0, 1.0));
        trimBlank(rSvResidualAg);
        return true;
    } else if ((sztTakenAt = vqlit::scanDecimalLiteral(rSvResidualAg)) != 0) {
        dbValueAt = readLiteralDouble(std::string(rSvResidualAg.substr(0, sztTakenAt)), rSvResidualAg);
    } else {
        qAssert(false, "Internal Error;vq falls on unexpected numeric format at " +
                           std::string(rSvResidualAg));
    }
    // Only the matched bytes are consumed. A trailing "i" then turns the value imaginary: "2i"
    // gives (0, 2), while "2in" leaves "in" unread and stays real.
    rSvResidualAg.remove_prefix(sztTakenAt);
    setScalar(rClTermAg, dbValueAt, detectImaginaryUnit(rSvResidualAg));
    trimBlank(rSvResidualAg);
    return true;
}

bool detectImaginaryUnit(std::string_view& rSvResidualAg) {
    // An "i" counts as the unit only at the end of the text or before a delimiter, opener, sign,
    // point or Greek byte. This keeps the start of a name such as "in" from being consumed.
    if (rSvResidualAg.empty() || rSvResidualAg[0] != 'i') return false;
    if (rSvResidualAg.size() > 1) {
        const char chAt = rSvResidualAg[1];
        if (!isOneOf(chAt, strTermDelimiterStt) && !isOneOf(chAt, strTermOpenerStt) &&
            !isOneOf(chAt, strSignDotStt) && !isGreekByte(chAt))
            return false;
    }
    rSvResidualAg.remove_prefix(1);
    return true;
}

int convertBinaryString(const std::string& crStrAg) {
    // Unsigned arithmetic: bits beyond the 32nd fall off without overflow.
    uint32_t uAt = 0;
    for (size_t i = 2; i < crStrAg.size(); ++i) {
        const char chAt = crStrAg[i];
        // Underscores only separate digits. For example, "0b1_01" reads as 5.
        if (chAt == '_') continue;
        if (chAt == '1') uAt = (uAt << 1) | 1u;
        else if (chAt == '0') uAt = uAt << 1;
        else break;
    }
    return static_cast<int>(static_cast<int32_t>(uAt));
}

double convertFloatString(const std::string& crStrAg) {
    const size_t sztEAt = crStrAg.find('e');
    // Only a lowercase "e" with at least one character after it is checked. The integer is read
    // from two places after the "e" and tested against the same limit of 300.
    if (sztEAt != std::string::npos && sztEAt + 2 <= crStrAg.size()) {
        // The integer that begins after the "e" and its sign, read as stream extraction would.
        size_t i = sztEAt + 2;
        while (i < crStrAg.size() && (crStrAg[i] == ' ' || crStrAg[i] == '\t' ||
                                      crStrAg[i] == '\n' || crStrAg[i] == '\r' ||
                                      crStrAg[i] == '\v' || crStrAg[i] == '\f'))
            ++i;
        bool blNegativeAt = false;
        if (i < crStrAg.size() && (crStrAg[i] == '+' || crStrAg[i] == '-')) {
            blNegativeAt = crStrAg[i] == '-';
            ++i;
        }
        const int inAt = readExponentDigits(crStrAg.substr(i));
        qAssert(blNegativeAt || inAt <= 300, "Too big/small float number at " + crStrAg);
    }
    // The front that stream extraction takes: sign, digits, one point, digits, an exponent
    // with its digits. A front that is no complete number reads as 0, as a failed extraction.
    size_t i = 0;
    const size_t sztAt = crStrAg.size();
    while (i < sztAt && (crStrAg[i] == ' ' || crStrAg[i] == '\t' || crStrAg[i] == '\n' ||
                         crStrAg[i] == '\r' || crStrAg[i] == '\v' || crStrAg[i] == '\f'))
        ++i;
    const size_t sztBeginAt = i;
    if (i < sztAt && (crStrAg[i] == '+' || crStrAg[i] == '-')) ++i;
    size_t sztDigitsAt = 0;
    while (i < sztAt && isDigitChar(crStrAg[i])) ++i, ++sztDigitsAt;
    if (i < sztAt && crStrAg[i] == '.') {
        ++i;
        while (i < sztAt && isDigitChar(crStrAg[i])) ++i, ++sztDigitsAt;
    }
    // A front with no mantissa digits, such as "+" or ".", is no number and yields 0.
    if (sztDigitsAt == 0) return 0.0;
    if (i < sztAt && (crStrAg[i] == 'e' || crStrAg[i] == 'E')) {
        ++i;
        if (i < sztAt && (crStrAg[i] == '+' || crStrAg[i] == '-')) ++i;
        size_t sztExpDigitsAt = 0;
        while (i < sztAt && isDigitChar(crStrAg[i])) ++i, ++sztExpDigitsAt;
        // An "e" with no digits after it, as in "1e+", makes the whole front incomplete, so the
        // result is 0 and not 1.
        if (sztExpDigitsAt == 0) return 0.0;
    }
    // Only the accepted front is passed to strtod. For example, "  -2.5e+1xyz" becomes "-2.5e+1"
    // and yields -25.
    const std::string strNumberAt = crStrAg.substr(sztBeginAt, i - sztBeginAt);
    errno = 0;
    const double dbAt = std::strtod(strNumberAt.c_str(), nullptr);
    qAssert(!std::isinf(dbAt) && !(dbAt == 0 && errno == ERANGE),
            "Too big/small float number at " + crStrAg);
    return dbAt;
}
