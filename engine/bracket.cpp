// engine/bracket.cpp
// Bracket terms: grouping, zero matrices, vector literals, bra-ket inner products, index suffix.
#define QO_SOURCE_NAME "vqMtrx"
#include "engine/vqMtrx.h"

#include <climits>
#include <cmath>
#include <cstdint>
#include <new>

#include "engine/textRules.h"

using vqtext::isBlankChar;

namespace {

char closerOf(char chOpenAg) { return strCloseBracketStt[strOpenBracketStt.find(chOpenAg)]; }

// The partner of the opener at sztOpenAg, counted for its own kind only; npos when none.
size_t partnerOf(const std::string& crStrAg, size_t sztOpenAg) {
    StPairOld stPairAt(crStrAg[sztOpenAg], closerOf(crStrAg[sztOpenAg]));
    return findPairedBracket(crStrAg, sztOpenAg, crStrAg.size(), stPairAt);
}

// The first "|" outside bracket groups, from position 0; npos when there is none. An opener
// without partner ends the search. Two-byte characters are stepped over whole, so their
// second byte is never taken for a bar or an opener.
size_t findBarOutsideGroups(const std::string& crStrAg) {
    size_t sztPosAt = 0;
    while (sztPosAt < crStrAg.size()) {
        const char chAt = crStrAg[sztPosAt];
        if (chAt == '|') return sztPosAt;
        if (strOpenBracketStt.find(chAt) != std::string::npos) {
            const size_t sztPartnerAt = partnerOf(crStrAg, sztPosAt);
            if (sztPartnerAt == std::string::npos) return std::string::npos;
            sztPosAt = sztPartnerAt + 1;
            continue;
        }
        sztPosAt = nextCharIndex(crStrAg, sztPosAt);
    }
    return std::string::npos;
}

// A zero-matrix size: truncated toward zero; false below 1 (NaN included).
bool readMatrixSize(double dbAg, double& rDbTruncatedAg) {
    if (!(dbAg >= 1.0)) return false;
    rDbTruncatedAg = std::trunc(dbAg);
    return true;
}

void makeZeroMatrix(const std::string& crStrInnerAg, ClTerm& rClTermAg) {
    ClTerm clSizeAt("");
    getVaectorVal(crStrInnerAg.substr(1, crStrInnerAg.size() - 2), clSizeAt);
    qAssert(!clSizeAt.m_blCmplx, "[" + crStrInnerAg + "] must be real vector.");
    double dbRowsAt = 0.0;
    double dbLengthAt = 0.0;
    if (clSizeAt.m_vlrDb.size() == 2) {
        qAssert(readMatrixSize(clSizeAt.m_vlrDb[0], dbRowsAt) &&
                    readMatrixSize(clSizeAt.m_vlrDb[1], dbLengthAt),
                "[" + crStrInnerAg + "] vector size must be plus");
    } else if (clSizeAt.m_vlrDb.size() == 1) {
        qAssert(readMatrixSize(clSizeAt.m_vlrDb[0], dbRowsAt),
                "[" + crStrInnerAg + "] vector size must be plus");
        dbLengthAt = dbRowsAt;
    } else {
        qAssert(false, "[" + crStrInnerAg + "] inner vector size is not 1 or 2.");
    }
    // Elements are addressed by int everywhere (slices, element texts): refuse more before
    // anything is allocated. Both factors are at least 1, so the product cannot underflow.
    const double dbLimitAt = zeroMatrixElementLimit();
    qAssert(dbRowsAt <= dbLimitAt && dbLengthAt <= dbLimitAt && dbRowsAt * dbLengthAt <= dbLimitAt,
            "[" + crStrInnerAg + "] vector size is too large.");
    const size_t sztRowsAt = static_cast<size_t>(dbRowsAt);
    const size_t sztLengthAt = static_cast<size_t>(dbLengthAt);
    bool blAllocatedAt = true;
    try {
        rClTermAg.m_vlrDb.resize(sztRowsAt * sztLengthAt, 0.0);
    } catch (const std::bad_alloc&) {
        blAllocatedAt = false;
    }
    qAssert(blAllocatedAt, qo::outOfMemoryText("the zero matrix [" + crStrInnerAg + "]",
                                               sztRowsAt * sztLengthAt * sizeof(double)));
    delete rClTermAg.m_pTcVqMtrxDb;
    rClTermAg.m_pTcVqMtrxDb = new TcVqMtrx<double>(rClTermAg.m_vlrDb, sztRowsAt, sztLengthAt);
}

void readAngleTerm(const std::string& crStrInnerAg, ClTerm& rClTermAg) {
    if (!crStrInnerAg.empty() && crStrInnerAg[0] == '<') {
        const size_t sztPartnerAt = partnerOf(crStrInnerAg, 0);
        if (sztPartnerAt == crStrInnerAg.size() - 1) {
            std::string strLoopAt = crStrInnerAg.substr(1, crStrInnerAg.size() - 2);
            trimBlank(strLoopAt);
            processDualLtBracket(strLoopAt, rClTermAg);
            return;
        }
        size_t sztNextAt = sztPartnerAt == std::string::npos ? crStrInnerAg.size() : sztPartnerAt + 1;
        while (sztNextAt < crStrInnerAg.size() && isBlankChar(crStrInnerAg[sztNextAt])) ++sztNextAt;
        if (sztNextAt < crStrInnerAg.size() && crStrInnerAg[sztNextAt] == ',') {
            getVaectorVal(crStrInnerAg, rClTermAg);
        } else {
            calculateInnerProduct(crStrInnerAg, rClTermAg);
        }
        return;
    }
    if (findBarOutsideGroups(crStrInnerAg) != std::string::npos) {
        calculateInnerProduct(crStrInnerAg, rClTermAg);
    } else {
        getVaectorVal(crStrInnerAg, rClTermAg);
    }
}

}  // namespace

