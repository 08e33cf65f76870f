// engine/reference.cpp
// Groups of the reference pattern, read in one pass from the front of the text: the general
// pattern engine reads the whole remaining expression at a microsecond per character.
#include "engine/reference.h"

#include "engine/vqMtrx.h"

namespace vqref {

// Name (a Greek lead letter only first), computed part, extension to the end, index opener.
const char* const pchVariablePatternGlb =
    "^([\x83\x9F-\x83\xB6\x83\xBF-\x83\xD6"
    "A-Za-z_][A-Za-z_0-9]*[_'``]*)({[^{}]+})?(`..*)?(`[)?";

namespace {

// The pattern is  ^ (N) (B)? (E)? ([)?  with N = first letter, [A-Za-z_0-9]*, [_'`]*;
// B = "{" [^{}]+ "}"; E = "." and every character after it.
// Only the longest name can be followed by anything (every shorter one stands before a name
// character), so N ends where its letters and then its tail run out. The match ends at the
// text's end when an extension can start, after B or N otherwise, one further when a "["
// stands there. The library takes each group at its latest begin from which the rest reaches
// that end: so an extension and an index opener come together when the text ends in "[".

bool isNameChar(unsigned char uchAg) {
    return (uchAg >= 'A' && uchAg <= 'Z') || (uchAg >= 'a' && uchAg <= 'z') ||
           (uchAg >= '0' && uchAg <= '9') || uchAg == '_';
}
bool isNameTail(unsigned char uchAg) { return uchAg == '_' || uchAg == '\'' || uchAg == '`'; }
// The byte length of the first name character, 0 when the text starts with none.
size_t nameFirstLength(std::string_view svAg) {
    const unsigned char uchAt = static_cast<unsigned char>(svAg[0]);
    if (uchAt == 0x83 && svAg.size() >= 2) {
        const unsigned char uchSecondAt = static_cast<unsigned char>(svAg[1]);
        return ((uchSecondAt >= 0x9F && uchSecondAt <= 0xB6) || (uchSecondAt >= 0xBF && uchSecondAt <= 0xD6))
                   ? 2
                   : 0;
    }
    return (isNameChar(uchAt) && !(uchAt >= '0' && uchAt <= '9')) ? 1 : 0;
}

// The end of B that opens at the position, or the position itself when none does.
size_t bracesEnd(std::string_view svAg, size_t sztOpenAg) {
    if (sztOpenAg >= svAg.size() || svAg[sztOpenAg] != '{') return sztOpenAg;
    for (size_t i = sztOpenAg + 1; i < svAg.size(); i = nextCharIndex(svAg, i)) {
        const char chAt = svAg[i];
        if (chAt == '{') return sztOpenAg;
        if (chAt == '}') return i > sztOpenAg + 1 ? i + 1 : sztOpenAg;
    }
    return sztOpenAg;
}

bool endsWithOpener(std::string_view svAg, size_t sztFromAg) {
    size_t sztLastAt = sztFromAg;
    for (size_t i = sztFromAg; i < svAg.size(); i = nextCharIndex(svAg, i)) sztLastAt = i;
    return svAg[sztLastAt] == '[';
}

}  // namespace

void scanReference(std::string_view svTextAg, StReferenceParts& rStPartsAg) {
    rStPartsAg = StReferenceParts();
    if (svTextAg.empty()) return;
    size_t p = nameFirstLength(svTextAg);
    if (p == 0) return;
    const size_t sztSizeAt = svTextAg.size();
    while (p < sztSizeAt && isNameChar(static_cast<unsigned char>(svTextAg[p]))) ++p;
    while (p < sztSizeAt && isNameTail(static_cast<unsigned char>(svTextAg[p]))) ++p;
    rStPartsAg.m_sztNameEnd = p;

    const size_t f = bracesEnd(svTextAg, p);
    if (f != p) {
        rStPartsAg.m_sztBracesBegin = p;
        rStPartsAg.m_sztBracesEnd = f;
    }
    if (f < sztSizeAt && svTextAg[f] == '.') {
        rStPartsAg.m_sztExtensionBegin = f;
        rStPartsAg.m_sztExtensionEnd = sztSizeAt;
        rStPartsAg.m_sztMatched = sztSizeAt;
        rStPartsAg.m_blIndex = endsWithOpener(svTextAg, f);
        return;
    }
    rStPartsAg.m_blIndex = f < sztSizeAt && svTextAg[f] == '[';
    rStPartsAg.m_sztMatched = rStPartsAg.m_blIndex ? f + 1 : f;
}

}  // namespace vqref
