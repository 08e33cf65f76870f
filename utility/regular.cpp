// utility/regular.cpp
// The compiled pattern: leftmost-longest search in one pass, results, lazy group extraction.
#define QO_SOURCE_NAME "regular"
#include "utility/qreg.h"

namespace qo {

// Mode 1 turns on case folding for every element of the compiled pattern; any other mode value
// leaves matching case-sensitive.
ClRegularString::ClRegularString(const std::string& crStrPatternAg, int inModeAg)
    : m_strPattern(crStrPatternAg), m_pRoot(nullptr) {
    compile();
    if (inModeAg == 1) m_pRoot->SetIgnoreCase(true);
}

ClRegularString::~ClRegularString() {}

void ClRegularString::compile() {
    // Every group registers itself before anything in it can be refused, so a pattern error
    // leaves no element that the node list does not own.
    m_pRoot = new ClParenticRgl(m_strPattern, this);
    m_pRoot->Parse(this);
    m_pRoot->Reset();
}

void ClRegularString::RegisterNode(ClPrimitiveRgl* pNodeAg) { m_vecpNodes.emplace_back(pNodeAg); }

// Groups are numbered in the order they register. The root registers first as group 0, and each
// nested group registers when its opening parenthesis is parsed, so numbers follow the order of
// '(' in the pattern: in "(a(b))c" group 1 is "a(b)" and group 2 is "b".
void ClRegularString::RegisterGroup(ClParenticRgl* pGroupAg) {
    m_vecpGroups.push_back(pGroupAg);
    RegisterNode(pGroupAg);
}

void ClRegularString::Dump() {
    std::cout << "ClRegularString::" << m_strPattern << std::endl;
    m_pRoot->Dump("");
}

// Returns whether a match was found; the object's own string value becomes the matched text, or
// empty when nothing matched. A subject equal to the last one searched is answered from the stored
// result without searching again.
bool ClRegularString::Match(const std::string& crStrSubjectAg) {
    if (m_strPattern.empty()) ThrowRglError("No Regular Expression string");
    if (crStrSubjectAg == m_strSubject) return !empty();
    search(crStrSubjectAg);
    if (m_posMatchBegin.isNone()) {
        qAssert(m_qsciMatchEnded.isNone(), "m_qsciMatchEnded must be 0 because unmatch pattern.");
        clear();
    } else {
        qAssert(!m_qsciMatchEnded.isNone(), "m_qsciMatchEnded become unexpedtedly.");
        assign(m_posMatchBegin.m_qsci, m_qsciMatchEnded.m_qsci);
    }
    return !empty();
}

void ClRegularString::clearGroupPositions() {
    for (ClParenticRgl* pGroupAt : m_vecpGroups) {
        pGroupAt->m_posGroupBegin = StRglPos();
        pGroupAt->m_posGroupEnd = StRglPos();
    }
}

// Runs all start positions in parallel in one pass: at each character a new attempt begins there,
// the character is consumed by the live attempts, and propagation leaves in the root's
// m_posStepResult the earliest start of any attempt that completes right after that character.
void ClRegularString::search(const std::string& crStrSubjectAg) {
    // The subject may be one of our own results (the text after the last match): copy it first.
    m_strSubject = crStrSubjectAg;
    const qsci qsciBeginAt = m_strSubject.begin();
    const qsci qsciEndAt = m_strSubject.end();
    m_qsciBegin = StRglPos::at(qsciBeginAt);
    m_posSubjectEnd = StRglPos::at(qsciEndAt);
    // All per-subject state is cleared, including every group's extracted positions, so lazy group
    // extraction after this search starts afresh.
    m_pRoot->Reset();
    m_posMatchBegin = StRglPos();
    m_qsciMatchEnded = StRglPos();
    m_strBefore.clear();
    m_strAfter.clear();
    clearGroupPositions();
    m_posCursor = StRglPos();

    // The earliest start of an attempt that completed at the end of the previous character, or
    // none.
    StRglPos posPrevAt;
    for (qsci qsciAt = qsciBeginAt; qsciAt < qsciEndAt; qsciAt = NextDbcsChar(qsciAt, qsciEndAt)) {
        const StRglPos posAt = StRglPos::at(qsciAt);
        m_pRoot->Start(posAt);
        m_pRoot->Consume(qsciAt);
        m_posReached = StRglPos::at(NextDbcsChar(qsciAt, qsciEndAt));
        m_pRoot->Propagate(StRglPos());
        const StRglPos posCompletedAt = m_pRoot->m_posStepResult;
        // The matches that began at prev could not be continued by this character.
        if (!posPrevAt.isNone() && (posCompletedAt.isNone() || IsBefore(posPrevAt, posCompletedAt))) {
            // A candidate replaces the stored match when its start is no later, so the earliest
            // start wins and, for the same start, the later end. Example: pattern "ab" on "xaby":
            // after 'b' the earliest completed start is offset 1; at 'y' nothing completes, so the
            // match runs from offset 1 to 3, "ab".
            if (m_posMatchBegin.isNone() || !IsBefore(m_posMatchBegin, posPrevAt)) {
                m_posMatchBegin = posPrevAt;
                m_qsciMatchEnded = posAt;
            }
        }
        posPrevAt = posCompletedAt;
    }
    // An attempt that still completes at the last character ends at the subject end.
    if (!posPrevAt.isNone() && (m_posMatchBegin.isNone() || !IsBefore(m_posMatchBegin, posPrevAt))) {
        m_posMatchBegin = posPrevAt;
        m_qsciMatchEnded = m_posSubjectEnd;
    }
    if (!m_posMatchBegin.isNone()) {
        m_strBefore.assign(qsciBeginAt, m_posMatchBegin.m_qsci);
        m_strAfter.assign(m_qsciMatchEnded.m_qsci, qsciEndAt);
    } else {
        m_strBefore = m_strSubject;
    }
    // The root group is group 0, so its positions are the match itself.
    m_pRoot->m_posGroupBegin = m_posMatchBegin;
    m_pRoot->m_posGroupEnd = m_qsciMatchEnded;
}

// Selects a text by number: -1 the text before the match, -2 the text after, -3 the subject, 0 the
// match, and n of 1 or more the text of group n, extracted on first request after a search. A
// number below -3, or one not less than the group count, throws.
const std::string& ClRegularString::operator%(int inAg) {
    switch (inAg) {
        case -1: return m_strBefore;
        case -2: return m_strAfter;
        case -3: return m_strSubject;
        case 0: return *this;
        default: break;
    }
    if (inAg < -3) ThrowRglError(IntToString(inAg, "dec") + " is less than -3.");
    if (static_cast<size_t>(inAg) >= m_vecpGroups.size()) {
        ThrowRglError(IntToString(inAg, "dec") + " is bigger than ClParenticRgl vector size");
    }
    ClParenticRgl* pGroupAt = m_vecpGroups[static_cast<size_t>(inAg)];
    if (pGroupAt->m_posGroupBegin.isNone()) extractGroup(inAg);
    return pGroupAt->m_strGroup;
}

std::string ClRegularString::textBetween(const StRglPos& crBeginAg, const StRglPos& crEndAg) const {
    return std::string(crBeginAg.m_qsci, crEndAg.m_qsci);
}

// Called from a recording group's Consume with the cursor on the character about to be consumed; a
// repeat of the last cursor is dropped, so the candidates rise without duplicates.
void ClRegularString::RecordGroupBegin() {
    if (m_posCursor.isNone()) return;
    if (!m_vecPosBeginCandidates.empty() && IsSamePos(m_vecPosBeginCandidates.back(), m_posCursor)) return;
    m_vecPosBeginCandidates.push_back(m_posCursor);
}

// Called when a recording group completes; the cursor then holds the group's last character, and
// duplicates are kept.
void ClRegularString::RecordGroupEnd() {
    if (!m_posCursor.isNone()) m_vecPosEndCandidates.push_back(m_posCursor);
}

// Feeds the characters from the position to the match end; groups that record take the cursor.
void ClRegularString::runForward(qsci qsciFromAg) {
    const qsci qsciEndAt = m_qsciMatchEnded.m_qsci;
    const qsci qsciSubjectEndAt = m_posSubjectEnd.m_qsci;
    m_posCursor = StRglPos();
    for (qsci qsciAt = qsciFromAg; qsciAt < qsciEndAt; qsciAt = NextDbcsChar(qsciAt, qsciSubjectEndAt)) {
        // Each character is propagated before it is consumed, with m_posReached on it, so
        // positions left by the preceding Start or Consume flow through first; a group completing
        // here records the previous character, which the cursor still holds.
        m_posReached = StRglPos::at(qsciAt);
        m_pRoot->Propagate(StRglPos());
        m_posCursor = StRglPos::at(qsciAt);
        // Starting with no position opens no new attempt, so only the positions seeded by the
        // caller move forward.
        m_pRoot->Start(StRglPos());
        m_pRoot->Consume(qsciAt);
    }
    // Callers follow with one more Propagate, which then sees the match end.
    m_posReached = m_qsciMatchEnded;
}

// Finds the group's span inside the current match in three passes. First it collects the positions
// where the group can be entered from the match start. Then it takes the latest of them from which
// the group and the rest of the pattern reach the match end. Last, it takes the latest group end
// after which the rest still reaches the match end.
void ClRegularString::extractGroup(int inAg) {
    ClParenticRgl* pGroupAt = m_vecpGroups[static_cast<size_t>(inAg)];
    if (empty()) {
        std::cout << "Regular Pattern match by qrgstr::% is not detected \n"
                  << "    for \"" << m_strSubject << "\"\n"
                  << std::endl;
        pGroupAt->m_strGroup.clear();
        return;
    }
    m_vecPosBeginCandidates.reserve(size());
    m_vecPosEndCandidates.reserve(size());

    // Reset clears every group's record flags, so the flag is set only after it.
    m_pRoot->Reset();
    m_vecPosBeginCandidates.clear();
    m_pRoot->Start(m_posMatchBegin);
    pGroupAt->m_blRecordBegin = true;
    runForward(m_posMatchBegin.m_qsci);
    pGroupAt->m_blRecordBegin = false;
    m_pRoot->Propagate(StRglPos());

    // The latest entry from which the group and the rest of the pattern reach the match end.
    StRglPos posBeginAt;
    // Candidates are tried latest first. Each run seeds only the group itself at the candidate and
    // feeds the characters up to the match end; the root reporting the candidate as its earliest
    // completed start means the run got there. Each try clears the end candidates first, so those
    // of the successful run are the ones left for the next pass.
    for (size_t sztAt = m_vecPosBeginCandidates.size(); sztAt-- > 0;) {
        const StRglPos posCandidateAt = m_vecPosBeginCandidates[sztAt];
        m_pRoot->Reset();
        m_vecPosEndCandidates.clear();
        pGroupAt->m_blRecordEnd = true;
        pGroupAt->Start(posCandidateAt);
        runForward(posCandidateAt.m_qsci);
        m_pRoot->Propagate(StRglPos());
        pGroupAt->m_blRecordEnd = false;
        if (IsSamePos(m_pRoot->m_posStepResult, posCandidateAt)) {
            posBeginAt = posCandidateAt;
            break;
        }
    }
    // No entry reaches the match end, so the group keeps no position and its text is empty.
    if (posBeginAt.isNone()) {
        pGroupAt->m_strGroup.clear();
        return;
    }

    // The latest end of the group after which the rest of the pattern still reaches the match end.
    const qsci qsciSubjectEndAt = m_posSubjectEnd.m_qsci;
    const qsci qsciMatchEndAt = m_qsciMatchEnded.m_qsci;
    // If no end candidate works, the group is empty at its begin.
    StRglPos posEndAt = posBeginAt;
    // Example: "(a+)b" on "aab" gives the end candidates 0 and 1; 1 is tried first and the 'b'
    // still completes, so group 1 is "aa", offsets 0 to 2.
    for (size_t sztAt = m_vecPosEndCandidates.size(); sztAt-- > 0;) {
        const StRglPos posCandidateAt = m_vecPosEndCandidates[sztAt];
        m_pRoot->Reset();
        // Planting the candidate as the group's completed result lets the rest of the pattern
        // carry it on from the next character; the root giving the candidate back means it reached
        // the match end.
        pGroupAt->m_posResult = posCandidateAt;
        qsci qsciAt = NextDbcsChar(posCandidateAt.m_qsci, qsciSubjectEndAt);
        for (;;) {
            m_posReached = StRglPos::at(qsciAt);
            m_pRoot->Propagate(StRglPos());
            if (!(qsciAt < qsciMatchEndAt)) break;
            m_pRoot->Consume(qsciAt);
            qsciAt = NextDbcsChar(qsciAt, qsciSubjectEndAt);
        }
        if (IsSamePos(m_pRoot->m_posStepResult, posCandidateAt)) {
            posEndAt = StRglPos::at(NextDbcsChar(posCandidateAt.m_qsci, qsciSubjectEndAt));
            break;
        }
    }
    pGroupAt->m_posGroupBegin = posBeginAt;
    pGroupAt->m_posGroupEnd = posEndAt;
    pGroupAt->m_strGroup = textBetween(posBeginAt, posEndAt);
}

// An identical pattern keeps the compiled elements and the last result. Otherwise every result and
// group position is cleared, and the subject too, so the next Match on a non-empty subject
// searches again. Case folding set earlier is not applied to the new elements.
void ClRegularString::SetPattern(const std::string& crStrPatternAg) {
    if (crStrPatternAg == m_strPattern) return;
    m_pRoot->Reset();
    m_posMatchBegin = StRglPos();
    m_qsciMatchEnded = StRglPos();
    m_strBefore.clear();
    m_strAfter.clear();
    clear();
    clearGroupPositions();
    m_strPattern = crStrPatternAg;
    m_strSubject.clear();
    m_vecpGroups.clear();
    m_vecpNodes.clear();
    m_pRoot = nullptr;
    compile();
}

ClRegularString& ClRegularString::SetPatternAndSelf(const std::string& crStrPatternAg) {
    SetPattern(crStrPatternAg);
    return *this;
}

void ClRegularString::SetIgnoreCase(bool blAg) { m_pRoot->SetIgnoreCase(blAg); }

// Throws when the last search found nothing. Group 0 is the match start; any other group is
// extracted through operator% first.
qsci ClRegularString::GetGroupBegin(int inAg) {
    if (empty()) ThrowRglError("There is no matched strings!");
    assert(inAg >= 0);
    if (inAg == 0) return m_posMatchBegin.m_qsci;
    operator%(inAg);
    return m_vecpGroups[static_cast<size_t>(inAg)]->m_posGroupBegin.m_qsci;
}

qsci ClRegularString::GetGroupEnd(int inAg) {
    if (empty()) ThrowRglError("There is no matched strings!");
    assert(inAg >= 0);
    if (inAg == 0) return m_qsciMatchEnded.m_qsci;
    operator%(inAg);
    return m_vecpGroups[static_cast<size_t>(inAg)]->m_posGroupEnd.m_qsci;
}

// A group without a position (it took no part, or nothing matched) has no offset: npos.
size_t ClRegularString::GetSztMatchedBegin(int inAg) {
    qAssert(inAg >= 0, "Parameter of GetSztMatchedBegin(.) is negative.");
    qAssert(!m_qsciBegin.isNone(), "There is no checked string.");
    const StRglPos* pPosAt = &m_posMatchBegin;
    if (inAg > 0) {
        operator%(inAg);  // extracts the group when needed
        pPosAt = &m_vecpGroups[static_cast<size_t>(inAg)]->m_posGroupBegin;
    }
    if (pPosAt->isNone()) return std::string::npos;
    // Offsets count bytes from the subject start, so a two-byte character counts twice; "ab" found
    // in "xaby" starts at 1.
    return static_cast<size_t>(pPosAt->m_qsci - m_qsciBegin.m_qsci);
}

// A group without a position has the length 0.
size_t ClRegularString::GetMatchedSize(int inAg) {
    qAssert(inAg >= 0, "Parameter of GetMatchedSize(.) is negative.");
    qAssert(!m_qsciBegin.isNone(), "There is no checked string.");
    const StRglPos* pBeginAt = &m_posMatchBegin;
    const StRglPos* pEndAt = &m_qsciMatchEnded;
    if (inAg > 0) {
        operator%(inAg);
        pBeginAt = &m_vecpGroups[static_cast<size_t>(inAg)]->m_posGroupBegin;
        pEndAt = &m_vecpGroups[static_cast<size_t>(inAg)]->m_posGroupEnd;
    }
    if (pBeginAt->isNone() || pEndAt->isNone()) return 0;
    // A byte count: "ab" in "xaby" gives 2.
    return static_cast<size_t>(pEndAt->m_qsci - pBeginAt->m_qsci);
}

// Runs Match and returns the same object, so a result can be read in the same expression.
ClRegularString& MatchPattern(const std::string& crStrSubjectAg, ClRegularString& rQrgAg) {
    rQrgAg.Match(crStrSubjectAg);
    return rQrgAg;
}

}  // namespace qo
