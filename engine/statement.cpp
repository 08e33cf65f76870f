// engine/statement.cpp
// executeStatement: the assignment grammar, number sums, temporaries, indexed stores, hex print.
#define QO_SOURCE_NAME "vqMtrx"
#include "engine/vqMtrx.h"

#include <iostream>
#include <sstream>

#include "engine/assignment.h"
#include "engine/termKind.h"
#include "engine/textRules.h"

using vqtext::withExtension;

namespace {

bool isSumChar(char chAg) { return (chAg >= '0' && chAg <= '9') || chAg == '.' || chAg == ' ' || chAg == '\t'; }

bool allSumChars(std::string_view svAg, size_t sztFromAg, size_t sztToAg) {
    for (size_t i = sztFromAg; i < sztToAg; ++i) {
        if (!isSumChar(svAg[i])) return false;
    }
    return true;
}

bool endsWith(std::string_view svAg, const char* pchAg) {
    const size_t sztAt = std::char_traits<char>::length(pchAg);
    return svAg.size() >= sztAt && svAg.compare(svAg.size() - sztAt, sztAt, pchAg) == 0;
}

// The right side: a number sum when it is made of numbers only, else an expression.
void evaluateRightSide(std::string_view svRightAg, ClTerm& rClTermAg) {
    qAssert(!svRightAg.empty(), "There is no right side expression.");
    if (allSumChars(svRightAg, 0, svRightAg.size())) {
        qAssert(svRightAg.find("..") == std::string::npos,
                "Right side expression include .. string at " + std::string(svRightAg));
        std::string strNumbersAt(svRightAg);
        addSimpley(rClTermAg, strNumbersAt, false);
        return;
    }
    const bool blPlainDtAt = svRightAg == "_dt" || svRightAg == "_dt.val";
    if (!blPlainDtAt && svRightAg.compare(0, 3, "_dt") == 0 &&
        allSumChars(svRightAg, 3, svRightAg.size())) {
        std::string strNumbersAt(svRightAg.substr(3));
        addSimpley(rClTermAg, strNumbersAt, true);
        return;
    }
    if (!blPlainDtAt && svRightAg.size() >= 4 && endsWith(svRightAg, "_dt") &&
        allSumChars(svRightAg, 0, svRightAg.size() - 3)) {
        std::string strNumbersAt(svRightAg.substr(0, svRightAg.size() - 3));
        addSimpley(rClTermAg, strNumbersAt, true);
        return;
    }
    calculateExpression(svRightAg, rClTermAg);
}

// The mode stays set on the stream: later integers print in hexadecimal until a loop-count
// line switches it back.
void printHexadecimal(const ClTerm& crClTermAg) {
    qAssert(!crClTermAg.m_blCmplx && crClTermAg.m_vlrDb.size() == 1,
            "0x = hex value operation requests real scalar value.");
    int inAt = 0;
    qAssert(integerPart(crClTermAg.m_vlrDb[0], inAt),
            "0x = hex value operation requests int range value.");
    std::cout << "0x" << std::hex << inAt << '\n';
}

void storeIntoTemporary(ClTerm& rClTemporaryAg, const std::string& crStrIndexAg, ClTerm& rClTermAg) {
    if (crStrIndexAg.empty()) {
        // The copy replaces all that clearing would, and keeps the array when the size stays;
        // only a store of the temporary into itself is left to clear.
        if (&rClTemporaryAg == &rClTermAg) rClTemporaryAg.clear();
        else rClTemporaryAg = rClTermAg;
    } else {
        setLeftIndex(rClTemporaryAg, crStrIndexAg);
        assignResult(rClTemporaryAg, rClTermAg);
    }
    rClTemporaryAg.m_inStart = 0;
    rClTemporaryAg.m_inSize = 0;
    rClTemporaryAg.m_inStride = 0;
}

// The target file is read (for an indexed store) and written last, so a failing statement
// leaves it as it was.
void storeIntoFile(const std::string& crStrNameAg, const std::string& crStrIndexAg, ClTerm& rClTermAg) {
    const std::string strFileAt =
        crStrNameAg.empty() ? std::string("_dt.val") : withExtension(crStrNameAg, ".val");
    ClTerm clLeftAt(strFileAt);
    if (!crStrIndexAg.empty()) {
        clLeftAt.ConvertFileToValue(strFileAt);
        qAssert(elementCount(clLeftAt) > 1,
                strFileAt + " is not Matirx or Vector and there is  [..] term.");
        setLeftIndex(clLeftAt, crStrIndexAg);
    }
    assignResult(clLeftAt, rClTermAg);
    clLeftAt.printTerm(true);
}

}  // namespace

qo::ClRegularString& assignmentPattern() {
    static qo::ClRegularString qrgAssignmentStt(vqstmt::pchAssignmentPatternGlb, 0);
    return qrgAssignmentStt;
}

