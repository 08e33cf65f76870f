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

// Finds the opener's position in the opener string and returns the character at the same position
// in the closer string, so the two strings must list their pairs in the same order.
char closerOf(char chOpenAg) { return strCloseBracketStt[strOpenBracketStt.find(chOpenAg)]; }

// The partner of the opener at sztOpenAg, counted for its own kind only; npos when none.
size_t partnerOf(std::string_view svAg, size_t sztOpenAg) {
    StPairOld stPairAt(svAg[sztOpenAg], closerOf(svAg[sztOpenAg]));
    return findPairedBracket(svAg, sztOpenAg, svAg.size(), stPairAt);
}

// The first "|" outside bracket groups, from position 0; npos when there is none. An opener
// without partner ends the search. Two-byte characters are stepped over whole, so their
// second byte is never taken for a bar or an opener.
size_t findBarOutsideGroups(std::string_view svAg) {
    size_t sztPosAt = 0;
    while (sztPosAt < svAg.size()) {
        const char chAt = svAg[sztPosAt];
        if (chAt == '|') return sztPosAt;
        if (strOpenBracketStt.find(chAt) != std::string::npos) {
            const size_t sztPartnerAt = partnerOf(svAg, sztPosAt);
            if (sztPartnerAt == std::string::npos) return std::string::npos;
            sztPosAt = sztPartnerAt + 1;
            continue;
        }
        sztPosAt = nextCharIndex(svAg, sztPosAt);
    }
    return std::string::npos;
}

// A zero-matrix size: truncated toward zero; false below 1 (NaN included).
bool readMatrixSize(double dbAg, double& rDbTruncatedAg) {
    if (!(dbAg >= 1.0)) return false;
    rDbTruncatedAg = std::trunc(dbAg);
    return true;
}

void makeZeroMatrix(std::string_view svInnerAg, ClTerm& rClTermAg) {
    ClTerm clSizeAt("");
    // The inner text of "[[...]]" still carries one pair of brackets: for "[[2,3]]" it arrives as
    // "[2,3]", and stripping the first and last character leaves "2,3" to be read as the size
    // vector.
    getVaectorVal(svInnerAg.substr(1, svInnerAg.size() - 2), clSizeAt);
    qAssert(!clSizeAt.m_blCmplx, "[" + std::string(svInnerAg) + "] must be real vector.");
    double dbRowsAt = 0.0;
    double dbLengthAt = 0.0;
    // Two entries give rows and row length and one entry gives a square matrix: "[[2.7, 4]]"
    // becomes 2 rows of 4, eight zeros, and "[[3]]" becomes 3 by 3.
    if (clSizeAt.m_vlrDb.size() == 2) {
        qAssert(readMatrixSize(clSizeAt.m_vlrDb[0], dbRowsAt) &&
                    readMatrixSize(clSizeAt.m_vlrDb[1], dbLengthAt),
                "[" + std::string(svInnerAg) + "] vector size must be plus");
    } else if (clSizeAt.m_vlrDb.size() == 1) {
        qAssert(readMatrixSize(clSizeAt.m_vlrDb[0], dbRowsAt),
                "[" + std::string(svInnerAg) + "] vector size must be plus");
        dbLengthAt = dbRowsAt;
    } else {
        qAssert(false, "[" + std::string(svInnerAg) + "] inner vector size is not 1 or 2.");
    }
    // Elements are addressed by int everywhere (slices, element texts): refuse more before
    // anything is allocated. Both factors are at least 1, so the product cannot underflow.
    const double dbLimitAt = zeroMatrixElementLimit();
    qAssert(dbRowsAt <= dbLimitAt && dbLengthAt <= dbLimitAt && dbRowsAt * dbLengthAt <= dbLimitAt,
            "[" + std::string(svInnerAg) + "] vector size is too large.");
    const size_t sztRowsAt = static_cast<size_t>(dbRowsAt);
    const size_t sztLengthAt = static_cast<size_t>(dbLengthAt);
    // The element count is rows times length, and the failure text reports rows × length ×
    // sizeof(double) bytes.
    const bool blAllocatedAt =
        qo::allocates([&] { rClTermAg.m_vlrDb.resize(sztRowsAt * sztLengthAt, 0.0); });
    qAssert(blAllocatedAt, qo::outOfMemoryText("the zero matrix [" + std::string(svInnerAg) + "]",
                                               sztRowsAt * sztLengthAt * sizeof(double)));
    // The old matrix view is released and a new one is built over m_vlrDb only after the resize,
    // so the view always matches the vector's final size.
    delete rClTermAg.m_pTcVqMtrxDb;
    rClTermAg.m_pTcVqMtrxDb = new TcVqMtrx<double>(rClTermAg.m_vlrDb, sztRowsAt, sztLengthAt);
}

