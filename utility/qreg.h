// utility/qreg.h
// Regular expressions of the library's own syntax, the line reader and the child-process runner.
#ifndef VQ_UTILITY_QREG_H
#define VQ_UTILITY_QREG_H

#include <fstream>
#include <list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "utility/qcommon.h"

namespace qo {

class ClPrimitiveRgl;
class ClParenticRgl;
class ClRegularString;

// Thrown (as a pointer to a new object) for every pattern error; nothing catches it.
struct ClRglError {
    std::string m_strMessage;
};
[[noreturn]] void ThrowRglError(const std::string& crStrMessageAg);

// A position in the searched subject, or none. "None" is a flag of its own, so no position is
// ever compared with a value-initialised iterator.
struct StRglPos {
    qsci m_qsci{};
    bool m_blSet = false;

    bool isNone() const { return !m_blSet; }
    static StRglPos at(qsci qsciAg) { return StRglPos{qsciAg, true}; }
};

// Both positions must be set: they are compared by their place in the subject.
inline bool IsBefore(const StRglPos& crLeftAg, const StRglPos& crRightAg) {
    return crLeftAg.m_qsci < crRightAg.m_qsci;
}
inline bool IsSamePos(const StRglPos& crLeftAg, const StRglPos& crRightAg) {
    if (crLeftAg.isNone() || crRightAg.isNone()) return crLeftAg.isNone() && crRightAg.isNone();
    return crLeftAg.m_qsci == crRightAg.m_qsci;
}

// Stores the position when it is set and the slot is none or later; true when it stored.
bool KeepEarliestPosition(StRglPos& rSlotAg, StRglPos posAg);

typedef bool (*TyRglMerge)(StRglPos&, StRglPos);

// The polymorphic base of every pattern element: one small state machine per element that keeps
// only the earliest start of the partial matches passing through it.
class ClPrimitiveRgl {
public:
    explicit ClPrimitiveRgl(const std::string& crStrElementAg);
    virtual ~ClPrimitiveRgl();
    virtual bool MatchChar(int inCodeAg);
    virtual StRglPos Propagate(StRglPos posInAg);
    virtual void Consume(qsci qsciAtAg);
    virtual void Reset();
    virtual StRglPos GetResult();
    virtual void SetIgnoreCase(bool blAg);
    virtual bool Start(StRglPos posAg);
    virtual bool IsGroup();
    virtual void Dump(const std::string& crStrIndentAg);

    ClPrimitiveRgl(const ClPrimitiveRgl&) = delete;
    ClPrimitiveRgl& operator=(const ClPrimitiveRgl&) = delete;

    TyRglMerge m_pfnMerge;
    bool m_blOptional;
    bool m_blRepeat;
    std::string m_strElement;
    StRglPos m_posPending;
    StRglPos m_posResult;

protected:
    void dumpLine(const std::string& crStrIndentAg, const char* pchClassAg);
};

// The escape classes \d \s \w and their negations.
class ClPerlPrmtv : public ClPrimitiveRgl {
public:
    explicit ClPerlPrmtv(const std::string& crStrElementAg);
    bool MatchChar(int inCodeAg) override;

    bool m_blPositive;
};

class ClNumberPrmtv : public ClPerlPrmtv {
public:
    explicit ClNumberPrmtv(const std::string& crStrElementAg);
    bool MatchChar(int inCodeAg) override;
    void Dump(const std::string& crStrIndentAg) override;
};

class ClWhiteSpacePrmtv : public ClPerlPrmtv {
public:
    explicit ClWhiteSpacePrmtv(const std::string& crStrElementAg);
    bool MatchChar(int inCodeAg) override;
    void Dump(const std::string& crStrIndentAg) override;
};

class ClAlphaNumPrmtv : public ClPerlPrmtv {
public:
    explicit ClAlphaNumPrmtv(const std::string& crStrElementAg);
    bool MatchChar(int inCodeAg) override;
    void Dump(const std::string& crStrIndentAg) override;
};

class Cl1CharPrm : public ClPrimitiveRgl {
public:
    Cl1CharPrm(const std::string& crStrElementAg, int inCodeAg);
    bool MatchChar(int inCodeAg) override;
    void SetIgnoreCase(bool blAg) override;
    void Dump(const std::string& crStrIndentAg) override;

    bool m_blIgnoreCase;
    int m_inCode;
};

class ClDotPrm : public ClPrimitiveRgl {
public:
    explicit ClDotPrm(const std::string& crStrElementAg);
    bool MatchChar(int inCodeAg) override;
    void Dump(const std::string& crStrIndentAg) override;
};

class ClSquareBrPrm : public ClPrimitiveRgl {
public:
    explicit ClSquareBrPrm(const std::string& crStrElementAg);
    ~ClSquareBrPrm() override;
    bool MatchChar(int inCodeAg) override;
    void SetIgnoreCase(bool blAg) override;
    void Dump(const std::string& crStrIndentAg) override;
    void Parse();

