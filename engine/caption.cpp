// engine/caption.cpp
// The caption statement name = !print(text): a "#g " line added after a value file's captions.
#define QO_SOURCE_NAME "vqMtrx"
#include "engine/vqMtrx.h"

#include <iostream>

#include "engine/textRules.h"

using vqtext::withExtension;

namespace {

// Every line counts, the text after the last line end too, so a file that ended with a line
// end gains an empty line at its end. The file is replaced whole.
void setCaptionLines(const std::string& crStrFileAg, const std::string& crStrCaptionAg) {
    std::string strTextAt;
    qAssert(readFileText(crStrFileAg, strTextAt),
            "At !print(...) vq can't find the variable file:" + crStrFileAg);
    std::string strCaptionsAt;
    std::string strBodyAt;
    size_t sztFromAt = 0;
    while (true) {
        const size_t sztEndAt = strTextAt.find('\n', sztFromAt);
        const size_t sztLengthAt =
            (sztEndAt == std::string::npos ? strTextAt.size() : sztEndAt) - sztFromAt;
        const bool blCaptionAt = sztLengthAt >= 2 && strTextAt.compare(sztFromAt, 2, "#g") == 0;
        std::string& rStrListAt = blCaptionAt ? strCaptionsAt : strBodyAt;
        rStrListAt.append(strTextAt, sztFromAt, sztLengthAt);
        rStrListAt += '\n';
        if (sztEndAt == std::string::npos) break;
        sztFromAt = sztEndAt + 1;
    }
    qAssert(replaceFileText(crStrFileAg, strCaptionsAt + "#g " + crStrCaptionAg + "\n" + strBodyAt),
            "\"vq\" can't open file:" + crStrFileAg);
}

}  // namespace

bool executePrint(qo::ClRegularString& rQrgMatchAg) {
    const std::string strRightAt = rQrgMatchAg % 7;
    if (strRightAt.compare(0, 6, "!print") != 0) return false;
    qAssert((rQrgMatchAg % 4).empty(),
            "Dont use left side brackt:" + (rQrgMatchAg % 1) + " at !print(.) command");
    qAssert(strRightAt.back() == ')', "!print(.) last character is not ')' at " + strRightAt);
    std::string strCaptionAt =
        strRightAt.size() >= 8 ? strRightAt.substr(7, strRightAt.size() - 8) : std::string();
    trimBlank(strCaptionAt);

    std::string strNameAt = rQrgMatchAg % 2;
    const std::string strBracesAt = rQrgMatchAg % 3;
    const std::string strStatementAt = rQrgMatchAg % -3;
    if (strNameAt.empty()) strNameAt = "_dt";
    qAssert(ClTmpVar::FindStt(strNameAt, ClTmpVar::m_lstpClTmpVarStt.begin()) == nullptr,
            "Dont use !print(...) for temporary variable:" + strNameAt);
    if (!strBracesAt.empty()) strNameAt += computeNamePart(strBracesAt, strStatementAt);
    const std::string strFileAt = withExtension(strNameAt, ".val");
    setCaptionLines(strFileAt, strCaptionAt);
    if (isConsoleEcho() && strFileAt == "_dt.val") std::cout << "#g " << strCaptionAt << '\n';
    return true;
}
