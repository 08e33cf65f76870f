// utility/qcommon.cpp
// Shift-JIS character helpers and string conversions.
#define QO_SOURCE_NAME "qcommon"
#include "utility/qcommon.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <sstream>

// Bytes 0x81 to 0x9F and 0xE0 to 0xEF start a two-byte character; for example 0x82 does, 0x41
// ('A') does not.
bool IsDbcsLeadByte(char chAg) {
    const unsigned char uchAt = static_cast<unsigned char>(chAg);
    return (uchAt >= 0x81 && uchAt <= 0x9F) || (uchAt >= 0xE0 && uchAt <= 0xEF);
}

// The code is lead byte times 256 plus the second byte: bytes 0x82 0xA0 give 0x82A0, and a
// one-byte character gives its own value.
int ReadDbcsChar(qsci qsciAg) {
    // Read through the character pointer: the byte after the last one of a std::string is its
    // terminating NUL, which is part of the string's storage.
    const char* pchAt = &*qsciAg;
    const unsigned char uchAt = static_cast<unsigned char>(pchAt[0]);
    if (!IsDbcsLeadByte(pchAt[0])) return uchAt;
    return uchAt * 256 + static_cast<unsigned char>(pchAt[1]);
}

int ReadDbcsChar(qsci qsciAg, qsci qsciEndAg) {
    const unsigned char uchAt = static_cast<unsigned char>(*qsciAg);
    if (!IsDbcsLeadByte(*qsciAg)) return uchAt;
    // With only the lead byte left, nothing past the end is read: a final 0x82 gives 0x8200.
    if (qsciEndAg - qsciAg < 2) return uchAt * 256;
    return uchAt * 256 + static_cast<unsigned char>(*(qsciAg + 1));
}

qsci NextDbcsChar(qsci qsciAg, qsci qsciEndAg) {
    // From the last byte or beyond, the result is the end, so a final lead byte steps to the end
    // and not past it.
    if (qsciEndAg - qsciAg <= 1) return qsciEndAg;
    return qsciAg + (IsDbcsLeadByte(*qsciAg) ? 2 : 1);
}

int LastDbcsChar(const std::string& crStrAg) {
    if (crStrAg.empty()) return 0;
    const qsci qsciEndAt = crStrAg.end();
    qsci qsciLastAt = crStrAg.begin();
    // The walk starts at the front because whether a byte is a lead or a second byte depends on
    // the bytes before it.
    for (qsci qsciAt = crStrAg.begin(); qsciAt < qsciEndAt; qsciAt = NextDbcsChar(qsciAt, qsciEndAt)) {
        qsciLastAt = qsciAt;
    }
    return ReadDbcsChar(qsciLastAt, qsciEndAt);
}

qsci FindDbcsChar(const std::string& crStrAg, int inCodeAg) {
    const qsci qsciEndAt = crStrAg.end();
    for (qsci qsciAt = crStrAg.begin(); qsciAt < qsciEndAt; qsciAt = NextDbcsChar(qsciAt, qsciEndAt)) {
        // Whole characters are compared, so a code is never found by matching inside a two-byte
        // character.
        if (ReadDbcsChar(qsciAt, qsciEndAt) == inCodeAg) return qsciAt;
    }
    return qsciEndAt;
}

std::string& AppendDbcsChar(std::string& rStrAg, int inCodeAg) {
    // The high byte is written only when it is a lead byte: 0x82A0 appends 0x82 then 0xA0, while
    // 0x41 appends just 'A'.
    const char chHighAt = static_cast<char>((inCodeAg >> 8) & 0xFF);
    if (IsDbcsLeadByte(chHighAt)) rStrAg += chHighAt;
    rStrAg += static_cast<char>(inCodeAg & 0xFF);
    return rStrAg;
}

void AppendDbcsCharAt(std::string& rStrAg, const qsci& crQsciAg) {
    // The byte after a final lead byte is the string's terminating NUL (see ReadDbcsChar).
    const char* pchAt = &*crQsciAg;
    rStrAg += pchAt[0];
    // A lead byte in the last position appends only itself, never the NUL.
    if (IsDbcsLeadByte(pchAt[0]) && pchAt[1] != '\0') rStrAg += pchAt[1];
}

