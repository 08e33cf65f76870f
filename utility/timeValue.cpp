// utility/timeValue.cpp
// Time values in three parts with their units, arithmetic, text form; the library's constants.
#define QO_SOURCE_NAME "qcommon"
#include "utility/qcommon.h"

#include <algorithm>
#include <iomanip>
#include <sstream>

// The carry between parts: the pico part holds up to 999999999 picoseconds of a millisecond, and
// the milli part up to 999999999 milliseconds of a megasecond.
const int cIn9digGlb = 1000000000;

namespace {

// Division rounded toward minus infinity, where C++ truncates toward zero. For floorDiv(-1,
// 1000000000) the quotient is first 0; the nonzero remainder and the differing signs lower it to
// -1, so the part keeps -1 + 1000000000 = 999999999.
long long floorDiv(long long llAg, long long llByAg) {
    long long llAt = llAg / llByAg;
    if (llAg % llByAg != 0 && (llAg < 0) != (llByAg < 0)) --llAt;
    return llAt;
}

// Megaseconds must lie in -1000000000 ... 999999999, so that they fit the int member and stay
// inside long long when multiplied by 1e9 in recomputeSeconds.
void checkMegaRange(long long llMegaAg) {
    qAssert(llMegaAg < cIn9digGlb, "ClLongIn + operator results over flow");
    qAssert(llMegaAg >= -static_cast<long long>(cIn9digGlb), "ClLongIn + operator results under flow");
}

// Reads a leading integer after any blanks. The stream fails, and the assertion fires, on text
// that does not start with a number or on a number outside int. Characters after the number are
// not read.
int readTimeNumber(const std::string& crStrAg) {
    std::istringstream istrAt(crStrAg);
    int inAt = 0;
    istrAt >> inAt;
    qAssert(!istrAt.fail(), "Abnormal time string at ClLongIn::ClLongIn(const string&)");
    return inAt;
}

}  // namespace

// Seconds in one of the unit. A value outside the listed enumerators falls out of the switch to
// the assertion.
double ConvertEnmTimeToDouble(EnmTime enmAg) {
    switch (enmAg) {
        case EnmTime_pS: return 1e-12;
        case EnmTime_nS: return 1e-9;
        case EnmTime_uS: return 1e-6;
        case EnmTime_mS: return 0.001;
        case EnmTime_S: return 1;
        case EnmTime_KS: return 1000;
        case EnmTime_MS: return 1000000;
    }
    qAssert(false, "Abnormal enum at ConvertEnmTimeToDouble(.)");
    return 0;
}

const char* ConvertEnmTimeToString(EnmTime enmAg) {
    switch (enmAg) {
        case EnmTime_pS: return "pS";
        case EnmTime_nS: return "nS";
        case EnmTime_uS: return "uS";
        case EnmTime_mS: return "mS";
        case EnmTime_S: return "S";
        case EnmTime_KS: return "KS";
        case EnmTime_MS: return "MS";
    }
    qAssert(false, "Abnormal enum at ConvertEnmTimeToDouble(.)");
    return "";
}

// Lower parts are carried only when one is negative. For example (0, 0, -1) becomes -1 MS,
// 999999999 mS, 999999999 pS, which is again -1 pS.
ClLongIn::ClLongIn(int inMegaAg, int inMilliAg, int inPicoAg)
    : m_dbSecond(0), m_in0(inPicoAg), m_in1(inMilliAg), m_in2(inMegaAg) {
    if (m_in0 < 0 || m_in1 < 0) toFloorForm(m_in0, m_in1, m_in2);
    recomputeSeconds();
}

// The seconds are recomputed from the parts rather than copied; the same parts give the same
// double.
ClLongIn::ClLongIn(const ClLongIn& crOtherAg)
    : m_dbSecond(0), m_in0(crOtherAg.m_in0), m_in1(crOtherAg.m_in1), m_in2(crOtherAg.m_in2) {
    recomputeSeconds();
}

