// engine/statementList.cpp
// executeStatements: the items of a comma-separated statement list, run one after the other.
#define QO_SOURCE_NAME "vqMtrx"
#include "engine/vqMtrx.h"

#include <iostream>

#include "engine/items.h"
#include "engine/textIndex.h"
#include "engine/textRules.h"

using vqtext::withExtension;

namespace {

void runCommandFileStatement(std::string_view svItemAg, ClTerm& rClTermResultAg) {
    const std::string strNameAt = withExtension(std::string(svItemAg.substr(2)), ".vr");
    ClTmpVar clScopeAt;
    executeCommandFile(strNameAt, rClTermResultAg);
}

void declareTemporary(std::string_view svItemAg) {
    qAssert(svItemAg.find_first_of(" \t[]<>") == std::string::npos,
            "Abnormal temporay variable name:" + std::string(svItemAg));
    const std::string strNameAt(svItemAg.substr(0, svItemAg.size() - 1));
    ClTmpVar::RegstStt(strNameAt);
    ClTmpVar::m_lstpClTmpVarStt.front()->m_lstpClTerm.front()->clear();
    std::cout << " vq command argment: " << svItemAg << '\n';
}

}  // namespace

// The list is read in place: a loop runs its body once per pass without copying it.
void executeStatements(std::string_view svListAg, ClTerm& rClTermResultAg) {
    const vqindex::ClIndexedText clIndexAt(svListAg);
    ClItemCutter clCutterAt(svListAg);
    std::string strBufferAt;
    while (clCutterAt.hasMore()) {
        std::string_view svItemAt = clCutterAt.cutNextView(strBufferAt);
        trimBlank(svItemAt);
        if (svItemAt.empty()) continue;
        if (svItemAt.compare(0, 2, "@@") == 0) {
            runCommandFileStatement(svItemAt, rClTermResultAg);
        } else if (vqtext::endsWithChar(svItemAt, '@')) {
            declareTemporary(svItemAt);
        } else {
            executeStatement(svItemAt, rClTermResultAg);
            if (isConsoleEcho()) std::cout << '\n';
            // Statements hand on plain elements: a matrix leaves as its elements in row order.
            dropViewsAndCaches(rClTermResultAg);
        }
    }
}
