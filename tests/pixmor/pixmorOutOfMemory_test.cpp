// tests/pixmor/pixmorOutOfMemory_test.cpp
// pixmor with its address space bounded. Built only where no sanitizer is in place: the
// address sanitizer's shadow memory does not fit an address-space limit.
#include <sys/resource.h>
#include <unistd.h>

#include <string>

#include "support/childRun.h"
#include "support/files.h"
#include "support/workDir.h"

namespace {

const std::string kPixmor = std::string(VQ_BIN_DIR) + "/pixmor";

}  // namespace

// A header alone makes the reader allocate its zeros; when they do not fit, the report says
// how large they were.
TEST(PixmorCommandLine, ValueThatDoesNotFitEndsWithItsSize) {
    ScopedWorkDir dir("pixmor");
    writeFile("h.val", "% BaseComplexDoubleMatrix 10000,  1000\n");
    const std::string path = dir.path();
    const ChildOutcome outcome = runInChild([&] {
        const rlim_t bytes = rlim_t(128) << 20;
        const struct rlimit limit = {bytes, bytes};
        if (chdir(path.c_str()) != 0 || setrlimit(RLIMIT_AS, &limit) != 0) _exit(127);
        execl(kPixmor.c_str(), kPixmor.c_str(), "h", "-max?", static_cast<char*>(nullptr));
        _exit(127);
    });
    EXPECT_TRUE(outcome.blSignaled) << "exit status " << outcome.inExitStatus;
    EXPECT_TRUE(isQAssertLine(outcome.strStdout, "vqVal",
                              "Out of memory: can't allocate 160000000 bytes for a complex 10000 x "
                              "1000 value."));
}
