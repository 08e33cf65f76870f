// engine/callText.cpp
// What the "~" and "@" calls share: the name and argument text of a call, and the statements
// that bind its arguments.
#define QO_SOURCE_NAME "vqMtrx"
#include "engine/vqMtrx.h"

#include "engine/callText.h"
#include "engine/items.h"
#include "engine/textRules.h"

namespace {

// The call name must stand at the front, blanks before it allowed: a name found further on
// (~3+f(x)) is no call at the front, and cutting its length off the front would run a program
// on a mangled text.
bool readCallName(std::string_view& rSvTextAg, std::string& rStrNameAg) {
    size_t sztFromAt = 0;
    while (sztFromAt < rSvTextAg.size() && vqtext::isBlankChar(rSvTextAg[sztFromAt])) ++sztFromAt;
    const size_t sztNameAt = vqtext::callNameLength(rSvTextAg, sztFromAt);
    rStrNameAg = std::string(rSvTextAg.substr(sztFromAt, sztNameAt));
    trimBlank(rSvTextAg);
    return sztNameAt != 0;
}

// The text begins with "(": the argument text up to its partner, trimmed, and the text after.
bool cutArguments(std::string_view& rSvTextAg, std::string_view& rSvArgumentsAg) {
    StPairOld stPairAt('(', ')');
    const size_t sztCloseAt = findPairedOffset(rSvTextAg, stPairAt);
    if (sztCloseAt == rSvTextAg.size()) return false;
    rSvArgumentsAg = rSvTextAg.substr(1, sztCloseAt - 1);
    trimBlank(rSvArgumentsAg);
    rSvTextAg.remove_prefix(sztCloseAt + 1);
    trimBlank(rSvTextAg);
    return true;
}

}  // namespace

StCallText cutCallText(std::string_view& rSvTextAg, const char* pchNoNameAg, const char* pchReaderAg) {
    const std::string_view svGivenAt = rSvTextAg;
    StCallText stCallAt;
    const bool blNamedAt = readCallName(rSvTextAg, stCallAt.m_strName);
    qAssert(blNamedAt, pchNoNameAg + std::string(svGivenAt));
    stCallAt.m_svCall = rSvTextAg;
    rSvTextAg.remove_prefix(stCallAt.m_strName.size());
    const bool blPairedAt = cutArguments(rSvTextAg, stCallAt.m_svArguments);
    qAssert(blPairedAt, "We can't find paired (...) at " + std::string(rSvTextAg) + " in " +
                            pchReaderAg + "(.).");
    return stCallAt;
}

// One cutter walks the argument text, item by item as loopCommand would cut them; each item is
// handed on as a view, so no level of nested calls copies the text it still has to read.
int executeArgumentStatements(std::string_view svArgumentsAg, const std::string& crStrPrefixAg,
                              const char* pchAssignAg, const char* pchBlankAg,
                              std::string_view svCallAg, const char* pchReaderAg) {
    ClTerm clScratchAt("");
    int inCountAt = 0;
    ClItemCutter clCutterAt(svArgumentsAg);
    std::string strBufferAt;
    while (clCutterAt.hasMore()) {
        std::string_view svItemAt = clCutterAt.cutNextView(strBufferAt);
        trimBlank(svItemAt);
        qAssert(!svItemAt.empty(), pchBlankAg + std::string(svCallAg));
        ++inCountAt;
        // A caption statement stores no value: refuse it before it adds a caption to a file.
        // The item follows the "=" of a fixed left side, so it is the right side as it stands.
        qAssert(svItemAt.compare(0, 6, "!print") != 0,
                "A caption statement gives no argument value at " + std::string(pchReaderAg) +
                    "(.) for " + std::string(svCallAg));
        executeStatement(crStrPrefixAg + std::to_string(inCountAt) + pchAssignAg, svItemAt,
                         clScratchAt);
        if (isConsoleEcho()) std::cout << std::endl;
        // The scratch term keeps its elements between arguments, nothing that describes them.
        dropViewsAndCaches(clScratchAt);
    }
    return inCountAt;
}
