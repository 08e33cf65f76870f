// tests/e2e/fileStore_test.cpp
// The external-program protocol over held value files: vantor started as a child finds the
// latest argument the caller wrote, and the caller reads the result vantor left. And what a
// vantor killed in the middle leaves on disk.
#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <random>
#include <set>
#include <sstream>
#include <thread>

#include "engine/vqMtrx.h"
#include "support/childRun.h"
#include "support/workDir.h"

namespace {

void writeMatrix(const std::string& crStrNameAg, std::vector<double> vecAg, size_t sztRowsAg) {
    ClTerm clAt(crStrNameAg);
    clAt.m_vlrDb = std::valarray<double>(vecAg.data(), vecAg.size());
    if (sztRowsAg > 0) {
        clAt.m_pTcVqMtrxDb = new TcVqMtrx<double>(clAt.m_vlrDb, sztRowsAg, vecAg.size() / sztRowsAg);
    }
    clAt.printTerm(false);
}

const std::string kVantor = std::string(VQ_BIN_DIR) + "/vantor";
const char kZeroMatrix[] = "% BaseDoubleMatrix 2,  2\n< 0, 0 >\n< 0, 0 >\n";
const char kIdentity[] = "% BaseDoubleMatrix 2,  2\n< 1, 0 >\n< 0, 1 >\n";

// Starts a program in the working directory with its output thrown away; returns its pid.
pid_t startQuiet(const std::vector<std::string>& crVecArgsAg) {
    const pid_t pidAt = fork();
    if (pidAt == 0) {
        const int inNullAt = open("/dev/null", O_WRONLY);
        dup2(inNullAt, 1);
        dup2(inNullAt, 2);
        std::vector<char*> vecArgvAt;
        for (const std::string& crStrAt : crVecArgsAg) vecArgvAt.push_back(const_cast<char*>(crStrAt.c_str()));
        vecArgvAt.push_back(nullptr);
        execvp(vecArgvAt[0], vecArgvAt.data());
        _exit(127);
    }
    return pidAt;
}

std::set<std::string> entries() {
    std::set<std::string> setAt;
    DIR* pDirAt = opendir(".");
    while (const dirent* pEntryAt = pDirAt == nullptr ? nullptr : readdir(pDirAt)) {
        const std::string strAt = pEntryAt->d_name;
        if (strAt != "." && strAt != "..") setAt.insert(strAt);
    }
    if (pDirAt != nullptr) closedir(pDirAt);
    return setAt;
}

std::string names(const std::set<std::string>& crSetAg) {
    std::string strAt;
    for (const std::string& crStrAt : crSetAg) strAt += " " + crStrAt;
    return strAt;
}

bool straceWorks() {
    return std::system("strace -qq -o /dev/null true >/dev/null 2>&1") == 0;
}

}  // namespace

TEST(FileStoreE2e, VantorAsAChildSeesTheHeldArgumentAndLeavesAResultReadFresh) {
    ScopedWorkDir clDirAt("vq-store-e2e");
    outputHeld = true;
    const ChildOutcome clOutcomeAt = runInChild([] {
        writeMatrix("_arg1.val", {1, 2, 3, 4}, 2);
        writeMatrix("_arg1.val", {0, 0, 0, 0}, 2);  // held: the exponential is the identity
        writeMatrix("_rs.val", {}, 0);
        writeMatrix("_rs.val", {}, 0);  // held, and replaced by the child
        const std::string strLineAt = "vantor _arg1";
        if (!ExecuteChildProcess(strLineAt.c_str(), static_cast<int>(strLineAt.size()) + 1)) {
            std::exit(3);
        }
        ClTerm clResultAt("_rs.val");
        clResultAt.ConvertFileToValue("_rs.val");
        std::cout << "read:";
        for (double dbAt : clResultAt.m_vlrDb) std::cout << " " << dbAt;
        std::cout << std::endl;
        std::exit(0);
    });
    EXPECT_FALSE(clOutcomeAt.blSignaled);
    EXPECT_EQ(clOutcomeAt.inExitStatus, 0);
    EXPECT_EQ(clOutcomeAt.strStdout, "< 1, 0 >\n< 0, 1 >\n\nread: 1 0 0 1\n");
    EXPECT_EQ(readFile("_arg1.val"), "% BaseDoubleMatrix 2,  2\n< 0, 0 >\n< 0, 0 >\n");
    EXPECT_EQ(readFile("_rs.val"), "% BaseDoubleMatrix 2,  2\n< 1, 0 >\n< 0, 1 >\n");
}

