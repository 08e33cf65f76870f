// engine/items.cpp
// loopCommand: cuts the first top-level comma-separated item off a text.
#define QO_SOURCE_NAME "vqMtrx"
#include "engine/vqMtrx.h"

#include "engine/items.h"
#include "engine/textRules.h"

using vqtext::isBlankChar;

namespace {
}  // namespace

// Trailing blanks of the remaining text are those of the whole text, so one trim at the start
// stands for the trim after every cut.
ClItemCutter::ClItemCutter(const std::string& crStrAg)
    : m_crStr(crStrAg), m_sztPos(0), m_sztEnd(crStrAg.size()) {
    while (m_sztEnd > 0 && isBlankChar(m_crStr[m_sztEnd - 1])) --m_sztEnd;
    skipBlanks();
}

void ClItemCutter::skipBlanks() {
    while (m_sztPos < m_sztEnd && isBlankChar(m_crStr[m_sztPos])) ++m_sztPos;
}

void ClItemCutter::cutNext(std::string& rStrItemAg) {
    rStrItemAg.clear();
    while (m_sztPos < m_sztEnd) {
        // Stepping whole characters keeps the second byte of a two-byte character from being
        // taken for a comma or a bracket.
        size_t i = m_sztPos;
        size_t sztOpenerAt = std::string::npos;
        for (; i < m_sztEnd; i = nextCharIndex(m_crStr, i)) {
            const char chAt = m_crStr[i];
            if (chAt == ',') break;
            if (strOpenBracketStt.find(chAt) != std::string::npos) {
                sztOpenerAt = strOpenBracketStt.find(chAt);
                break;
            }
        }
        if (sztOpenerAt == std::string::npos) {
            const size_t sztCommaAt = i < m_sztEnd ? i : m_sztEnd;
            rStrItemAg.append(m_crStr, m_sztPos, sztCommaAt - m_sztPos);
            m_sztPos = sztCommaAt < m_sztEnd ? sztCommaAt + 1 : m_sztEnd;
            skipBlanks();
            return;
        }
        const char chOpenAt = strOpenBracketStt[sztOpenerAt];
        const char chCloseAt = strCloseBracketStt[sztOpenerAt];
        StPairOld stPairAt(chOpenAt, chCloseAt);
        const size_t sztPartnerAt = findPairedBracket(m_crStr, i, m_sztEnd, stPairAt);
        qAssert(sztPartnerAt != std::string::npos,
                std::string("We can't find paired ") + chOpenAt + "..." + chCloseAt + " at " +
                    m_crStr.substr(m_sztPos, m_sztEnd - m_sztPos) + " in loopCommand()");
        rStrItemAg.append(m_crStr, m_sztPos, sztPartnerAt + 1 - m_sztPos);
        m_sztPos = sztPartnerAt + 1;
        skipBlanks();
    }
}

std::string loopCommand(std::string& rStrRestAg) {
    ClItemCutter clCutterAt(rStrRestAg);
    std::string strItemAt;
    clCutterAt.cutNext(strItemAt);
    if (clCutterAt.hasMore()) {
        rStrRestAg.erase(0, clCutterAt.position());
        trimBlank(rStrRestAg);
    } else {
        rStrRestAg.clear();
    }
    return strItemAt;
}