    bool m_blNegated;
    bool m_blIgnoreCase;
    std::vector<int> m_vecInCodes;
    std::vector<std::pair<int, int>> m_vecPrInRanges;
    std::vector<ClPrimitiveRgl*> m_vecpClassElements;
};

// A group: the whole pattern (the root) or one "(...)".
class ClParenticRgl : public ClPrimitiveRgl {
public:
    ClParenticRgl(const std::string& crStrElementAg, ClRegularString* pOwnerAg);
    ~ClParenticRgl() override;
    StRglPos Propagate(StRglPos posInAg) override;
    void Consume(qsci qsciAtAg) override;
    void Reset() override;
    void SetIgnoreCase(bool blAg) override;
    bool Start(StRglPos posAg) override;
    bool IsGroup() override;
    void Dump(const std::string& crStrIndentAg) override;
    void Parse(ClRegularString* pOwnerAg);

    std::list<std::vector<ClPrimitiveRgl*>*> m_lstpVecAlternatives;
    StRglPos m_posStepResult;
    bool m_blAnchoredBegin;
    bool m_blAnchoredEnd;
    StRglPos m_posGroupBegin;
    StRglPos m_posGroupEnd;
    std::string m_strGroup;
    ClRegularString* m_pOwner;
    bool m_blRecordEnd;
    bool m_blRecordBegin;

private:
    ClPrimitiveRgl* parseEscape(qsci& rQsciAg, qsci qsciEndAg);
};

// Answers true at the partner of an opening bracket, fed one byte at a time.
class ClBracketPairCounter {
public:
    ClBracketPairCounter(char chOpenAg, char chCloseAg);
    bool operator()(char chAg);

    char m_chOpen;
    char m_chClose;
    int m_inDepth;
    int m_inEscapeRun;
};

// The partner's position, or the end when there is none.
qsci FindPartnerBracket(qsci qsciOpenAg, qsci qsciEndAg, ClBracketPairCounter& rCounterAg);

// A compiled pattern; its string value is the text of the last match.
class ClRegularString : public std::string {
public:
    ClRegularString(const std::string& crStrPatternAg, int inModeAg);
    virtual ~ClRegularString();
    virtual void Dump();

    bool Match(const std::string& crStrSubjectAg);
    const std::string& operator%(int inAg);
    void SetPattern(const std::string& crStrPatternAg);
    ClRegularString& SetPatternAndSelf(const std::string& crStrPatternAg);
    void SetIgnoreCase(bool blAg);
    qsci GetGroupBegin(int inAg);
    qsci GetGroupEnd(int inAg);
    size_t GetSztMatchedBegin(int inAg);
    size_t GetMatchedSize(int inAg);
    void RecordGroupBegin();
    void RecordGroupEnd();

    ClRegularString(const ClRegularString&) = delete;
    ClRegularString& operator=(const ClRegularString&) = delete;

    // Registration by the compiler; the object owns what is registered.
    void RegisterNode(ClPrimitiveRgl* pNodeAg);
    void RegisterGroup(ClParenticRgl* pGroupAg);

private:
    friend class ClParenticRgl;
    void compile();
    void search(const std::string& crStrSubjectAg);
    void extractGroup(int inAg);
    void runForward(qsci qsciFromAg);
    void clearGroupPositions();
    std::string textBetween(const StRglPos& crBeginAg, const StRglPos& crEndAg) const;

    std::vector<std::unique_ptr<ClPrimitiveRgl>> m_vecpNodes;
    std::vector<ClParenticRgl*> m_vecpGroups;
    std::string m_strSubject;
    StRglPos m_qsciBegin;
    StRglPos m_posSubjectEnd;
    std::string m_strBefore;
    std::string m_strAfter;
    std::string m_strPattern;
    StRglPos m_posMatchBegin;
    StRglPos m_qsciMatchEnded;
    ClParenticRgl* m_pRoot;
    std::vector<StRglPos> m_vecPosBeginCandidates;
    std::vector<StRglPos> m_vecPosEndCandidates;
    StRglPos m_posCursor;
    // How far the step in progress has read: right after the character consumed last. Groups
    // anchored at the end compare it with the subject end.
    StRglPos m_posReached;
};

ClRegularString& MatchPattern(const std::string& crStrSubjectAg, ClRegularString& rQrgAg);

class ClLineReader {
public:
    explicit ClLineReader(const std::string& crStrNameAg);
    ~ClLineReader();
    bool isOpened() const;
    int getLine(std::string& rStrLineAg);
    ClLineReader(const ClLineReader&) = delete;
    ClLineReader& operator=(const ClLineReader&) = delete;

private:
    std::ifstream m_ifstream;
    int m_inLineCount;
    bool m_blOpened;
};

}  // namespace qo

bool ExecuteChildProcess(const char* pchCommandLineAg, int inBufferSizeAg);
// How many parents started through ExecuteChildProcess stand above this process (0 at the top);
// every child is handed this number plus one in its environment.
int ChildProcessDepth();

#endif
