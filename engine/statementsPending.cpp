// engine/statementsPending.cpp
// Statements and command files come with later work; until then they end with a diagnostic.
#define QO_SOURCE_NAME "vqMtrx"
#include "engine/vqMtrx.h"

void executeStatement(const std::string& crStrStatementAg, ClTerm&) {
    qAssert(false, "The statement executor is not available yet: " + crStrStatementAg);
}

void executeCommandFile(const std::string& crStrNameAg, ClTerm&) {
    qAssert(false, "The command file runner is not available yet: " + crStrNameAg);
}
