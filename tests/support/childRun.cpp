// tests/support/childRun.cpp
// Child processes for death tests and end-to-end runs: fork, capture, wait.
#include "support/childRun.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <vector>

namespace {

// Reads both pipes to the end without deadlocking on a full one.
void drain(int fdOut, int fdErr, std::string& out, std::string& err) {
    // Both pipes are made non-blocking, so a read after select returns instead of waiting. select
    // waits only on the pipes still open. A read that yields no bytes marks its pipe finished, and
    // the loop ends once both are finished.
    fcntl(fdOut, F_SETFL, O_NONBLOCK);
    fcntl(fdErr, F_SETFL, O_NONBLOCK);
    bool openOut = true, openErr = true;
    char buf[4096];
    while (openOut || openErr) {
        fd_set set;
        FD_ZERO(&set);
        if (openOut) FD_SET(fdOut, &set);
        if (openErr) FD_SET(fdErr, &set);
        // select takes one more than the highest descriptor. If select fails, the loop ends and
        // keeps whatever was read up to then.
        if (select((fdOut > fdErr ? fdOut : fdErr) + 1, &set, nullptr, nullptr, nullptr) < 0) break;
        if (openOut && FD_ISSET(fdOut, &set)) {
            ssize_t n = read(fdOut, buf, sizeof buf);
            if (n > 0) out.append(buf, static_cast<size_t>(n)); else openOut = false;
        }
        if (openErr && FD_ISSET(fdErr, &set)) {
            ssize_t n = read(fdErr, buf, sizeof buf);
            if (n > 0) err.append(buf, static_cast<size_t>(n)); else openErr = false;
        }
    }
}

// The pipes are drained before waitpid because a child blocked on a full pipe never exits, so
// waiting first could hang both processes.
ChildOutcome finish(pid_t pid, int fdOut, int fdErr) {
    ChildOutcome outcome;
    drain(fdOut, fdErr, outcome.strStdout, outcome.strStderr);
    close(fdOut);
    close(fdErr);
    int status = 0;
    waitpid(pid, &status, 0);
    // A signaled child leaves inExitStatus at 0. An exited child leaves inSignal at 0.
    if (WIFSIGNALED(status)) {
        outcome.blSignaled = true;
        outcome.inSignal = WTERMSIG(status);
    } else {
        outcome.inExitStatus = WEXITSTATUS(status);
    }
    return outcome;
}

}  // namespace

ChildOutcome runInChild(const std::function<void()>& fn) {
    // Output is flushed before fork so that text still buffered in the parent is not copied into
    // the child and printed twice.
    std::cout.flush();
    std::fflush(nullptr);
    int out[2], err[2];
    if (pipe(out) != 0 || pipe(err) != 0) std::abort();
    pid_t pid = fork();
    if (pid == 0) {
        // Descriptors 1 and 2 become the pipes' write ends. All four original ends are closed,
        // leaving those two as the child's only links to the pipes.
        dup2(out[1], 1);
        dup2(err[1], 2);
        close(out[0]); close(out[1]); close(err[0]); close(err[1]);
        // _exit skips the atexit handlers and static destructors of the parent's copied state, and
        // it does not flush stdio, so the output is flushed just before it. If fn aborts, the
        // outcome reports a signal instead.
        fn();
        std::cout.flush();
        std::fflush(nullptr);
        _exit(0);
    }
    // The parent closes its write ends, so drain sees end of file once the child's copies close.
    close(out[1]);
    close(err[1]);
    return finish(pid, out[0], err[0]);
}

ChildOutcome runProgram(const std::string& program, const std::vector<std::string>& args,
                        const std::string& workDir) {
    std::cout.flush();
    std::fflush(nullptr);
    int out[2], err[2];
    if (pipe(out) != 0 || pipe(err) != 0) std::abort();
    pid_t pid = fork();
    if (pid == 0) {
        dup2(out[1], 1);
        dup2(err[1], 2);
        close(out[0]); close(out[1]); close(err[0]); close(err[1]);
        // A failed chdir and a failed execv both end with status 127, which the caller sees as
        // inExitStatus.
        if (!workDir.empty() && chdir(workDir.c_str()) != 0) _exit(127);
        // The program is argv[0], followed by the arguments and a null entry. execv does not
        // search PATH, so program must be a path.
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(program.c_str()));
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    close(out[1]);
    close(err[1]);
    return finish(pid, out[0], err[0]);
}

// Only one trailing newline is dropped. For example, "a\nb\n" gives "b", and text with no newline
// comes back whole.
std::string lastLine(const std::string& out) {
    std::string text = out;
    if (!text.empty() && text.back() == '\n') text.pop_back();
    const size_t newline = text.rfind('\n');
    return newline == std::string::npos ? text : text.substr(newline + 1);
}

::testing::AssertionResult isQAssertLine(const std::string& out, const std::string& source,
                                         const std::string& message) {
    // If there is no newline, find gives npos and the whole text is taken as the first line.
    const std::string line = out.substr(0, out.find('\n'));
    const std::string head = source + ":";
    const std::string mark = ":qAssert Error: ";
    if (line.compare(0, head.size(), head) != 0)
        return ::testing::AssertionFailure() << "first line \"" << line << "\" lacks source " << source;
    // For "x.cpp:42:qAssert Error: bad" with source "x.cpp", the digits "42" are skipped, the mark
    // is matched, and "bad" must equal message.
    size_t pos = head.size();
    size_t digits = pos;
    while (digits < line.size() && line[digits] >= '0' && line[digits] <= '9') ++digits;
    if (digits == pos)
        return ::testing::AssertionFailure() << "first line \"" << line << "\" has no line number";
    if (line.compare(digits, mark.size(), mark) != 0)
        return ::testing::AssertionFailure() << "first line \"" << line << "\" lacks the qAssert mark";
    const std::string got = line.substr(digits + mark.size());
    if (got != message)
        return ::testing::AssertionFailure() << "message \"" << got << "\" != expected \"" << message << "\"";
    return ::testing::AssertionSuccess();
}