// The unit is the letter before the final S and is case sensitive: M is mega, m is milli. Text
// without a final S, or with a digit before it as in "12S", counts as seconds. So "1500000" splits
// into 1 MS and 500000000 mS. An empty string gives zero.
ClLongIn::ClLongIn(const std::string& crStrAg) : m_dbSecond(0), m_in0(0), m_in1(0), m_in2(0) {
    if (crStrAg.empty()) return;
    if (crStrAg.back() != 'S') {
        const int inAt = readTimeNumber(crStrAg);
        m_in1 = (inAt % 1000000) * 1000;
        m_in2 = inAt / 1000000;
    } else {
        qAssert(crStrAg != "S", "Abnormal time string at ClLongIn::ClLongIn(const string&)");
        const char chUnitAt = crStrAg[crStrAg.size() - 2];
        const std::string strNumberAt = crStrAg.substr(0, crStrAg.size() - 2);
        switch (chUnitAt) {
            case 'K': {
                const int inAt = readTimeNumber(strNumberAt);
                m_in1 = (inAt % 1000) * 1000000;
                m_in2 = inAt / 1000;
                break;
            }
            case 'M': m_in2 = readTimeNumber(strNumberAt); break;
            case 'm': m_in1 = readTimeNumber(strNumberAt); break;
            case 'u': {
                const int inAt = readTimeNumber(strNumberAt);
                m_in0 = (inAt % 1000) * 1000000;
                m_in1 = inAt / 1000;
                break;
            }
            case 'n': {
                const int inAt = readTimeNumber(strNumberAt);
                m_in0 = (inAt % 1000000) * 1000;
                m_in1 = inAt / 1000000;
                break;
            }
            case 'p': m_in0 = readTimeNumber(strNumberAt); break;
            default: {
                assert((chUnitAt >= '0') && (chUnitAt <= '9'));
                const int inAt = readTimeNumber(crStrAg.substr(0, crStrAg.size() - 1));
                m_in1 = (inAt % 1000000) * 1000;
                m_in2 = inAt / 1000000;
                break;
            }
        }
    }
    // C++ remainders keep the sign of the number. "-1uS" therefore leaves -1000000 picoseconds
    // here, which needs the carry.
    if (m_in0 < 0 || m_in1 < 0) toFloorForm(m_in0, m_in1, m_in2);
    recomputeSeconds();
}

// Each case splits the count at its unit's place among the parts: 1234567 nS gives 1 mS and
// 234567000 pS. Negative counts pass the upper bound and are carried at the end.
ClLongIn::ClLongIn(int inAg, EnmTime enmAg) : m_dbSecond(0), m_in0(0), m_in1(0), m_in2(0) {
    qAssert(inAg <= 999999999, " An argment bigger than 999999999 at the using of TyTime(. , EnmTime) time");
    switch (enmAg) {
        case EnmTime_pS: m_in0 = inAg; break;
        case EnmTime_nS:
            m_in0 = (inAg % 1000000) * 1000;
            m_in1 = inAg / 1000000;
            break;
        case EnmTime_uS:
            m_in0 = (inAg % 1000) * 1000000;
            m_in1 = inAg / 1000;
            break;
        case EnmTime_mS: m_in1 = inAg; break;
        case EnmTime_S:
            m_in1 = (inAg % 1000000) * 1000;
            m_in2 = inAg / 1000000;
            break;
        case EnmTime_KS:
            m_in1 = (inAg % 1000) * 1000000;
            m_in2 = inAg / 1000;
            break;
        case EnmTime_MS: m_in2 = inAg; break;
        default: qAssert(false, " Somewhat abnormal time unit at the using of TyTime(,) time");
    }
    if (m_in0 < 0 || m_in1 < 0) toFloorForm(m_in0, m_in1, m_in2);
    recomputeSeconds();
}

void ClLongIn::recomputeSeconds() {
    if (m_in2 < 0) {
        // Whole milliseconds first: adding the positive lower parts to a negative megasecond
        // count in floating point would cancel most of their digits.
        const long long llMilliAt = static_cast<long long>(m_in2) * cIn9digGlb + m_in1;
        // For (-1, 999999999, 0) the whole milliseconds are exactly -1, so the seconds become
        // -0.001 with no digits lost.
        m_dbSecond = static_cast<double>(llMilliAt) * 0.001 + m_in0 * 1e-12;
        return;
    }
    double dbAt = 0;
    if (m_in0 != 0) dbAt = m_in0 * 1e-12;
    if (m_in1 != 0) dbAt = m_in1 * 0.001 + dbAt;
    if (m_in2 != 0) dbAt = m_in2 * 1000000.0 + dbAt;
    m_dbSecond = dbAt;
}

