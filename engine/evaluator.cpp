// engine/evaluator.cpp
// calculateExpression: fast path, precedence climbing, juxtaposition, bracket-pair searches.
#define QO_SOURCE_NAME "vqMtrx"
#include "engine/vqMtrx.h"

#include "engine/fastNumber.h"
#include "engine/nesting.h"
#include "engine/textIndex.h"
#include "engine/textRules.h"

#include <charconv>
#include <climits>

using vqtext::isBlankChar;
using vqtext::isLeadByte;

// Each operator is one character; a character found here is cut as an operator, and any other
// character after a term counts as juxtaposition.
const std::string strOperatorStt = "+-*/^%$";
// Open and close brackets pair by position: the kind at index k of this string closes with the
// character at index k of strCloseBracketStt, so "[" pairs with "]".
const std::string strOpenBracketStt = "{[(<";
const std::string strCloseBracketStt = "}])>";

// Pairs {lower, higher}; the repeated (+,$) and (-,$) are harmless to the search.
const char* const operatorPrecedenceTable[][2] = {
    {"+", "*"}, {"+", "/"}, {"+", "$"}, {"-", "*"}, {"-", "/"}, {"-", "$"},
    {"+", "$"}, {"-", "$"}, {"*", "$"}, {"/", "$"}, {"+", "^"}, {"-", "^"},
    {"*", "^"}, {"/", "^"}, {"$", "^"}, {nullptr, nullptr}};

