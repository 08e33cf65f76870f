// engine/writer.cpp
// Value-file writer: header, data lines, element texts, console echo.
#define QO_SOURCE_NAME "vqMtrx"
#include "engine/vqMtrx.h"

#include <cstring>
#include <iostream>

#include "engine/fileStore.h"
#include "engine/numberText.h"

namespace {

void appendCount(std::string& rStrOutAg, size_t sztAg) { rStrOutAg += std::to_string(sztAg); }

// The text of formatFileElement, appended where it goes: no text of its own per element.
void appendFileElement(std::string& rStrOutAg, const ClTerm& crClAg, size_t sztIndexAg) {
    if (crClAg.m_blCmplx) {
        vqtext::appendFileComplex(rStrOutAg, crClAg.m_vlrCplxDb[sztIndexAg]);
    } else {
        vqtext::appendFileNumber(rStrOutAg, crClAg.m_vlrDb[sztIndexAg]);
    }
}

// A sign, the digits, the point and "e-308"; a complex text has two numbers, "+" and "i".
size_t longestDisplayText(bool blCmplxAg) {
    // Seven characters beyond printDigits digits: the sign, the point and the five of "e-308".
    // Were printDigits 15, a real text would reserve 22 characters and a complex one 2 * 22 + 2 =
    // 46.
    const size_t sztNumberAt = static_cast<size_t>(printDigits) + 7;
    return blCmplxAg ? 2 * sztNumberAt + 2 : sztNumberAt;
}

// The rows of collected texts, each right-aligned in the common width, sent out in pieces of
// one reused buffer: a text the size of the whole echo would be megabytes of fresh pages.
void echoTexts(const ClElementTexts& crClTextsAg, size_t sztWidthAg, size_t sztRowsAg,
               size_t sztRowLengthAg) {
    // Output is flushed once 64 KiB are pending. The extra width + 8 bytes hold what can be
    // written between two checks, as long as no text is wider than sztWidthAg: a row's "< ", one
    // padded text and ", ", or the row's " >\n".
    const size_t cSztChunkAt = 64 << 10;
    std::string strEchoAt(cSztChunkAt + sztWidthAg + 8, ' ');
    char* const pChStartAt = &strEchoAt[0];
    char* pChAt = pChStartAt;
    // Writes the pending bytes and rewinds to the buffer's start, so the same buffer serves the
    // whole echo.
    const auto flushAt = [&]() {
        std::cout.write(pChStartAt, pChAt - pChStartAt);
        pChAt = pChStartAt;
    };
    ClElementTexts::const_iterator itrAt = crClTextsAg.begin();
    const ClElementTexts::const_iterator itrEndAt = crClTextsAg.end();
    for (size_t i = 0; i < sztRowsAg; ++i) {
        *pChAt++ = '<';
        *pChAt++ = ' ';
        // The loop also stops at the end of the collected texts, so fewer texts than rows times
        // row length leave the last rows short instead of reading past the list.
        for (size_t j = 0; j < sztRowLengthAg && itrAt != itrEndAt; ++j, ++itrAt) {
            const std::string_view svTextAt = *itrAt;
            // Right-aligns each text in the common width: with width 7, "-1.25" gets two spaces in
            // front. A text as wide as the width or wider is written without padding.
            if (svTextAt.size() < sztWidthAg) {
                const size_t sztPadAt = sztWidthAg - svTextAt.size();
                std::memset(pChAt, ' ', sztPadAt);
                pChAt += sztPadAt;
            }
            std::memcpy(pChAt, svTextAt.data(), svTextAt.size());
            pChAt += svTextAt.size();
            // Separators go only between the elements of a row, giving the same "< a, b >" layout
            // as the file text.
            if (j + 1 < sztRowLengthAg) {
                *pChAt++ = ',';
                *pChAt++ = ' ';
            }
            if (static_cast<size_t>(pChAt - pChStartAt) >= cSztChunkAt) flushAt();
        }
        *pChAt++ = ' ';
        *pChAt++ = '>';
        *pChAt++ = '\n';
        if (static_cast<size_t>(pChAt - pChStartAt) >= cSztChunkAt) flushAt();
    }
    // Writes what is left after the last row; the explicit flush then pushes it out of the
    // stream's own buffer.
    flushAt();
    std::cout << std::flush;
}

}  // namespace