// Carries the lower parts into 0 ... 999999999 (rounding toward minus infinity) and checks the
// megaseconds.
void ClLongIn::toFloorForm(long long llPicoAg, long long llMilliAg, long long llMegaAg) {
    const long long llCarry0At = floorDiv(llPicoAg, cIn9digGlb);
    llMilliAg += llCarry0At;
    const long long llCarry1At = floorDiv(llMilliAg, cIn9digGlb);
    llMegaAg += llCarry1At;
    checkMegaRange(llMegaAg);
    // After the carries both lower parts lie in 0 ... 999999999, so the narrowing casts keep every
    // value. Members are written only after the megasecond check has passed.
    m_in0 = static_cast<int>(llPicoAg - llCarry0At * cIn9digGlb);
    m_in1 = static_cast<int>(llMilliAg - llCarry1At * cIn9digGlb);
    m_in2 = static_cast<int>(llMegaAg);
}

// Comparing mega, then milli, then pico matches the order of the values when the lower parts are
// in 0 ... 999999999, as the carrying leaves them. -1 pS, held as (-1, 999999999, 999999999),
// sorts below zero by its megaseconds.
bool ClLongIn::operator<(const ClLongIn& crOtherAg) const {
    if (m_in2 != crOtherAg.m_in2) return m_in2 < crOtherAg.m_in2;
    if (m_in1 != crOtherAg.m_in1) return m_in1 < crOtherAg.m_in1;
    return m_in0 < crOtherAg.m_in0;
}

// The result is the one shared object m_clLongInStt, which the next +, - or * overwrites; copy it
// before another such call. Each lower sum is at most 1999999998, giving a carry of at most 1.
ClLongIn& operator+(const ClLongIn& crLeftAg, ClLongIn clRightAg) {
    ClLongIn& rResultAt = ClLongIn::m_clLongInStt;
    rResultAt.toFloorForm(static_cast<long long>(crLeftAg.m_in0) + clRightAg.m_in0,
                          static_cast<long long>(crLeftAg.m_in1) + clRightAg.m_in1,
                          static_cast<long long>(crLeftAg.m_in2) + clRightAg.m_in2);
    rResultAt.recomputeSeconds();
    return rResultAt;
}

// The right side is a copy taken by value, so it can be negated in place: 1 pS becomes (-1,
// 999999999, 999999999) before the addition.
ClLongIn& operator-(const ClLongIn& crLeftAg, ClLongIn clRightAg) {
    clRightAg.toFloorForm(-static_cast<long long>(clRightAg.m_in0), -static_cast<long long>(clRightAg.m_in1),
                          -static_cast<long long>(clRightAg.m_in2));
    return crLeftAg + clRightAg;
}

// Products of two ints fit in long long. For example 600000000 pS times 2 gives 1200000000 pS: a
// carry of 1 into the milliseconds and 200000000 pS left. A negative factor floors the same way.
// The megasecond product is range-checked inside toFloorForm.
ClLongIn& operator*(const ClLongIn& crLeftAg, int inAg) {
    ClLongIn& rResultAt = ClLongIn::m_clLongInStt;
    const long long llNAt = inAg;
    // Only the picoseconds carry into the milliseconds before the megaseconds are formed.
    const long long llPicoAt = crLeftAg.m_in0 * llNAt;
    const long long llCarry0At = floorDiv(llPicoAt, cIn9digGlb);
    const long long llMilliAt = crLeftAg.m_in1 * llNAt + llCarry0At;
    rResultAt.toFloorForm(llPicoAt - llCarry0At * cIn9digGlb, llMilliAt, crLeftAg.m_in2 * llNAt);
    rResultAt.recomputeSeconds();
    return rResultAt;
}

