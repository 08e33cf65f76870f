// tests/utility/childProcess_test.cpp
// Starting a program directly, its arguments, its exit status, and the failure line.
#include "utility/qreg.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>

#include "support/childRun.h"

namespace {

// The length passed counts the terminating NUL as part of the buffer.
bool run(const std::string& crStrLineAg) {
    return ExecuteChildProcess(crStrLineAg.c_str(), static_cast<int>(crStrLineAg.size()) + 1);
}

// A small program that prints its arguments, one per line in brackets, and exits with the status
// in its name's last word, e.g. probe0 or probe3.
std::string makeProbe(const std::string& crStrDirAg, const std::string& crStrNameAg, int inStatusAg,
                      const std::string& crStrMarkAg = "") {
    // The first output line is the mark followed by "argc=N". The brackets make empty arguments
    // and arguments with blanks visible.
    const std::string strPathAt = crStrDirAg + "/" + crStrNameAg;
    std::ofstream(strPathAt) << "#!/bin/sh\n"
                             << "echo \"" << crStrMarkAg << "argc=$#\"\n"
                             << "for a in \"$@\"; do echo \"[$a]\"; done\n"
                             << "exit " << inStatusAg << "\n";
    chmod(strPathAt.c_str(), 0755);
    return strPathAt;
}

class ChildProcess : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps concurrent runs of the suite from sharing a directory.
        m_strDir = ::testing::TempDir() + "childProcess_" + std::to_string(getpid());
        mkdir(m_strDir.c_str(), 0755);
    }
    void TearDown() override { std::system(("rm -rf '" + m_strDir + "'").c_str()); }
    std::string m_strDir;
};

}  // namespace

TEST_F(ChildProcess, ExitStatusDecides) {
    EXPECT_TRUE(run("/bin/true"));
    EXPECT_FALSE(run("/bin/false"));
    EXPECT_TRUE(run(makeProbe(m_strDir, "ok", 0)));
    EXPECT_FALSE(run(makeProbe(m_strDir, "one", 1)));
    // Any non-zero status counts as failure, including 255.
    EXPECT_FALSE(run(makeProbe(m_strDir, "big", 255)));
    // A name without a slash has to be found on the search path.
    EXPECT_TRUE(run("true"));  // found on the search path
}

TEST_F(ChildProcess, KilledChildFails) {
    const std::string strPathAt = m_strDir + "/selfkill";
    std::ofstream(strPathAt) << "#!/bin/sh\nkill -9 $$\n";
    chmod(strPathAt.c_str(), 0755);
    // The shell kills itself with signal 9, so there is no exit status, and the call must report
    // failure.
    EXPECT_FALSE(run(strPathAt));
}

TEST_F(ChildProcess, WordsBecomeArgumentsAndOutputComesFirst) {
    const std::string strProbeAt = makeProbe(m_strDir, "probe", 0);
    // Running inside a child captures the probe's output in the same pipe. The expected text needs
    // "before " ahead of the probe's lines, so earlier output must reach the pipe before the probe
    // writes. Runs of blanks and tabs separate words, and a trailing blank adds no empty argument.
    ChildOutcome outcomeAt = runInChild([&] {
        std::cout << "before ";
        const bool blOkAt = run(strProbeAt + " _arg1  _arg2\t-n");
        std::cout << "after " << blOkAt << std::endl;
        run(strProbeAt);
        run(strProbeAt + " ");
    });
    EXPECT_EQ(outcomeAt.strStdout,
              "before argc=3\n[_arg1]\n[_arg2]\n[-n]\nafter 1\nargc=0\nargc=0\n");
}

TEST_F(ChildProcess, NoCharacterStartsAnotherCommand) {
    const std::string strProbeAt = makeProbe(m_strDir, "probe", 0);
    const std::string strMarkerAt = m_strDir + "/marker";
    ChildOutcome outcomeAt = runInChild([&] {
        // Shell characters must arrive as literal words. The marker file is never created because
        // no shell runs the text.
        run(strProbeAt + " a;touch " + strMarkerAt + " $(touch " + strMarkerAt + ") `x` |cat >x \"q\"");
    });
    EXPECT_EQ(outcomeAt.strStdout,
              "argc=8\n[a;touch]\n[" + strMarkerAt + "]\n[$(touch]\n[" + strMarkerAt + ")]\n[`x`]\n[|cat]\n[>x]\n[\"q\"]\n");
    EXPECT_NE(access(strMarkerAt.c_str(), F_OK), 0);
}