namespace {

using vqnest::cInMaxNestingGlb;
using vqnest::StDepthGuard;

// Every nested evaluation passes through calculateExpression.
int inNestingDepthGlb = 0;

// detectRightTerm rises at most once per precedence level within one expression; the guard
// only catches a broken table. Each nested expression counts its own rises.
const int cInMaxRiseGlb = 64;
// Counts the detectRightTerm calls active in the current expression; StRiseScope gives each nested
// calculateExpression its own count from zero.
int inRiseDepthGlb = 0;

// Saves the outer expression's rise count, starts this one at zero and puts the outer count back
// on every exit, thrown ones included, so a bracketed sub-expression cannot use up its parent's
// allowance.
struct StRiseScope {
    int m_inSaved;
    StRiseScope() : m_inSaved(inRiseDepthGlb) { inRiseDepthGlb = 0; }
    ~StRiseScope() { inRiseDepthGlb = m_inSaved; }
    StRiseScope(const StRiseScope&) = delete;
    StRiseScope& operator=(const StRiseScope&) = delete;
};

bool isDigitChar(char chAg) { return chAg >= '0' && chAg <= '9'; }

// The characters a fast-path text may hold: " +-01234565789.ei".
bool isFastPathChar(char chAg) {
    return isDigitChar(chAg) || chAg == ' ' || chAg == '+' || chAg == '-' || chAg == '.' ||
           chAg == 'e' || chAg == 'i';
}

// A part converted directly: only "+-0123456789.e", at most one "e", not among the last two
// characters and followed by a sign, signs only first and after the "e". Beyond that a digit
// must stand before the "e" and after the exponent sign, so that every direct conversion is a
// defined number; everything else ("", ".", "-", "e+5", "1e+.") is left to the general path.
bool isFastPart(const char* pchAg, size_t sztLengthAg) {
    // An empty part has no number, so the general path takes it.
    if (sztLengthAg == 0) return false;
    // sztExpAt equal to the length means no "e" seen yet; it then holds the offset of the one "e".
    size_t sztExpAt = sztLengthAg;
    bool blMantissaDigitAt = false;
    for (size_t i = 0; i < sztLengthAg; ++i) {
        const char chAt = pchAg[i];
        if (isDigitChar(chAt)) {
            // Only digits before the "e" count, so "e+5" with no mantissa digit is refused below.
            if (sztExpAt == sztLengthAg) blMantissaDigitAt = true;
        } else if (chAt == 'e') {
            if (sztExpAt != sztLengthAg) return false;
            sztExpAt = i;
        } else if (chAt == '+' || chAt == '-') {
            // A sign may stand first or right after the "e": "-1e-3" passes, "1-2" does not.
            if (!(i == 0 || (sztExpAt != sztLengthAg && i == sztExpAt + 1))) return false;
        } else if (chAt != '.') {
            return false;
        }
    }
    // Worked case: "1.5e-3" has the "e" at 3, a sign at 4 and a digit at 5, so every check passes;
    // "1e5" fails below for want of a sign.
    if (!blMantissaDigitAt) return false;
    if (sztExpAt == sztLengthAg) return true;
    // The "e" among the last two characters, as in "1e+" (e at 1, length 3), leaves no room for a
    // sign and a digit.
    if (sztExpAt + 2 >= sztLengthAg) return false;
    const char chSignAt = pchAg[sztExpAt + 1];
    return (chSignAt == '+' || chSignAt == '-') && isDigitChar(pchAg[sztExpAt + 2]);
}

// Reads the exponent's magnitude, saturating, so that any digit count compares safely with 300.
int readExponentMagnitude(const char* pchAg, const char* pchEndAg, bool& rBlNegativeAg) {
    rBlNegativeAg = false;
    // Leading whitespace of every standard kind is skipped before the optional sign.
    while (pchAg < pchEndAg && (*pchAg == ' ' || *pchAg == '\t' || *pchAg == '\n' ||
                                *pchAg == '\r' || *pchAg == '\v' || *pchAg == '\f'))
        ++pchAg;
    if (pchAg < pchEndAg && (*pchAg == '+' || *pchAg == '-')) {
        rBlNegativeAg = *pchAg == '-';
        ++pchAg;
    }
    int inAt = 0;
    for (; pchAg < pchEndAg && isDigitChar(*pchAg); ++pchAg) {
        // Once the value passes 100000 it stops growing, so at most about a million and never an
        // int overflow however many digits follow.
        if (inAt <= 100000) inAt = inAt * 10 + (*pchAg - '0');
    }
    return inAt;
}

// Converts a part that isFastPart accepted, correctly rounded like stream extraction (which
// takes the same longest number at the front: 1.2.3 reads 1.2). A value beyond the double
// range, overflowing or underflowing to zero, is refused like a large exponent.
double convertFastPart(const char* pchAg, size_t sztLengthAg) {
    const char* const pchEndAt = pchAg + sztLengthAg;
    for (const char* p = pchAg; p < pchEndAt; ++p) {
        if (*p != 'e') continue;
        bool blNegativeAt = false;
        // p + 2 starts past the "e" and the sign that isFastPart requires after it.
        const int inExpAt = readExponentMagnitude(p + 2, pchEndAt, blNegativeAt);
        qAssert(blNegativeAt || inExpAt <= 300,
                "Too big/small float number at " + std::string(pchAg, sztLengthAg));
        break;
    }
    // std::from_chars accepts no leading "+", so the plus is stepped over; the minus it reads
    // itself.
    const char* const pchNumberAt = *pchAg == '+' ? pchAg + 1 : pchAg;
    double dbAt = 0.0;
    const std::from_chars_result stResultAt = std::from_chars(pchNumberAt, pchEndAt, dbAt);
    // Out-of-range results from from_chars come back with an error code rather than a value, and
    // are refused here.
    qAssert(stResultAt.ec == std::errc(),
            "Too big/small float number at " + std::string(pchAg, sztLengthAg));
    return dbAt;
}

// The fast path into a term; false leaves the term untouched.
bool convertFastPath(std::string_view svAg, ClTerm& rClTermResultAg) {
    // The term is cleared only after the text proved to be a fast number, so a refusal leaves the
    // caller's term as it was.
    StFastNumber stAt;
    if (!readFastNumber(svAg.data(), svAg.size(), stAt)) return false;
    rClTermResultAg.clear();
    if (stAt.m_blCmplx) {
        rClTermResultAg.m_blCmplx = true;
        rClTermResultAg.m_vlrCplxDb.resize(1, TyCplx(stAt.m_dbRe, stAt.m_dbIm));
    } else {
        rClTermResultAg.m_vlrDb.resize(1, stAt.m_dbRe);
    }
    return true;
}

// Z for a leading minus: zeros of A's kind and element count, with A's shape when A is a matrix.
void makeZeroLike(const ClTerm& crClTermAg, ClTerm& rClZeroAg) {
    // The zero takes A's kind and shape so that Z - A is a defined elementwise subtraction of like
    // values.
    if (crClTermAg.m_blCmplx) {
        if (crClTermAg.m_pTcVqMtrxCplxDb != nullptr) {
            rClZeroAg.makeMatrix(true, crClTermAg.m_pTcVqMtrxCplxDb->m_sztColumn,
                                 crClTermAg.m_pTcVqMtrxCplxDb->m_sztRow);
        } else {
            rClZeroAg.m_vlrCplxDb.resize(crClTermAg.m_vlrCplxDb.size(), TyCplx(0, 0));
        }
        rClZeroAg.m_blCmplx = true;
        return;
    }
    if (crClTermAg.m_pTcVqMtrxDb != nullptr) {
        rClZeroAg.makeMatrix(false, crClTermAg.m_pTcVqMtrxDb->m_sztColumn,
                             crClTermAg.m_pTcVqMtrxDb->m_sztRow);
    } else {
        rClZeroAg.m_vlrDb.resize(crClTermAg.m_vlrDb.size(), 0.0);
    }
    rClZeroAg.m_blCmplx = false;
}

}  // namespace