// Writes the megaseconds, then the milliseconds padded to 9 digits, then the picoseconds in the
// coarsest of uS, nS or pS that keeps them exact, padded to 3, 6 or 9 digits. Only the last part's
// unit is written. For example 1 mS plus 500000000 pS prints as "1500uS", 2 MS as "2MS", and zero
// as "0".
std::ostream& WriteTime(std::ostream& rOstreamAg, const ClLongIn& crClLongInAg) {
    assert(crClLongInAg.m_in2 >= 0);
    bool blWrittenAt = false;
    if (crClLongInAg.m_in2 != 0) {
        rOstreamAg << crClLongInAg.m_in2;
        blWrittenAt = true;
        if (crClLongInAg.m_in1 == 0 && crClLongInAg.m_in0 == 0) return rOstreamAg << "MS";
    }
    // When megaseconds are written and picoseconds follow, zero milliseconds still print as
    // 000000000, so the picosecond digits land in their place.
    if (crClLongInAg.m_in1 != 0 || (crClLongInAg.m_in2 != 0 && crClLongInAg.m_in0 != 0)) {
        if (blWrittenAt) rOstreamAg << std::setfill('0') << std::setw(9);
        rOstreamAg << crClLongInAg.m_in1;
        blWrittenAt = true;
        if (crClLongInAg.m_in0 == 0) return rOstreamAg << "mS";
    }
    if (!blWrittenAt && crClLongInAg.m_in0 == 0) return rOstreamAg << '0';
    int inValueAt = crClLongInAg.m_in0;
    int inWidthAt = 9;
    const char* pchUnitAt = "pS";
    if (inValueAt % 1000000 == 0) {
        inValueAt /= 1000000;
        inWidthAt = 3;
        pchUnitAt = "uS";
    } else if (inValueAt % 1000 == 0) {
        inValueAt /= 1000;
        inWidthAt = 6;
        pchUnitAt = "nS";
    }
    if (blWrittenAt) rOstreamAg << std::setfill('0') << std::setw(inWidthAt);
    return rOstreamAg << inValueAt << pchUnitAt;
}

// Formatting into a separate stream keeps the changed fill off the caller's stream, and a width
// the caller set applies to the whole text rather than to the first number.
std::ostream& operator<<(std::ostream& rOstreamAg, const ClLongIn& crClLongInAg) {
    std::ostringstream ostrAt;
    WriteTime(ostrAt, crClLongInAg);
    return rOstreamAg << ostrAt.str();
}

std::string ToString(const ClLongIn& crClLongInAg) {
    std::ostringstream ostrAt;
    ostrAt << crClLongInAg;
    return ostrAt.str();
}

ClTimedObject::~ClTimedObject() {}

// Orders objects by their times, as a comparator for sorting pointers; both pointers must point to
// objects.
bool IsEarlierTime(const ClTimedObject* pLeftAg, const ClTimedObject* pRightAg) {
    return pLeftAg->GetTime() < pRightAg->GetTime();
}

namespace {
// Largest |real| plus largest |imaginary|, which may come from different elements: {3-1i, -2+4i}
// gives 3 + 4 = 7. Each maximum is the larger of the values' maximum and their negations' maximum.
// valarray max has no value for an empty array, hence the size check.
template <class TyFloat>
double sumOfMaxAbsParts(const std::valarray<std::complex<TyFloat>>& crVlrAg) {
    assert(crVlrAg.size() > 0);
    std::valarray<TyFloat> vlrRealAt(crVlrAg.size());
    std::valarray<TyFloat> vlrImagAt(crVlrAg.size());
    for (size_t sztAt = 0; sztAt < crVlrAg.size(); ++sztAt) {
        vlrRealAt[sztAt] = crVlrAg[sztAt].real();
        vlrImagAt[sztAt] = crVlrAg[sztAt].imag();
    }
    const std::valarray<TyFloat> vlrNegRealAt = -vlrRealAt;
    const std::valarray<TyFloat> vlrNegImagAt = -vlrImagAt;
    const double dbRealAt = std::max(vlrRealAt.max(), vlrNegRealAt.max());
    const double dbImagAt = std::max(vlrImagAt.max(), vlrNegImagAt.max());
    return dbRealAt + dbImagAt;
}
}  // namespace

// Both precisions share the template; float results come back as double.
double SumOfMaxAbsParts(const std::valarray<std::complex<double>>& crVlrAg) { return sumOfMaxAbsParts(crVlrAg); }
double SumOfMaxAbsParts(const std::valarray<std::complex<float>>& crVlrAg) { return sumOfMaxAbsParts(crVlrAg); }
