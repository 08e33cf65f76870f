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

// A statement that only grows at its end, with what isBracketPaired would read of it: the
// groups already closed and the part of an open group already searched are not read again, so
// a statement of many lines costs its length once.
class ClGrowingStatement {
public:
    explicit ClGrowingStatement(std::string& rStrAg) : m_rStr(rStrAg), m_stPair('(', ')') {}
    void append(const std::string& crStrAg, size_t sztLengthAg) {
        m_rStr.append(crStrAg, 0, sztLengthAg);
    }
    void append(char chAg) { m_rStr += chAg; }
    bool empty() const { return m_rStr.empty(); }
    bool endsWithChar(char chAg) const { return vqtext::endsWithChar(m_rStr, chAg); }
    bool isPaired();

private:
    std::string& m_rStr;
    size_t m_sztPairAt = 0;   // where the bracket reading goes on
    bool m_blInGroup = false;
    StPairOld m_stPair;
};

bool ClGrowingStatement::isPaired() {
    const size_t sztSizeAt = m_rStr.size();
    while (m_sztPairAt < sztSizeAt) {
        const size_t i = m_sztPairAt;
        if (i + 1 == sztSizeAt && vqtext::isLeadByte(static_cast<unsigned char>(m_rStr[i])))
            return !m_blInGroup;
        if (!m_blInGroup) {
            const size_t sztKindAt = strOpenBracketStt.find(m_rStr[i]);
            if (sztKindAt == std::string::npos) {
                m_sztPairAt = nextCharIndex(m_rStr, i);
                continue;
            }
            m_stPair = StPairOld(strOpenBracketStt[sztKindAt], strCloseBracketStt[sztKindAt]);
            m_blInGroup = true;
        }
        if (m_stPair(m_rStr[i])) {
            m_blInGroup = false;
            m_sztPairAt = i + 1;
            continue;
        }
        m_sztPairAt = nextCharIndex(m_rStr, i);
    }
    return !m_blInGroup;
}

// The length of the line without its last character when that is a backslash, else npos: the
// second byte of a two-byte character (0x5C in "\x83\x5C") is no backslash.
size_t lengthBeforeBackslash(const std::string& crStrLineAg) {
    return vqtext::endsWithChar(crStrLineAg, '\\') ? crStrLineAg.size() - 1 : std::string::npos;
}

void joinLine(ClGrowingStatement& rClStatementAg, const std::string& crStrLineAg,
              size_t sztLengthAg, bool blContinuingAg) {
    if (!rClStatementAg.endsWithChar(',') && (sztLengthAg == 0 || crStrLineAg[0] != ',') &&
        !blContinuingAg && !rClStatementAg.empty()) {
        rClStatementAg.append(',');
    }
    rClStatementAg.append(crStrLineAg, sztLengthAg);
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
    ClGrowingStatement clStatementAt(rStrStatementAg);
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
        const size_t sztBeforeAt = lengthBeforeBackslash(strLineAt);
        if (sztBeforeAt != std::string::npos) {
            joinLine(clStatementAt, strLineAt, sztBeforeAt, blContinuingAt);
            blContinuingAt = true;
            continue;
        }
        joinLine(clStatementAt, strLineAt, strLineAt.size(), blContinuingAt);
        blContinuingAt = false;
        if (clStatementAt.isPaired()) return true;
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
