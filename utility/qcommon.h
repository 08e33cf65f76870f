// utility/qcommon.h
// Failure reporting, Shift-JIS character helpers and string conversions of the utility library.
#ifndef VQ_UTILITY_QCOMMON_H
#define VQ_UTILITY_QCOMMON_H

#ifdef NDEBUG
#error "assertions are part of the failure reporting and must stay active"
#endif

#include <cassert>
#include <complex>
#include <iostream>
#include <list>
#include <new>
#include <string>
#include <valarray>

// The source name a failure report carries. Each source defines it before its includes;
// headers with checks of their own switch it for their text with push_macro/pop_macro.
#ifndef QO_SOURCE_NAME
#define QO_SOURCE_NAME "qcommon"
#endif

namespace qo {
// Hands a failed check to the standard assertion facility, which ends the program abnormally.
[[noreturn]] void assertFailed(const char* pchConditionAg, const char* pchSourceAg, int inLineAg,
                               const char* pchFunctionAg);
// What a program holds back from its files goes out through this before a child process starts
// and before a failed check ends the program; the part that holds it registers the function.
void setHeldOutputFlush(void (*pfnFlushAg)());
void flushHeldOutput();
// The message of a failed allocation: "Out of memory: can't allocate N bytes for " + what + ".".
// Built after the large block failed, from small pieces that still fit.
std::string outOfMemoryText(const std::string& crStrWhatAg, std::size_t sztBytesAg);
// Runs fn; false when an allocation in it failed, so that the caller reports what did not fit.
template <class Fn>
bool allocates(Fn&& fnAg) {
    try {
        fnAg();
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}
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

// ---- Time values: picoseconds to a thousand million megaseconds ----

enum EnmTime { EnmTime_pS = 1, EnmTime_nS, EnmTime_uS, EnmTime_mS, EnmTime_S, EnmTime_KS, EnmTime_MS };

double ConvertEnmTimeToDouble(EnmTime enmAg);
const char* ConvertEnmTimeToString(EnmTime enmAg);

extern const int cIn9digGlb;

// Three parts, each below cIn9digGlb: megaseconds, milliseconds, picoseconds. A negative value
// keeps its lower parts at 0 or above and carries the sign in the megaseconds alone (floor form:
// minus five seconds is -1 megasecond plus 999995000 milliseconds), so the parts compare in order
// and add with the same carries as positive values.
class ClLongIn {
public:
    ClLongIn(int inMegaAg, int inMilliAg, int inPicoAg);
    ClLongIn(const ClLongIn& crOtherAg);
    explicit ClLongIn(const std::string& crStrAg);
    ClLongIn(int inAg, EnmTime enmAg);
    ClLongIn& operator=(const ClLongIn& crOtherAg) = default;

    bool operator<(const ClLongIn& crOtherAg) const;

    double m_dbSecond;
    int m_in0;
    int m_in1;
    int m_in2;

    // Every operator result lands here; the next operator overwrites it.
    static ClLongIn m_clLongInStt;

private:
    void recomputeSeconds();
    void toFloorForm(long long llPicoAg, long long llMilliAg, long long llMegaAg);
    friend ClLongIn& operator+(const ClLongIn& crLeftAg, ClLongIn clRightAg);
    friend ClLongIn& operator-(const ClLongIn& crLeftAg, ClLongIn clRightAg);
    friend ClLongIn& operator*(const ClLongIn& crLeftAg, int inAg);
};
typedef ClLongIn TyTime;

ClLongIn& operator+(const ClLongIn& crLeftAg, ClLongIn clRightAg);
ClLongIn& operator-(const ClLongIn& crLeftAg, ClLongIn clRightAg);
ClLongIn& operator*(const ClLongIn& crLeftAg, int inAg);
std::ostream& WriteTime(std::ostream& rOstreamAg, const ClLongIn& crClLongInAg);
std::ostream& operator<<(std::ostream& rOstreamAg, const ClLongIn& crClLongInAg);
std::string ToString(const ClLongIn& crClLongInAg);

// Something that happens at a time; its first virtual operation tells the time.
class ClTimedObject {
public:
    virtual ClLongIn GetTime() const = 0;
    virtual ~ClTimedObject();
};
bool IsEarlierTime(const ClTimedObject* pLeftAg, const ClTimedObject* pRightAg);

extern const ClLongIn clLongInMaxStt;
extern const ClLongIn clLongInOneSecondStt;
extern const std::string strIndentStt;

// The largest absolute real part plus the largest absolute imaginary part; not for empty arrays.
double SumOfMaxAbsParts(const std::valarray<std::complex<double>>& crVlrAg);
double SumOfMaxAbsParts(const std::valarray<std::complex<float>>& crVlrAg);

// ---- Garbage eraser: frees objects handed over for the whole run ----

namespace qo {

// The base of objects handed to an eraser.
class ClErasable {
public:
    virtual ~ClErasable();
    virtual void Dump() const;
    virtual unsigned int GetIdentifier() const = 0;
};

class ClGarbageEraser {
public:
    ClGarbageEraser();
    virtual ~ClGarbageEraser();
    std::list<ClErasable*>* GetList();
    // A null pointer is not registered.
    static void Register(ClErasable* pObjectAg, ClGarbageEraser* pEraserAg);
    // Deletes the first object with the identifier; nothing happens when there is none.
    static void Unregister(unsigned int uinIdentifierAg, ClGarbageEraser* pEraserAg);

    ClGarbageEraser(const ClGarbageEraser&) = delete;
    ClGarbageEraser& operator=(const ClGarbageEraser&) = delete;

    struct StGlobalTag {};
    // The global eraser's form: constant-initialised, so it is complete before any start-up code
    // runs, and its list is made on first use.
    constexpr explicit ClGarbageEraser(StGlobalTag) : m_blListMade(false), m_plstpGarbage(nullptr) {}

private:
    bool m_blListMade;
    std::list<ClErasable*>* m_plstpGarbage;
};

extern ClGarbageEraser clGarbageEraserGlb;

}  // namespace qo

#endif