bool readFastNumber(const char* pchAg, size_t sztSizeAg, StFastNumber& rStAg) {
    size_t sztBeginAt = 0, sztEndAt = sztSizeAg;
    while (sztBeginAt < sztEndAt && isBlankChar(pchAg[sztBeginAt])) ++sztBeginAt;
    while (sztEndAt > sztBeginAt && isBlankChar(pchAg[sztEndAt - 1])) --sztEndAt;
    // An empty or all-blank text has no fast form and goes to the general path.
    if (sztBeginAt == sztEndAt) return false;
    for (size_t i = sztBeginAt; i < sztEndAt; ++i) {
        // One character outside the fast set, such as a name or bracket, sends the whole text to
        // the general path.
        if (!isFastPathChar(pchAg[i])) return false;
    }
    const char* const pchAt = pchAg + sztBeginAt;
    const size_t sztLengthAt = sztEndAt - sztBeginAt;
    // A trailing "i" marks the complex form "re im i", split at the first blank: for "3 4i", the
    // blank at 1 gives real part "3" and imaginary length 4 - 1 - 2 = 1, that is "4".
    if (pchAt[sztLengthAt - 1] == 'i') {
        size_t sztBlankAt = 0;
        while (sztBlankAt < sztLengthAt && pchAt[sztBlankAt] != ' ') ++sztBlankAt;
        // Without a blank there is no real part to split off, so "4i" alone takes the general
        // path.
        if (sztBlankAt == sztLengthAt) return false;
        const char* const pchImAt = pchAt + sztBlankAt + 1;
        const size_t sztImAt = sztLengthAt - sztBlankAt - 2;
        // Both parts are checked before either is converted, so an invalid second part leaves
        // nothing half written.
        if (!isFastPart(pchAt, sztBlankAt) || !isFastPart(pchImAt, sztImAt)) return false;
        rStAg.m_dbIm = convertFastPart(pchImAt, sztImAt);
        rStAg.m_dbRe = convertFastPart(pchAt, sztBlankAt);
        rStAg.m_blCmplx = true;
        return true;
    }
    if (!isFastPart(pchAt, sztLengthAt)) return false;
    rStAg.m_dbRe = convertFastPart(pchAt, sztLengthAt);
    rStAg.m_dbIm = 0.0;
    rStAg.m_blCmplx = false;
    return true;
}

// Only blanks at the two ends go; blanks inside stay.
void trimBlank(std::string& rStrAg) {
    if (rStrAg.empty()) return;
    size_t sztBeginAt = 0, sztEndAt = rStrAg.size();
    while (sztBeginAt < sztEndAt && isBlankChar(rStrAg[sztBeginAt])) ++sztBeginAt;
    while (sztEndAt > sztBeginAt && isBlankChar(rStrAg[sztEndAt - 1])) --sztEndAt;
    // A text with nothing to trim is not touched, so no erase is spent on it.
    if (sztBeginAt == 0 && sztEndAt == rStrAg.size()) return;
    // The tail goes first so that sztBeginAt still counts from the start when the front is erased.
    rStrAg.erase(sztEndAt);
    rStrAg.erase(0, sztBeginAt);
}