// Builds the text through the same appendFileElement the file writer uses, so a single element and
// the written file spell a value alike.
std::string ClTerm::formatFileElement(int inIndexAg) const {
    std::string strAt;
    appendFileElement(strAt, *this, static_cast<size_t>(inIndexAg));
    return strAt;
}

void ClTerm::printTerm(bool blToConsole) {
    qAssert(!m_strVarName.empty(), "Internal Error at printTerm(.).");
    // The texts and their common width start over on each call, so a repeated print doesn't add to
    // the previous call's texts.
    m_lstStrElement.clear();
    m_sztElementWidth = 0;
    vqfile::ClValueText clFileAt(m_strVarName);

    const size_t sztCountAt = m_blCmplx ? m_vlrCplxDb.size() : m_vlrDb.size();
    // Room for the texts is reserved only when they may be echoed, sized from the element count
    // and the longest possible display text.
    if (isConsoleEcho()) m_lstStrElement.reserve(sztCountAt, longestDisplayText(m_blCmplx));
    // Without a matrix shape, all elements form one row: 5 elements give "< a, b, c, d, e >" under
    // a header with the count 5.
    size_t sztRowsAt = 1;
    size_t sztRowLengthAt = sztCountAt;
    std::string& rStrTextAt = clFileAt.text();
    // A matrix header is used only when the matrix matches the term's kind. A complex term that
    // has only a real matrix gets the count header instead.
    if (!m_blCmplx && m_pTcVqMtrxDb != nullptr) {
        sztRowsAt = m_pTcVqMtrxDb->m_sztColumn;
        sztRowLengthAt = m_pTcVqMtrxDb->m_sztRow;
        rStrTextAt = "% BaseDoubleMatrix ";
    } else if (m_blCmplx && m_pTcVqMtrxCplxDb != nullptr) {
        sztRowsAt = m_pTcVqMtrxCplxDb->m_sztColumn;
        sztRowLengthAt = m_pTcVqMtrxCplxDb->m_sztRow;
        rStrTextAt = "% BaseComplexDoubleMatrix ";
    }
    // Every element must land in exactly one row, e.g. 2 rows of 3 for 6 elements.
    assert(sztRowsAt * sztRowLengthAt == sztCountAt);
    // While the text is still empty, neither matrix branch wrote a header. The count header then
    // reads e.g. "% BaseDouble 4", while a matrix header reads e.g. "% BaseDoubleMatrix 2,  3".
    if (rStrTextAt.empty()) {
        rStrTextAt = m_blCmplx ? "% BaseComplexDouble " : "% BaseDouble ";
        appendCount(rStrTextAt, sztCountAt);
    } else {
        appendCount(rStrTextAt, sztRowsAt);
        rStrTextAt += ",  ";
        appendCount(rStrTextAt, sztRowLengthAt);
    }
    rStrTextAt += '\n';

    for (size_t i = 0; i < sztRowsAt; ++i) {
        rStrTextAt += "< ";
        for (size_t j = 0; j < sztRowLengthAt; ++j) {
            // Elements are indexed row by row: row 1, column 2 of rows 3 long is element 5.
            const int inIndexAt = static_cast<int>(i * sztRowLengthAt + j);
            // Each element's display text is formed here, even when nothing will be echoed.
            formatDisplayElement(inIndexAt);
            appendFileElement(rStrTextAt, *this, static_cast<size_t>(inIndexAt));
            if (j + 1 < sztRowLengthAt) rStrTextAt += ", ";
            // The growing text is offered to the store after every element, so it can be taken in
            // pieces. A false result is reported as a file that can't be opened.
            qAssert(clFileAt.spillIfLong(), "\"vq\" can't open file:" + m_strVarName);
        }
        rStrTextAt += " >\n";
    }
    qAssert(clFileAt.commit(), "\"vq\" can't open file:" + m_strVarName);

    // The file is written in every case. The console gets the texts only when echo is on and the
    // caller asked for it.
    if (!isConsoleEcho() || !blToConsole) return;
    echoTexts(m_lstStrElement, m_sztElementWidth, sztRowsAt, sztRowLengthAt);
}