std::string LeftDbcsChars(qsci& rQsciAg, qsci qsciEndAg, int inCountAg) {
    const qsci qsciBeginAt = rQsciAg;
    // The count is in bytes and a character is never split: a count of 1 at a two-byte character
    // still takes both bytes, and a count of 3 over 0x82 0xA0 0x41 takes all three. rQsciAg ends
    // right after what was taken.
    while (inCountAg > 0 && rQsciAg < qsciEndAg) {
        inCountAg -= IsDbcsLeadByte(*rQsciAg) ? 2 : 1;
        rQsciAg = NextDbcsChar(rQsciAg, qsciEndAg);
    }
    return std::string(qsciBeginAt, rQsciAg);
}

std::string IntToString(int inAg, const std::string& crStrStyleAg) {
    std::ostringstream ostrAt;
    if (crStrStyleAg == "dec") {
        ostrAt << inAg;
    } else {
        // Any style other than "dec" gives hexadecimal; a negative value prints as unsigned, so -1
        // gives 0xffffffff with a 32-bit int.
        ostrAt << "0x" << std::hex << static_cast<unsigned int>(inAg);
    }
    return ostrAt.str();
}

int StringToInt(const std::string& crStrAg) {
    if (crStrAg.empty()) return 0;
    // strtol with base 0 reads exactly the forms of a stream whose base field is cleared.
    const char* pchBeginAt = crStrAg.c_str();
    char* pchEndAt = nullptr;
    errno = 0;
    const long lnAt = std::strtol(pchBeginAt, &pchEndAt, 0);
    // No digits, or a value outside long or int, gives 0. Characters after the number are ignored:
    // "12ab" gives 12, "0x1A" gives 26, "017" gives 15.
    if (pchEndAt == pchBeginAt || errno == ERANGE || lnAt < INT_MIN || lnAt > INT_MAX) return 0;
    return static_cast<int>(lnAt);
}

bool IsSameNoCase(const std::string& crStrLeftAg, const std::string& crStrRightAg) {
    const size_t sztCommonAt = std::min(crStrLeftAg.size(), crStrRightAg.size());
    for (size_t sztAt = 0; sztAt < sztCommonAt; ++sztAt) {
        char chLeftAt = crStrLeftAg[sztAt];
        char chRightAt = crStrRightAg[sztAt];
        // Only ASCII letters are folded; bytes of other characters must match exactly.
        if (chLeftAt >= 'a' && chLeftAt <= 'z') chLeftAt = static_cast<char>(chLeftAt - 'a' + 'A');
        if (chRightAt >= 'a' && chRightAt <= 'z') chRightAt = static_cast<char>(chRightAt - 'a' + 'A');
        if (chLeftAt != chRightAt) return false;
    }
    return crStrLeftAg.size() == crStrRightAg.size();
}

bool IsSameString(const std::string& crStrLeftAg, const std::string& crStrRightAg) {
    return crStrLeftAg == crStrRightAg;
}

std::istream& ReadLineFrom(std::istream& rIstreamAg, std::string& rStrAg) {
    return std::getline(rIstreamAg, rStrAg, '\n');
}

void SplitLines(const std::string& crStrAg, std::list<std::string>& rLstStrAg) {
    std::istringstream istrAt(crStrAg);
    // Only a read sets the end flag, so an empty text still gives one (empty) line.
    while (!istrAt.eof()) {
        std::string strLineAt;
        std::getline(istrAt, strLineAt, '\n');
        rLstStrAg.push_back(strLineAt);
    }
}

std::string ToString(const std::string& crStrAg) {
    std::ostringstream ostrAt;
    ostrAt << crStrAg;
    return ostrAt.str();
}

std::string ToString(float flAg) {
    std::ostringstream ostrAt;
    ostrAt << flAg;
    return ostrAt.str();
}

std::string ToString(double dbAg) {
    std::ostringstream ostrAt;
    ostrAt << dbAg;
    return ostrAt.str();
}

WideToNarrowIterator& WideToNarrowIterator::operator=(wchar_t wchAg) {
    char achBufferAt[8] = {0};
    // A character the locale cannot convert is dropped; the zeroed buffer ends the converted bytes
    // for the stream write.
    if (std::wctomb(achBufferAt, wchAg) > 0) *m_pOstream << achBufferAt;
    return *this;
}

std::ostream& operator<<(std::ostream& rOstreamAg, std::wstring wstrAg) {
    WideToNarrowIterator itOutAt(rOstreamAg);
    for (wchar_t wchAt : wstrAg) *itOutAt = wchAt;
    return rOstreamAg;
}
