// tests/utility/qAssert_test.cpp
// The one fixed form of a failure report, and the abnormal end after it.
#define QO_SOURCE_NAME "qcommon"
#include "utility/qcommon.h"

#include "support/childRun.h"

TEST(QAssert, ReportsSourceLineAndMessageThenAborts) {
    // qAssert ends the process, so it runs in a child; the parent reads the signal flag and both
    // captured streams.
    ChildOutcome outcome = runInChild([] {
        std::string strPart = "two";
        qAssert(1 + 1 == 3, "one " + strPart + " three");
    });
    EXPECT_TRUE(outcome.blSignaled);
    EXPECT_TRUE(isQAssertLine(outcome.strStdout, "qcommon", "one two three"));
    // The text of the failed condition itself reaches stderr, separately from the message on
    // stdout.
    EXPECT_NE(outcome.strStderr.find("1 + 1 == 3"), std::string::npos) << outcome.strStderr;
}

TEST(QAssert, BuildsNoMessageWhenTheCheckHolds) {
    int inBuilt = 0;
    // Counts how often the message is built. qAssert must not evaluate its second argument while
    // the check holds.
    auto message = [&] { ++inBuilt; return std::string("never"); };
    qAssert(true, message());
    EXPECT_EQ(inBuilt, 0);
}

TEST(QAssert, MacroHelperMatchesTheReport) {
    EXPECT_QASSERT(qAssert(false, "boom"), "qcommon", "boom");
}