// The view only narrows; the characters it shows are not changed.
void trimBlank(std::string_view& rSvAg) {
    size_t sztBeginAt = 0, sztEndAt = rSvAg.size();
    while (sztBeginAt < sztEndAt && isBlankChar(rSvAg[sztBeginAt])) ++sztBeginAt;
    while (sztEndAt > sztBeginAt && isBlankChar(rSvAg[sztEndAt - 1])) --sztEndAt;
    rSvAg = rSvAg.substr(sztBeginAt, sztEndAt - sztBeginAt);
}

void calculateExpression(std::string_view svExpressionAg, ClTerm& rClTermResultAg) {
    // readFastNumber trims by itself, so the text is tried as given before any other work.
    if (convertFastPath(svExpressionAg, rClTermResultAg)) return;

    std::string_view svAt = svExpressionAg;
    trimBlank(svAt);
    const vqindex::ClIndexedText clIndexAt(svAt);
    StDepthGuard clGuardAt(inNestingDepthGlb);
    // An expression nested beyond cInMaxNestingGlb is refused before any term is read.
    qAssert(inNestingDepthGlb <= cInMaxNestingGlb,
            "Expression nesting is deeper than " + std::to_string(cInMaxNestingGlb) + " at " +
                std::string(svAt));
    StRiseScope clRiseAt;

    // A leading plus is dropped: "+3" is read as "3".
    if (!svAt.empty() && svAt[0] == '+') {
        svAt.remove_prefix(1);
        trimBlank(svAt);
    }
    ClTerm clAccumulatorAt("");
    std::string strOpAt, strNextAt;
    // A leading minus becomes 0 - term, where the term rises over higher operators: "-2^2" gives
    // -(2^2) = -4, while "-2+3" stops at "+" and gives (0-2)+3 = 1.
    if (!svAt.empty() && svAt[0] == '-') {
        svAt.remove_prefix(1);
        detectRightTerm("-", clAccumulatorAt, svAt, strNextAt);
        ClTerm clZeroAt("");
        makeZeroLike(clAccumulatorAt, clZeroAt);
        clZeroAt.CalculateFourOperations("-", clAccumulatorAt);
        takeValue(clAccumulatorAt, clZeroAt);
        strOpAt = strNextAt;
    } else {
        detectFirstTerm(svAt, clAccumulatorAt);
        detectOperator(svAt, strOpAt);
    }
    while (!svAt.empty()) {
        ClTerm clRightAt("");
        // Two terms side by side multiply: "2(3)" is read as 2*3.
        if (strOpAt == "NoOperator") strOpAt = "*";
        // The right operand gathers every following term joined by a higher operator before the
        // accumulator takes it, so lower operators at this level go left to right.
        detectRightTerm(strOpAt, clRightAt, svAt, strNextAt);
        clAccumulatorAt.CalculateFourOperations(strOpAt, clRightAt);
        strOpAt = strNextAt;
    }
    takeValue(rClTermResultAg, clAccumulatorAt);
}

void detectFirstTerm(std::string_view& rSvResidualAg, ClTerm& rClTermAg) {
    // A number is tried first; the other term kinds are told apart by their first character.
    if (detectNumericTerm(rSvResidualAg, rClTermAg)) {
        trimBlank(rSvResidualAg);
        return;
    }
    const char chAt = rSvResidualAg.empty() ? '\0' : rSvResidualAg[0];
    if (chAt == '!') {
        processMathFnctn(rClTermAg, rSvResidualAg);
    } else if (chAt == '~') {
        detectTildeTerm(rSvResidualAg, rClTermAg);
    } else if (chAt == '@') {
        detectAtTerm(rSvResidualAg, rClTermAg);
    } else if (chAt != '\0' && strOpenBracketStt.find(chAt) != std::string::npos) {
        detectBracketTerm(rSvResidualAg, rClTermAg);
    } else {
        detectVariableTerm(rSvResidualAg, rClTermAg);
    }
    trimBlank(rSvResidualAg);
}

