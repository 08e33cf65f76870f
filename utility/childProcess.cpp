// utility/childProcess.cpp
// Runs one command line as a child process, started directly (no shell), and waits for its end.
#define QO_SOURCE_NAME "qcommon"
#include "utility/qreg.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

extern char** environ;

namespace {

void reportSystemError(int inErrorAg) {
    std::cout << "GetLastError():" << std::strerror(inErrorAg) << std::endl;
}

// Blanks and tabs separate the words; no character has any other meaning.
std::vector<std::string> splitWords(const std::string& crStrLineAg) {
    std::vector<std::string> vecStrAt;
    std::string strWordAt;
    for (char chAt : crStrLineAg) {
        if (chAt == ' ' || chAt == '\t') {
            if (!strWordAt.empty()) vecStrAt.push_back(strWordAt);
            strWordAt.clear();
        } else {
            strWordAt += chAt;
        }
    }
    if (!strWordAt.empty()) vecStrAt.push_back(strWordAt);
    return vecStrAt;
}

bool isRunnableFile(const std::string& crStrPathAg) {
    struct stat stStatAt;
    return stat(crStrPathAg.c_str(), &stStatAt) == 0 && S_ISREG(stStatAt.st_mode) &&
           access(crStrPathAg.c_str(), X_OK) == 0;
}

std::string ownDirectory() {
    std::vector<char> vecChAt(4096);
    const ssize_t sztLengthAt = readlink("/proc/self/exe", vecChAt.data(), vecChAt.size());
    if (sztLengthAt <= 0 || static_cast<size_t>(sztLengthAt) >= vecChAt.size()) return "";
    const std::string strPathAt(vecChAt.data(), static_cast<size_t>(sztLengthAt));
    const size_t sztSlashAt = strPathAt.rfind('/');
    return sztSlashAt == std::string::npos ? "" : strPathAt.substr(0, sztSlashAt);
}

// Programs of the suite call each other: their own directory comes before the search path.
// A name with a slash is a path and is taken as it stands. Empty when nothing is found.
std::string findProgram(const std::string& crStrNameAg) {
    if (crStrNameAg.find('/') != std::string::npos) return crStrNameAg;
    const std::string strOwnAt = ownDirectory();
    if (!strOwnAt.empty() && isRunnableFile(strOwnAt + "/" + crStrNameAg)) return strOwnAt + "/" + crStrNameAg;
    const char* pchPathAt = std::getenv("PATH");
    const std::string strSearchAt = pchPathAt ? pchPathAt : "/usr/local/bin:/usr/bin:/bin";
    size_t sztFromAt = 0;
    for (;;) {
        const size_t sztColonAt = strSearchAt.find(':', sztFromAt);
        std::string strDirAt = strSearchAt.substr(sztFromAt, sztColonAt == std::string::npos
                                                                 ? std::string::npos
                                                                 : sztColonAt - sztFromAt);
        if (strDirAt.empty()) strDirAt = ".";
        if (isRunnableFile(strDirAt + "/" + crStrNameAg)) return strDirAt + "/" + crStrNameAg;
        if (sztColonAt == std::string::npos) break;
        sztFromAt = sztColonAt + 1;
    }
    return "";
}

const char cAchDepthNameGlb[] = "VQ_CHILD_DEPTH";

// The caller's environment with the depth one higher, so a chain of programs that start each
// other can see how deep it is.
std::vector<std::string> childEnvironment() {
    std::vector<std::string> vecStrAt;
    const std::string strPrefixAt = std::string(cAchDepthNameGlb) + "=";
    for (char** ppchAt = environ; ppchAt != nullptr && *ppchAt != nullptr; ++ppchAt) {
        if (std::strncmp(*ppchAt, strPrefixAt.c_str(), strPrefixAt.size()) != 0) vecStrAt.push_back(*ppchAt);
    }
    vecStrAt.push_back(strPrefixAt + std::to_string(ChildProcessDepth() + 1));
    return vecStrAt;
}

}  // namespace

int ChildProcessDepth() {
    const char* pchAt = std::getenv(cAchDepthNameGlb);
    if (pchAt == nullptr) return 0;
    // Anything but plain digits counts as no parent; large values saturate.
    int inAt = 0;
    for (; *pchAt >= '0' && *pchAt <= '9'; ++pchAt) {
        inAt = std::min(inAt * 10 + (*pchAt - '0'), 1000000);
    }
    return *pchAt == '\0' ? inAt : 0;
}

bool ExecuteChildProcess(const char* pchCommandLineAg, int inBufferSizeAg) {
    // The command line must end within the buffer the caller declares; nothing beyond it is read.
    const size_t sztBufferAt = inBufferSizeAg > 0 ? static_cast<size_t>(inBufferSizeAg) : 0;
    const size_t sztLengthAt = pchCommandLineAg ? strnlen(pchCommandLineAg, sztBufferAt) : sztBufferAt;
    if (sztLengthAt >= sztBufferAt) {
        reportSystemError(EINVAL);
        return false;
    }
    const std::vector<std::string> vecStrWordsAt = splitWords(std::string(pchCommandLineAg, sztLengthAt));
    if (vecStrWordsAt.empty()) {
        reportSystemError(ENOENT);
        return false;
    }
    const std::string strProgramAt = findProgram(vecStrWordsAt[0]);
    if (strProgramAt.empty()) {
        reportSystemError(ENOENT);
        return false;
    }
    std::vector<char*> vecPchArgvAt;
    for (const std::string& crStrWordAt : vecStrWordsAt) vecPchArgvAt.push_back(const_cast<char*>(crStrWordAt.c_str()));
    vecPchArgvAt.push_back(nullptr);
    const std::vector<std::string> vecStrEnvironmentAt = childEnvironment();
    std::vector<char*> vecPchEnvironmentAt;
    for (const std::string& crStrAt : vecStrEnvironmentAt) vecPchEnvironmentAt.push_back(const_cast<char*>(crStrAt.c_str()));
    vecPchEnvironmentAt.push_back(nullptr);

    // What the caller has written so far comes before anything the child writes or reads.
    qo::flushHeldOutput();
    std::cout.flush();
    std::fflush(nullptr);
    pid_t pidAt = 0;
    const int inStartAt = posix_spawn(&pidAt, strProgramAt.c_str(), nullptr, nullptr, vecPchArgvAt.data(),
                                     vecPchEnvironmentAt.data());
    if (inStartAt != 0) {
        reportSystemError(inStartAt);
        return false;
    }
    int inStatusAt = 0;
    pid_t pidWaitAt;
    do {
        pidWaitAt = waitpid(pidAt, &inStatusAt, 0);
    } while (pidWaitAt < 0 && errno == EINTR);
    if (pidWaitAt < 0) {
        reportSystemError(errno);
        return false;
    }
    // A child ended by a signal has no exit status: it failed.
    return WIFEXITED(inStatusAt) && WEXITSTATUS(inStatusAt) == 0;
}
