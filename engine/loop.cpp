// engine/loop.cpp
// Terms in double angle brackets: sequences, copies, and loops that run a body per element.
#define QO_SOURCE_NAME "vqMtrx"
#include "engine/vqMtrx.h"

#include <charconv>
#include <cmath>
#include <iostream>
#include <new>

#include "engine/termKind.h"
#include "engine/textIndex.h"

int inLoopDepthStt = 0;

namespace {

// The value-file reader's bound on element counts: a longer sequence would take hundreds of
// megabytes, and its zeros are written before a single pass runs.
const double cDbMaxSequenceGlb = 1e7;

// The first character c outside bracket groups, a group counted for its own kind only; npos
// when there is none or when an opener has no partner. Whole characters are stepped, so the
// second byte of a two-byte character is never taken for c or a bracket.
size_t findOutsideGroups(std::string_view svAg, char chAg) {
    size_t i = 0;
    while (i < svAg.size()) {
        const char chAt = svAg[i];
        if (chAt == chAg) return i;
        const size_t sztKindAt = strOpenBracketStt.find(chAt);
        if (sztKindAt == std::string::npos) {
            i = nextCharIndex(svAg, i);
            continue;
        }
        StPairOld stPairAt(chAt, strCloseBracketStt[sztKindAt]);
        const size_t sztPartnerAt = findPairedBracket(svAg, i, svAg.size(), stPairAt);
        if (sztPartnerAt == std::string::npos) return std::string::npos;
        i = sztPartnerAt + 1;
    }
    return std::string::npos;
}

// The first occurrence of the text from sztFromAg on, stepping whole characters.
size_t findPlain(std::string_view svAg, const char* pchAg, size_t sztFromAg) {
    const size_t sztLengthAt = std::char_traits<char>::length(pchAg);
    size_t sztFoundAt = 0;
    if (sztLengthAt == 2 && pchAg[0] == '|' && pchAg[1] == ',' &&
        vqindex::findBarComma(svAg, sztFromAg, sztFoundAt))
        return sztFoundAt;
    for (size_t i = sztFromAg; i < svAg.size(); i = nextCharIndex(svAg, i)) {
        if (svAg.compare(i, sztLengthAt, pchAg) == 0) return i;
    }
    return std::string::npos;
}

// Each element is the one before plus the stride, so the sums happen in this order and in no
// other: the values are those of the running sum, bit for bit.
template <class T>
void fillSequence(std::valarray<T>& rVlrAg, const T& crStartAg, const T& crStrideAg) {
    T tAt = crStartAg;
    for (size_t m = 0; m < rVlrAg.size(); ++m) {
        if (m > 0) tAt = tAt + crStrideAg;
        rVlrAg[m] = tAt;
    }
}

template <class T>
void allocateSequence(std::valarray<T>& rVlrAg, size_t sztSizeAg, std::string_view svTextAg) {
    const bool blAllocatedAt = qo::allocates([&] { rVlrAg.resize(sztSizeAg); });
    qAssert(blAllocatedAt, "Inner vector of <<...>> is too large:" + std::string(svTextAg));
}

std::string countMessage(std::string_view svTextAg) {
    return "Inner vector of <<...>> is  not size 1 or 3:start/size/stride::<<" + std::string(svTextAg) + ">>";
}

// Start, size and stride from V; a size that is no int or below 1 fails before anything grows.
void buildSequence(const ClTerm& crClValueAg, std::string_view svTextAg, ClTerm& rClSequenceAg) {
    double dbSizeAt = 0.0;
    if (crClValueAg.m_blCmplx) {
        qAssert(!isMatrix(crClValueAg), "Inner of <<...>> is Matrix:" + std::string(svTextAg));
        const size_t sztCountAt = crClValueAg.m_vlrCplxDb.size();
        qAssert(sztCountAt != 1, "vq detect <<Complex 1 parameter>>::<<" + std::string(svTextAg) + ">>");
        qAssert(sztCountAt == 3, countMessage(svTextAg));
        dbSizeAt = std::trunc(crClValueAg.m_vlrCplxDb[1].real());
    } else {
        qAssert(!isMatrix(crClValueAg), "Inner of <<...>> is Matrix." + std::string(svTextAg));
        const size_t sztCountAt = crClValueAg.m_vlrDb.size();
        qAssert(sztCountAt == 1 || sztCountAt == 3, countMessage(svTextAg));
        dbSizeAt = std::trunc(crClValueAg.m_vlrDb[sztCountAt == 1 ? 0 : 1]);
    }
    qAssert(dbSizeAt >= 1.0, "Inner vector of <<...>> is size is less than 1:" + std::string(svTextAg));
    qAssert(dbSizeAt <= cDbMaxSequenceGlb, "Inner vector of <<...>> is too large:" + std::string(svTextAg));
    const size_t sztSizeAt = static_cast<size_t>(dbSizeAt);

    rClSequenceAg.clear();
    if (crClValueAg.m_blCmplx) {
        rClSequenceAg.m_blCmplx = true;
        allocateSequence(rClSequenceAg.m_vlrCplxDb, sztSizeAt, svTextAg);
        fillSequence(rClSequenceAg.m_vlrCplxDb, crClValueAg.m_vlrCplxDb[0], crClValueAg.m_vlrCplxDb[2]);
    } else if (crClValueAg.m_vlrDb.size() == 3) {
        allocateSequence(rClSequenceAg.m_vlrDb, sztSizeAt, svTextAg);
        fillSequence(rClSequenceAg.m_vlrDb, crClValueAg.m_vlrDb[0], crClValueAg.m_vlrDb[2]);
    } else {
        allocateSequence(rClSequenceAg.m_vlrDb, sztSizeAt, svTextAg);
        rClSequenceAg.m_vlrDb = 0.0;
    }
}

// A plain scalar, as clear and one element would leave it; the array is kept when it already
// holds one element, so a pass costs no allocation.
void setRealScalar(ClTerm& rClTermAg, double dbAg) {
    if (rClTermAg.m_blCmplx || rClTermAg.m_vlrDb.size() != 1 || rClTermAg.m_vlrCplxDb.size() != 0 ||
        isMatrix(rClTermAg) || rClTermAg.m_pTcInvsMtrxDb != nullptr ||
        rClTermAg.m_pTcInvsMtrxCplxDb != nullptr) {
        rClTermAg.clear();
        rClTermAg.m_vlrDb.resize(1);
    }
    rClTermAg.m_inStart = 0;
    rClTermAg.m_inSize = 0;
    rClTermAg.m_inStride = 0;
    rClTermAg.m_vlrDb[0] = dbAg;
}

void setComplexScalar(ClTerm& rClTermAg, const TyCplx& crCplxAg) {
    rClTermAg.clear();
    rClTermAg.m_blCmplx = true;
    rClTermAg.m_vlrCplxDb.resize(1, crCplxAg);
}

void setElementOf(const ClTerm& crClRangeAg, size_t sztIndexAg, ClTerm& rClVariableAg) {
    if (crClRangeAg.m_blCmplx) {
        setComplexScalar(rClVariableAg, crClRangeAg.m_vlrCplxDb[sztIndexAg]);
    } else {
        setRealScalar(rClVariableAg, crClRangeAg.m_vlrDb[sztIndexAg]);
    }
}

// The pass's last element into the loop's value; one complex pass turns the whole value complex.
void takeLastElement(ClTerm& rClBodyAg, size_t sztPassAg, ClTerm& rClTermAg, std::string_view svTextAg) {
    const size_t sztCountAt = elementCount(rClBodyAg);
    qAssert(sztCountAt > 0, "At dual less than bracket, the body gave no value at loop count " +
                                std::to_string(sztPassAg) + ":" + std::string(svTextAg));
    if (rClBodyAg.m_blCmplx) {
        if (!rClTermAg.m_blCmplx) ConvertToComplex(rClTermAg);
        rClTermAg.m_vlrCplxDb[sztPassAg] = rClBodyAg.m_vlrCplxDb[sztCountAt - 1];
    } else if (rClTermAg.m_blCmplx) {
        rClTermAg.m_vlrCplxDb[sztPassAg] = TyCplx(rClBodyAg.m_vlrDb[sztCountAt - 1], 0.0);
    } else {
        rClTermAg.m_vlrDb[sztPassAg] = rClBodyAg.m_vlrDb[sztCountAt - 1];
    }
}

struct StLoopText {
    std::string m_strVariable;
    std::string m_strIndex;
    std::string_view m_svBody;      // views into the loop's text
    std::string_view m_svBackBody;
};

// Variable and index names before the bar, body and back-body after it.
void splitLoopText(std::string_view svTextAg, size_t sztAtMarkAg, StLoopText& rStAg) {
    const size_t sztBarAt = findPlain(svTextAg, "|", sztAtMarkAg + 1);
    qAssert(sztBarAt != std::string::npos, "We can't detect '|' at <<....@..|....>>:" + std::string(svTextAg));
    const std::string strNamesAt(svTextAg.substr(sztAtMarkAg + 1, sztBarAt - sztAtMarkAg - 1));
    const size_t sztCommaAt = strNamesAt.find(',');
    rStAg.m_strVariable = strNamesAt.substr(0, sztCommaAt);
    if (sztCommaAt == std::string::npos) {
        rStAg.m_strIndex = "_n";
    } else {
        const size_t sztSecondAt = strNamesAt.find(',', sztCommaAt + 1);
        rStAg.m_strIndex = strNamesAt.substr(
            sztCommaAt + 1, sztSecondAt == std::string::npos ? std::string::npos : sztSecondAt - sztCommaAt - 1);
    }
    trimBlank(rStAg.m_strVariable);
    trimBlank(rStAg.m_strIndex);

    const size_t sztBodyAt = sztBarAt + 1;
    const size_t sztBackAt = findPlain(svTextAg, "|,", sztBodyAt);
    rStAg.m_svBody = svTextAg.substr(
        sztBodyAt, sztBackAt == std::string::npos ? std::string::npos : sztBackAt - sztBodyAt);
    rStAg.m_svBackBody = sztBackAt == std::string::npos ? std::string_view() : svTextAg.substr(sztBackAt + 2);
    trimBlank(rStAg.m_svBody);
    trimBlank(rStAg.m_svBackBody);
    qAssert(!(rStAg.m_svBody.empty() && rStAg.m_svBackBody.empty()),
            "At dual less than bracket, there is no expression string:" + std::string(svTextAg));
}

struct StLoopDepth {
    StLoopDepth() { ++inLoopDepthStt; }
    ~StLoopDepth() { --inLoopDepthStt; }
    StLoopDepth(const StLoopDepth&) = delete;
    StLoopDepth& operator=(const StLoopDepth&) = delete;
};

// One write per line, built in a buffer that every pass reuses; the stream goes back to
// decimal here, as the line's number has always switched it.
void writeLoopCount(const std::string& crStrIndexAg, size_t sztPassAg) {
    static std::string strLineStt;
    strLineStt.clear();
    for (int k = 0; k < inLoopDepthStt; ++k) strLineStt += "    ";
    strLineStt += "loop count:";
    strLineStt += crStrIndexAg;
    strLineStt += "  ";
    char achDigitsAt[24];
    const std::to_chars_result stAt = std::to_chars(achDigitsAt, achDigitsAt + sizeof achDigitsAt, sztPassAg);
    strLineStt.append(achDigitsAt, stAt.ptr);
    if (!isConsoleEcho()) strLineStt += '\n';
    std::cout << std::dec;
    std::cout.write(strLineStt.data(), static_cast<std::streamsize>(strLineStt.size()));
}

void runLoop(const ClTerm& crClRangeAg, const StLoopText& crStAg, std::string_view svTextAg,
             ClTerm& rClTermAg) {
    const size_t sztPassesAt = elementCount(crClRangeAg);
    rClTermAg.clear();
    rClTermAg.m_vlrDb.resize(sztPassesAt, 0.0);

    ClTmpVar clLoopScopeAt;
    ClTmpVar::RegstStt(crStAg.m_strVariable);
    ClTerm* pClVariableAt = clLoopScopeAt.m_lstpClTerm.front();
    ClTmpVar::RegstStt(crStAg.m_strIndex);
    ClTerm* pClIndexAt = clLoopScopeAt.m_lstpClTerm.front();
    StLoopDepth clDepthAt;
    for (size_t m = 0; m < sztPassesAt; ++m) {
        setElementOf(crClRangeAg, m, *pClVariableAt);
        setRealScalar(*pClIndexAt, static_cast<double>(m));
        ClTerm clBodyAt("");
        ClTmpVar clPassScopeAt;
        writeLoopCount(crStAg.m_strIndex, m);
        executeStatements(crStAg.m_svBody, clBodyAt);
        takeLastElement(clBodyAt, m, rClTermAg, svTextAg);
        setElementOf(crClRangeAg, m, *pClVariableAt);
        if (!crStAg.m_svBackBody.empty()) executeStatements(crStAg.m_svBackBody, clBodyAt);
    }
}

}  // namespace

