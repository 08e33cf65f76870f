// tests/support/workDir.h
// A fresh temporary working directory for one test: entered on creation, left and removed after.
#ifndef VQ_TESTS_WORKDIR_H
#define VQ_TESTS_WORKDIR_H

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

class ScopedWorkDir {
public:
    explicit ScopedWorkDir(const std::string& crStrPrefixAg) {
        m_strOldDir = std::filesystem::current_path().string();
        std::string strTemplateAt = "/tmp/" + crStrPrefixAg + "-XXXXXX";
        if (mkdtemp(strTemplateAt.data()) == nullptr || chdir(strTemplateAt.c_str()) != 0) std::abort();
        m_strDir = strTemplateAt;
    }
    ~ScopedWorkDir() {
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

// Files of the current working directory, byte for byte.
inline void writeFile(const std::string& crStrNameAg, const std::string& crStrTextAg) {
    std::ofstream(crStrNameAg, std::ios::binary) << crStrTextAg;
}
inline std::string readFile(const std::string& crStrNameAg) {
    std::ifstream clInAt(crStrNameAg, std::ios::binary);
    std::ostringstream clTextAt;
    clTextAt << clInAt.rdbuf();
    return clTextAt.str();
}
inline bool fileExists(const std::string& crStrNameAg) { return std::filesystem::exists(crStrNameAg); }

#endif
