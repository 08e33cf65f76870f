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

// With its final slash; empty for a name in the working directory.
std::string directoryOf(const std::string& crStrNameAg) {
    const size_t sztSlashAt = crStrNameAg.rfind('/');
    return sztSlashAt == std::string::npos ? std::string() : crStrNameAg.substr(0, sztSlashAt + 1);
}

// The file is replaced whole: the text goes to a temporary file next to it, which is renamed
// over the old value only once every byte is written, so a failed write keeps the old value.
class ClReplacementFile {
public:
    explicit ClReplacementFile(const std::string& crStrNameAg)
        : m_strName(crStrNameAg), m_strTempName(directoryOf(crStrNameAg) + ".vqtmp-XXXXXX") {
        m_inFd = ::mkstemp(&m_strTempName[0]);
        m_blGood = m_inFd >= 0 && ::fchmod(m_inFd, modeForReplacement(m_strName)) == 0;
        m_strBuffer.reserve(cSztChunkStt + 256);
    }
    ~ClReplacementFile() {
        if (m_inFd >= 0) {
            ::close(m_inFd);
            ::unlink(m_strTempName.c_str());
        }
    }
    ClReplacementFile(const ClReplacementFile&) = delete;
    ClReplacementFile& operator=(const ClReplacementFile&) = delete;

    bool good() const { return m_blGood; }
    std::string& buffer() { return m_strBuffer; }
    // Hands full chunks to the file, so the text of a large value is never held whole.
    void flushIfFull() {
        if (m_strBuffer.size() >= cSztChunkStt) flush();
    }
    bool commit() {
        flush();
        const int inFdAt = m_inFd;
        m_inFd = -1;
        if (::close(inFdAt) != 0) m_blGood = false;
        if (m_blGood && std::rename(m_strTempName.c_str(), m_strName.c_str()) == 0) return true;
        ::unlink(m_strTempName.c_str());
        return false;
    }

private:
    static const size_t cSztChunkStt = 1 << 20;
    void flush() {
        const char* pchAt = m_strBuffer.data();
        size_t sztLeftAt = m_blGood ? m_strBuffer.size() : 0;
        while (sztLeftAt > 0) {
            const ssize_t sszAt = ::write(m_inFd, pchAt, sztLeftAt);
            if (sszAt < 0 && errno == EINTR) continue;
            if (sszAt <= 0) {
                m_blGood = false;
                break;
            }
            pchAt += sszAt;
            sztLeftAt -= static_cast<size_t>(sszAt);
        }
        m_strBuffer.clear();
    }
    std::string m_strName;
    std::string m_strTempName;
    int m_inFd;
    bool m_blGood;
    std::string m_strBuffer;
};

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
    ClReplacementFile clFileAt(m_strVarName);
    qAssert(clFileAt.good(), "\"vq\" can't open file:" + m_strVarName);

    const size_t sztCountAt = m_blCmplx ? m_vlrCplxDb.size() : m_vlrDb.size();
    size_t sztRowsAt = 1;
    size_t sztRowLengthAt = sztCountAt;
    std::string& rStrTextAt = clFileAt.buffer();
    if (!m_blCmplx && m_pTcVqMtrxDb != nullptr) {
        sztRowsAt = m_pTcVqMtrxDb->m_sztColumn;
        sztRowLengthAt = m_pTcVqMtrxDb->m_sztRow;
        rStrTextAt = "% BaseDoubleMatrix ";
    } else if (m_blCmplx && m_pTcVqMtrxCplxDb != nullptr) {
        sztRowsAt = m_pTcVqMtrxCplxDb->m_sztColumn;
        sztRowLengthAt = m_pTcVqMtrxCplxDb->m_sztRow;
        rStrTextAt = "% BaseComplexDoubleMatrix ";
    }
    assert(sztRowsAt * sztRowLengthAt == sztCountAt);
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
            const int inIndexAt = static_cast<int>(i * sztRowLengthAt + j);
            formatDisplayElement(inIndexAt);
            rStrTextAt += formatFileElement(inIndexAt);
            if (j + 1 < sztRowLengthAt) rStrTextAt += ", ";
            clFileAt.flushIfFull();
        }
        rStrTextAt += " >\n";
    }
    qAssert(clFileAt.commit(), "\"vq\" can't open file:" + m_strVarName);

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
