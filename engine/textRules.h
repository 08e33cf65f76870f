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

// The last character of the text is the single byte chAg, counted by whole characters from
// the front: the second byte of a two-byte character of the same value is not.
inline bool endsWithChar(std::string_view svAg, char chAg) {
    if (svAg.empty() || svAg.back() != chAg) return false;
    size_t i = 0;
    while (i + 1 < svAg.size()) i += isLeadByte(static_cast<unsigned char>(svAg[i])) ? 2 : 1;
    return i + 1 == svAg.size();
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