// A kill between giving the new text its temporary name and renaming it over the old file
// leaves the temporary (no system call closes that gap); the next run that writes into the
// directory removes it, and nothing else. The gap is held open by delaying rename.
TEST(FileStoreE2e, AStrayTemporaryOfAKilledVantorIsRemovedByTheNextRun) {
    ASSERT_TRUE(straceWorks()) << "strace, which scripts/setup.sh installs, does not run here";
    ScopedWorkDir clDirAt("vq-store-e2e");
    std::ofstream("n2.val") << kZeroMatrix;
    std::ofstream("_rs.val") << "old";
    const pid_t pidStraceAt =
        startQuiet({"strace", "-f", "-qq", "-o", "/dev/null", "-e", "trace=rename,renameat,renameat2",
                    "-e", "inject=rename,renameat,renameat2:delay_enter=2000000", kVantor, "n2"});
    std::string strStrayAt;
    for (int i = 0; i < 6000 && strStrayAt.empty(); ++i) {
        for (const std::string& crStrAt : entries()) {
            if (crStrAt.compare(0, 7, ".vqtmp-") == 0) strStrayAt = crStrAt;
        }
        if (strStrayAt.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_FALSE(strStrayAt.empty()) << "no temporary appeared:" << names(entries());
    const pid_t pidVantorAt = static_cast<pid_t>(std::stol(strStrayAt.substr(7)));
    ASSERT_EQ(kill(pidVantorAt, SIGKILL), 0) << strStrayAt;
    ASSERT_EQ(waitpid(pidStraceAt, nullptr, 0), pidStraceAt);
    EXPECT_EQ(readFile("_rs.val"), "old");
    EXPECT_EQ(readFile(strStrayAt), kIdentity);

    // Beside it: the temporary of a writer still alive, and names merely like a temporary's.
    const std::string strLiveAt = ".vqtmp-" + std::to_string(getpid()) + "-0";
    const std::set<std::string> setKeptAt = {strLiveAt, strStrayAt + ".val", strStrayAt + "x",
                                             "vqtmp-" + std::to_string(pidVantorAt) + "-0"};
    for (const std::string& crStrAt : setKeptAt) std::ofstream(crStrAt) << "kept";

    const ChildOutcome clOutcomeAt = runProgram(kVantor, {"n2"}, clDirAt.path());
    EXPECT_EQ(clOutcomeAt.inExitStatus, 0);
    EXPECT_EQ(readFile("_rs.val"), kIdentity);
    EXPECT_EQ(readFile("n2.val"), kZeroMatrix);
    std::set<std::string> setLeftAt = entries();
    EXPECT_EQ(setLeftAt.count(strStrayAt), 0u) << "stray left:" << names(setLeftAt);
    for (const std::string& crStrAt : setKeptAt) {
        EXPECT_EQ(readFile(crStrAt), "kept") << crStrAt << " removed; left:" << names(setLeftAt);
    }
}

namespace {

// The pass of a loop value in its file: "% BaseDouble 1", "< " value " >"; -1 when there is
// no file yet.
long long passInFile(const std::string& crStrNameAg, long long llFactorAg) {
    std::ifstream clInAt(crStrNameAg);
    if (!clInAt.is_open()) return -1;
    std::string strHeaderAt, strOpenAt, strCloseAt;
    long long llAt = -2;
    std::getline(clInAt, strHeaderAt);
    clInAt >> strOpenAt >> llAt >> strCloseAt;
    if (strHeaderAt != "% BaseDouble 1" || strOpenAt != "<" || strCloseAt != ">" || llAt < 0 ||
        llAt % llFactorAg != 0) {
        return -2;  // fits no moment
    }
    return llAt / llFactorAg;
}

// Files f = 0, 1, 2 (a, b, c) written in turn, pass after pass: write j writes file j % 3 of
// pass j / 3. At the moment after w writes, file f holds the pass of its last write, or -1.
long long passAt(long long llWritesAg, int inFileAg) {
    return llWritesAg <= inFileAg ? -1 : (llWritesAg - 1 - inFileAg) / 3;
}

// The files show one moment w1 of the run; or, killed inside a flush, an earlier moment w0
// for all but the first k files in the order of their last writes at w1.
bool isOneMomentOrAFlushBetweenTwo(const long long (&crAllPassAg)[3]) {
    std::set<long long> setWritesAt = {0, 1, 2};
    for (int f = 0; f < 3; ++f) {
        for (int d = 1; d <= 3; ++d) {
            if (crAllPassAg[f] >= 0) setWritesAt.insert(3 * crAllPassAg[f] + f + d);
        }
    }
    for (long long llW1At : setWritesAt) {
        // Last writes at w1 come in the order of the files after the one written last.
        const int inLastAt = static_cast<int>((llW1At + 2) % 3);
        for (long long llW0At : setWritesAt) {
            if (llW0At > llW1At) continue;
            for (int k = 0; k <= 3; ++k) {
                bool blFitsAt = true;
                for (int r = 0; r < 3; ++r) {
                    const int f = (inLastAt + 1 + r) % 3;
                    if (crAllPassAg[f] != passAt(r < k ? llW1At : llW0At, f)) blFitsAt = false;
                }
                if (blFitsAt) return true;
            }
        }
    }
    return false;
}

}  // namespace

// The rewrites of a, b and c are held and go out together, so whenever vantor is killed the
// files come from one moment of the loop: t_a >= t_b >= t_c >= t_a - 1. The one exception is
// a kill inside a flush, between the renames of its files; the check allows exactly that.
TEST(FileStoreE2e, AKilledLoopLeavesFilesOfOneMoment) {
    ScopedWorkDir clDirAt("vq-store-e2e");
    std::ofstream("n2.val") << kZeroMatrix;
    const long long llPassesAt = 20000;
    const std::string strLoopAt =
        "n2*(<<1 @q|<<0," + std::to_string(llPassesAt) + ",1 @t|a=t, b=t*2, c=a+b>>>>)";
    const auto startAt = std::chrono::steady_clock::now();
    int inStatusAt = 0;
    ASSERT_EQ(waitpid(startQuiet({kVantor, strLoopAt}), &inStatusAt, 0) > 0 && WIFEXITED(inStatusAt) &&
                  WEXITSTATUS(inStatusAt) == 0,
              true);
    const long long llWholeAt = std::chrono::duration_cast<std::chrono::microseconds>(
                                    std::chrono::steady_clock::now() - startAt).count();
    EXPECT_EQ(passInFile("a.val", 1), llPassesAt - 1);
    EXPECT_EQ(passInFile("b.val", 2), llPassesAt - 1);
    EXPECT_EQ(passInFile("c.val", 3), llPassesAt - 1);

    std::mt19937 clRandomAt(std::random_device{}());
    for (int inRoundAt = 0; inRoundAt < 8; ++inRoundAt) {
        std::system("rm -f a.val b.val c.val _dt.val _rs.val");
        const unsigned uDelayAt = clRandomAt() % static_cast<unsigned>(llWholeAt + 1);
        const pid_t pidAt = startQuiet({kVantor, strLoopAt});
        std::this_thread::sleep_for(std::chrono::microseconds(uDelayAt));
        kill(pidAt, SIGKILL);
        ASSERT_EQ(waitpid(pidAt, &inStatusAt, 0), pidAt);
        const long long cAllPassAt[3] = {passInFile("a.val", 1), passInFile("b.val", 2),
                                         passInFile("c.val", 3)};
        EXPECT_TRUE(isOneMomentOrAFlushBetweenTwo(cAllPassAt))
            << "killed after " << uDelayAt << " us: t_a = " << cAllPassAt[0] << ", t_b = " << cAllPassAt[1]
            << ", t_c = " << cAllPassAt[2] << "; entries:" << names(entries());
    }
}
