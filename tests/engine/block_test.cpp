// tests/engine/block_test.cpp
// "@@subVar" and "@@subFile" blocks: files written whole from the lines that follow.
#include "engine/vqMtrx.h"

#include <gtest/gtest.h>

#include <string>

#include "support/childRun.h"
#include "support/workDir.h"

namespace {

// The tests write their command file and read back the files it makes by relative name, while the
// fixture's ScopedWorkDir member, tagged "vq-block", is alive.
class Block : public ::testing::Test {
protected:
    ScopedWorkDir m_clWorkDir{"vq-block"};
    // Saves the text as "b.vq" and runs it as command file "b", whose trace lines show "b.vq". The
    // run happens under runInChild, which returns the child's stdout and whether it ended by
    // signal.
    static ChildOutcome run(const std::string& crStrFileTextAg) {
        writeFile("b.vq", crStrFileTextAg);
        return runInChild([]() {
            ClTerm clResultAt("");
            executeCommandFile("b", clResultAt);
        });
    }
};

// Blocks produce no trace lines; their lines count for the numbering all the same. A variant
// header is read like the plain one, and its "<<...>>" rows are evaluated.
TEST_F(Block, ValueBlockWritesTheVariantHeaderAndItsRows) {
    const ChildOutcome outcome = run(
        "@@subVar m 2, 3\n"
        "< 1, 2, 3 > # first row\n"
        "<<0,3,1>>\n"
        "@@endSubVar\n"
        "x = m\n"
        "@@subVar v 3\n"
        "<1,\n"
        "2,3>\n"
        "@@endSubVar\n"
        "y = v\n");
    EXPECT_FALSE(outcome.blSignaled) << outcome.strStdout;
    EXPECT_EQ(outcome.strStdout, "CommandFile:b.vq line:5   x = m\nCommandFile:b.vq line:10   y = v\n");
    // m.val keeps its header and "<<0,3,1>>" as written, with only the comment dropped. The
    // expansion to < 0, 1, 2 > shows in x.val, the evaluated value of m.
    EXPECT_EQ(readFile("m.val"), "% BaseVarDoubleMatrix 2, 3\n< 1, 2, 3 >\n<<0,3,1>>\n");
    EXPECT_EQ(readFile("x.val"), "% BaseDoubleMatrix 2,  3\n< 1, 2, 3 >\n< 0, 1, 2 >\n");
    EXPECT_EQ(readFile("v.val"), "% BaseVarDouble 3\n<1,2,3>\n");
    EXPECT_EQ(readFile("y.val"), "% BaseDouble 3\n< 1, 2, 3 >\n");
}

TEST_F(Block, CommandFileBlockIsCopiedNotRun) {
    const ChildOutcome outcome = run(
        "@@subFile lib\n"
        "y = 5 # set y\n"
        "z = <1,\n"
        "2>\n"
        "@@endSubFile\n"
        "@@lib.vq\n");
    EXPECT_FALSE(outcome.blSignaled) << outcome.strStdout;
    // The copy holds logical statements, with the comment cut and "<1," joined to "2>" without a
    // second comma. It runs only when "@@lib.vq" calls it, and its trace counts from 1 in lib.vq.
    EXPECT_EQ(readFile("lib.vq"), "y = 5\nz = <1,2>\n");
    EXPECT_EQ(outcome.strStdout,
              "CommandFile:b.vq line:6   @@lib.vq\n"
              "CommandFile:lib.vq line:1   y = 5\nCommandFile:lib.vq line:2   z = <1,2>\n");
}

// Each text ends before the block closes, or has a size line that can't be read. A subFile block
// is not closed by "@@endSubVar", and "2," and "x" are no size. The run must signal, and the
// target must still hold the "old\n" written just before.
TEST_F(Block, BlockCutOffByTheEndLeavesTheOldFile) {
    struct {
        const char* text;
        const char* target;
        const char* message;
    } kCases[] = {
        {"@@subVar m 2\n< 1, 2 >\n", "m.val", "\"vq\" can't find the @@endSubVar."},
        {"@@subFile lib\na = 1\n@@endSubVar\n", "lib.vq", "\"vq\" can't find the @@endSubFile."},
        {"@@subVar m 2,\n< 1, 2 >\n@@endSubVar\n", "m.val", "\"vq\" can't read the size of @@subVar:@@subVar m 2,"},
        {"@@subVar m x\n@@endSubVar\n", "m.val", "\"vq\" can't read the size of @@subVar:@@subVar m x"},
    };
    for (const auto& c : kCases) {
        writeFile(c.target, "old\n");
        const ChildOutcome outcome = run(c.text);
        EXPECT_TRUE(outcome.blSignaled);
        EXPECT_TRUE(isQAssertLine(outcome.strStdout, "vqMtrx", c.message));
        EXPECT_EQ(readFile(c.target), "old\n") << c.text;
    }
}

TEST_F(Block, TargetThatCannotBeWrittenFails) {
    ChildOutcome outcome = run("@@subVar nodir/m 1\n<1>\n@@endSubVar\n");
    EXPECT_TRUE(isQAssertLine(outcome.strStdout, "vqMtrx", "\"vq\" can't open subVar file:nodir/m.val"));
    outcome = run("@@subFile nodir/f\n@@endSubFile\n");
    EXPECT_TRUE(isQAssertLine(outcome.strStdout, "vqMtrx", "\"vq\" can't open output subFile:nodir/f.vq"));
}

}  // namespace
