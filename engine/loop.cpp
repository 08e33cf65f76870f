// engine/loop.cpp
// Terms in double angle brackets: sequences, copies, and loops that run a body per element.
#define QO_SOURCE_NAME "vqMtrx"
#include "engine/vqMtrx.h"

#include <charconv>
#include <cmath>
#include <iostream>
#include <new>

#include "engine/termKind.h"

int inLoopDepthStt = 0;

namespace {

// The value-file reader's bound on element counts: a longer sequence would take hundreds of
// megabytes, and its zeros are written before a single pass runs.
const double cDbMaxSequenceGlb = 1e7;

// The first character c outside bracket groups, a group counted for its own kind only; npos
// when there is none or when an opener has no partner. Whole characters are stepped, so the
// second byte of a two-byte character is never taken for c or a bracket.
size_t findOutsideGroups(const std::string& crStrAg, char chAg) {
    size_t i = 0;
    while (i < crStrAg.size()) {
        const char chAt = crStrAg[i];
        if (chAt == chAg) return i;
        const size_t sztKindAt = strOpenBracketStt.find(chAt);
        if (sztKindAt == std::string::npos) {
            i = nextCharIndex(crStrAg, i);
            continue;
        }
        StPairOld stPairAt(chAt, strCloseBracketStt[sztKindAt]);
        const size_t sztPartnerAt = findPairedBracket(crStrAg, i, crStrAg.size(), stPairAt);
        if (sztPartnerAt == std::string::npos) return std::string::npos;
        i = sztPartnerAt + 1;
    }
    return std::string::npos;
}

// The first occurrence of the text from sztFromAg on, stepping whole characters.
size_t findPlain(const std::string& crStrAg, const char* pchAg, size_t sztFromAg) {
    const size_t sztLengthAt = std::char_traits<char>::length(pchAg);
    for (size_t i = sztFromAg; i < crStrAg.size(); i = nextCharIndex(crStrAg, i)) {
        if (crStrAg.compare(i, sztLengthAt, pchAg) == 0) return i;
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
void allocateSequence(std::valarray<T>& rVlrAg, size_t sztSizeAg, const std::string& crStrTextAg) {
    bool blAllocatedAt = true;
    try {
        rVlrAg.resize(sztSizeAg);
    } catch (const std::bad_alloc&) {
        blAllocatedAt = false;
    }
    qAssert(blAllocatedAt, "Inner vector of <<...>> is too large:" + crStrTextAg);
}

// Start, size and stride from V; a size that is no int or below 1 fails before anything grows.
void buildSequence(const ClTerm& crClValueAg, const std::string& crStrTextAg, ClTerm& rClSequenceAg) {
    const std::string strCountTextAt =
        "Inner vector of <<...>> is  not size 1 or 3:start/size/stride::<<" + crStrTextAg + ">>";
    double dbSizeAt = 0.0;
    if (crClValueAg.m_blCmplx) {
        qAssert(!isMatrix(crClValueAg), "Inner of <<...>> is Matrix:" + crStrTextAg);
        const size_t sztCountAt = crClValueAg.m_vlrCplxDb.size();
        qAssert(sztCountAt != 1, "vq detect <<Complex 1 parameter>>::<<" + crStrTextAg + ">>");
        qAssert(sztCountAt == 3, strCountTextAt);
        dbSizeAt = std::trunc(crClValueAg.m_vlrCplxDb[1].real());
    } else {
        qAssert(!isMatrix(crClValueAg), "Inner of <<...>> is Matrix." + crStrTextAg);
        const size_t sztCountAt = crClValueAg.m_vlrDb.size();
        qAssert(sztCountAt == 1 || sztCountAt == 3, strCountTextAt);
        dbSizeAt = std::trunc(crClValueAg.m_vlrDb[sztCountAt == 1 ? 0 : 1]);
    }
    qAssert(dbSizeAt >= 1.0, "Inner vector of <<...>> is size is less than 1:" + crStrTextAg);
    qAssert(dbSizeAt <= cDbMaxSequenceGlb, "Inner vector of <<...>> is too large:" + crStrTextAg);
    const size_t sztSizeAt = static_cast<size_t>(dbSizeAt);

    rClSequenceAg.clear();
    if (crClValueAg.m_blCmplx) {
        rClSequenceAg.m_blCmplx = true;
        allocateSequence(rClSequenceAg.m_vlrCplxDb, sztSizeAt, crStrTextAg);
        fillSequence(rClSequenceAg.m_vlrCplxDb, crClValueAg.m_vlrCplxDb[0], crClValueAg.m_vlrCplxDb[2]);
    } else if (crClValueAg.m_vlrDb.size() == 3) {
        allocateSequence(rClSequenceAg.m_vlrDb, sztSizeAt, crStrTextAg);
        fillSequence(rClSequenceAg.m_vlrDb, crClValueAg.m_vlrDb[0], crClValueAg.m_vlrDb[2]);
    } else {
        allocateSequence(rClSequenceAg.m_vlrDb, sztSizeAt, crStrTextAg);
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
void takeLastElement(ClTerm& rClBodyAg, size_t sztPassAg, ClTerm& rClTermAg, const std::string& crStrTextAg) {
    const size_t sztCountAt = elementCount(rClBodyAg);
    qAssert(sztCountAt > 0, "At dual less than bracket, the body gave no value at loop count " +
                                std::to_string(sztPassAg) + ":" + crStrTextAg);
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
    std::string m_strBody;
    std::string m_strBackBody;
};

// Variable and index names before the bar, body and back-body after it.
void splitLoopText(const std::string& crStrTextAg, size_t sztAtMarkAg, StLoopText& rStAg) {
    const size_t sztBarAt = findPlain(crStrTextAg, "|", sztAtMarkAg + 1);
    qAssert(sztBarAt != std::string::npos, "We can't detect '|' at <<....@..|....>>:" + crStrTextAg);
    const std::string strNamesAt = crStrTextAg.substr(sztAtMarkAg + 1, sztBarAt - sztAtMarkAg - 1);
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
    const size_t sztBackAt = findPlain(crStrTextAg, "|,", sztBodyAt);
    rStAg.m_strBody = crStrTextAg.substr(
        sztBodyAt, sztBackAt == std::string::npos ? std::string::npos : sztBackAt - sztBodyAt);
    rStAg.m_strBackBody = sztBackAt == std::string::npos ? std::string() : crStrTextAg.substr(sztBackAt + 2);
    trimBlank(rStAg.m_strBody);
    trimBlank(rStAg.m_strBackBody);
    qAssert(!(rStAg.m_strBody.empty() && rStAg.m_strBackBody.empty()),
            "At dual less than bracket, there is no expression string:" + crStrTextAg);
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

void runLoop(const ClTerm& crClRangeAg, const StLoopText& crStAg, const std::string& crStrTextAg,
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
        executeStatements(crStAg.m_strBody, clBodyAt);
        takeLastElement(clBodyAt, m, rClTermAg, crStrTextAg);
        setElementOf(crClRangeAg, m, *pClVariableAt);
        if (!crStAg.m_strBackBody.empty()) executeStatements(crStAg.m_strBackBody, clBodyAt);
    }
}

}  // namespace

void processDualLtBracket(std::string& rStrTextAg, ClTerm& rClTermAg) {
    const std::string& crStrTextAt = rStrTextAg;
    const size_t sztAtMarkAt = findOutsideGroups(crStrTextAt, '@');
    std::string strRangeAt = crStrTextAt.substr(0, sztAtMarkAt);
    const bool blCommaAt = findOutsideGroups(strRangeAt, ',') != std::string::npos;
    if (blCommaAt) strRangeAt = "<" + strRangeAt + ">";

    ClTerm clValueAt("");
    calculateExpression(strRangeAt, clValueAt);
    const size_t sztCountAt = elementCount(clValueAt);
    const bool blLoopAt = sztAtMarkAt != std::string::npos;
    ClTerm clRangeAt("");
    if (blCommaAt || (!blLoopAt && (sztCountAt == 1 || sztCountAt == 3))) {
        buildSequence(clValueAt, crStrTextAt, clRangeAt);
    } else {
        clRangeAt = clValueAt;
    }
    if (!blLoopAt) {
        rClTermAg = clRangeAt;
        return;
    }

    qAssert(elementCount(clRangeAt) > 0, "Inner of <<...>> is empty" + strRangeAt);
    StLoopText stLoopAt;
    splitLoopText(crStrTextAt, sztAtMarkAt, stLoopAt);
    runLoop(clRangeAt, stLoopAt, crStrTextAt, rClTermAg);
}