void readAngleTerm(std::string_view svInnerAg, ClTerm& rClTermAg) {
    // When the partner of the leading "<" is the last character, the whole inner text is one
    // nested angle term, as in "<<...>>", and only its contents go on to the dual-bracket
    // handling.
    if (!svInnerAg.empty() && svInnerAg[0] == '<') {
        const size_t sztPartnerAt = partnerOf(svInnerAg, 0);
        if (sztPartnerAt == svInnerAg.size() - 1) {
            std::string_view svLoopAt = svInnerAg.substr(1, svInnerAg.size() - 2);
            trimBlank(svLoopAt);
            processDualLtBracket(svLoopAt, rClTermAg);
            return;
        }
        // A "<" without partner counts as running to the end, so nothing follows it and the text
        // falls through to the inner product.
        size_t sztNextAt = sztPartnerAt == std::string::npos ? svInnerAg.size() : sztPartnerAt + 1;
        while (sztNextAt < svInnerAg.size() && isBlankChar(svInnerAg[sztNextAt])) ++sztNextAt;
        // A comma after the first angle group makes the text a list whose first element is an
        // angle term; anything else there is read as bra and ket.
        if (sztNextAt < svInnerAg.size() && svInnerAg[sztNextAt] == ',') {
            getVaectorVal(svInnerAg, rClTermAg);
        } else {
            calculateInnerProduct(std::string(svInnerAg), rClTermAg);
        }
        return;
    }
    // Without a leading "<", a bar at top level, as in "a|b", marks an inner product; "1,2,3" has
    // none and is read as a vector literal.
    if (findBarOutsideGroups(svInnerAg) != std::string::npos) {
        calculateInnerProduct(std::string(svInnerAg), rClTermAg);
    } else {
        getVaectorVal(svInnerAg, rClTermAg);
    }
}

}  // namespace

void detectBracketTerm(std::string_view& rSvResidualAg, ClTerm& rClTermAg) {
    assert(!rSvResidualAg.empty() && strOpenBracketStt.find(rSvResidualAg[0]) != std::string::npos);
    const char chOpenAt = rSvResidualAg[0];
    const size_t sztPartnerAt = partnerOf(rSvResidualAg, 0);
    qAssert(sztPartnerAt != std::string::npos,
            "We find not paired bracket in " + std::string(rSvResidualAg));
    // The text between the opener and its partner, trimmed; the opener itself decides how it is
    // read below.
    std::string_view svInnerAt = rSvResidualAg.substr(1, sztPartnerAt - 1);
    trimBlank(svInnerAt);

    switch (chOpenAt) {
    case '<':
        readAngleTerm(svInnerAt, rClTermAg);
        break;
    case '[':
        // A square bracket here is only the zero-matrix form: the second character must be another
        // "[" and the inner text must end in "]".
        qAssert(rSvResidualAg.size() > 1 && rSvResidualAg[1] == '[',
                "Abnormal Bracket " + std::string(rSvResidualAg));
        qAssert(vqtext::endsWithChar(svInnerAt, ']'), std::string(svInnerAt) + " is not [[...]].");
        makeZeroMatrix(svInnerAt, rClTermAg);
        break;
    case '(':
        // Parentheses only group, so their contents are evaluated as a full expression.
        calculateExpression(svInnerAt, rClTermAg);
        break;
    default:
        qAssert(false, "Abnormal Bracket" + std::string(rSvResidualAg));
    }

    // The bracket's own text is kept before the residual is advanced past it, to be handed to the
    // index step together with the index.
    const std::string_view svBracketTextAt = rSvResidualAg.substr(0, sztPartnerAt + 1);
    rSvResidualAg.remove_prefix(sztPartnerAt + 1);
    trimBlank(rSvResidualAg);

    // One index suffix at most; a second one stays for the evaluator.
    if (rSvResidualAg.size() > 2 && rSvResidualAg[0] == '[') {
        const size_t sztCloseAt = partnerOf(rSvResidualAg, 0);
        qAssert(sztCloseAt != std::string::npos,
                "For '[', we can't detect ']' at ." + std::string(rSvResidualAg));
        std::string strIndexAt(rSvResidualAg.substr(1, sztCloseAt - 1));
        trimBlank(strIndexAt);
        rSvResidualAg.remove_prefix(sztCloseAt + 1);
        trimBlank(rSvResidualAg);
        processSquareBracket(strIndexAt, std::string(svBracketTextAt), rClTermAg);
    }
}

void calculateInnerProduct(std::string strTextAg, ClTerm& rClTermAg) {
    std::string strBraAt;
    std::string strMiddleAt;
    std::string strKetAt;
    // Three cuts at top-level bars give bra, middle and ket: "a|b" leaves the ket empty, while
    // "a|M|b" first multiplies M by b.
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
    // Both the real and the complex arrays must agree in size, so a dimension mismatch fails here
    // and not inside the sum.
    qAssert(clBraAt.m_vlrDb.size() == clMiddleAt.m_vlrDb.size() &&
                clBraAt.m_vlrCplxDb.size() == clMiddleAt.m_vlrCplxDb.size(),
            "<.|...> vector operation requests both sizes are same.");

    rClTermAg.clear();
    // Summed in array order, one element after the other: the result is bit-reproducible.
    if (clBraAt.m_blCmplx) {
        TyCplx cplxSumAt(0.0, 0.0);
        for (size_t i = 0; i < clBraAt.m_vlrCplxDb.size(); ++i) {
            // The bra is conjugated: a bra {i} with middle {i} gives conj(i)·i = 1. For real data,
            // bra {1,2} with middle {3,4} gives 1·3 + 2·4 = 11.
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

// Moves the text before the first top-level bar into the part and drops it and the bar from the
// rest: "a | M | b" gives part "a" and rest "M | b". With no bar, all of it moves and the rest
// becomes empty; an empty rest gives an empty part.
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