void detectBracketTerm(std::string& rStrResidualAg, ClTerm& rClTermAg) {
    assert(!rStrResidualAg.empty() && strOpenBracketStt.find(rStrResidualAg[0]) != std::string::npos);
    const char chOpenAt = rStrResidualAg[0];
    const size_t sztPartnerAt = partnerOf(rStrResidualAg, 0);
    qAssert(sztPartnerAt != std::string::npos, "We find not paired bracket in " + rStrResidualAg);
    std::string strInnerAt = rStrResidualAg.substr(1, sztPartnerAt - 1);
    trimBlank(strInnerAt);

    switch (chOpenAt) {
    case '<':
        readAngleTerm(strInnerAt, rClTermAg);
        break;
    case '[':
        qAssert(rStrResidualAg.size() > 1 && rStrResidualAg[1] == '[',
                "Abnormal Bracket " + rStrResidualAg);
        qAssert(!strInnerAt.empty() && strInnerAt[strInnerAt.size() - 1] == ']',
                strInnerAt + " is not [[...]].");
        makeZeroMatrix(strInnerAt, rClTermAg);
        break;
    case '(':
        calculateExpression(strInnerAt, rClTermAg);
        break;
    default:
        qAssert(false, "Abnormal Bracket" + rStrResidualAg);
    }

    const std::string strBracketTextAt = rStrResidualAg.substr(0, sztPartnerAt + 1);
    rStrResidualAg.erase(0, sztPartnerAt + 1);
    trimBlank(rStrResidualAg);

    // One index suffix at most; a second one stays for the evaluator.
    if (rStrResidualAg.size() > 2 && rStrResidualAg[0] == '[') {
        const size_t sztCloseAt = partnerOf(rStrResidualAg, 0);
        qAssert(sztCloseAt != std::string::npos, "For '[', we can't detect ']' at ." + rStrResidualAg);
        std::string strIndexAt = rStrResidualAg.substr(1, sztCloseAt - 1);
        trimBlank(strIndexAt);
        rStrResidualAg.erase(0, sztCloseAt + 1);
        trimBlank(rStrResidualAg);
        processSquareBracket(strIndexAt, strBracketTextAt, rClTermAg);
    }
}

void calculateInnerProduct(std::string strTextAg, ClTerm& rClTermAg) {
    std::string strBraAt;
    std::string strMiddleAt;
    std::string strKetAt;
    cutAtBar(strTextAg, strBraAt);
    cutAtBar(strTextAg, strMiddleAt);
    cutAtBar(strTextAg, strKetAt);

    ClTerm clBraAt("");
    ClTerm clMiddleAt("");
    calculateExpression(strBraAt, clBraAt);
    calculateExpression(strMiddleAt, clMiddleAt);
    if (!strKetAt.empty()) {
        ClTerm clKetAt("");
        calculateExpression(strKetAt, clKetAt);
        clMiddleAt.CalculateFourOperations("*", clKetAt);
    }
    MatchComplexKind(clBraAt, clMiddleAt);
    qAssert(clBraAt.m_vlrDb.size() == clMiddleAt.m_vlrDb.size() &&
                clBraAt.m_vlrCplxDb.size() == clMiddleAt.m_vlrCplxDb.size(),
            "<.|...> vector operation requests both sizes are same.");

    rClTermAg.clear();
    // Summed in array order, one element after the other: the result is bit-reproducible.
    if (clBraAt.m_blCmplx) {
        TyCplx cplxSumAt(0.0, 0.0);
        for (size_t i = 0; i < clBraAt.m_vlrCplxDb.size(); ++i) {
            cplxSumAt = cplxSumAt + std::conj(clBraAt.m_vlrCplxDb[i]) * clMiddleAt.m_vlrCplxDb[i];
        }
        rClTermAg.m_blCmplx = true;
        rClTermAg.m_vlrCplxDb.resize(1);
        rClTermAg.m_vlrCplxDb[0] = cplxSumAt;
    } else {
        double dbSumAt = 0.0;
        for (size_t i = 0; i < clBraAt.m_vlrDb.size(); ++i) {
            dbSumAt = dbSumAt + clBraAt.m_vlrDb[i] * clMiddleAt.m_vlrDb[i];
        }
        rClTermAg.m_vlrDb.resize(1);
        rClTermAg.m_vlrDb[0] = dbSumAt;
    }
}

void cutAtBar(std::string& rStrRestAg, std::string& rStrPartAg) {
    trimBlank(rStrRestAg);
    if (rStrRestAg.empty()) {
        rStrPartAg = "";
        return;
    }
    const size_t sztBarAt = findBarOutsideGroups(rStrRestAg);
    if (sztBarAt == std::string::npos) {
        rStrPartAg = rStrRestAg;
        rStrRestAg = "";
        return;
    }
    rStrPartAg = rStrRestAg.substr(0, sztBarAt);
    rStrRestAg.erase(0, sztBarAt + 1);
    trimBlank(rStrPartAg);
    trimBlank(rStrRestAg);
}
