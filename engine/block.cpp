// engine/block.cpp
// "@@subVar" and "@@subFile" blocks: the statements that follow, copied into a file, not run.
#define QO_SOURCE_NAME "vqMtrx"
#include "engine/vqMtrx.h"

#include <sstream>

#include "engine/textRules.h"

using vqtext::withExtension;

namespace {

// The block's text is gathered first and replaces the file whole at its closing statement, so
// a block cut off by the end of the command file leaves the old file as it was.
void copyBlock(std::string& rStrTextAg, std::istream& rIstreamAg, int& rInLinesAg,
               const char* pchClosingAg, const std::string& crStrMissingAg) {
    std::string strLineAt;
    while (true) {
        int inLinesAt = 0;
        const bool blReadAt = readStatement(strLineAt, rIstreamAg, inLinesAt);
        rInLinesAg += inLinesAt;
        qAssert(blReadAt, crStrMissingAg);
        if (strLineAt == pchClosingAg) return;
        rStrTextAg += strLineAt;
        rStrTextAg += '\n';
    }
}

}  // namespace

// The header needs both numbers readable: a count that cannot be read ends the block's run.
void writeSubVar(const std::string& crStrOpeningAg, std::istream& rIstreamAg, int& rInLinesAg) {
    std::istringstream issAt(crStrOpeningAg);
    std::string strKeywordAt, strNameAt;
    int inCountAt = 0;
    int inRowLengthAt = 0;
    issAt >> strKeywordAt >> strNameAt >> inCountAt;
    qAssert(!issAt.fail(), "\"vq\" can't read the size of @@subVar:" + crStrOpeningAg);
    if (!issAt.eof()) {
        char chSeparatorAt = 0;
        issAt >> chSeparatorAt >> inRowLengthAt;
        qAssert(!issAt.fail(), "\"vq\" can't read the size of @@subVar:" + crStrOpeningAg);
    }
    const std::string strFileAt = withExtension(strNameAt, ".val");
    std::string strTextAt = inRowLengthAt != 0
                                ? "% BaseVarDoubleMatrix " + std::to_string(inCountAt) + ", " +
                                      std::to_string(inRowLengthAt) + "\n"
                                : "% BaseVarDouble " + std::to_string(inCountAt) + "\n";
    copyBlock(strTextAt, rIstreamAg, rInLinesAg, "@@endSubVar", "\"vq\" can't find the @@endSubVar.");
    qAssert(replaceFileText(strFileAt, strTextAt), "\"vq\" can't open subVar file:" + strFileAt);
}

void writeSubFile(const std::string& crStrOpeningAg, std::istream& rIstreamAg, int& rInLinesAg) {
    std::istringstream issAt(crStrOpeningAg);
    std::string strKeywordAt, strNameAt;
    issAt >> strKeywordAt >> strNameAt;
    const std::string strFileAt = withExtension(strNameAt, ".vq");
    std::string strTextAt;
    copyBlock(strTextAt, rIstreamAg, rInLinesAg, "@@endSubFile", "\"vq\" can't find the @@endSubFile.");
    qAssert(replaceFileText(strFileAt, strTextAt), "\"vq\" can't open output subFile:" + strFileAt);
}