namespace {

bool isAssignmentWhite(char chAg) { return chAg == 9 || chAg == 10 || chAg == 13 || chAg == 32; }

// What a statement does once its groups are known; the statement is quoted in messages only.
void finishStatement(std::string& rStrNameAg, const std::string& crStrBracesAg,
                     const std::string& crStrIndexAg, bool blDeclareAg, std::string_view svRightAg,
                     std::string_view svStatementAg, ClTerm& rClTermResultAg) {
    evaluateRightSide(svRightAg, rClTermResultAg);
    if (!crStrBracesAg.empty()) rStrNameAg += computeNamePart(crStrBracesAg, std::string(svStatementAg));
    if (blDeclareAg) ClTmpVar::RegstStt(rStrNameAg);
    qAssert(rStrNameAg != "i",
            "You don't use 'i' variable name because 'i' indicates pure imaginary number.");
    qAssert(!(blDeclareAg && !crStrIndexAg.empty()),
            "Temporary value declaration cant use square bracket:" + std::string(svStatementAg));
    if (rStrNameAg == "0x") {
        printHexadecimal(rClTermResultAg);
        return;
    }
    ClTerm* pClTemporaryAt = ClTmpVar::FindStt(rStrNameAg, ClTmpVar::m_lstpClTmpVarStt.begin());
    if (pClTemporaryAt != nullptr) {
        storeIntoTemporary(*pClTemporaryAt, crStrIndexAg, rClTermResultAg);
        return;
    }
    storeIntoFile(rStrNameAg, crStrIndexAg, rClTermResultAg);
}

}  // namespace

void executeStatement(std::string_view svStatementAg, ClTerm& rClTermResultAg) {
    if (isConsoleEcho()) std::cout << " vq command argment: " << svStatementAg << '\n';
    if (!svStatementAg.empty() && svStatementAg[0] == '/' &&
        applyOptionStatement(std::string(svStatementAg)))
        return;
    rClTermResultAg.clear();
    qAssert(!svStatementAg.empty(), "There is no expression.");

    // Every group is taken out before anything is evaluated: the right side may run
    // further statements.
    vqstmt::StAssignmentGroups stGroupsAt;
    vqstmt::scanAssignment(svStatementAg, stGroupsAt);
    if (svStatementAg.compare(stGroupsAt.m_aSztBegin[7], 6, "!print") == 0) {
        MatchPattern(std::string(svStatementAg), assignmentPattern());
        if (executePrint(assignmentPattern())) return;
    }
    std::string strNameAt(stGroupsAt.view(svStatementAg, 2));
    const std::string strBracesAt(stGroupsAt.view(svStatementAg, 3));
    const std::string strIndexAt(stGroupsAt.view(svStatementAg, 4));
    const bool blDeclareAt = !stGroupsAt.empty(6);
    std::string_view svRightAt = stGroupsAt.view(svStatementAg, 7);
    trimBlank(svRightAt);
    finishStatement(strNameAt, strBracesAt, strIndexAt, blDeclareAt, svRightAt, svStatementAg,
                    rClTermResultAg);
}

// "name=" or "name@=" before a trimmed right side: the pattern takes the name, the declaration
// and the right side from its first character that is no white space where they stand.
void executeStatement(const std::string& crStrLeftAg, std::string_view svRightAg,
                      ClTerm& rClTermResultAg) {
    std::string_view svAt = svRightAg;
    while (!svAt.empty() && isAssignmentWhite(svAt[0])) svAt.remove_prefix(1);
    if (svAt.empty() || svAt.compare(0, 6, "!print") == 0) {
        executeStatement(crStrLeftAg + std::string(svRightAg), rClTermResultAg);
        return;
    }
    if (isConsoleEcho()) std::cout << " vq command argment: " << crStrLeftAg << svRightAg << '\n';
    rClTermResultAg.clear();
    const bool blDeclareAt = crStrLeftAg.size() >= 2 && crStrLeftAg[crStrLeftAg.size() - 2] == '@';
    std::string strNameAt = crStrLeftAg.substr(0, crStrLeftAg.size() - (blDeclareAt ? 2 : 1));
    trimBlank(svAt);
    finishStatement(strNameAt, std::string(), std::string(), blDeclareAt, svAt, std::string_view(),
                    rClTermResultAg);
}

// Formatted extraction, number after number, as far as the text reaches; a piece that is no
// number (a lone ".") ends the statement rather than being taken for a value never read.
void addSimpley(ClTerm& rClTermResultAg, std::string& rStrNumbersAg, bool blAddDtAg) {
    trimBlank(rStrNumbersAg);
    double dbSumAt = 0.0;
    std::istringstream issAt(rStrNumbersAg);
    while (!(issAt >> std::ws).eof()) {
        double dbAt = 0.0;
        qAssert(static_cast<bool>(issAt >> dbAt),
                "Right side number sum can't read a number at " + rStrNumbersAg);
        dbSumAt = dbSumAt + dbAt;
    }
    if (blAddDtAg) {
        ClTerm clDtAt("_dt.val");
        clDtAt.ConvertFileToValue("_dt.val");
        qAssert(!clDtAt.m_blCmplx && clDtAt.m_vlrDb.size() == 1,
                "_dt.val variable is not real simple value at addSimpley(.).");
        dbSumAt = dbSumAt + clDtAt.m_vlrDb[0];
    }
    rClTermResultAg.clear();
    rClTermResultAg.m_vlrDb.resize(1, dbSumAt);
}
