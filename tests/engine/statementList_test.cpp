// tests/engine/statementList_test.cpp
// Statement lists: items at top-level commas, temporary declarations, "@@" command files.
#include "engine/vqMtrx.h"

#include <gtest/gtest.h>

#include <string>

#include "support/childRun.h"
#include "support/workDir.h"

namespace {

// Each test keeps a ScopedWorkDir for its whole run; the files the statements write are read back
// through writtenFile and fileExists.
class StatementList : public ::testing::Test {
protected:
    ScopedWorkDir m_clWorkDir{"vq-statementlist"};
};

TEST_F(StatementList, ItemsRunInOrderAndEmptyItemsAreSkipped) {
    ClTerm clResultAt("");
    // The empty item between the two commas is skipped and blanks around items are dropped. c
    // reads b[1], which is 2, so items run left to right, each seeing the files written before it.
    executeStatements(" a=1,, b = <a, 2> , c = b[1] ", clResultAt);
    EXPECT_EQ(writtenFile("b.val"), "% BaseDouble 2\n< 1, 2 >\n");
    EXPECT_EQ(writtenFile("c.val"), "% BaseDouble 1\n< 2 >\n");
}

// A matrix leaves the list as its elements in row order, without its view.
TEST_F(StatementList, ResultKeepsElementsWithoutAView) {
    // The file holds the matrix and its stored inverse. The result keeps neither view pointer,
    // only the four values in row order, so index 2 is 3.
    writeFile("m.val", "% BaseDoubleMatrix 2,  2\n< 1, 2 >\n< 3, 4 >\n"
                       "% BaseDoubleInverted -2\n< -2, 1 >\n< 1.5, -0.5 >\n");
    ClTerm clResultAt("");
    executeStatements("n = m", clResultAt);
    EXPECT_EQ(clResultAt.m_pTcVqMtrxDb, nullptr);
    EXPECT_EQ(clResultAt.m_pTcInvsMtrxDb, nullptr);
    ASSERT_EQ(clResultAt.m_vlrDb.size(), 4u);
    EXPECT_EQ(clResultAt.m_vlrDb[2], 3);
}

TEST_F(StatementList, TemporaryDeclarationIsAlwaysAnnounced) {
    // Runs in a child process, so stdout can be compared whole. The declaration is echoed even
    // though output is held, x stays in memory without an x.val, and y reads the temporary 4 to
    // give 5.
    const ChildOutcome outcome = runInChild([]() {
        ClTmpVar clScopeAt;
        ClTerm clResultAt("");
        executeStatements("x@, x = 4, y = x + 1", clResultAt);
        ClTerm* pClAt = ClTmpVar::FindStt("x", ClTmpVar::m_lstpClTmpVarStt.begin());
        std::cout << (pClAt != nullptr ? pClAt->m_vlrDb[0] : -1.0) << '\n';
    });
    EXPECT_FALSE(outcome.blSignaled) << outcome.strStdout;
    EXPECT_EQ(outcome.strStdout, " vq command argment: x@\n4\n");
    EXPECT_FALSE(fileExists("x.val"));
    EXPECT_EQ(writtenFile("y.val"), "% BaseDouble 1\n< 5 >\n");
}

// With output no longer held, each echoed statement and value is followed by an empty line. Once
// "/s" turns echo off, nothing more is printed: neither the empty line after "/s" nor anything for
// b=2.
TEST_F(StatementList, EchoAddsAnEmptyLineAfterEachStatement) {
    const ChildOutcome outcome = runInChild([]() {
        outputHeld = false;
        ClTerm clResultAt("");
        executeStatements("a=1, /s, b=2", clResultAt);
    });
    EXPECT_EQ(outcome.strStdout, " vq command argment: a=1\n< 1 >\n\n vq command argment: /s\n");
}

TEST_F(StatementList, CommandFileRunsInItsOwnScope) {
    // lib reads its caller's temporary t and declares u, which dies with lib's scope.
    writeFile("lib.vr", "u@ = t * 2\nw = u\n");
    writeFile("lib.txt", "v = 9\n");
    ClTmpVar clScopeAt;
    ClTerm clResultAt("");
    // t must be declared before the command files run, since lib reads it. "@@lib" looks up
    // lib.vr, while "@@lib.txt" uses the name as given; afterwards u is gone and only t is still
    // found.
    executeStatements("t@ = 3, @@lib, @@lib.txt", clResultAt);
    EXPECT_EQ(writtenFile("w.val"), "% BaseDouble 1\n< 6 >\n");
    EXPECT_EQ(writtenFile("v.val"), "% BaseDouble 1\n< 9 >\n");
    EXPECT_EQ(ClTmpVar::FindStt("u", ClTmpVar::m_lstpClTmpVarStt.begin()), nullptr);
    EXPECT_NE(ClTmpVar::FindStt("t", ClTmpVar::m_lstpClTmpVarStt.begin()), nullptr);
    EXPECT_EQ(ClTmpVar::m_lstpClTmpVarStt.size(), 1u);
}

// Rows with blScope false run without any ClTmpVar scope, so a declaration there fails with the
// size-0 message. EXPECT_QASSERT_LAST compares the last message raised under "vqMtrx".
TEST_F(StatementList, Failures) {
    struct {
        bool blScope;
        const char* list;
        const char* message;
    } kCases[] = {
        {true, "x @", "Abnormal temporay variable name:x @"},
        {true, "x[1]@", "Abnormal temporay variable name:x[1]@"},
        {false, "x@", "Don't use ClTmpVar::RegstStt(.) at m_lstpClTmpVarStt size = 0."},
        {true, "x@, x@", "Multiple temporary variable declaration:x"},
        {false, "a=1, <2", "We can't find paired <...> at <2 in loopCommand()"},
        {false, "@@nosuch", "\"vq\" can't find the @ mark command file:nosuch.vr"},
        // 0x40 after a lead byte ends a two-byte character, not a declaration: the item is a
        // statement, read as such.
        {true, "c=\x83\x40",
         "We can't find variable term in rStrResidualAg:\x83\x40 at detectVariableTerm(.):"},
    };
    for (const auto& c : kCases) {
        EXPECT_QASSERT_LAST(
            {
                ClTmpVar* pClScopeAt = c.blScope ? new ClTmpVar : nullptr;
                ClTerm clResultAt("");
                executeStatements(c.list, clResultAt);
                delete pClScopeAt;
            },
            "vqMtrx", c.message);
    }
}

}  // namespace
