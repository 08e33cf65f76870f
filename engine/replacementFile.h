// engine/replacementFile.h
// A file replaced whole: written to a temporary beside it and renamed over the old one.
#ifndef VQ_ENGINE_REPLACEMENTFILE_H
#define VQ_ENGINE_REPLACEMENTFILE_H

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace vqfile {

// The permissions a plain create would give, so replacing a file never narrows them.
inline mode_t modeForReplacement(const std::string& crStrNameAg) {
    struct stat stStatAt;
    if (::stat(crStrNameAg.c_str(), &stStatAt) == 0) return stStatAt.st_mode & 07777;
    const mode_t cModeMaskAt = ::umask(0);
    ::umask(cModeMaskAt);
    return 0666 & ~cModeMaskAt;
}

// With its final slash; empty for a name in the working directory.
inline std::string directoryOf(const std::string& crStrNameAg) {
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
    // After a failed write nothing more is written and the commit fails.
    void write(const std::string& crStrTextAg) {
        const char* pchAt = crStrTextAg.data();
        size_t sztLeftAt = m_blGood ? crStrTextAg.size() : 0;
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
    }
    bool commit() {
        const int inFdAt = m_inFd;
        if (inFdAt < 0) return false;
        m_inFd = -1;
        if (::close(inFdAt) != 0) m_blGood = false;
        if (m_blGood && std::rename(m_strTempName.c_str(), m_strName.c_str()) == 0) return true;
        ::unlink(m_strTempName.c_str());
        return false;
    }

private:
    std::string m_strName;
    std::string m_strTempName;
    int m_inFd;
    bool m_blGood;
};

}  // namespace vqfile

#endif
