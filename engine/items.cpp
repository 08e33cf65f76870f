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
ClItemCutter::ClItemCutter(std::string_view svAg)
    : m_svText(svAg), m_sztPos(0), m_sztEnd(svAg.size()) {
    while (m_sztEnd > 0 && isBlankChar(m_svText[m_sztEnd - 1])) --m_sztEnd;
    skipBlanks();
}

void ClItemCutter::skipBlanks() {
    while (m_sztPos < m_sztEnd && isBlankChar(m_svText[m_sztPos])) ++m_sztPos;
}

void ClItemCutter::cutNext(std::string& rStrItemAg) {
    rStrItemAg.clear();
    size_t sztBeginAt = 0, sztEndAt = 0;
    if (cutPieces(&rStrItemAg, sztBeginAt, sztEndAt)) {
        rStrItemAg.assign(m_svText.data() + sztBeginAt, sztEndAt - sztBeginAt);
    }
}

std::string_view ClItemCutter::cutNextView(std::string& rStrBufferAg) {
    rStrBufferAg.clear();
    size_t sztBeginAt = 0, sztEndAt = 0;
    if (cutPieces(&rStrBufferAg, sztBeginAt, sztEndAt)) {
        return m_svText.substr(sztBeginAt, sztEndAt - sztBeginAt);
    }
    return rStrBufferAg;
}

bool ClItemCutter::cutPieces(std::string* pStrItemAg, size_t& rSztBeginAg, size_t& rSztEndAg) {
    // The item is one range of the text until blanks after a group are skipped; from then on
    // its pieces are gathered in the string.
    rSztBeginAg = m_sztPos;
    rSztEndAg = m_sztPos;
    bool blWholeAt = true;
    auto takeAt = [&](size_t sztFromAg, size_t sztToAg) {
        if (blWholeAt && sztFromAg == rSztEndAg) {
            rSztEndAg = sztToAg;
            return;
        }
        if (blWholeAt) {
            pStrItemAg->assign(m_svText.data() + rSztBeginAg, rSztEndAg - rSztBeginAg);
            blWholeAt = false;
        }
        pStrItemAg->append(m_svText.data() + sztFromAg, sztToAg - sztFromAg);
    };
    while (m_sztPos < m_sztEnd) {
        // Stepping whole characters keeps the second byte of a two-byte character from being
        // taken for a comma or a bracket.
        size_t i = m_sztPos;
        size_t sztOpenerAt = std::string::npos;
        for (; i < m_sztEnd; i = nextCharIndex(m_svText, i)) {
            const char chAt = m_svText[i];
            if (chAt == ',') break;
            if (strOpenBracketStt.find(chAt) != std::string::npos) {
                sztOpenerAt = strOpenBracketStt.find(chAt);
                break;
            }
        }
        if (sztOpenerAt == std::string::npos) {
            const size_t sztCommaAt = i < m_sztEnd ? i : m_sztEnd;
            takeAt(m_sztPos, sztCommaAt);
            m_sztPos = sztCommaAt < m_sztEnd ? sztCommaAt + 1 : m_sztEnd;
            skipBlanks();
            return blWholeAt;
        }
        const char chOpenAt = strOpenBracketStt[sztOpenerAt];
        const char chCloseAt = strCloseBracketStt[sztOpenerAt];
        StPairOld stPairAt(chOpenAt, chCloseAt);
        const size_t sztPartnerAt = findPairedBracket(m_svText, i, m_sztEnd, stPairAt);
        qAssert(sztPartnerAt != std::string::npos,
                std::string("We can't find paired ") + chOpenAt + "..." + chCloseAt + " at " +
                    std::string(m_svText.substr(m_sztPos, m_sztEnd - m_sztPos)) + " in loopCommand()");
        takeAt(m_sztPos, sztPartnerAt + 1);
        m_sztPos = sztPartnerAt + 1;
        skipBlanks();
    }
    return blWholeAt;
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
