// engine/textRules.h
// Character and name rules that the engine's readers share.
#ifndef VQ_ENGINE_TEXTRULES_H
#define VQ_ENGINE_TEXTRULES_H

#include <string>
#include <string_view>

namespace vqtext {

inline bool isBlankChar(char chAg) { return chAg == ' ' || chAg == '\t' || chAg == '\n'; }

// The first byte of a two-byte character (Shift-JIS).
inline bool isLeadByte(unsigned char uchAg) {
    return (uchAg >= 0x81 && uchAg <= 0x9F) || (uchAg >= 0xE0 && uchAg <= 0xEF);
}

// Whether the byte at sztAg begins a character when the text is stepped from its front: the
// byte after one that is no lead byte always does, and the lead bytes after it pair off.
inline bool isCharStart(std::string_view svAg, size_t sztAg) {
    size_t j = sztAg;
    while (j > 0 && isLeadByte(static_cast<unsigned char>(svAg[j - 1]))) --j;
    return (sztAg - j) % 2 == 0;
}

// The last character of the text is the single byte chAg: the second byte of a two-byte
// character of the same value is not.
inline bool endsWithChar(std::string_view svAg, char chAg) {
    return !svAg.empty() && svAg.back() == chAg && isCharStart(svAg, svAg.size() - 1);
}

// The length of the call name of "!", "~" and "@" terms at the offset, read as the call-name
// pattern reads it: an ASCII letter, then letters, digits, "_" or ".", directly followed by
// "("; 0 when none stands there. The "(" is no name character, so the longest run is the only
// candidate, and the pattern need not run over the whole rest of the text.
inline size_t callNameLength(std::string_view svAg, size_t sztFromAg) {
    const auto isLetter = [](char chAg) { return (chAg >= 'A' && chAg <= 'Z') || (chAg >= 'a' && chAg <= 'z'); };
    if (sztFromAg >= svAg.size() || !isLetter(svAg[sztFromAg])) return 0;
    size_t i = sztFromAg + 1;
    while (i < svAg.size() && (isLetter(svAg[i]) || (svAg[i] >= '0' && svAg[i] <= '9') ||
                               svAg[i] == '_' || svAg[i] == '.'))
        ++i;
    return i < svAg.size() && svAg[i] == '(' ? i - sztFromAg : 0;
}

inline bool startsWith(const std::string& crStrAg, const char* pchPrefixAg) {
    return crStrAg.compare(0, std::char_traits<char>::length(pchPrefixAg), pchPrefixAg) == 0;
}

// A name without a "." gets the default extension of its kind of file.
inline std::string withExtension(const std::string& crStrNameAg, const char* pchExtensionAg) {
    return crStrNameAg.find('.') == std::string::npos ? crStrNameAg + pchExtensionAg : crStrNameAg;
}

}  // namespace vqtext

#endif