void detectOperator(std::string_view& rSvResidualAg, std::string& rStrOperatorAg) {
    // An empty operator tells the callers the text is used up.
    if (rSvResidualAg.empty()) {
        rStrOperatorAg.clear();
        return;
    }
    const char chAt = rSvResidualAg[0];
    // The character is not consumed, so the next term starts with it and the callers turn
    // "NoOperator" into "*".
    if (strOperatorStt.find(chAt) == std::string::npos) {
        rStrOperatorAg = "NoOperator";
        return;
    }
    rStrOperatorAg.assign(1, chAt);
    rSvResidualAg.remove_prefix(1);
    trimBlank(rSvResidualAg);
}

// Worked case "1+2*3^2": the top level holds 1 with "+"; this reads 2, sees "*" higher than "+"
// and rises; that call reads 3, sees "^" higher than "*" and rises to read 2; then 3^2 = 9, 2*9 =
// 18 and 1+18 = 19.
void detectRightTerm(const std::string& crStrOperatorAg, ClTerm& rClTermAg,
                     std::string_view& rSvResidualAg, std::string& rStrNextOperatorAg) {
    StDepthGuard clGuardAt(inRiseDepthGlb);
    qAssert(inRiseDepthGlb <= cInMaxRiseGlb,
            "Operator chain is deeper than " + std::to_string(cInMaxRiseGlb) + " at " +
                std::string(rSvResidualAg));
    detectFirstTerm(rSvResidualAg, rClTermAg);
    detectOperator(rSvResidualAg, rStrNextOperatorAg);
    while (!rSvResidualAg.empty()) {
        if (rStrNextOperatorAg == "NoOperator") rStrNextOperatorAg = "*";
        // An operator not higher than the one that called returns to the caller, which applies it
        // left to right.
        if (!isHigherOperator(crStrOperatorAg, rStrNextOperatorAg)) return;
        ClTerm clRightAt("");
        std::string strAfterAt;
        detectRightTerm(rStrNextOperatorAg, clRightAt, rSvResidualAg, strAfterAt);
        rClTermAg.CalculateFourOperations(rStrNextOperatorAg, clRightAt);
        rStrNextOperatorAg = strAfterAt;
    }
}

// An equal pair is not higher, so "2^3^2" reads as (2^3)^2 = 64; "%" stands in no pair, so it
// neither rises over nor is risen over by any operator.
bool isHigherOperator(const std::string& crStrCurrentAg, const std::string& crStrNextAg) {
    if (crStrCurrentAg == crStrNextAg) return false;
    for (size_t i = 0; operatorPrecedenceTable[i][0] != nullptr; ++i) {
        if (crStrCurrentAg == operatorPrecedenceTable[i][0] &&
            crStrNextAg == operatorPrecedenceTable[i][1])
            return true;
    }
    return false;
}

// A fresh pair has depth 0 and no backslash run, the state that the indexed searches below
// require.
StPairOld::StPairOld(char chOpenAg, char chCloseAg)
    : m_chOpen(chOpenAg), m_chClose(chCloseAg), m_inDepth(0), m_inBackslashRun(0) {}

bool StPairOld::operator()(char chAg) {
    if (chAg == m_chOpen) {
        // An opener after an odd run of backslashes is escaped and not counted: "\(" adds no
        // depth, "\\(" does.
        if (m_inBackslashRun % 2 == 0) {
            qAssert(m_inDepth < INT_MAX, "Internal Error at StPairOld(.)");
            ++m_inDepth;
        }
        m_inBackslashRun = 0;
        return false;
    }
    if (chAg == m_chClose) {
        if (m_inBackslashRun % 2 == 1) {
            m_inBackslashRun = 0;
            return false;
        }
        qAssert(m_inDepth >= 1, "Internal Error at StPairOld(.)");
        // Returns at the closer of the outermost opener.
        if (m_inDepth == 1) return true;
        --m_inDepth;
        m_inBackslashRun = 0;
        return false;
    }
    if (chAg == '\\') {
        // Only the run's parity matters; stepping back by two keeps it without overflow.
        if (m_inBackslashRun >= INT_MAX - 1) m_inBackslashRun -= 2;
        ++m_inBackslashRun;
        return false;
    }
    m_inBackslashRun = 0;
    return false;
}

