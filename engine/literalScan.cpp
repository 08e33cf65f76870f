// engine/literalScan.cpp
// Number patterns read straight off the text. Every pattern is anchored and all its
// characters are ASCII, so the longest match is the one that takes each run whole.
#include "engine/literalScan.h"

namespace vqlit {

namespace {

bool isDigit(char chAg) { return chAg >= '0' && chAg <= '9'; }

bool isHexDigit(char chAg) {
    return isDigit(chAg) || (chAg >= 'A' && chAg <= 'F') || (chAg >= 'a' && chAg <= 'f');
}

bool isBinaryDigit(char chAg) { return chAg == '0' || chAg == '1' || chAg == '_'; }

template <class TyPredicate>
size_t skipRun(const std::string& crStrAg, size_t sztAg, TyPredicate fnAg) {
    while (sztAg < crStrAg.size() && fnAg(crStrAg[sztAg])) ++sztAg;
    return sztAg;
}

bool charIs(const std::string& crStrAg, size_t sztAg, char chLowerAg, char chUpperAg) {
    return sztAg < crStrAg.size() && (crStrAg[sztAg] == chLowerAg || crStrAg[sztAg] == chUpperAg);
}

// "0", the letter in either case, one or more digits of the run.
template <class TyPredicate>
size_t scanPrefixed(const std::string& crStrAg, char chLowerAg, char chUpperAg, TyPredicate fnAg) {
    if (!charIs(crStrAg, 0, '0', '0') || !charIs(crStrAg, 1, chLowerAg, chUpperAg)) return 0;
    const size_t sztEndAt = skipRun(crStrAg, 2, fnAg);
    return sztEndAt > 2 ? sztEndAt : 0;
}

}  // namespace

// ^0b[01_]+, ignoring case.
size_t scanBinaryLiteral(const std::string& crStrAg) {
    return scanPrefixed(crStrAg, 'b', 'B', isBinaryDigit);
}

// ^0x[0-9A-F]+, ignoring case.
size_t scanHexLiteral(const std::string& crStrAg) { return scanPrefixed(crStrAg, 'x', 'X', isHexDigit); }

// ^([0-9]+(`.[0-9]*)?|(`.[0-9]+)?)e[+-]([0-9]+), ignoring case. Only the mantissa that takes
// its digit runs whole can stand before the "e"; the mantissa may also be empty.
size_t scanExponentLiteral(const std::string& crStrAg) {
    size_t p = 0;
    if (!crStrAg.empty() && isDigit(crStrAg[0])) {
        p = skipRun(crStrAg, 0, isDigit);
        if (charIs(crStrAg, p, '.', '.')) p = skipRun(crStrAg, p + 1, isDigit);
    } else if (charIs(crStrAg, 0, '.', '.') && crStrAg.size() >= 2 && isDigit(crStrAg[1])) {
        p = skipRun(crStrAg, 1, isDigit);
    }
    if (!charIs(crStrAg, p, 'e', 'E') || !charIs(crStrAg, p + 1, '+', '-')) return 0;
    const size_t sztEndAt = skipRun(crStrAg, p + 2, isDigit);
    return sztEndAt > p + 2 ? sztEndAt : 0;
}

// ^[+-]?[0-9]+(`.?[0-9]*)?|[`.]?[0-9]+, exact case; the anchor holds for both alternatives.
size_t scanDecimalLiteral(const std::string& crStrAg) {
    const size_t sztDigitsAt = charIs(crStrAg, 0, '+', '-') ? 1 : 0;
    const size_t sztSignedAt = skipRun(crStrAg, sztDigitsAt, isDigit);
    size_t sztFirstAt = 0;
    if (sztSignedAt > sztDigitsAt) {
        sztFirstAt = charIs(crStrAg, sztSignedAt, '.', '.') ? skipRun(crStrAg, sztSignedAt + 1, isDigit)
                                                            : sztSignedAt;
    }
    const size_t sztDotAt = charIs(crStrAg, 0, '.', '.') ? 1 : 0;
    const size_t sztSecondEndAt = skipRun(crStrAg, sztDotAt, isDigit);
    const size_t sztSecondAt = sztSecondEndAt > sztDotAt ? sztSecondEndAt : 0;
    return sztFirstAt > sztSecondAt ? sztFirstAt : sztSecondAt;
}

}  // namespace vqlit
