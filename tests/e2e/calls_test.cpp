// tests/e2e/calls_test.cpp
// vantor running "~" and "@" calls: stand-in programs, itself installed side by side, command
// files as subroutines, and the bounds on calls that start themselves again.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "support/childRun.h"
#include "support/stubProgram.h"
#include "support/workDir.h"

namespace {

const std::string kVantor = std::string(VQ_BIN_DIR) + "/vantor";
const char kNil2[] = "% BaseDoubleMatrix 2,  2\n< 0, 1 >\n< 0, 0 >\n";

void writeFile(const std::string& crStrNameAg, const std::string& crStrTextAg) {
    std::ofstream(crStrNameAg, std::ios::binary) << crStrTextAg;
}

std::string readFile(const std::string& crStrNameAg) {
    std::ifstream clIn(crStrNameAg, std::ios::binary);
    std::ostringstream clOut;
    clOut << clIn.rdbuf();
    return clOut.str();
}

size_t countOf(const std::string& crStrTextAg, const std::string& crStrPartAg) {
    size_t sztCount = 0;
    for (size_t i = crStrTextAg.find(crStrPartAg); i != std::string::npos;
         i = crStrTextAg.find(crStrPartAg, i + 1))
        ++sztCount;
    return sztCount;
}

// PATH for the runs of one test; the previous value comes back afterwards.
class ScopedPath {
public:
    explicit ScopedPath(const std::string& crStrPathAg) {
        const char* pchOld = std::getenv("PATH");
        m_blHad = pchOld != nullptr;
        if (m_blHad) m_strOld = pchOld;
        setenv("PATH", crStrPathAg.c_str(), 1);
    }
    ~ScopedPath() {
        if (m_blHad) setenv("PATH", m_strOld.c_str(), 1);
        else unsetenv("PATH");
    }
    ScopedPath(const ScopedPath&) = delete;
    ScopedPath& operator=(const ScopedPath&) = delete;

private:
    bool m_blHad;
    std::string m_strOld;
};

}  // namespace

// Installed into a prefix, vantor finds itself beside itself with nothing of the suite on PATH.
TEST(Calls, InstalledProgramsFindEachOther) {
    ScopedWorkDir clDir("vq-install");
    const std::string strPrefix = clDir.path() + "/prefix";
    const ChildOutcome clInstall = runProgram(
        VQ_CMAKE_COMMAND, {"--install", VQ_BUILD_DIR, "--prefix", strPrefix}, clDir.path());
    ASSERT_EQ(clInstall.inExitStatus, 0) << clInstall.strStdout << clInstall.strStderr;
    ASSERT_TRUE(std::filesystem::exists(strPrefix + "/bin/vantor"));

    writeFile("n.val", kNil2);
    const ScopedPath clPath("/usr/bin:/bin");
    const ChildOutcome clRun = runProgram(strPrefix + "/bin/vantor", {"~vantor(n)"}, clDir.path());
    EXPECT_FALSE(clRun.blSignaled) << clRun.strStdout;
    EXPECT_EQ(clRun.inExitStatus, 0);
    EXPECT_EQ(clRun.strStdout,
              "< 1, 1 >\n< 0, 1 >\n\n< 2.71828, 2.71828 >\n<       0, 2.71828 >\n\n");
    EXPECT_EQ(readFile("_rs.val"),
              "% BaseDoubleMatrix 2,  2\n< 2.718281828459046, 2.718281828459046 >\n"
              "< 0, 2.718281828459046 >\n");
}
