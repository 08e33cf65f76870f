// engine/variable.cpp
// Variable references: names, computed names in braces, extensions, index.
#define QO_SOURCE_NAME "vqMtrx"
#include "engine/vqMtrx.h"

#include <cmath>
#include <string>

namespace {

// Name (a Greek lead letter only first), computed part, extension to the end, index opener.
const char* const pchVariablePatternStt =
    "^([\x83\x9F-\x83\xB6\x83\xBF-\x83\xD6"
    "A-Za-z_][A-Za-z_0-9]*[_'``]*)({[^{}]+})?(`..*)?(`[)?";

// Truncation toward zero; NaN and values beyond int answer false (no defined int exists).
bool truncateToInt(double dbAg, int& rInAg) {
    if (!(dbAg > -2147483649.0 && dbAg < 2147483648.0)) return false;
    rInAg = static_cast<int>(dbAg);
    return true;
}

}  // namespace

// "{i,i+1}" with i = 2 gives "{2,3}": the braces hold a vector literal of integer parts.
std::string computeNamePart(const std::string& crStrBracesAg, const std::string& crStrContextAg) {
    ClTerm clValueAt("");
    calculateExpression("<" + crStrBracesAg.substr(1, crStrBracesAg.size() - 2) + ">", clValueAt);
    const bool blRealAt = !clValueAt.m_blCmplx && clValueAt.m_vlrDb.size() >= 1 &&
                          clValueAt.m_pTcVqMtrxDb == nullptr &&
                          clValueAt.m_pTcVqMtrxCplxDb == nullptr;
    qAssert(blRealAt, "Abnormal Curly Brace variable:" + crStrContextAg);
    std::string strListAt;
    for (size_t i = 0; i < clValueAt.m_vlrDb.size(); ++i) {
        int inAt = 0;
        qAssert(truncateToInt(clValueAt.m_vlrDb[i], inAt),
                "Abnormal Curly Brace variable:" + crStrContextAg);
        if (i > 0) strListAt += ",";
        strListAt += std::to_string(inAt);
    }
    return "{" + strListAt + "}";
}

void detectVariableTerm(std::string& rStrResidualAg, ClTerm& rClTermAg) {
    qAssert(!rStrResidualAg.empty(), "We detect size 0 term string.");
    static qo::ClRegularString qrgVariableStt(pchVariablePatternStt, 0);

    // The pattern object is shared with the references inside the braces: take every
    // result out of it before anything is evaluated.
    MatchPattern(rStrResidualAg, qrgVariableStt);
    const std::string strMatchedAt = qrgVariableStt % 0;
    qAssert(!strMatchedAt.empty(), "We can't find variable term in rStrResidualAg:" +
                                       rStrResidualAg + " at detectVariableTerm(.):");
    std::string strNameAt = qrgVariableStt % 1;
    const std::string strBracesAt = qrgVariableStt % 2;
    const std::string strExtensionAt = qrgVariableStt % 3;
    const bool blIndexAt = !(qrgVariableStt % 4).empty();

    if (!strBracesAt.empty()) strNameAt += computeNamePart(strBracesAt, strMatchedAt);

    std::string strIndexAt;
    if (!blIndexAt) {
        rStrResidualAg.erase(0, strMatchedAt.size());
    } else {
        const size_t sztOpenAt = strMatchedAt.size() - 1;
        StPairOld stPairAt('[', ']');
        const size_t sztCloseAt =
            findPairedBracket(rStrResidualAg, sztOpenAt, rStrResidualAg.size(), stPairAt);
        qAssert(sztCloseAt != std::string::npos, "For '[', we can't detect ']' at ." + rStrResidualAg);
        strIndexAt = rStrResidualAg.substr(sztOpenAt + 1, sztCloseAt - sztOpenAt - 1);
        trimBlank(strIndexAt);
        rStrResidualAg.erase(0, sztCloseAt + 1);
    }
    trimBlank(rStrResidualAg);

    std::string strUsedNameAt;
    ClTerm* pClTemporaryAt =
        ClTmpVar::FindStt(strNameAt, ClTmpVar::m_lstpClTmpVarStt.begin());
    if (pClTemporaryAt != nullptr) {
        if (&rClTermAg != pClTemporaryAt) rClTermAg = *pClTemporaryAt;
        strUsedNameAt = pClTemporaryAt->m_strVarName;
    } else {
        strUsedNameAt = strNameAt + (strExtensionAt.empty() ? std::string(".val") : strExtensionAt);
        rClTermAg.ConvertFileToValue(strUsedNameAt);
        rClTermAg.m_strVarName = strUsedNameAt;
    }

    if (!strIndexAt.empty()) processSquareBracket(strIndexAt, strUsedNameAt, rClTermAg);
}
