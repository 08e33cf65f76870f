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

inline bool startsWith(const std::string& crStrAg, const char* pchPrefixAg) {
    return crStrAg.compare(0, std::char_traits<char>::length(pchPrefixAg), pchPrefixAg) == 0;
}

// A name without a "." gets the default extension of its kind of file.
inline std::string withExtension(const std::string& crStrNameAg, const char* pchExtensionAg) {
    return crStrNameAg.find('.') == std::string::npos ? crStrNameAg + pchExtensionAg : crStrNameAg;
}

}  // namespace vqtext

#endif
