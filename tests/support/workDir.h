// tests/support/workDir.h
// A fresh temporary working directory for one test: made under TMPDIR (else /tmp), entered on
// creation, left and removed after. The engine's held file texts go out before each change of directory, since
// they belong to the directory they were written in.
#ifndef VQ_TESTS_WORKDIR_H
#define VQ_TESTS_WORKDIR_H

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/vqMtrx.h"
#include "support/files.h"

class ScopedWorkDir {
public:
    explicit ScopedWorkDir(const std::string& crStrPrefixAg) {
        flushFileTexts();
        m_strOldDir = std::filesystem::current_path().string();
        std::string strTemplateAt =
            (std::filesystem::temp_directory_path() / (crStrPrefixAg + "-XXXXXX")).string();
        if (mkdtemp(strTemplateAt.data()) == nullptr || chdir(strTemplateAt.c_str()) != 0) std::abort();
        m_strDir = strTemplateAt;
    }
    ~ScopedWorkDir() {
        flushFileTexts();
        if (chdir(m_strOldDir.c_str()) != 0) std::abort();
        std::error_code clErrorAt;
        std::filesystem::remove_all(m_strDir, clErrorAt);
    }
    ScopedWorkDir(const ScopedWorkDir&) = delete;
    ScopedWorkDir& operator=(const ScopedWorkDir&) = delete;

    const std::string& path() const { return m_strDir; }

private:
    std::string m_strOldDir;
    std::string m_strDir;
};

// A file as another program would see it now: the engine's held texts written out first.
inline std::string writtenFile(const std::string& crStrNameAg) {
    flushFileTexts();
    return readFile(crStrNameAg);
}
inline bool fileExists(const std::string& crStrNameAg) { return std::filesystem::exists(crStrNameAg); }

#endif
