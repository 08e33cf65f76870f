// engine/replacementFile.h
// A file replaced whole: its new text is given a name only once every byte is written.
#ifndef VQ_ENGINE_REPLACEMENTFILE_H
#define VQ_ENGINE_REPLACEMENTFILE_H

#include <fcntl.h>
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

// The text goes to a file without a name in the directory of the old one (O_TMPFILE), so a
// process killed while writing leaves nothing. Complete, it takes the name at once when the
// name is free; otherwise it is linked to a fresh name and renamed over the old file, and only
// a kill between those two calls leaves that name behind. Where the file system refuses
// unnamed files, the text goes to a named temporary from the start. Either way a failed write
// keeps the old value, and a symbolic link under the name is replaced, not written through.
class ClReplacementFile {
public:
    explicit ClReplacementFile(const std::string& crStrNameAg)
        : m_strName(crStrNameAg), m_strDirectory(directoryOf(crStrNameAg)) {
        openUnnamed();
        if (m_inFd < 0) openNamed();
        m_blGood = m_inFd >= 0 && ::fchmod(m_inFd, modeForReplacement(m_strName)) == 0;
    }
    ~ClReplacementFile() {
        if (m_inFd < 0) return;
        ::close(m_inFd);
        if (!m_strTempName.empty()) ::unlink(m_strTempName.c_str());
    }
    ClReplacementFile(const ClReplacementFile&) = delete;
    ClReplacementFile& operator=(const ClReplacementFile&) = delete;

    bool good() const { return m_blGood; }
    // After a failed write nothing more is written and the commit fails.
    void write(const std::string& crStrTextAg) { write(crStrTextAg.data(), crStrTextAg.size()); }
    void write(const char* pchTextAg, size_t sztSizeAg) {
        size_t sztLeftAt = m_blGood ? sztSizeAg : 0;
        while (sztLeftAt > 0) {
            const ssize_t sszAt = ::write(m_inFd, pchTextAg, sztLeftAt);
            if (sszAt < 0 && errno == EINTR) continue;
            if (sszAt <= 0) {
                m_blGood = false;
                break;
            }
            pchTextAg += sszAt;
            sztLeftAt -= static_cast<size_t>(sszAt);
        }
    }
    bool commit() {
        const int inFdAt = m_inFd;
        if (inFdAt < 0) return false;
        m_inFd = -1;
        const bool blDoneAt = m_strTempName.empty() ? commitUnnamed(inFdAt) : commitNamed(inFdAt);
        if (!m_strTempName.empty() && !blDoneAt) ::unlink(m_strTempName.c_str());
        return blDoneAt;
    }

private:
    std::string directoryPath() const { return m_strDirectory.empty() ? "." : m_strDirectory; }

    void openUnnamed() {
#ifdef O_TMPFILE
        m_inFd = ::open(directoryPath().c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
        if (m_inFd < 0) return;
        m_strFdPath = "/proc/self/fd/" + std::to_string(m_inFd);
        if (::access(m_strFdPath.c_str(), F_OK) == 0) return;
        ::close(m_inFd);  // without /proc the file could never be given its name
        m_inFd = -1;
#endif
    }
    void openNamed() {
        m_strTempName = m_strDirectory + ".vqtmp-XXXXXX";
        m_inFd = ::mkstemp(&m_strTempName[0]);
        if (m_inFd < 0) m_strTempName.clear();
    }

    bool commitNamed(int inFdAg) {
        if (::close(inFdAg) != 0) m_blGood = false;
        return m_blGood && std::rename(m_strTempName.c_str(), m_strName.c_str()) == 0;
    }
    bool commitUnnamed(int inFdAg) {
        bool blDoneAt = m_blGood && (linkTo(m_strName) || (errno == EEXIST && linkAndRename()));
        if (::close(inFdAg) != 0) blDoneAt = false;
        return blDoneAt;
    }
    bool linkTo(const std::string& crStrNameAg) const {
        return ::linkat(AT_FDCWD, m_strFdPath.c_str(), AT_FDCWD, crStrNameAg.c_str(),
                        AT_SYMLINK_FOLLOW) == 0;
    }
    // A fresh name is one that is free now; names left by killed runs are passed over.
    bool linkAndRename() {
        static unsigned uCounterStt = 0;
        for (int inTryAt = 0; inTryAt < 100; ++inTryAt) {
            m_strTempName = m_strDirectory + ".vqtmp-" + std::to_string(::getpid()) + "-" +
                            std::to_string(uCounterStt++);
            if (linkTo(m_strTempName)) {
                if (std::rename(m_strTempName.c_str(), m_strName.c_str()) == 0) {
                    m_strTempName.clear();
                    return true;
                }
                return false;  // the caller removes the fresh name
            }
            if (errno != EEXIST) break;
        }
        m_strTempName.clear();
        return false;
    }

    std::string m_strName;
    std::string m_strDirectory;
    std::string m_strTempName;  // the name the text has before it takes its own; empty when none
    std::string m_strFdPath;
    int m_inFd = -1;
    bool m_blGood = false;
};

}  // namespace vqfile

#endif
