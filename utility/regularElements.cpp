// utility/regularElements.cpp
// Pattern elements: compiling a pattern text into them and their step through one character.
#define QO_SOURCE_NAME "qreg"
#include "utility/qreg.h"

namespace qo {

namespace {

// Both the backquote and the backslash introduce an escape, in the pattern, in bracket classes and
// in the bracket-pair counter.
bool isEscapeChar(int inCodeAg) { return inCodeAg == '`' || inCodeAg == '\\'; }

bool isAsciiLetter(int inCodeAg) {
    return (inCodeAg >= 0x41 && inCodeAg <= 0x5A) || (inCodeAg >= 0x61 && inCodeAg <= 0x7A);
}

// Returns 0 to 15 for a hexadecimal digit of either case, or -1 for any other code, which callers
// take as the end of the digits.
int hexDigitValue(int inCodeAg) {
    if (inCodeAg >= '0' && inCodeAg <= '9') return inCodeAg - '0';
    if (inCodeAg >= 'A' && inCodeAg <= 'F') return inCodeAg - 'A' + 10;
    if (inCodeAg >= 'a' && inCodeAg <= 'f') return inCodeAg - 'a' + 10;
    return -1;
}

const std::string& escapeClassLetters() {
    static const std::string strLettersStt = "dDsSwW";
    return strLettersStt;
}

bool isEscapeClassLetter(int inCodeAg) {
    // Codes of 0x80 and above are two-byte characters and are rejected before the cast to char,
    // which would keep only the low byte.
    return inCodeAg < 0x80 && escapeClassLetters().find(static_cast<char>(inCodeAg)) != std::string::npos;
}

// Only called with one of the six class letters; an upper-case letter makes the element match the
// complement, as set in ClPerlPrmtv.
ClPrimitiveRgl* newEscapeClass(char chEscapeAg, char chLetterAg) {
    const std::string strTextAt = std::string(1, chEscapeAg) + chLetterAg;
    switch (chLetterAg) {
        case 'd': case 'D': return new ClNumberPrmtv(strTextAt);
        case 's': case 'S': return new ClWhiteSpacePrmtv(strTextAt);
        default: return new ClAlphaNumPrmtv(strTextAt);
    }
}

std::string charText(int inCodeAg) {
    std::string strAt;
    return AppendDbcsChar(strAt, inCodeAg);
}

// The text of the character at the position, one or two bytes, never past the end.
std::string charTextAt(qsci qsciAg, qsci qsciEndAg) {
    return std::string(qsciAg, NextDbcsChar(qsciAg, qsciEndAg));
}

// With folding, only an incoming ASCII letter is folded: setting bit 0x20 turns 'A' (0x41) into
// 'a' (0x61), so both sides compare in lower case.
bool isSameCode(int inOwnAg, int inCodeAg, bool blIgnoreCaseAg) {
    if (blIgnoreCaseAg && isAsciiLetter(inCodeAg)) return (inOwnAg | 0x20) == (inCodeAg | 0x20);
    return inOwnAg == inCodeAg;
}

}  // namespace

// Throws a pointer to a newly allocated ClRglError, so handlers catch ClRglError* and own the
// object.
void ThrowRglError(const std::string& crStrMessageAg) {
    throw new ClRglError{crStrMessageAg};
}

// The merge rule for position slots: a slot keeps the earliest start offered. Returns true only
// when the slot changed; no position changes nothing, and an equal or later one leaves the slot as
// it is.
bool KeepEarliestPosition(StRglPos& rSlotAg, StRglPos posAg) {
    if (posAg.isNone()) return false;
    if (!rSlotAg.isNone() && !IsBefore(posAg, rSlotAg)) return false;
    rSlotAg = posAg;
    return true;
}

// ---- leaves ----

ClPrimitiveRgl::ClPrimitiveRgl(const std::string& crStrElementAg)
    : m_pfnMerge(KeepEarliestPosition), m_blOptional(false), m_blRepeat(false),
      m_strElement(crStrElementAg) {}

ClPrimitiveRgl::~ClPrimitiveRgl() {}

// Each leaf kind overrides this test; groups replace Consume and never call it.
bool ClPrimitiveRgl::MatchChar(int) {
    assert(!"MatchChar asked of an element that has no character test");
    return false;
}

// Adds the start to the attempts waiting for this element. The return tells a group whether to
// start the next element at the same position too: true only when the position was new here and ?
// or * lets the element be skipped.
bool ClPrimitiveRgl::Start(StRglPos posAg) {
    return m_pfnMerge(m_posPending, posAg) && m_blOptional;
}

// Every waiting attempt tries the character. On a hit their earliest start becomes the result. The
// waiting slot is emptied either way, since an attempt that did not advance ends.
void ClPrimitiveRgl::Consume(qsci qsciAtAg) {
    if (MatchChar(ReadDbcsChar(qsciAtAg))) m_posResult = m_posPending;
    m_posPending = StRglPos();
}

// Passes a completion on within the same step. The incoming start waits here for the next
// character and the result leaves as output. A repeating element re-arms with its own result, and
// an optional one lets the incoming start skip past it. Example: for a+ started at 3, consuming
// 'a' gives the result 3, which is output and also waits for a further 'a'.
StRglPos ClPrimitiveRgl::Propagate(StRglPos posInAg) {
    m_pfnMerge(m_posPending, posInAg);
    StRglPos posOutAt = m_posResult;
    if (!m_posResult.isNone() && m_blRepeat) m_pfnMerge(m_posPending, m_posResult);
    if (m_blOptional) m_pfnMerge(posOutAt, posInAg);
    m_posResult = StRglPos();
    return posOutAt;
}

void ClPrimitiveRgl::Reset() {
    m_posPending = StRglPos();
    m_posResult = StRglPos();
}

StRglPos ClPrimitiveRgl::GetResult() { return m_posResult; }

void ClPrimitiveRgl::SetIgnoreCase(bool) {}

bool ClPrimitiveRgl::IsGroup() { return false; }

void ClPrimitiveRgl::Dump(const std::string& crStrIndentAg) { dumpLine(crStrIndentAg, "ClPrimitiveRgl"); }

// n marks a plain element; * marks optional and repeating, + repeating only, ? optional only.
void ClPrimitiveRgl::dumpLine(const std::string& crStrIndentAg, const char* pchClassAg) {
    const char* pchMarkAt = "n";
    if (m_blOptional && m_blRepeat) pchMarkAt = "*";
    else if (m_blRepeat) pchMarkAt = "+";
    else if (m_blOptional) pchMarkAt = "?";
    std::cout << "    " << crStrIndentAg << pchClassAg << ":\"" << m_strElement << "\" " << pchMarkAt
              << std::endl;
}

ClPerlPrmtv::ClPerlPrmtv(const std::string& crStrElementAg) : ClPrimitiveRgl(crStrElementAg) {
    assert(crStrElementAg.size() == 2 && isEscapeChar(crStrElementAg[0]));
    // The letter's case decides the sense: lower case matches members and upper case everything
    // else, so \D gets m_blPositive false and rejects digits.
    m_blPositive = crStrElementAg[1] >= 'a' && crStrElementAg[1] <= 'z';
}

bool ClPerlPrmtv::MatchChar(int) {
    assert(!"MatchChar asked of the abstract escape class");
    return false;
}

ClNumberPrmtv::ClNumberPrmtv(const std::string& crStrElementAg) : ClPerlPrmtv(crStrElementAg) {
    assert(crStrElementAg[1] == 'd' || crStrElementAg[1] == 'D');
}

bool ClNumberPrmtv::MatchChar(int inCodeAg) {
    const bool blHitAt = inCodeAg >= 0x30 && inCodeAg <= 0x39;
    return blHitAt == m_blPositive;
}

void ClNumberPrmtv::Dump(const std::string& crStrIndentAg) { dumpLine(crStrIndentAg, "ClNumberPrmtv"); }

ClWhiteSpacePrmtv::ClWhiteSpacePrmtv(const std::string& crStrElementAg) : ClPerlPrmtv(crStrElementAg) {
    assert(crStrElementAg[1] == 's' || crStrElementAg[1] == 'S');
}

bool ClWhiteSpacePrmtv::MatchChar(int inCodeAg) {
    // Only tab, line feed, carriage return and space count as white space.
    const bool blHitAt = inCodeAg == 9 || inCodeAg == 10 || inCodeAg == 13 || inCodeAg == 32;
    return blHitAt == m_blPositive;
}

void ClWhiteSpacePrmtv::Dump(const std::string& crStrIndentAg) {
    dumpLine(crStrIndentAg, "ClWhiteSpacePrmtv");
}

ClAlphaNumPrmtv::ClAlphaNumPrmtv(const std::string& crStrElementAg) : ClPerlPrmtv(crStrElementAg) {
    assert(crStrElementAg[1] == 'w' || crStrElementAg[1] == 'W');
}

bool ClAlphaNumPrmtv::MatchChar(int inCodeAg) {
    // Word characters are ASCII digits, ASCII letters and the underscore (0x5F).
    const bool blHitAt = (inCodeAg >= 0x30 && inCodeAg <= 0x39) || isAsciiLetter(inCodeAg) || inCodeAg == 0x5F;
    return blHitAt == m_blPositive;
}

void ClAlphaNumPrmtv::Dump(const std::string& crStrIndentAg) { dumpLine(crStrIndentAg, "ClAlphaNumPrmtv"); }

Cl1CharPrm::Cl1CharPrm(const std::string& crStrElementAg, int inCodeAg)
    : ClPrimitiveRgl(crStrElementAg), m_blIgnoreCase(false), m_inCode(inCodeAg) {}

bool Cl1CharPrm::MatchChar(int inCodeAg) { return isSameCode(m_inCode, inCodeAg, m_blIgnoreCase); }

void Cl1CharPrm::SetIgnoreCase(bool blAg) { m_blIgnoreCase = blAg; }

void Cl1CharPrm::Dump(const std::string& crStrIndentAg) { dumpLine(crStrIndentAg, "Cl1CharPrm"); }

ClDotPrm::ClDotPrm(const std::string& crStrElementAg) : ClPrimitiveRgl(crStrElementAg) {}

// Any code matches, line breaks included.
bool ClDotPrm::MatchChar(int) { return true; }

void ClDotPrm::Dump(const std::string& crStrIndentAg) { dumpLine(crStrIndentAg, "ClDotPrm"); }

// ---- bracket class ----

ClSquareBrPrm::ClSquareBrPrm(const std::string& crStrElementAg)
    : ClPrimitiveRgl(crStrElementAg), m_blNegated(false), m_blIgnoreCase(false) {}

// The escape-class elements are created by Parse and never registered with the owner, so the class
// deletes them itself.
ClSquareBrPrm::~ClSquareBrPrm() {
    for (ClPrimitiveRgl* pElementAt : m_vecpClassElements) delete pElementAt;
}

// Tries single codes, then ranges, then escape classes. A hit returns true for a plain class and
// false for a negated one; no hit returns the reverse.
bool ClSquareBrPrm::MatchChar(int inCodeAg) {
    for (int inOwnAt : m_vecInCodes) {
        if (isSameCode(inOwnAt, inCodeAg, m_blIgnoreCase)) return !m_blNegated;
    }
    const bool blFoldAt = m_blIgnoreCase && isAsciiLetter(inCodeAg);
    // The other case is used only when folding applies to a letter: an upper-case code gets bit
    // 0x20 set, a lower-case one has it cleared. Example: [a-f] with folding and 'C' (0x43): 0x43
    // is outside 0x61..0x66, but 0x63 is inside, so it matches.
    const int inOtherCaseAt = (inCodeAg >= 0x41 && inCodeAg <= 0x5A) ? (inCodeAg | 0x20) : (inCodeAg & ~0x20);
    for (const std::pair<int, int>& crRangeAt : m_vecPrInRanges) {
        if (crRangeAt.first <= inCodeAg && inCodeAg <= crRangeAt.second) return !m_blNegated;
        if (blFoldAt && crRangeAt.first <= inOtherCaseAt && inOtherCaseAt <= crRangeAt.second) return !m_blNegated;
    }
    for (ClPrimitiveRgl* pElementAt : m_vecpClassElements) {
        if (pElementAt->MatchChar(inCodeAg)) return !m_blNegated;
    }
    return m_blNegated;
}

void ClSquareBrPrm::SetIgnoreCase(bool blAg) { m_blIgnoreCase = blAg; }

void ClSquareBrPrm::Dump(const std::string& crStrIndentAg) { dumpLine(crStrIndentAg, "ClSquareBrPrm"); }

namespace {

// One item of a bracket class. An escape class is reported by its letter and not created here,
// so that a refused range leaves nothing behind.
struct StClassItem {
    // Set for an escape class; then m_chEscape and m_chLetter are filled and m_inCode is unused.
    bool m_blEscapeClass = false;
    char m_chEscape = 0;
    char m_chLetter = 0;
    // The code of a plain or escaped single character.
    int m_inCode = 0;
    qsci m_qsciLast;  // the item's last character
};

// Reads one item from the position: a plain character, an escape class, an escaped character
// standing for itself, or an x escape with hexadecimal digits.
StClassItem readClassItem(qsci qsciAg, qsci qsciEndAg) {
    StClassItem stItemAt;
    stItemAt.m_qsciLast = qsciAg;
    const int inCodeAt = ReadDbcsChar(qsciAg, qsciEndAg);
    const qsci qsciNextAt = NextDbcsChar(qsciAg, qsciEndAg);
    // A lone escape character at the end of the class stands for itself.
    if (!isEscapeChar(inCodeAt) || qsciNextAt == qsciEndAg) {
        stItemAt.m_inCode = inCodeAt;
        return stItemAt;
    }
    const int inEscapedAt = ReadDbcsChar(qsciNextAt, qsciEndAg);
    stItemAt.m_qsciLast = qsciNextAt;
    if (isEscapeClassLetter(inEscapedAt)) {
        stItemAt.m_blEscapeClass = true;
        stItemAt.m_chEscape = static_cast<char>(inCodeAt);
        stItemAt.m_chLetter = static_cast<char>(inEscapedAt);
        return stItemAt;
    }
    stItemAt.m_inCode = inEscapedAt;
    // An escaped character other than x stands for itself, e.g. \] gives ']'; x without digits
    // stays 'x'.
    if (inEscapedAt != 'x') return stItemAt;
    // Inside brackets every hexadecimal digit that follows is taken; the low 32 bits are kept.
    unsigned int uinValueAt = 0;
    bool blDigitAt = false;
    for (qsci qsciAt = NextDbcsChar(qsciNextAt, qsciEndAg); qsciAt < qsciEndAg; qsciAt = NextDbcsChar(qsciAt, qsciEndAg)) {
        const int inDigitAt = hexDigitValue(ReadDbcsChar(qsciAt, qsciEndAg));
        if (inDigitAt < 0) break;
        // Example: \x41 gives 4*16+1 = 65, that is 0x41.
        uinValueAt = uinValueAt * 16u + static_cast<unsigned int>(inDigitAt);
        blDigitAt = true;
        stItemAt.m_qsciLast = qsciAt;
    }
    if (blDigitAt) stItemAt.m_inCode = static_cast<int>(uinValueAt);
    return stItemAt;
}

}  // namespace

// Reads the text between the square brackets into single codes, ranges and escape classes; a
// leading ^ negates the whole class.
void ClSquareBrPrm::Parse() {
    const qsci qsciEndAt = m_strElement.end();
    qsci qsciAt = m_strElement.begin();
    if (qsciAt < qsciEndAt && *qsciAt == '^') {
        m_blNegated = true;
        ++qsciAt;
    }
    while (qsciAt < qsciEndAt) {
        const StClassItem stItemAt = readClassItem(qsciAt, qsciEndAt);
        if (stItemAt.m_blEscapeClass) {
            m_vecpClassElements.push_back(newEscapeClass(stItemAt.m_chEscape, stItemAt.m_chLetter));
            // An escape class cannot start a range, so in \d-z the '-' and the 'z' become single
            // codes.
            qsciAt = NextDbcsChar(stItemAt.m_qsciLast, qsciEndAt);
            continue;
        }
        const qsci qsciAfterAt = NextDbcsChar(stItemAt.m_qsciLast, qsciEndAt);
        // A '-' forms a range only with something after it, so in a- the '-' is a single code.
        const bool blRangeAt = qsciAfterAt < qsciEndAt && *qsciAfterAt == '-' &&
                               NextDbcsChar(qsciAfterAt, qsciEndAt) < qsciEndAt;
        if (!blRangeAt) {
            m_vecInCodes.push_back(stItemAt.m_inCode);
            qsciAt = qsciAfterAt;
            continue;
        }
        const StClassItem stSecondAt = readClassItem(NextDbcsChar(qsciAfterAt, qsciEndAt), qsciEndAt);
        if (stSecondAt.m_blEscapeClass) {
            ThrowRglError("range second is Perl dDsSwW:" + m_strElement);
        }
        // A reversed range such as z-a is refused, as is an escape class as the upper bound.
        if (stItemAt.m_inCode > stSecondAt.m_inCode) {
            ThrowRglError(charText(stItemAt.m_inCode) + " is greater than " + charText(stSecondAt.m_inCode));
        }
        m_vecPrInRanges.push_back(std::make_pair(stItemAt.m_inCode, stSecondAt.m_inCode));
        qsciAt = NextDbcsChar(stSecondAt.m_qsciLast, qsciEndAt);
    }
}

// ---- bracket pairs ----

ClBracketPairCounter::ClBracketPairCounter(char chOpenAg, char chCloseAg)
    : m_chOpen(chOpenAg), m_chClose(chCloseAg), m_inDepth(0), m_inEscapeRun(0) {}

// Fed one character at a time from the opening bracket on; returns true at the closing bracket
// that balances the first opening. A bracket after an odd run of escape characters is literal: in
// (a\)b) the escaped ) is skipped and the last ) is the partner. A closing bracket with no open
// depth is ignored.
bool ClBracketPairCounter::operator()(char chAg) {
    if (chAg == m_chOpen) {
        if (m_inEscapeRun % 2 == 0) ++m_inDepth;
        m_inEscapeRun = 0;
        return false;
    }
    if (chAg == m_chClose) {
        if (m_inEscapeRun % 2 == 1 || m_inDepth < 1) {
            m_inEscapeRun = 0;
            return false;
        }
        // The depth is left at 1 here, so a counter finds one partner only; each caller makes a
        // new counter for each search.
        if (m_inDepth == 1) return true;
        --m_inDepth;
        m_inEscapeRun = 0;
        return false;
    }
    if (chAg == '\\' || chAg == '`') {
        ++m_inEscapeRun;
        return false;
    }
    m_inEscapeRun = 0;
    return false;
}

// Scans from the opening bracket itself so the counter sees it; returns the end when no partner
// exists.
qsci FindPartnerBracket(qsci qsciOpenAg, qsci qsciEndAg, ClBracketPairCounter& rCounterAg) {
    for (qsci qsciAt = qsciOpenAg; qsciAt < qsciEndAg; qsciAt = NextDbcsChar(qsciAt, qsciEndAg)) {
        // A two-byte character is presented by its second byte.
        if (rCounterAg(static_cast<char>(ReadDbcsChar(qsciAt, qsciEndAg) & 0xFF))) return qsciAt;
    }
    return qsciEndAg;
}

// ---- groups ----

ClParenticRgl::ClParenticRgl(const std::string& crStrElementAg, ClRegularString* pOwnerAg)
    : ClPrimitiveRgl(crStrElementAg), m_blAnchoredBegin(false), m_blAnchoredEnd(false),
      m_pOwner(pOwnerAg), m_blRecordEnd(false), m_blRecordBegin(false) {}

// Deletes only the alternative vectors; the elements in them are registered with the owner and are
// not deleted here.
ClParenticRgl::~ClParenticRgl() {
    for (std::vector<ClPrimitiveRgl*>* pVecAt : m_lstpVecAlternatives) delete pVecAt;
}

bool ClParenticRgl::IsGroup() { return true; }

// Compiles the group's text into alternatives, each a sequence of elements. A leading ^ and a
// trailing $ anchor the group they are in, nested groups included, and are removed from its text.
void ClParenticRgl::Parse(ClRegularString* pOwnerAg) {
    m_pOwner = pOwnerAg;
    m_blAnchoredBegin = false;
    m_blAnchoredEnd = false;
    if (!m_strElement.empty() && m_strElement[0] == '^') {
        m_blAnchoredBegin = true;
        m_strElement.erase(0, 1);
    }
    if (!m_strElement.empty() && LastDbcsChar(m_strElement) == '$') {
        m_blAnchoredEnd = true;
        m_strElement.erase(m_strElement.size() - 1);
    }
    // The first alternative exists before any element is read; each | adds another.
    m_lstpVecAlternatives.push_back(new std::vector<ClPrimitiveRgl*>());
    pOwnerAg->RegisterGroup(this);

    const std::string& crStrTextAt = m_strElement;
    const qsci qsciEndAt = crStrTextAt.end();
    qsci qsciAt = crStrTextAt.begin();
    while (qsciAt < qsciEndAt) {
        const int inCodeAt = ReadDbcsChar(qsciAt, qsciEndAt);
        ClPrimitiveRgl* pElementAt = nullptr;
        if (inCodeAt == '(') {
            ClBracketPairCounter clCounterAt('(', ')');
            const qsci qsciCloseAt = FindPartnerBracket(qsciAt, qsciEndAt, clCounterAt);
            if (qsciCloseAt == qsciEndAt) ThrowRglError(crStrTextAt + ":Parentic Bracket is not paired");
            // An empty pair () is refused; an empty [] is accepted, and its class matches nothing.
            if (qsciCloseAt == qsciAt + 1) ThrowRglError("Parentic Bracket has no character");
            ClParenticRgl* pGroupAt = new ClParenticRgl(std::string(qsciAt + 1, qsciCloseAt), pOwnerAg);
            pGroupAt->Parse(pOwnerAg);  // registers itself first, so it owns nothing unregistered
            pGroupAt->Reset();
            pElementAt = pGroupAt;
            // The position is left on the closing bracket; the common step below moves past it.
            qsciAt = qsciCloseAt;
        } else if (inCodeAt == '[') {
            ClBracketPairCounter clCounterAt('[', ']');
            const qsci qsciCloseAt = FindPartnerBracket(qsciAt, qsciEndAt, clCounterAt);
            if (qsciCloseAt == qsciEndAt) ThrowRglError("Square Bracket is not paired");
            ClSquareBrPrm* pClassAt = new ClSquareBrPrm(std::string(qsciAt + 1, qsciCloseAt));
            pOwnerAg->RegisterNode(pClassAt);  // before reading it: a refused class is still freed
            pClassAt->Parse();
            pElementAt = pClassAt;
            qsciAt = qsciCloseAt;
        } else if (isEscapeChar(inCodeAt)) {
            pElementAt = parseEscape(qsciAt, qsciEndAt);
            pOwnerAg->RegisterNode(pElementAt);
        } else if (inCodeAt == '.') {
            pElementAt = new ClDotPrm(".");
            pOwnerAg->RegisterNode(pElementAt);
        } else if (inCodeAt == ')' || inCodeAt == ']') {
            ThrowRglError("Abnormal ) or ] character");
        } else if (inCodeAt == '+' || inCodeAt == '?' || inCodeAt == '*' || inCodeAt == '|' ||
                   inCodeAt == '$' || inCodeAt == '^') {
            // Reached when a quantifier, | , $ or ^ has no element before it: a leading *, a
            // doubled quantifier as in a**, or * right after |.
            ThrowRglError("Abnormal +?*|$^` character in " + crStrTextAt);
        } else {
            pElementAt = new Cl1CharPrm(charTextAt(qsciAt, qsciEndAt), inCodeAt);
            pOwnerAg->RegisterNode(pElementAt);
        }
        qsciAt = NextDbcsChar(qsciAt, qsciEndAt);
        if (qsciAt < qsciEndAt) {
            const char chQuantifierAt = *qsciAt;
            if (chQuantifierAt == '*' || chQuantifierAt == '+' || chQuantifierAt == '?') {
                // One quantifier byte applies to the element just read: * sets optional and
                // repeat, + repeat only, ? optional only.
                pElementAt->m_blOptional = chQuantifierAt != '+';
                pElementAt->m_blRepeat = chQuantifierAt != '?';
                ++qsciAt;
            }
        }
        m_lstpVecAlternatives.back()->push_back(pElementAt);
        // A | ends the current alternative; a | at the end leaves an empty last alternative.
        if (qsciAt < qsciEndAt && *qsciAt == '|') {
            ++qsciAt;
            m_lstpVecAlternatives.push_back(new std::vector<ClPrimitiveRgl*>());
        }
    }
}

// Reads the escape that starts at the position and leaves the position on its last character.
ClPrimitiveRgl* ClParenticRgl::parseEscape(qsci& rQsciAg, qsci qsciEndAg) {
    const char chEscapeAt = *rQsciAg;
    const qsci qsciNextAt = NextDbcsChar(rQsciAg, qsciEndAg);
    // A lone escape character at the end of the text stands for itself.
    if (qsciNextAt == qsciEndAg) return new Cl1CharPrm(std::string(1, chEscapeAt), chEscapeAt);
    rQsciAg = qsciNextAt;
    const int inEscapedAt = ReadDbcsChar(qsciNextAt, qsciEndAg);
    if (isEscapeClassLetter(inEscapedAt)) return newEscapeClass(chEscapeAt, static_cast<char>(inEscapedAt));
    // \x takes at most four hexadecimal bytes, so \x12345 gives the code 0x1234 followed by a
    // literal 5; with no digits the x stands for itself.
    if (inEscapedAt == 'x') {
        int inValueAt = 0;
        int inDigitsAt = 0;
        std::string strTextAt = "\\x";
        for (qsci qsciAt = qsciNextAt + 1; qsciAt < qsciEndAg && inDigitsAt < 4; ++qsciAt) {
            const int inDigitAt = hexDigitValue(static_cast<unsigned char>(*qsciAt));
            if (inDigitAt < 0) break;
            inValueAt = inValueAt * 16 + inDigitAt;
            strTextAt += *qsciAt;
            ++inDigitsAt;
            rQsciAg = qsciAt;
        }
        if (inDigitsAt > 0) return new Cl1CharPrm(strTextAt, inValueAt);
    }
    // Any other escaped character stands for itself, so \. matches only a dot.
    return new Cl1CharPrm(charTextAt(qsciNextAt, qsciEndAg), inEscapedAt);
}

// Opens attempts at the position; an anchored-begin group accepts only the subject start. In each
// alternative, elements are started in order while each reports it can be skipped. Returns true
// when the group may be skipped, by its quantifier or because some alternative passes through
// whole.
bool ClParenticRgl::Start(StRglPos posAg) {
    m_posStepResult = StRglPos();
    if (m_blAnchoredBegin && !IsSamePos(posAg, m_pOwner->m_qsciBegin)) return false;
    m_pfnMerge(m_posPending, posAg);
    bool blPassableAt = false;
    for (std::vector<ClPrimitiveRgl*>* pVecAt : m_lstpVecAlternatives) {
        bool blAllAt = true;
        for (ClPrimitiveRgl* pElementAt : *pVecAt) {
            if (!pElementAt->Start(posAg)) {
                blAllAt = false;
                break;
            }
        }
        if (blAllAt) blPassableAt = true;
    }
    return m_blOptional || blPassableAt;
}

// All alternatives consume the character in parallel. The group's waiting starts go to each first
// element, and every element advances its own attempts. The last element's result is a completion
// over this character; an anchored-end group counts it only on the subject's last character.
void ClParenticRgl::Consume(qsci qsciAtAg) {
    // A begin candidate is recorded here, before the waiting starts are cleared below.
    if (m_blRecordBegin && !m_posPending.isNone()) m_pOwner->RecordGroupBegin();
    const qsci qsciSubjectEndAt = m_pOwner->m_posSubjectEnd.m_qsci;
    const bool blAtBeginAt = qsciAtAg == m_pOwner->m_qsciBegin.m_qsci;
    const bool blEndsSubjectAt = NextDbcsChar(qsciAtAg, qsciSubjectEndAt) == qsciSubjectEndAt;
    StRglPos posCompletedAt;
    for (std::vector<ClPrimitiveRgl*>* pVecAt : m_lstpVecAlternatives) {
        // An empty alternative, as after a trailing |, has nothing to consume.
        if (pVecAt->empty()) continue;
        if (!m_blAnchoredBegin || blAtBeginAt) m_pfnMerge(pVecAt->front()->m_posPending, m_posPending);
        for (ClPrimitiveRgl* pElementAt : *pVecAt) pElementAt->Consume(qsciAtAg);
        const StRglPos posLastAt = pVecAt->back()->GetResult();
        if (!posLastAt.isNone() && (!m_blAnchoredEnd || blEndsSubjectAt)) {
            m_pfnMerge(posCompletedAt, posLastAt);
            m_pfnMerge(m_posResult, posLastAt);
        }
    }
    if (m_blRecordEnd && !posCompletedAt.isNone()) m_pOwner->RecordGroupEnd();
    m_posPending = StRglPos();
}

// Within one step, results flow along each sequence, each element's output feeding the next.
// Whatever leaves the last element completes the group. Optional passes the waiting starts
// straight to the result; repeat feeds the result back to wait for another round.
StRglPos ClParenticRgl::Propagate(StRglPos posInAg) {
    m_pfnMerge(m_posPending, posInAg);
    const bool blAtEndAt = IsSamePos(m_pOwner->m_posReached, m_pOwner->m_posSubjectEnd);
    bool blCompletedAt = false;
    for (std::vector<ClPrimitiveRgl*>* pVecAt : m_lstpVecAlternatives) {
        // An anchored-begin group lets starts in only through Consume at the subject start, never
        // through this pass.
        StRglPos posAt = m_blAnchoredBegin ? StRglPos() : m_posPending;
        for (ClPrimitiveRgl* pElementAt : *pVecAt) posAt = pElementAt->Propagate(posAt);
        if (!posAt.isNone() && (!m_blAnchoredEnd || blAtEndAt)) {
            m_pfnMerge(m_posResult, posAt);
            blCompletedAt = true;
        }
    }
    if (m_blOptional) m_pfnMerge(m_posResult, m_posPending);
    if (m_blRepeat) m_pfnMerge(m_posPending, m_posResult);
    if (m_blRecordEnd && blCompletedAt) m_pOwner->RecordGroupEnd();
    // The step result stays readable after m_posResult is cleared; ClRegularString reads it from
    // the root.
    m_posStepResult = m_posResult;
    m_posResult = StRglPos();
    return m_posStepResult;
}

// Also clears the record flags, so extraction sets them only after resetting.
void ClParenticRgl::Reset() {
    m_posPending = StRglPos();
    m_posResult = StRglPos();
    m_posStepResult = StRglPos();
    m_blRecordBegin = false;
    m_blRecordEnd = false;
    for (std::vector<ClPrimitiveRgl*>* pVecAt : m_lstpVecAlternatives) {
        for (ClPrimitiveRgl* pElementAt : *pVecAt) pElementAt->Reset();
    }
}

// Passes the setting down to every element; escape classes keep the base no-op.
void ClParenticRgl::SetIgnoreCase(bool blAg) {
    for (std::vector<ClPrimitiveRgl*>* pVecAt : m_lstpVecAlternatives) {
        for (ClPrimitiveRgl* pElementAt : *pVecAt) pElementAt->SetIgnoreCase(blAg);
    }
}

// Each alternative is introduced by a | line, the first one included.
void ClParenticRgl::Dump(const std::string& crStrIndentAg) {
    dumpLine(crStrIndentAg, "ClParenticRgl");
    const std::string strInnerAt = crStrIndentAg + "    ";
    for (std::vector<ClPrimitiveRgl*>* pVecAt : m_lstpVecAlternatives) {
        std::cout << "    " << crStrIndentAg << "    |" << std::endl;
        for (ClPrimitiveRgl* pElementAt : *pVecAt) pElementAt->Dump(strInnerAt);
    }
}

}  // namespace qo
