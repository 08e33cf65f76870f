// tests/support/childRun.h
// Runs a piece of code in a child process and reports how it ended and what it printed.
#ifndef VQ_TESTS_CHILDRUN_H
#define VQ_TESTS_CHILDRUN_H

#include <functional>
#include <string>

#include <gtest/gtest.h>

struct ChildOutcome {
    bool blSignaled = false;  // ended abnormally (the assertion facility aborts)
    int inSignal = 0;
    int inExitStatus = 0;     // valid when not signaled
    std::string strStdout;
    std::string strStderr;
};

// Forks, runs fn with standard output and error captured, and waits for the end.
ChildOutcome runInChild(const std::function<void()>& fn);

// The first line of out must be "<source>:<digits>:qAssert Error: <message>".
::testing::AssertionResult isQAssertLine(const std::string& out, const std::string& source,
                                         const std::string& message);

// The last line of a program's output, where a failure report stands after earlier output.
std::string lastLine(const std::string& out);

// fn must end abnormally, and its first output line must be the qAssert report.
#define EXPECT_QASSERT(statement, source, message)                                      \
    do {                                                                                \
        ChildOutcome qoOutcomeAt = runInChild([&]() { statement; });                    \
        EXPECT_TRUE(qoOutcomeAt.blSignaled)                                             \
            << "child did not end abnormally; stdout: " << qoOutcomeAt.strStdout;       \
        EXPECT_TRUE(isQAssertLine(qoOutcomeAt.strStdout, source, message));             \
    } while (0)

// The same, for a failure after other output: the last output line is the report.
#define EXPECT_QASSERT_LAST(statement, source, message)                                 \
    do {                                                                                \
        ChildOutcome qoOutcomeAt = runInChild([&]() { statement; });                    \
        EXPECT_TRUE(qoOutcomeAt.blSignaled)                                             \
            << "child did not end abnormally; stdout: " << qoOutcomeAt.strStdout;       \
        EXPECT_TRUE(isQAssertLine(lastLine(qoOutcomeAt.strStdout), source, message));   \
    } while (0)

// Runs a program with arguments in a working directory; captures stdout.
ChildOutcome runProgram(const std::string& program, const std::vector<std::string>& args,
                        const std::string& workDir);

#endif
