// engine/commandFile.cpp
// Command files: logical statements assembled from lines, traced and run one after the other.
#define QO_SOURCE_NAME "vqMtrx"
#include "engine/vqMtrx.h"

#include <iostream>
#include <streambuf>

#include "engine/fileStore.h"
#include "engine/nesting.h"
#include "engine/textRules.h"

using vqtext::withExtension;

using vqtext::startsWith;

namespace {

// A command file that runs itself, directly or through others, ends here.
int inFileDepthGlb = 0;

void joinLine(std::string& rStrStatementAg, const std::string& crStrLineAg, bool blContinuingAg) {
    if (!rStrStatementAg.empty() && rStrStatementAg.back() != ',' &&
        (crStrLineAg.empty() || crStrLineAg[0] != ',') && !blContinuingAg) {
        rStrStatementAg += ',';
    }
    rStrStatementAg += crStrLineAg;
}

}  // namespace

void executeCommandFile(const std::string& crStrNameAg, ClTerm& rClTermResultAg) {
    const std::string strFileAt = withExtension(crStrNameAg, ".vq");
    vqnest::StDepthGuard clGuardAt(inFileDepthGlb);
    qAssert(inFileDepthGlb <= vqnest::cInMaxNestingGlb,
            "Command files nest deeper than " + std::to_string(vqnest::cInMaxNestingGlb) +
                " at " + strFileAt);
    // The text is taken whole: a statement that replaces this file does not change the run,
    // as with a file kept open while it is replaced.
    std::string strTextAt;
    qAssert(readFileText(strFileAt, strTextAt),
            "\"vq\" can't find the @ mark command file:" + strFileAt);
    vqfile::ClTextStreambuf clBufferAt(strTextAt);
    std::istream clInAt(&clBufferAt);

    int inLineAt = 1;
    std::string strStatementAt;
    int inLinesAt = 0;
    while (readStatement(strStatementAt, clInAt, inLinesAt)) {
        if (startsWith(strStatementAt, "@@subVar")) {
            writeSubVar(strStatementAt, clInAt, inLinesAt);
        } else if (startsWith(strStatementAt, "@@subFile")) {
            writeSubFile(strStatementAt, clInAt, inLinesAt);
        } else {
            // The line number follows the stream's integer mode, so "0x" turns it hexadecimal.
            std::cout << "CommandFile:" << strFileAt << " line:" << inLineAt << "   "
                      << strStatementAt << '\n';
            executeStatements(strStatementAt, rClTermResultAg);
        }
        inLineAt += inLinesAt;
    }
}

bool readStatement(std::string& rStrStatementAg, std::istream& rIstreamAg, int& rInLinesAg) {
    rStrStatementAg.clear();
    rInLinesAg = 0;
    bool blContinuingAt = false;
    std::string strLineAt;
    while (!rIstreamAg.eof()) {
        std::getline(rIstreamAg, strLineAt);
        ++rInLinesAg;
        const size_t sztHashAt = strLineAt.find('#');
        removeTrailingCr(strLineAt);
        if (sztHashAt != std::string::npos) {
            if (isConsoleEcho() && sztHashAt + 1 < strLineAt.size() && strLineAt[sztHashAt + 1] == '#') {
                std::cout << strLineAt << '\n';
            }
            strLineAt.erase(sztHashAt);
        }
        trimBlank(strLineAt);
        if (strLineAt.empty()) continue;
        if (strLineAt.back() == '\\') {
            strLineAt.pop_back();
            joinLine(rStrStatementAg, strLineAt, blContinuingAt);
            blContinuingAt = true;
            continue;
        }
        joinLine(rStrStatementAg, strLineAt, blContinuingAt);
        blContinuingAt = false;
        if (isBracketPaired(rStrStatementAg)) return true;
    }
    qAssert(rStrStatementAg.empty(), "We arrived file end unexpectedly:" + rStrStatementAg);
    return false;
}

// Only each group's own kind is counted; a closer without an opener does not count.
bool isBracketPaired(const std::string& crStrTextAg) {
    size_t i = 0;
    while (i < crStrTextAg.size()) {
        const size_t sztKindAt = strOpenBracketStt.find(crStrTextAg[i]);
        if (sztKindAt == std::string::npos) {
            i = nextCharIndex(crStrTextAg, i);
            continue;
        }
        StPairOld stPairAt(strOpenBracketStt[sztKindAt], strCloseBracketStt[sztKindAt]);
        const size_t sztPartnerAt = findPairedBracket(crStrTextAg, i, crStrTextAg.size(), stPairAt);
        if (sztPartnerAt == std::string::npos) return false;
        i = sztPartnerAt + 1;
    }
    return true;
}
