// tests/e2e/fileStore_test.cpp
// The external-program protocol over held value files: vantor started as a child finds the
// latest argument the caller wrote, and the caller reads the result vantor left.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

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
