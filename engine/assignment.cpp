// engine/assignment.cpp
// Groups of the assignment pattern, worked out by one forward and one backward pass over the
// statement instead of the general pattern engine, which costs a microsecond per character.
#define QO_SOURCE_NAME "vqMtrx"
#include "engine/assignment.h"

#include <vector>

#include "engine/textRules.h"
#include "engine/vqMtrx.h"

using vqtext::isLeadByte;

namespace vqstmt {

const char* const pchAssignmentPatternGlb =
    "^`s*((0x|[\x83\x9F-\x83\xB6\x83\xBF-\x83\xD6"
    "A-Za-z_][A-Za-z0-9_]*[_'``]*)?({[^{}]+})?(`[.+`])?(`.val)?`s*(@)?`s*=)?`s*(.*)";

namespace {

// The pattern, with W for white space:
//   ^ W* ( N? B? I? V? W* A? W* "=" )? W* (.*)
//   N = 0x | name, B = "{" [^{}]+ "}", I = "[" .+ "]", V = ".val", A = "@".
// The library gives each group on its own: its latest begin from which the group and the rest
// of the pattern still reach the end of the statement, then its latest end from that begin
// after which the rest still does. Points are named after the element that follows them;
// Reach[p] says a parse of the first p characters stands at the point, Done[p] that the rest
// of the statement completes from the point. Positions count characters, not bytes, so the
// second byte of a two-byte character is never taken for a bracket or an "=".

bool isWhite(int inAg) { return inAg == 9 || inAg == 10 || inAg == 13 || inAg == 32; }
bool isAsciiLetter(int inAg) { return (inAg >= 'A' && inAg <= 'Z') || (inAg >= 'a' && inAg <= 'z'); }
bool isGreek(int inAg) {
    return (inAg >= 0x839F && inAg <= 0x83B6) || (inAg >= 0x83BF && inAg <= 0x83D6);
}
bool isNameFirst(int inAg) { return isAsciiLetter(inAg) || inAg == '_' || isGreek(inAg); }
bool isNameChar(int inAg) { return isAsciiLetter(inAg) || (inAg >= '0' && inAg <= '9') || inAg == '_'; }
bool isNameTail(int inAg) { return inAg == '_' || inAg == '\'' || inAg == '`'; }

bool canBeginLeftSide(int inAg) {
    return isAsciiLetter(inAg) || inAg == '_' || inAg == 0x83 || inAg == '0' || inAg == '{' ||
           inAg == '[' || inAg == '.' || inAg == '@' || inAg == '=';
}

struct StScratch {
    std::vector<int> m_vecInCode;
    std::vector<size_t> m_vecSztOffset;
    std::vector<unsigned char> m_vecUchMarkB, m_vecUchMarkI, m_vecUchMarkV, m_vecUchMarkW1;
    std::vector<unsigned char> m_vecUchReachB, m_vecUchReachI, m_vecUchReachV, m_vecUchReachA;
    std::vector<unsigned char> m_vecUchReachEq, m_vecUchReachEnd, m_vecUchReachW3;
    std::vector<unsigned char> m_vecUchDoneEq, m_vecUchDoneA, m_vecUchDoneV, m_vecUchDoneI;
    std::vector<unsigned char> m_vecUchDoneB, m_vecUchAnyClose;
    std::vector<size_t> m_vecSztNextBrace;
};

void resizeAll(StScratch& rStAg, size_t sztAg) {
    for (std::vector<unsigned char>* pVecAt :
         {&rStAg.m_vecUchMarkB, &rStAg.m_vecUchMarkI, &rStAg.m_vecUchMarkV, &rStAg.m_vecUchMarkW1,
          &rStAg.m_vecUchReachB, &rStAg.m_vecUchReachI, &rStAg.m_vecUchReachV,
          &rStAg.m_vecUchReachA, &rStAg.m_vecUchReachEq, &rStAg.m_vecUchReachEnd,
          &rStAg.m_vecUchReachW3, &rStAg.m_vecUchDoneEq, &rStAg.m_vecUchDoneA,
          &rStAg.m_vecUchDoneV, &rStAg.m_vecUchDoneI, &rStAg.m_vecUchDoneB,
          &rStAg.m_vecUchAnyClose}) {
        pVecAt->assign(sztAg, 0);
    }
    rStAg.m_vecSztNextBrace.assign(sztAg, 0);
}

// Character codes as the pattern engine reads them: a lead byte and its follower form one code,
// a lead byte in the last position is a character of its own.
void splitCharacters(std::string_view svAg, StScratch& rStAg) {
    rStAg.m_vecInCode.clear();
    rStAg.m_vecSztOffset.clear();
    for (size_t i = 0; i < svAg.size(); i = nextCharIndex(svAg, i)) {
        const unsigned char uchAt = static_cast<unsigned char>(svAg[i]);
        const bool blLeadAt = isLeadByte(uchAt);
        int inCodeAt = uchAt;
        if (blLeadAt) {
            inCodeAt = uchAt * 256;
            if (i + 1 < svAg.size()) inCodeAt += static_cast<unsigned char>(svAg[i + 1]);
        }
        rStAg.m_vecInCode.push_back(inCodeAt);
        rStAg.m_vecSztOffset.push_back(i);
    }
    rStAg.m_vecSztOffset.push_back(svAg.size());
}

void setGroups(StAssignmentGroups& rStAg, const size_t (&crASztBeginAg)[8], const size_t (&crASztEndAg)[8]) {
    for (int g = 0; g < 8; ++g) {
        rStAg.m_aSztBegin[g] = crASztBeginAg[g];
        rStAg.m_aSztEnd[g] = crASztEndAg[g];
    }
}

// The two shapes that statements in loops take, decided without the tables: a statement
// without "=" is all right side, and "name = rest" takes its groups where they stand. Both
// need a right side that begins with no white space before the end: the library records no
// group begin at the end of the statement. False leaves the general scanner to decide.
bool scanPlainShapes(std::string_view svAg, StAssignmentGroups& rStGroupsAg) {
    const size_t m = svAg.size();
    size_t w0 = 0;
    while (w0 < m && isWhite(static_cast<unsigned char>(svAg[w0]))) ++w0;
    if (w0 == m) return false;
    // The left side begins with a name, "0x", "{", "[", ".", "@" or "=": a statement that begins
    // with none of them is all right side, whatever "=" stands further on, and is not searched.
    if (!canBeginLeftSide(static_cast<unsigned char>(svAg[w0])) ||
        svAg.find('=', w0) == std::string::npos) {
        setGroups(rStGroupsAg, {0, 0, 0, 0, 0, 0, 0, w0}, {m, 0, 0, 0, 0, 0, 0, m});
        return true;
    }
    // The name's first character, then its letters and digits, then its tail: the bytes are
    // whole characters up to the "=", since none of them is a lead byte.
    size_t p = w0;
    const unsigned char uchAt = static_cast<unsigned char>(svAg[p]);
    if (uchAt == 0x83 && p + 1 < m &&
        isGreek(0x8300 + static_cast<unsigned char>(svAg[p + 1]))) {
        p += 2;
    } else if (isAsciiLetter(uchAt) || uchAt == '_') {
        ++p;
    } else {
        return false;
    }
    while (p < m && isNameChar(static_cast<unsigned char>(svAg[p]))) ++p;
    while (p < m && isNameTail(static_cast<unsigned char>(svAg[p]))) ++p;
    const size_t sztNameEndAt = p;
    while (p < m && isWhite(static_cast<unsigned char>(svAg[p]))) ++p;
    if (p == m || svAg[p] != '=') return false;
    const size_t sztEqualsEndAt = p + 1;
    size_t sztRightAt = sztEqualsEndAt;
    while (sztRightAt < m && isWhite(static_cast<unsigned char>(svAg[sztRightAt]))) ++sztRightAt;
    if (sztRightAt == m) return false;
    setGroups(rStGroupsAg, {0, w0, w0, 0, 0, 0, 0, sztRightAt},
              {m, sztEqualsEndAt, sztNameEndAt, 0, 0, 0, 0, m});
    return true;
}

}  // namespace

void scanAssignment(std::string_view svStatementAg, StAssignmentGroups& rStGroupsAg) {
    assert(!svStatementAg.empty());
    if (scanPlainShapes(svStatementAg, rStGroupsAg)) return;
    // The scanner never re-enters itself, so one scratch serves every statement.
    static StScratch stScratchStt;
    StScratch& rSt = stScratchStt;
    splitCharacters(svStatementAg, rSt);
    const std::vector<int>& c = rSt.m_vecInCode;
    const size_t m = c.size();
    resizeAll(rSt, m + 5);
    auto isValAt = [&](size_t p) {
        return p + 4 <= m && c[p] == '.' && c[p + 1] == 'v' && c[p + 2] == 'a' && c[p + 3] == 'l';
    };
    // The end of the name that starts at p: its letters and digits, then its run of "_'`".
    auto nameEnd = [&](size_t p) {
        size_t k = p + 1;
        while (k < m && isNameChar(c[k])) ++k;
        while (k < m && isNameTail(c[k])) ++k;
        return k;
    };

    size_t w0 = 0;
    while (w0 < m && isWhite(c[w0])) ++w0;

    // Backward: from which points the rest completes. After the "=" everything does.
    for (size_t p = m + 1; p-- > 0;) {
        const bool blInAt = p < m;
        rSt.m_vecSztNextBrace[p] =
            !blInAt ? m : (c[p] == '{' || c[p] == '}') ? p : rSt.m_vecSztNextBrace[p + 1];
        if (!blInAt) continue;
        rSt.m_vecUchDoneEq[p] = c[p] == '=' || (isWhite(c[p]) && rSt.m_vecUchDoneEq[p + 1]);
        rSt.m_vecUchDoneA[p] = rSt.m_vecUchDoneEq[p] || (c[p] == '@' && rSt.m_vecUchDoneEq[p + 1]) ||
                               (isWhite(c[p]) && rSt.m_vecUchDoneA[p + 1]);
        rSt.m_vecUchDoneV[p] = rSt.m_vecUchDoneA[p] || (isValAt(p) && rSt.m_vecUchDoneA[p + 4]);
    }
    // I needs a "]" at least two characters on whose following point completes.
    for (size_t p = m; p-- > 0;) {
        rSt.m_vecUchAnyClose[p] =
            (c[p] == ']' && rSt.m_vecUchDoneV[p + 1]) || rSt.m_vecUchAnyClose[p + 1];
    }
    auto braceEnd = [&](size_t p) -> size_t {  // the end of B from p, or 0 when none
        if (c[p] != '{') return 0;
        const size_t r = rSt.m_vecSztNextBrace[p + 1];
        return (r < m && c[r] == '}' && r >= p + 2) ? r + 1 : 0;
    };
    for (size_t p = m; p-- > 0;) {
        rSt.m_vecUchDoneI[p] = rSt.m_vecUchDoneV[p] || (c[p] == '[' && rSt.m_vecUchAnyClose[p + 2]);
    }
    for (size_t p = m; p-- > 0;) {
        const size_t e = braceEnd(p);
        rSt.m_vecUchDoneB[p] = rSt.m_vecUchDoneI[p] || (e != 0 && rSt.m_vecUchDoneI[e]);
    }

    // Forward: which points a parse of the first p characters reaches.
    size_t sztOpenIAt = m + 1;  // the earliest "[" that starts I from a reached point
    for (size_t p = 0; p <= m; ++p) {
        const bool rN = p <= w0;
        if (p >= 1 && c[p - 1] == ']' && sztOpenIAt + 3 <= p) rSt.m_vecUchMarkV[p] = 1;
        const bool rB = rSt.m_vecUchMarkB[p] || rN;
        const bool rI = rSt.m_vecUchMarkI[p] || rB;
        const bool rV = rSt.m_vecUchMarkV[p] || rI;
        const bool rW1 = rSt.m_vecUchMarkW1[p] || rV;
        const bool rA = rW1 || (p > 0 && isWhite(c[p - 1]) && rSt.m_vecUchReachA[p - 1]);
        const bool rW2 = rA || (p > 0 && c[p - 1] == '@' && rSt.m_vecUchReachA[p - 1]);
        const bool rEq = rW2 || (p > 0 && isWhite(c[p - 1]) && rSt.m_vecUchReachEq[p - 1]);
        const bool rEnd = p > 0 && c[p - 1] == '=' && rSt.m_vecUchReachEq[p - 1];
        const bool rW3 = rN || rEnd || (p > 0 && isWhite(c[p - 1]) && rSt.m_vecUchReachW3[p - 1]);
        rSt.m_vecUchReachB[p] = rB;
        rSt.m_vecUchReachI[p] = rI;
        rSt.m_vecUchReachV[p] = rV;
        rSt.m_vecUchReachA[p] = rA;
        rSt.m_vecUchReachEq[p] = rEq;
        rSt.m_vecUchReachEnd[p] = rEnd;
        rSt.m_vecUchReachW3[p] = rW3;
        if (p == m) break;
        // A name ends only at its last character that the pattern allows: every earlier end
        // stands before a name character, from which nothing after N can go on.
        if (rN && c[p] == '0' && p + 1 < m && c[p + 1] == 'x') {
            rSt.m_vecUchMarkB[p + 2] = 1;
        } else if (rN && isNameFirst(c[p])) {
            rSt.m_vecUchMarkB[nameEnd(p)] = 1;
        }
        if (rB && braceEnd(p) != 0) rSt.m_vecUchMarkI[braceEnd(p)] = 1;
        if (rI && c[p] == '[' && sztOpenIAt > m) sztOpenIAt = p;
        if (rV && isValAt(p)) rSt.m_vecUchMarkW1[p + 4] = 1;
    }

    size_t aSztB[8] = {0, 0, 0, 0, 0, 0, 0, 0};
    size_t aSztE[8] = {0, 0, 0, 0, 0, 0, 0, 0};
    aSztE[0] = m;
    auto setGroup = [&](int g, size_t b, size_t e) {
        aSztB[g] = b;
        aSztE[g] = e;
    };
    for (size_t p = m + 1; p-- > 0;) {
        if (rSt.m_vecUchReachEnd[p]) {
            setGroup(1, w0, p);
            break;
        }
    }
    if (w0 < m) {
        if (c[w0] == '0' && w0 + 1 < m && c[w0 + 1] == 'x') {
            if (rSt.m_vecUchDoneB[w0 + 2]) setGroup(2, w0, w0 + 2);
        } else if (isNameFirst(c[w0]) && rSt.m_vecUchDoneB[nameEnd(w0)]) {
            setGroup(2, w0, nameEnd(w0));
        }
    }
    for (size_t p = m; p-- > 0;) {
        const size_t e = braceEnd(p);
        if (rSt.m_vecUchReachB[p] && e != 0 && rSt.m_vecUchDoneI[e]) {
            setGroup(3, p, e);
            break;
        }
    }
    for (size_t p = m; p-- > 0;) {
        if (!(rSt.m_vecUchReachI[p] && c[p] == '[' && rSt.m_vecUchAnyClose[p + 2])) continue;
        for (size_t r = m; r-- > p + 2;) {
            if (c[r] == ']' && rSt.m_vecUchDoneV[r + 1]) {
                setGroup(4, p, r + 1);
                break;
            }
        }
        break;
    }
    for (size_t p = m; p-- > 0;) {
        if (rSt.m_vecUchReachV[p] && isValAt(p) && rSt.m_vecUchDoneA[p + 4]) {
            setGroup(5, p, p + 4);
            break;
        }
    }
    for (size_t p = m; p-- > 0;) {
        if (rSt.m_vecUchReachA[p] && c[p] == '@' && rSt.m_vecUchDoneEq[p + 1]) {
            setGroup(6, p, p + 1);
            break;
        }
    }
    for (size_t p = m; p-- > 0;) {
        if (rSt.m_vecUchReachW3[p]) {
            setGroup(7, p, m);
            break;
        }
    }
    for (int g = 0; g < 8; ++g) {
        rStGroupsAg.m_aSztBegin[g] = rSt.m_vecSztOffset[aSztB[g]];
        rStGroupsAg.m_aSztEnd[g] = rSt.m_vecSztOffset[aSztE[g]];
    }
}

}  // namespace vqstmt
