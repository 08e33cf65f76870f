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
size_t nameFirstLength(const std::string& crStrAg) {
    const unsigned char uchAt = static_cast<unsigned char>(crStrAg[0]);
    if (uchAt == 0x83 && crStrAg.size() >= 2) {
        const unsigned char uchSecondAt = static_cast<unsigned char>(crStrAg[1]);
        return ((uchSecondAt >= 0x9F && uchSecondAt <= 0xB6) || (uchSecondAt >= 0xBF && uchSecondAt <= 0xD6))
                   ? 2
                   : 0;
    }
    return (isNameChar(uchAt) && !(uchAt >= '0' && uchAt <= '9')) ? 1 : 0;
}

// The end of B that opens at the position, or the position itself when none does.
size_t bracesEnd(const std::string& crStrAg, size_t sztOpenAg) {
    if (sztOpenAg >= crStrAg.size() || crStrAg[sztOpenAg] != '{') return sztOpenAg;
    for (size_t i = sztOpenAg + 1; i < crStrAg.size(); i = nextCharIndex(crStrAg, i)) {
        const char chAt = crStrAg[i];
        if (chAt == '{') return sztOpenAg;
        if (chAt == '}') return i > sztOpenAg + 1 ? i + 1 : sztOpenAg;
    }
    return sztOpenAg;
}

bool endsWithOpener(const std::string& crStrAg, size_t sztFromAg) {
    size_t sztLastAt = sztFromAg;
    for (size_t i = sztFromAg; i < crStrAg.size(); i = nextCharIndex(crStrAg, i)) sztLastAt = i;
    return crStrAg[sztLastAt] == '[';
}

}  // namespace

void scanReference(const std::string& crStrTextAg, StReferenceParts& rStPartsAg) {
    rStPartsAg = StReferenceParts();
    if (crStrTextAg.empty()) return;
    size_t p = nameFirstLength(crStrTextAg);
    if (p == 0) return;
    const size_t sztSizeAt = crStrTextAg.size();
    while (p < sztSizeAt && isNameChar(static_cast<unsigned char>(crStrTextAg[p]))) ++p;
    while (p < sztSizeAt && isNameTail(static_cast<unsigned char>(crStrTextAg[p]))) ++p;
    rStPartsAg.m_sztNameEnd = p;

    const size_t f = bracesEnd(crStrTextAg, p);
    if (f != p) {
        rStPartsAg.m_sztBracesBegin = p;
        rStPartsAg.m_sztBracesEnd = f;
    }
    if (f < sztSizeAt && crStrTextAg[f] == '.') {
        rStPartsAg.m_sztExtensionBegin = f;
        rStPartsAg.m_sztExtensionEnd = sztSizeAt;
        rStPartsAg.m_sztMatched = sztSizeAt;
        rStPartsAg.m_blIndex = endsWithOpener(crStrTextAg, f);
        return;
    }
    rStPartsAg.m_blIndex = f < sztSizeAt && crStrTextAg[f] == '[';
    rStPartsAg.m_sztMatched = rStPartsAg.m_blIndex ? f + 1 : f;
}

}  // namespace vqref
