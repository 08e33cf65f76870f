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
size_t skipRun(std::string_view svAg, size_t sztAg, TyPredicate fnAg) {
    while (sztAg < svAg.size() && fnAg(svAg[sztAg])) ++sztAg;
    return sztAg;
}

bool charIs(std::string_view svAg, size_t sztAg, char chLowerAg, char chUpperAg) {
    return sztAg < svAg.size() && (svAg[sztAg] == chLowerAg || svAg[sztAg] == chUpperAg);
}

// "0", the letter in either case, one or more digits of the run.
template <class TyPredicate>
size_t scanPrefixed(std::string_view svAg, char chLowerAg, char chUpperAg, TyPredicate fnAg) {
    if (!charIs(svAg, 0, '0', '0') || !charIs(svAg, 1, chLowerAg, chUpperAg)) return 0;
    const size_t sztEndAt = skipRun(svAg, 2, fnAg);
    return sztEndAt > 2 ? sztEndAt : 0;
}

}  // namespace

// ^0b[01_]+, ignoring case.
size_t scanBinaryLiteral(std::string_view svAg) {
    return scanPrefixed(svAg, 'b', 'B', isBinaryDigit);
}

// ^0x[0-9A-F]+, ignoring case.
size_t scanHexLiteral(std::string_view svAg) { return scanPrefixed(svAg, 'x', 'X', isHexDigit); }

// ^([0-9]+(`.[0-9]*)?|(`.[0-9]+)?)e[+-]([0-9]+), ignoring case. Only the mantissa that takes
// its digit runs whole can stand before the "e"; the mantissa may also be empty.
size_t scanExponentLiteral(std::string_view svAg) {
    size_t p = 0;
    if (!svAg.empty() && isDigit(svAg[0])) {
        p = skipRun(svAg, 0, isDigit);
        if (charIs(svAg, p, '.', '.')) p = skipRun(svAg, p + 1, isDigit);
    } else if (charIs(svAg, 0, '.', '.') && svAg.size() >= 2 && isDigit(svAg[1])) {
        p = skipRun(svAg, 1, isDigit);
    }
    if (!charIs(svAg, p, 'e', 'E') || !charIs(svAg, p + 1, '+', '-')) return 0;
    const size_t sztEndAt = skipRun(svAg, p + 2, isDigit);
    return sztEndAt > p + 2 ? sztEndAt : 0;
}

// ^[+-]?[0-9]+(`.?[0-9]*)?|[`.]?[0-9]+, exact case; the anchor holds for both alternatives.
size_t scanDecimalLiteral(std::string_view svAg) {
    const size_t sztDigitsAt = charIs(svAg, 0, '+', '-') ? 1 : 0;
    const size_t sztSignedAt = skipRun(svAg, sztDigitsAt, isDigit);
    size_t sztFirstAt = 0;
    if (sztSignedAt > sztDigitsAt) {
        sztFirstAt = charIs(svAg, sztSignedAt, '.', '.') ? skipRun(svAg, sztSignedAt + 1, isDigit)
                                                            : sztSignedAt;
    }
    const size_t sztDotAt = charIs(svAg, 0, '.', '.') ? 1 : 0;
    const size_t sztSecondEndAt = skipRun(svAg, sztDotAt, isDigit);
    const size_t sztSecondAt = sztSecondEndAt > sztDotAt ? sztSecondEndAt : 0;
    return sztFirstAt > sztSecondAt ? sztFirstAt : sztSecondAt;
}

}  // namespace vqlit
