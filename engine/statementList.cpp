// engine/statementList.cpp
// executeStatements: the items of a comma-separated statement list, run one after the other.
#define QO_SOURCE_NAME "vqMtrx"
#include "engine/vqMtrx.h"

#include <iostream>

#include "engine/items.h"
#include "engine/textRules.h"

using vqtext::withExtension;

namespace {

void runCommandFileStatement(const std::string& crStrItemAg, ClTerm& rClTermResultAg) {
    const std::string strNameAt = withExtension(crStrItemAg.substr(2), ".vr");
    ClTmpVar clScopeAt;
    executeCommandFile(strNameAt, rClTermResultAg);
}

void declareTemporary(const std::string& crStrItemAg) {
    qAssert(crStrItemAg.find_first_of(" \t[]<>") == std::string::npos,
            "Abnormal temporay variable name:" + crStrItemAg);
    const std::string strNameAt = crStrItemAg.substr(0, crStrItemAg.size() - 1);
    ClTmpVar::RegstStt(strNameAt);
    ClTmpVar::m_lstpClTmpVarStt.front()->m_lstpClTerm.front()->clear();
    std::cout << " vq command argment: " << crStrItemAg << '\n';
}

}  // namespace

// The list is read in place: a loop runs its body once per pass without copying it.
void executeStatements(const std::string& crStrListAg, ClTerm& rClTermResultAg) {
    ClItemCutter clCutterAt(crStrListAg);
    std::string strItemAt;
    while (clCutterAt.hasMore()) {
        clCutterAt.cutNext(strItemAt);
        trimBlank(strItemAt);
        if (strItemAt.empty()) continue;
        if (strItemAt.compare(0, 2, "@@") == 0) {
            runCommandFileStatement(strItemAt, rClTermResultAg);
        } else if (strItemAt.back() == '@') {
            declareTemporary(strItemAt);
        } else {
            executeStatement(strItemAt, rClTermResultAg);
            if (isConsoleEcho()) std::cout << '\n';
            // Statements hand on plain elements: a matrix leaves as its elements in row order.
            dropViewsAndCaches(rClTermResultAg);
        }
    }
}
