// engine/writer.cpp
// Value-file writer: header, data lines, element texts, console echo.
#define QO_SOURCE_NAME "vqMtrx"
#include "engine/vqMtrx.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "engine/numberText.h"

namespace {

const int cInFileDigitsGlb = 16;

// The permissions a plain create would give, so replacing a file never narrows them.
mode_t modeForReplacement(const std::string& crStrNameAg) {
    struct stat stStatAt;
    if (::stat(crStrNameAg.c_str(), &stStatAt) == 0) return stStatAt.st_mode & 07777;
    const mode_t cModeMaskAt = ::umask(0);
    ::umask(cModeMaskAt);
    return 0666 & ~cModeMaskAt;
}

// The file is replaced whole: the text goes to a temporary file next to it, which is renamed
// over the old value only once every byte is on disk, so a failed write keeps the old value.
bool replaceFile(const std::string& crStrNameAg, const std::string& crStrTextAg) {
    std::string strTempNameAt = crStrNameAg + ".XXXXXX";
    const int inFdAt = ::mkstemp(&strTempNameAt[0]);
    if (inFdAt < 0) return false;
    bool blWrittenAt = ::fchmod(inFdAt, modeForReplacement(crStrNameAg)) == 0;
    const char* pchAt = crStrTextAg.data();
    size_t sztLeftAt = crStrTextAg.size();
    while (blWrittenAt && sztLeftAt > 0) {
        const ssize_t sszAt = ::write(inFdAt, pchAt, sztLeftAt);
        if (sszAt < 0 && errno == EINTR) continue;
        if (sszAt <= 0) {
            blWrittenAt = false;
            break;
        }
        pchAt += sszAt;
        sztLeftAt -= static_cast<size_t>(sszAt);
    }
    if (::close(inFdAt) != 0) blWrittenAt = false;
    if (blWrittenAt && std::rename(strTempNameAt.c_str(), crStrNameAg.c_str()) == 0) return true;
    ::unlink(strTempNameAt.c_str());
    return false;
}

void appendCount(std::string& rStrOutAg, size_t sztAg) { rStrOutAg += std::to_string(sztAg); }

}  // namespace

std::string ClTerm::formatFileElement(int inIndexAg) const {
    const size_t sztAt = static_cast<size_t>(inIndexAg);
    if (!m_blCmplx) return vqtext::generalText(m_vlrDb[sztAt], cInFileDigitsGlb);
    const TyCplx cplxAt = m_vlrCplxDb[sztAt];
    std::string strAt = vqtext::generalText(cplxAt.real(), cInFileDigitsGlb);
    // A not-a-number imaginary part is not below 0 and takes the " +" branch.
    strAt += cplxAt.imag() < 0 ? " " : " +";
    strAt += vqtext::generalText(cplxAt.imag(), cInFileDigitsGlb);
    strAt += 'i';
    return strAt;
}

void ClTerm::printTerm(bool blToConsole) {
    qAssert(!m_strVarName.empty(), "Internal Error at printTerm(.).");
    m_lstStrElement.clear();
    m_sztElementWidth = 0;

    const size_t sztCountAt = m_blCmplx ? m_vlrCplxDb.size() : m_vlrDb.size();
    size_t sztRowsAt = 1;
    size_t sztRowLengthAt = sztCountAt;
    std::string strTextAt;
    if (!m_blCmplx && m_pTcVqMtrxDb != nullptr) {
        sztRowsAt = m_pTcVqMtrxDb->m_sztColumn;
        sztRowLengthAt = m_pTcVqMtrxDb->m_sztRow;
        strTextAt = "% BaseDoubleMatrix ";
    } else if (m_blCmplx && m_pTcVqMtrxCplxDb != nullptr) {
        sztRowsAt = m_pTcVqMtrxCplxDb->m_sztColumn;
        sztRowLengthAt = m_pTcVqMtrxCplxDb->m_sztRow;
        strTextAt = "% BaseComplexDoubleMatrix ";
    }
    assert(sztRowsAt * sztRowLengthAt == sztCountAt);
    if (strTextAt.empty()) {
        strTextAt = m_blCmplx ? "% BaseComplexDouble " : "% BaseDouble ";
        appendCount(strTextAt, sztCountAt);
    } else {
        appendCount(strTextAt, sztRowsAt);
        strTextAt += ",  ";
        appendCount(strTextAt, sztRowLengthAt);
    }
    strTextAt += '\n';

    // Most elements take about two dozen characters.
    strTextAt.reserve(strTextAt.size() + sztCountAt * 26 + sztRowsAt * 5);
    for (size_t i = 0; i < sztRowsAt; ++i) {
        strTextAt += "< ";
        for (size_t j = 0; j < sztRowLengthAt; ++j) {
            const int inIndexAt = static_cast<int>(i * sztRowLengthAt + j);
            formatDisplayElement(inIndexAt);
            strTextAt += formatFileElement(inIndexAt);
            if (j + 1 < sztRowLengthAt) strTextAt += ", ";
        }
        strTextAt += " >\n";
    }
    qAssert(replaceFile(m_strVarName, strTextAt), "\"vq\" can't open file:" + m_strVarName);

    if (!isConsoleEcho() || !blToConsole) return;
    std::string strEchoAt;
    auto itrAt = m_lstStrElement.begin();
    for (size_t i = 0; i < sztRowsAt; ++i) {
        strEchoAt += "< ";
        for (size_t j = 0; j < sztRowLengthAt && itrAt != m_lstStrElement.end(); ++j, ++itrAt) {
            if (itrAt->size() < m_sztElementWidth) {
                strEchoAt.append(m_sztElementWidth - itrAt->size(), ' ');
            }
            strEchoAt += *itrAt;
            if (j + 1 < sztRowLengthAt) strEchoAt += ", ";
        }
        strEchoAt += " >\n";
    }
    std::cout << strEchoAt << std::flush;
}