size_t findPairedBracket(std::string_view svAg, size_t sztStartAg, size_t sztEndAg,
                         StPairOld& rStPairAg) {
    const size_t sztSizeAt = svAg.size();
    if (sztEndAg > sztSizeAt) sztEndAg = sztSizeAt;
    const char* const pchAt = svAg.data();
    size_t sztPartnerAt = 0;
    // The indexed search is used only for a fresh pair starting at its own opener of a known kind;
    // anything else is scanned byte by byte.
    if (rStPairAg.m_inDepth == 0 && rStPairAg.m_inBackslashRun == 0 && sztStartAg < sztEndAg &&
        pchAt[sztStartAg] == rStPairAg.m_chOpen) {
        const size_t sztKindAt = strOpenBracketStt.find(rStPairAg.m_chOpen);
        if (sztKindAt != std::string::npos && strCloseBracketStt[sztKindAt] == rStPairAg.m_chClose &&
            vqindex::findPartner(svAg, sztStartAg, sztEndAg, sztPartnerAt))
            return sztPartnerAt;
    }
    for (size_t i = sztStartAg; i < sztEndAg;) {
        if (rStPairAg(pchAt[i])) return i;
        // A lead byte with its second byte in range steps over both, so the second byte never
        // reaches the pair.
        i += isLeadByte(static_cast<unsigned char>(pchAt[i])) && i + 2 <= sztSizeAt ? 2 : 1;
    }
    return std::string::npos;
}

qsci findPairedPosition(qsci qsciFirstAg, qsci qsciEndAg, StPairOld& rStPairAg) {
    for (qsci p = qsciFirstAg; p < qsciEndAg; p = NextDbcsChar(p, qsciEndAg)) {
        const unsigned char uchAt = static_cast<unsigned char>(*p);
        char chLowAt = static_cast<char>(uchAt);
        if (isLeadByte(uchAt)) {
            // A lead byte without its second byte ends the search as not found.
            if (qsciEndAg - p < 2) return qsciEndAg;
            // A two-byte character is fed to the pair by its second byte.
            chLowAt = *(p + 1);
        }
        if (rStPairAg(chLowAt)) return p;
    }
    return qsciEndAg;
}

// The very steps of findPairedPosition: a two-byte character is fed by its second byte.
size_t findPairedOffset(std::string_view svAg, StPairOld& rStPairAg) {
    const size_t sztSizeAt = svAg.size();
    const char* const pchAt = svAg.data();
    size_t sztPartnerAt = 0;
    // Only a fresh "()" pair may use the indexed search, which matches this scan's treatment of
    // two-byte characters.
    if (rStPairAg.m_inDepth == 0 && rStPairAg.m_inBackslashRun == 0 && rStPairAg.m_chOpen == '(' &&
        rStPairAg.m_chClose == ')' && vqindex::findPartnerByLow(svAg, sztPartnerAt))
        return sztPartnerAt;
    for (size_t i = 0; i < sztSizeAt;) {
        const bool blLeadAt = isLeadByte(static_cast<unsigned char>(pchAt[i]));
        // Not found is answered with the size, which is what cutArguments tests for.
        if (blLeadAt && sztSizeAt - i < 2) return sztSizeAt;
        if (rStPairAg(blLeadAt ? pchAt[i + 1] : pchAt[i])) return i;
        i += blLeadAt ? 2 : 1;
    }
    return sztSizeAt;
}

size_t nextCharIndex(std::string_view svAg, size_t sztIndexAg) {
    const size_t sztSizeAt = svAg.size();
    if (sztIndexAg >= sztSizeAt) return sztSizeAt;
    // A lead byte in the last position has no second byte, so it steps by one.
    if (isLeadByte(static_cast<unsigned char>(svAg[sztIndexAg])) && sztIndexAg + 2 <= sztSizeAt)
        return sztIndexAg + 2;
    return sztIndexAg + 1;
}
