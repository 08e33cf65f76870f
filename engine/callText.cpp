// engine/callText.cpp
// What the "~" and "@" calls share: the name and argument text of a call, and the statements
// that bind its arguments.
#define QO_SOURCE_NAME "vqMtrx"
#include "engine/vqMtrx.h"

#include "engine/assignment.h"
#include "engine/callText.h"

namespace {

bool isBlankText(const std::string& crStrAg) {
    return crStrAg.find_first_not_of(" \t\n") == std::string::npos;
}

// The pattern is not anchored: a name found further on (~3+f(x)) is no call at the front, and
// cutting its length off the front would run a program on a mangled text.
bool readCallName(std::string& rStrTextAg, std::string& rStrNameAg) {
    // A group asked after a failed match prints the library's notice: ask only after a match.
    const bool blAtFrontAt = !MatchPattern(rStrTextAg, qrgFunctionNameTermStt).empty() &&
                             isBlankText(qrgFunctionNameTermStt % -1);
    rStrNameAg = blAtFrontAt ? qrgFunctionNameTermStt % 1 : std::string();
    trimBlank(rStrTextAg);
    return blAtFrontAt;
}

// The text begins with "(": the argument text up to its partner, trimmed, and the text after.
bool cutArguments(std::string& rStrTextAg, std::string& rStrArgumentsAg) {
    StPairOld stPairAt('(', ')');
    const qsci qsciCloseAt = findPairedPosition(rStrTextAg.cbegin(), rStrTextAg.cend(), stPairAt);
    if (qsciCloseAt == rStrTextAg.cend()) return false;
    const size_t sztCloseAt = static_cast<size_t>(qsciCloseAt - rStrTextAg.cbegin());
    rStrArgumentsAg = rStrTextAg.substr(1, sztCloseAt - 1);
    trimBlank(rStrArgumentsAg);
    rStrTextAg.erase(0, sztCloseAt + 1);
    trimBlank(rStrTextAg);
    return true;
}

}  // namespace

StCallText cutCallText(std::string& rStrTextAg, const char* pchNoNameAg, const char* pchReaderAg) {
    const std::string strGivenAt = rStrTextAg;
    StCallText stCallAt;
    const bool blNamedAt = readCallName(rStrTextAg, stCallAt.m_strName);
    qAssert(blNamedAt, pchNoNameAg + strGivenAt);
    stCallAt.m_strCall = rStrTextAg;
    rStrTextAg.erase(0, stCallAt.m_strName.size());
    const bool blPairedAt = cutArguments(rStrTextAg, stCallAt.m_strArguments);
    qAssert(blPairedAt, "We can't find paired (...) at " + rStrTextAg + " in " + pchReaderAg + "(.).");
    return stCallAt;
}

int executeArgumentStatements(std::string strArgumentsAg, const std::string& crStrPrefixAg,
                              const char* pchAssignAg, const char* pchBlankAg,
                              const std::string& crStrCallAg, const char* pchReaderAg) {
    ClTerm clScratchAt("");
    int inCountAt = 0;
    while (!strArgumentsAg.empty()) {
        std::string strItemAt = loopCommand(strArgumentsAg);
        trimBlank(strItemAt);
        qAssert(!strItemAt.empty(), pchBlankAg + crStrCallAg);
        ++inCountAt;
        const std::string strStatementAt =
            crStrPrefixAg + std::to_string(inCountAt) + pchAssignAg + strItemAt;
        // A caption statement stores no value: refuse it before it adds a caption to a file.
        vqstmt::StAssignmentGroups stGroupsAt;
        vqstmt::scanAssignment(strStatementAt, stGroupsAt);
        qAssert(strStatementAt.compare(stGroupsAt.m_aSztBegin[7], 6, "!print") != 0,
                "A caption statement gives no argument value at " + std::string(pchReaderAg) +
                    "(.) for " + crStrCallAg);
        executeStatement(strStatementAt, clScratchAt);
        if (isConsoleEcho()) std::cout << std::endl;
        // The scratch term keeps its elements between arguments, nothing that describes them.
        dropViewsAndCaches(clScratchAt);
    }
    return inCountAt;
}
