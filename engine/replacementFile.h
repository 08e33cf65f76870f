// engine/replacementFile.h
// A file replaced whole: its new text is given a name only once every byte is written.
#ifndef VQ_ENGINE_REPLACEMENTFILE_H
#define VQ_ENGINE_REPLACEMENTFILE_H

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <set>
#include <string>
#include <utility>

namespace vqfile {

// The points of a replacement a test may stop a process at, to see what a kill there leaves.
enum class EnmReplacementStep {
    opened,       // nothing written yet
    written,      // every byte written, the text still without its name
    linkedAside,  // the text under its temporary name, just before it is renamed over the old
    named,        // the text under its own name
};
// Null outside tests; set only by test code, never from anything a user gives the program.
inline void (*pfnReplacementStepForTests)(EnmReplacementStep, const std::string&) = nullptr;

// Temporaries are named ".vqtmp-" + the writer's pid + "-" + a counter. Earlier builds named
// the fallback temporary ".vqtmp-" + six letters or digits (mkstemp), without a pid.
const char cAchTempPrefixGlb[] = ".vqtmp-";
const size_t cSztTempPrefixGlb = sizeof cAchTempPrefixGlb - 1;
// No write of this process lasts that long, so a temporary this old is stray even when its pid
// is alive again (reused, or in another pid namespace).
const time_t cTmStrayAgeGlb = 60 * 60;

inline bool isDecimal(const std::string& crStrAg, size_t sztFromAg, size_t sztToAg) {
    if (sztFromAg >= sztToAg || sztToAg - sztFromAg > 18) return false;
    if (crStrAg[sztFromAg] == '0' && sztToAg - sztFromAg > 1) return false;
    for (size_t i = sztFromAg; i < sztToAg; ++i) {
        if (crStrAg[i] < '0' || crStrAg[i] > '9') return false;
    }
    return true;
}

// The pid of a temporary of the current shape, 0 for one of the old shape, -1 for any other name.
inline long long temporaryOwner(const std::string& crStrNameAg) {
    if (crStrNameAg.compare(0, cSztTempPrefixGlb, cAchTempPrefixGlb) != 0) return -1;
    const size_t sztDashAt = crStrNameAg.find('-', cSztTempPrefixGlb);
    if (sztDashAt != std::string::npos) {
        if (!isDecimal(crStrNameAg, cSztTempPrefixGlb, sztDashAt) ||
            !isDecimal(crStrNameAg, sztDashAt + 1, crStrNameAg.size())) {
            return -1;
        }
        const long long llPidAt = std::stoll(crStrNameAg.substr(cSztTempPrefixGlb, sztDashAt));
        return llPidAt > 0 && static_cast<pid_t>(llPidAt) == llPidAt ? llPidAt : -1;
    }
    if (crStrNameAg.size() != cSztTempPrefixGlb + 6) return -1;
    for (size_t i = cSztTempPrefixGlb; i < crStrNameAg.size(); ++i) {
        const char chAt = crStrNameAg[i];
        const bool blAlnumAt = (chAt >= '0' && chAt <= '9') || (chAt >= 'a' && chAt <= 'z') ||
                               (chAt >= 'A' && chAt <= 'Z');
        if (!blAlnumAt) return -1;
    }
    return 0;
}

// Nothing can close the gap between naming a temporary and renaming it, so a process killed
// there leaves the temporary behind; the next writer into the directory removes it. A
// temporary whose writer is alive stays, unless it is older than any write could be.
inline void removeStrayTemporaries(const std::string& crStrDirectoryAg) {
    DIR* pDirAt = ::opendir(crStrDirectoryAg.c_str());
    if (pDirAt == nullptr) return;
    const std::string strPrefixAt = crStrDirectoryAg == "." ? std::string() : crStrDirectoryAg;
    const time_t tmNowAt = std::time(nullptr);
    while (const dirent* pEntryAt = ::readdir(pDirAt)) {
        const std::string strNameAt = pEntryAt->d_name;
        const long long llPidAt = temporaryOwner(strNameAt);
        if (llPidAt < 0) continue;
        const std::string strPathAt = strPrefixAt + strNameAt;
        struct stat stStatAt;
        if (::lstat(strPathAt.c_str(), &stStatAt) != 0 || !S_ISREG(stStatAt.st_mode)) continue;
        const bool blOldAt = stStatAt.st_mtime < tmNowAt - cTmStrayAgeGlb;
        const bool blOwnerGoneAt = llPidAt > 0 && ::kill(static_cast<pid_t>(llPidAt), 0) != 0 &&
                                   errno == ESRCH;
        if (blOldAt || blOwnerGoneAt) ::unlink(strPathAt.c_str());  // gone already is as good
    }
    ::closedir(pDirAt);
}

// Once in each directory a process writes to, before its first write there: writes are
// frequent, strays rare.
inline void removeStrayTemporariesOnce(const std::string& crStrDirectoryAg) {
    static std::set<std::pair<dev_t, ino_t>> setCleanedStt;
    static pid_t pidCleanerStt = 0;
    if (pidCleanerStt != ::getpid()) {  // a forked child is a process of its own
        setCleanedStt.clear();
        pidCleanerStt = ::getpid();
    }
    struct stat stStatAt;
    if (::stat(crStrDirectoryAg.c_str(), &stStatAt) != 0) return;
    if (!setCleanedStt.insert({stStatAt.st_dev, stStatAt.st_ino}).second) return;
    removeStrayTemporaries(crStrDirectoryAg);
}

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
// a kill between those two calls leaves that name behind, for the next writer to remove.
// Where the file system refuses unnamed files, the text goes to a named temporary from the
// start. Either way a failed write keeps the old value, and a symbolic link under the name is
// replaced, not written through.
class ClReplacementFile {
public:
    explicit ClReplacementFile(const std::string& crStrNameAg)
        : m_strName(crStrNameAg), m_strDirectory(directoryOf(crStrNameAg)) {
        removeStrayTemporariesOnce(directoryPath());
        openUnnamed();
        if (m_inFd < 0) openNamed();
        m_blGood = m_inFd >= 0 && ::fchmod(m_inFd, modeForReplacement(m_strName)) == 0;
        if (m_blGood) reachStep(EnmReplacementStep::opened);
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
        if (m_blGood) reachStep(EnmReplacementStep::written);
        const bool blDoneAt = m_strTempName.empty() ? commitUnnamed(inFdAt) : commitNamed(inFdAt);
        if (!m_strTempName.empty() && !blDoneAt) ::unlink(m_strTempName.c_str());
        if (blDoneAt) reachStep(EnmReplacementStep::named);
        return blDoneAt;
    }

private:
    void reachStep(EnmReplacementStep enmStepAg) const {
        if (pfnReplacementStepForTests != nullptr) pfnReplacementStepForTests(enmStepAg, m_strName);
    }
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
    // A fresh name is one that is free now; names left by killed runs are passed over.
    std::string nextTempName() const {
        static unsigned uCounterStt = 0;
        return m_strDirectory + cAchTempPrefixGlb + std::to_string(::getpid()) + "-" +
               std::to_string(uCounterStt++);
    }
    void openNamed() {
        for (int inTryAt = 0; inTryAt < 100; ++inTryAt) {
            m_strTempName = nextTempName();
            m_inFd = ::open(m_strTempName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
            if (m_inFd >= 0) return;
            if (errno != EEXIST) break;
        }
        m_strTempName.clear();
    }

    bool commitNamed(int inFdAg) {
        if (::close(inFdAg) != 0) m_blGood = false;
        if (!m_blGood) return false;
        reachStep(EnmReplacementStep::linkedAside);
        return std::rename(m_strTempName.c_str(), m_strName.c_str()) == 0;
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
    bool linkAndRename() {
        for (int inTryAt = 0; inTryAt < 100; ++inTryAt) {
            m_strTempName = nextTempName();
            if (linkTo(m_strTempName)) {
                reachStep(EnmReplacementStep::linkedAside);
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