void processDualLtBracket(std::string_view svTextAg, ClTerm& rClTermAg) {
    const std::string_view svTextAt = svTextAg;
    const size_t sztAtMarkAt = findOutsideGroups(svTextAt, '@');
    std::string_view svRangeAt = svTextAt.substr(0, sztAtMarkAt);
    const bool blCommaAt = findOutsideGroups(svRangeAt, ',') != std::string::npos;
    // Only the list form is built anew; every other range is read where it stands.
    std::string strListAt;
    if (blCommaAt) {
        strListAt = "<" + std::string(svRangeAt) + ">";
        svRangeAt = strListAt;
    }

    ClTerm clValueAt("");
    calculateExpression(svRangeAt, clValueAt);
    const size_t sztCountAt = elementCount(clValueAt);
    const bool blLoopAt = sztAtMarkAt != std::string::npos;
    ClTerm clRangeAt("");
    if (blCommaAt || (!blLoopAt && (sztCountAt == 1 || sztCountAt == 3))) {
        buildSequence(clValueAt, svTextAt, clRangeAt);
    } else {
        clRangeAt = clValueAt;
    }
    if (!blLoopAt) {
        rClTermAg = clRangeAt;
        return;
    }

    qAssert(elementCount(clRangeAt) > 0, "Inner of <<...>> is empty" + std::string(svRangeAt));
    StLoopText stLoopAt;
    splitLoopText(svTextAt, sztAtMarkAt, stLoopAt);
    runLoop(clRangeAt, stLoopAt, svTextAt, rClTermAg);
}