TEST_F(ChildProcess, MissingProgramPrintsSystemText) {
    ChildOutcome outcomeAt = runInChild([&] {
        // A missing name, a missing path and an empty line each print the ENOENT line and give
        // false, shown as 0.
        std::cout << run("vq_no_such_program_here arg") << std::endl;
        std::cout << run(m_strDir + "/nothing") << std::endl;
        std::cout << run("") << std::endl;
    });
    const std::string strLineAt = std::string("GetLastError():") + std::strerror(ENOENT) + "\n";
    EXPECT_EQ(outcomeAt.strStdout, strLineAt + "0\n" + strLineAt + "0\n" + strLineAt + "0\n");
}

TEST_F(ChildProcess, NotExecutableFileFails) {
    const std::string strPathAt = m_strDir + "/plain";
    std::ofstream(strPathAt) << "echo hi\n";
    ChildOutcome outcomeAt = runInChild([&] { std::cout << run(strPathAt) << std::endl; });
    // A file without the execute bit gives EACCES.
    EXPECT_EQ(outcomeAt.strStdout, std::string("GetLastError():") + std::strerror(EACCES) + "\n0\n");
}

TEST_F(ChildProcess, CommandLineMustEndInsideItsBuffer) {
    ChildOutcome outcomeAt = runInChild([] {
        // There is no NUL within 4 bytes, so the call gives EINVAL and false. "true" with size 5
        // includes its NUL and succeeds.
        const char achLineAt[4] = {'t', 'r', 'u', 'e'};  // no terminating NUL within 4 bytes
        std::cout << ExecuteChildProcess(achLineAt, 4) << std::endl;
        std::cout << ExecuteChildProcess("true", 5) << std::endl;
    });
    EXPECT_EQ(outcomeAt.strStdout, std::string("GetLastError():") + std::strerror(EINVAL) + "\n0\n1\n");
}

// The suite's programs start each other by name: the running program's own directory is searched
// before the search path, which is searched in order.
TEST_F(ChildProcess, LookupOrder) {
    // The process id keeps the probe's name unique inside the shared binary directory. The same
    // name is written there, marked "own ", and on the path, marked "path ".
    const std::string strNameAt = "vqprobe_" + std::to_string(getpid());
    const std::string strPathDirAt = m_strDir + "/path";
    mkdir(strPathDirAt.c_str(), 0755);
    makeProbe(strPathDirAt, strNameAt, 0, "path ");
    const std::string strOwnAt = makeProbe(VQ_BIN_DIR, strNameAt, 0, "own ");
    ChildOutcome outcomeAt = runInChild([&] {
        // The search path starts with a missing directory, which must simply be passed over. While
        // the own copy exists it wins, and after its removal the path's copy runs.
        setenv("PATH", (m_strDir + "/empty:" + strPathDirAt + ":/usr/bin:/bin").c_str(), 1);
        run(strNameAt + " x");
        std::remove(strOwnAt.c_str());
        run(strNameAt);
    });
    // The parent removes the own copy as well, so it does not stay in the binary directory if the
    // child ended before removing it.
    std::remove(strOwnAt.c_str());
    EXPECT_EQ(outcomeAt.strStdout, "own argc=1\n[x]\npath argc=0\n");
}

// Each child learns how many parents stand above it; whatever the caller's own value, nothing
// else of the environment changes.
TEST_F(ChildProcess, DepthIsHandedOnOneHigher) {
    const std::string strPathAt = m_strDir + "/depth";
    std::ofstream(strPathAt) << "#!/bin/sh\necho \"$VQ_CHILD_DEPTH $VQ_OTHER\"\n";
    chmod(strPathAt.c_str(), 0755);
    ChildOutcome outcomeAt = runInChild([&] {
        setenv("VQ_OTHER", "kept", 1);
        // Depth is unset here, so it reads 0. "7" reads 7 and the child sees 8. "x7", "7x" and ""
        // read 0. "99999999999" reads 1000000. In each case the child gets one more, and VQ_OTHER
        // is passed unchanged.
        unsetenv("VQ_CHILD_DEPTH");
        std::cout << ChildProcessDepth() << std::endl;
        run(strPathAt);
        for (const char* pchAt : {"7", "x7", "7x", "", "99999999999"}) {
            setenv("VQ_CHILD_DEPTH", pchAt, 1);
            std::cout << ChildProcessDepth() << std::endl;
            run(strPathAt);
        }
    });
    EXPECT_EQ(outcomeAt.strStdout,
              "0\n1 kept\n7\n8 kept\n0\n1 kept\n0\n1 kept\n0\n1 kept\n1000000\n1000001 kept\n");
}
