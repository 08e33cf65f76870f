// engine/vectorLiteral.cpp
// getVaectorVal: the inner text of a vector literal or data line as a real or complex vector.
#define QO_SOURCE_NAME "vqMtrx"
#include "engine/vqMtrx.h"

#include <charconv>
#include <cstring>
#include <list>
#include <vector>

#include "engine/fastNumber.h"
#include "engine/items.h"
#include "engine/textRules.h"

using vqtext::isBlankChar;

namespace {

// The trimmed items as views into the text; an item that is not one range of it (blanks after
// a group are dropped) is kept here. Nothing of the text is copied per level of nesting.
struct StItemArena {
    std::vector<std::string_view> m_vecSvItem;
    std::list<std::string> m_lstStrOwned;
};

// All items are cut first, in one pass over the text, so an empty element is reported before
// any element is evaluated.
void cutElements(std::string_view svAg, StItemArena& rStArenaAg) {
    ClItemCutter clCutterAt(svAg);
    std::string strBufferAt;
    while (clCutterAt.hasMore()) {
        std::string_view svItemAt = clCutterAt.cutNextView(strBufferAt);
        trimBlank(svItemAt);
        qAssert(!svItemAt.empty(),
                "Analizing vector string:" + std::string(svAg) + ", wee found empty element.");
        if (!strBufferAt.empty()) {
            rStArenaAg.m_lstStrOwned.emplace_back(svItemAt);
            svItemAt = rStArenaAg.m_lstStrOwned.back();
        }
        rStArenaAg.m_vecSvItem.push_back(svItemAt);
    }
}

// The real elements 0 .. m-1 become complex; the rest of the complex array stays zero.
void turnComplex(ClTerm& rClTermAg, size_t sztDoneAg) {
    std::valarray<TyCplx> vlrAt(TyCplx(0.0, 0.0), rClTermAg.m_vlrDb.size());
    for (size_t i = 0; i < sztDoneAg; ++i) vlrAt[i] = TyCplx(rClTermAg.m_vlrDb[i], 0.0);
    rClTermAg.m_vlrCplxDb.resize(0);
    rClTermAg.m_vlrCplxDb.swap(vlrAt);
    rClTermAg.m_vlrDb.resize(0);
    rClTermAg.m_blCmplx = true;
}

void storeElement(ClTerm& rClTermAg, size_t sztIndexAg, bool blCmplxAg, const TyCplx& crCplxAg) {
    if (blCmplxAg) {
        if (!rClTermAg.m_blCmplx) turnComplex(rClTermAg, sztIndexAg);
        rClTermAg.m_vlrCplxDb[sztIndexAg] = crCplxAg;
    } else if (rClTermAg.m_blCmplx) {
        rClTermAg.m_vlrCplxDb[sztIndexAg] = TyCplx(crCplxAg.real(), 0.0);
    } else {
        rClTermAg.m_vlrDb[sztIndexAg] = crCplxAg.real();
    }
}

bool isDigitChar(char chAg) { return chAg >= '0' && chAg <= '9'; }

// One part of a plain element, [pchAg, pchEndAg) without blanks: the form the fast path takes
// (signs only first and after the one "e", which a sign and a digit follow; a mantissa digit),
// converted as it converts it. False also where the fast path would fail: an exponent above
// 300 in magnitude, a value beyond the double range.
bool convertPlainPart(const char* pchAg, const char* pchEndAg, double& rDbAg) {
    const char* pchExpAt = nullptr;
    bool blMantissaDigitAt = false;
    for (const char* p = pchAg; p < pchEndAg; ++p) {
        const char chAt = *p;
        if (isDigitChar(chAt)) {
            blMantissaDigitAt |= pchExpAt == nullptr;
        } else if (chAt == 'e') {
            if (pchExpAt != nullptr) return false;
            pchExpAt = p;
        } else if (chAt == '+' || chAt == '-') {
            if (p != pchAg && (pchExpAt == nullptr || p != pchExpAt + 1)) return false;
        } else if (chAt != '.') {
            return false;
        }
    }
    if (!blMantissaDigitAt) return false;
    if (pchExpAt != nullptr) {
        if (pchEndAg - pchExpAt <= 2) return false;
        if ((pchExpAt[1] != '+' && pchExpAt[1] != '-') || !isDigitChar(pchExpAt[2])) return false;
        int inExpAt = 0;
        for (const char* p = pchExpAt + 2; p < pchEndAg && isDigitChar(*p); ++p) {
            if (inExpAt <= 100000) inExpAt = inExpAt * 10 + (*p - '0');
        }
        if (inExpAt > 300) return false;
    }
    const std::from_chars_result stResultAt =
        std::from_chars(*pchAg == '+' ? pchAg + 1 : pchAg, pchEndAg, rDbAg);
    return stResultAt.ec == std::errc();
}

// A complex element is "re im" with the imaginary part ended by "i", cut at the first blank.
bool convertPlainElement(const char* pchAg, const char* pchEndAg, TyCplx& rCplxAg) {
    double dbReAt = 0, dbImAt = 0;
    if (pchEndAg[-1] == 'i') {
        const char* const pchBlankAt =
            static_cast<const char*>(std::memchr(pchAg, ' ', static_cast<size_t>(pchEndAg - pchAg)));
        if (pchBlankAt == nullptr || !convertPlainPart(pchBlankAt + 1, pchEndAg - 1, dbImAt) ||
            !convertPlainPart(pchAg, pchBlankAt, dbReAt))
            return false;
    } else if (!convertPlainPart(pchAg, pchEndAg, dbReAt)) {
        return false;
    }
    rCplxAg = TyCplx(dbReAt, dbImAt);
    return true;
}

bool convertPlainElement(const char* pchAg, const char* pchEndAg, double& rDbAg) {
    return pchEndAg[-1] != 'i' && convertPlainPart(pchAg, pchEndAg, rDbAg);
}

// The items as the item cutter gives them: between top-level commas, blanks trimmed, one
// trailing comma ignored. A bracket or any other character outside the plain forms fails the
// element's conversion, so no bracket group needs pairing here.
template <class TyElement>
bool readPlainRow(const char* pchAg, size_t sztSizeAg, TyElement* pElementAg, size_t sztCountAg) {
    const char* p = pchAg;
    const char* const pchEndAt = pchAg + sztSizeAg;
    while (p < pchEndAt && isBlankChar(*p)) ++p;
    size_t sztDoneAt = 0;
    while (p < pchEndAt) {
        const char* pchCommaAt =
            static_cast<const char*>(std::memchr(p, ',', static_cast<size_t>(pchEndAt - p)));
        if (pchCommaAt == nullptr) pchCommaAt = pchEndAt;
        const char* pchItemEndAt = pchCommaAt;
        while (pchItemEndAt > p && isBlankChar(pchItemEndAt[-1])) --pchItemEndAt;
        if (pchItemEndAt == p || sztDoneAt == sztCountAg) return false;
        if (!convertPlainElement(p, pchItemEndAt, pElementAg[sztDoneAt])) return false;
        ++sztDoneAt;
        if (pchCommaAt == pchEndAt) break;
        p = pchCommaAt + 1;
        while (p < pchEndAt && isBlankChar(*p)) ++p;
    }
    return sztDoneAt == sztCountAg;
}

}  // namespace

