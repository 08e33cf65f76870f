// utility/qcommon.h
// Failure reporting, Shift-JIS character helpers and string conversions of the utility library.
#ifndef VQ_UTILITY_QCOMMON_H
#define VQ_UTILITY_QCOMMON_H

#ifdef NDEBUG
#error "assertions are part of the failure reporting and must stay active"
#endif

#include <cassert>
#include <iostream>
#include <list>
#include <string>

// The source name a failure report carries. Each source defines it before its includes;
// headers with checks of their own switch it for their text with push_macro/pop_macro.
#ifndef QO_SOURCE_NAME
#define QO_SOURCE_NAME "qcommon"
#endif

namespace qo {
// Hands a failed check to the standard assertion facility, which ends the program abnormally.
[[noreturn]] void assertFailed(const char* pchConditionAg, const char* pchSourceAg, int inLineAg,
                               const char* pchFunctionAg);
}  // namespace qo

// The message expression is evaluated only when the check fails.
#define qAssert(condition, message)                                                          \
    do {                                                                                     \
        if (!(condition)) {                                                                  \
            std::cout << QO_SOURCE_NAME << ":" << __LINE__ << ":qAssert Error: " << message  \
                      << std::endl;                                                          \
            ::qo::assertFailed(#condition, QO_SOURCE_NAME, __LINE__, __func__);              \
        }                                                                                    \
    } while (0)

// A read-only position in a std::string; the null (value-initialised) position means none.
typedef std::string::const_iterator qsci;

// A std::string always holds a NUL after its last byte, so a lead byte in the last position
// reads that NUL as its second byte: its code is the lead byte times 256.
int ReadDbcsChar(qsci qsciAg);
// The same, for callers that know the end; nothing at or after the end is read.
int ReadDbcsChar(qsci qsciAg, qsci qsciEndAg);
bool IsDbcsLeadByte(char chAg);
// Never returns a position beyond the end, also from a lead byte in the last position.
qsci NextDbcsChar(qsci qsciAg, qsci qsciEndAg);
int LastDbcsChar(const std::string& crStrAg);
qsci FindDbcsChar(const std::string& crStrAg, int inCodeAg);
std::string& AppendDbcsChar(std::string& rStrAg, int inCodeAg);
void AppendDbcsCharAt(std::string& rStrAg, const qsci& crQsciAg);
std::string LeftDbcsChars(qsci& rQsciAg, qsci qsciEndAg, int inCountAg);

std::string IntToString(int inAg, const std::string& crStrStyleAg);
int StringToInt(const std::string& crStrAg);
bool IsSameNoCase(const std::string& crStrLeftAg, const std::string& crStrRightAg);
bool IsSameString(const std::string& crStrLeftAg, const std::string& crStrRightAg);
std::istream& ReadLineFrom(std::istream& rIstreamAg, std::string& rStrAg);
void SplitLines(const std::string& crStrAg, std::list<std::string>& rLstStrAg);
std::string ToString(const std::string& crStrAg);
std::string ToString(float flAg);
std::string ToString(double dbAg);

// Steps through a text one whole character at a time; dereferencing gives the character code.
// It knows the end of its text, so a lead byte in the last position steps to the end.
template <class TyIterator>
class DbcsIterator {
public:
    DbcsIterator(TyIterator itAg, TyIterator itEndAg) : m_it(itAg), m_itEnd(itEndAg) {}
    DbcsIterator& operator++() {
        m_it += (IsDbcsLeadByte(*m_it) && m_itEnd - m_it >= 2) ? 2 : 1;
        return *this;
    }
    TyIterator operator++(int) {
        TyIterator itOldAt = m_it;
        ++*this;
        return itOldAt;
    }
    int operator*() const { return ReadDbcsChar(qsci(m_it), qsci(m_itEnd)); }
    TyIterator base() const { return m_it; }
    bool operator==(const DbcsIterator& crOtherAg) const { return m_it == crOtherAg.m_it; }
    bool operator!=(const DbcsIterator& crOtherAg) const { return m_it != crOtherAg.m_it; }

private:
    TyIterator m_it;
    TyIterator m_itEnd;
};
typedef DbcsIterator<std::string::iterator> TyDbcsIterator;
typedef DbcsIterator<std::string::const_iterator> TyDbcsConstIterator;

// Writes wide text through the C library's multibyte conversion of the current locale.
class WideToNarrowIterator {
public:
    explicit WideToNarrowIterator(std::ostream& rOstreamAg) : m_pOstream(&rOstreamAg) {}
    WideToNarrowIterator& operator=(wchar_t wchAg);
    WideToNarrowIterator& operator*() { return *this; }
    WideToNarrowIterator& operator++() { return *this; }
    WideToNarrowIterator& operator++(int) { return *this; }

private:
    std::ostream* m_pOstream;
};
std::ostream& operator<<(std::ostream& rOstreamAg, std::wstring wstrAg);

#endif
