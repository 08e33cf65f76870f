// engine/variable.cpp
// Variable references: names, computed names in braces, extensions, index.
#define QO_SOURCE_NAME "vqMtrx"
#include "engine/vqMtrx.h"

#include "engine/reference.h"

#include <cmath>
#include <string>

// Truncation toward zero; NaN and values beyond int answer false (no defined int exists).
bool integerPart(double dbAg, int& rInAg) {
    // NaN fails both comparisons and is rejected; any value strictly between the bounds truncates
    // into the int range, e.g. -2147483648.9 gives INT_MIN.
    if (!(dbAg > -2147483649.0 && dbAg < 2147483648.0)) return false;
    rInAg = static_cast<int>(dbAg);
    return true;
}

// "{i,i+1}" with i = 2 gives "{2,3}": the braces hold a vector literal of integer parts.
std::string computeNamePart(const std::string& crStrBracesAg, const std::string& crStrContextAg) {
    ClTerm clValueAt("");
    // The braces are stripped and the inner text is wrapped in "<" and ">", so "{i,i+1}" is
    // evaluated as the vector literal "<i,i+1>".
    calculateExpression("<" + crStrBracesAg.substr(1, crStrBracesAg.size() - 2) + ">", clValueAt);
    // Only a non-empty real vector that is not a matrix can name a part; a complex or matrix
    // result fails.
    const bool blRealAt = !clValueAt.m_blCmplx && clValueAt.m_vlrDb.size() >= 1 &&
                          clValueAt.m_pTcVqMtrxDb == nullptr &&
                          clValueAt.m_pTcVqMtrxCplxDb == nullptr;
    qAssert(blRealAt, "Abnormal Curly Brace variable:" + crStrContextAg);
    std::string strListAt;
    for (size_t i = 0; i < clValueAt.m_vlrDb.size(); ++i) {
        int inAt = 0;
        // Each element is truncated toward zero, so 2.7 gives 2 and -2.7 gives -2.
        qAssert(integerPart(clValueAt.m_vlrDb[i], inAt),
                "Abnormal Curly Brace variable:" + crStrContextAg);
        if (i > 0) strListAt += ",";
        strListAt += std::to_string(inAt);
    }
    return "{" + strListAt + "}";
}

void detectVariableTerm(std::string_view& rSvResidualAg, ClTerm& rClTermAg) {
    qAssert(!rSvResidualAg.empty(), "We detect size 0 term string.");
    vqref::StReferenceParts stPartsAt;
    vqref::scanReference(rSvResidualAg, stPartsAt);
    qAssert(stPartsAt.m_sztMatched != 0, "We can't find variable term in rStrResidualAg:" +
                                             std::string(rSvResidualAg) + " at detectVariableTerm(.):");
    const size_t sztMatchedAt = stPartsAt.m_sztMatched;
    std::string strNameAt(rSvResidualAg.substr(0, stPartsAt.m_sztNameEnd));
    const std::string strBracesAt(rSvResidualAg.substr(
        stPartsAt.m_sztBracesBegin, stPartsAt.m_sztBracesEnd - stPartsAt.m_sztBracesBegin));
    const std::string strExtensionAt(rSvResidualAg.substr(
        stPartsAt.m_sztExtensionBegin, stPartsAt.m_sztExtensionEnd - stPartsAt.m_sztExtensionBegin));
    const bool blIndexAt = stPartsAt.m_blIndex;

    // The computed part is appended to the plain name, so "x{1+1}" names "x{2}"; the whole matched
    // reference is quoted on failure.
    if (!strBracesAt.empty())
        strNameAt += computeNamePart(strBracesAt, std::string(rSvResidualAg.substr(0, sztMatchedAt)));

    std::string strIndexAt;
    if (!blIndexAt) {
        rSvResidualAg.remove_prefix(sztMatchedAt);
    } else {
        // With an index, the match ends just past "[", so the opener is its last character.
        const size_t sztOpenAt = sztMatchedAt - 1;
        StPairOld stPairAt('[', ']');
        const size_t sztCloseAt =
            findPairedBracket(rSvResidualAg, sztOpenAt, rSvResidualAg.size(), stPairAt);
        qAssert(sztCloseAt != std::string::npos,
                "For '[', we can't detect ']' at ." + std::string(rSvResidualAg));
        strIndexAt = std::string(rSvResidualAg.substr(sztOpenAt + 1, sztCloseAt - sztOpenAt - 1));
        trimBlank(strIndexAt);
        // The residual moves past the "]" so the caller reads on after the index.
        rSvResidualAg.remove_prefix(sztCloseAt + 1);
    }
    trimBlank(rSvResidualAg);

    std::string strUsedNameAt;
    // Temporaries are searched from the innermost scope outward and take precedence over a value
    // file of the same name.
    ClTerm* pClTemporaryAt =
        ClTmpVar::FindStt(strNameAt, ClTmpVar::m_lstpClTmpVarStt.begin());
    if (pClTemporaryAt != nullptr) {
        // The guard skips the assignment when the caller's term is that temporary itself.
        if (&rClTermAg != pClTemporaryAt) rClTermAg = *pClTemporaryAt;
        strUsedNameAt = pClTemporaryAt->m_strVarName;
    } else {
        // A reference without an extension reads the ".val" file of its name.
        strUsedNameAt = strNameAt + (strExtensionAt.empty() ? std::string(".val") : strExtensionAt);
        rClTermAg.ConvertFileToValue(strUsedNameAt);
        rClTermAg.m_strVarName = strUsedNameAt;
    }

    if (!strIndexAt.empty()) processSquareBracket(strIndexAt, strUsedNameAt, rClTermAg);
}