bool readPlainRealRow(const char* pchAg, size_t sztSizeAg, double* pDbAg, size_t sztCountAg) {
    return readPlainRow(pchAg, sztSizeAg, pDbAg, sztCountAg);
}

bool readPlainCplxRow(const char* pchAg, size_t sztSizeAg, TyCplx* pCplxAg, size_t sztCountAg) {
    return readPlainRow(pchAg, sztSizeAg, pCplxAg, sztCountAg);
}

void getVaectorVal(std::string_view svAg, ClTerm& rClTermAg) {
    qAssert(!svAg.empty(), "Vector data string length is 0.");
    StItemArena stArenaAt;
    cutElements(svAg, stArenaAt);

    const size_t sztCountAt = stArenaAt.m_vecSvItem.size();
    if (rClTermAg.m_blCmplx) {
        rClTermAg.m_vlrCplxDb.resize(sztCountAt, TyCplx(0.0, 0.0));
        rClTermAg.m_vlrDb.resize(0);
    } else {
        rClTermAg.m_vlrDb.resize(sztCountAt, 0.0);
        rClTermAg.m_vlrCplxDb.resize(0);
    }

    ClTerm clElementAt("");
    for (size_t m = 0; m < sztCountAt; ++m) {
        // A plain number is what calculateExpression's fast path would make of the item:
        // a scalar, never a matrix, so it needs no term of its own.
        const std::string_view svItemAt = stArenaAt.m_vecSvItem[m];
        StFastNumber stNumberAt;
        if (readFastNumber(svItemAt.data(), svItemAt.size(), stNumberAt)) {
            storeElement(rClTermAg, m, stNumberAt.m_blCmplx,
                         TyCplx(stNumberAt.m_dbRe, stNumberAt.m_dbIm));
            continue;
        }
        clElementAt.clear();
        calculateExpression(svItemAt, clElementAt);
        qAssert(clElementAt.m_vlrDb.size() + clElementAt.m_vlrCplxDb.size() == 1,
                "getVaectorVal(.) argment \" " + std::string(svItemAt) + " \" is not scalar.");
        qAssert(clElementAt.m_pTcVqMtrxDb == nullptr && clElementAt.m_pTcVqMtrxCplxDb == nullptr,
                "At getVaectorVal(.) elemnt: " + std::string(svItemAt) + " \" is matrix.");
        // The array that holds the one element tells its kind.
        if (clElementAt.m_vlrCplxDb.size() == 1) {
            storeElement(rClTermAg, m, true, clElementAt.m_vlrCplxDb[0]);
        } else {
            storeElement(rClTermAg, m, false, TyCplx(clElementAt.m_vlrDb[0], 0.0));
        }
    }
}
