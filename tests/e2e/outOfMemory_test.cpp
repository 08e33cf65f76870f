// tests/e2e/outOfMemory_test.cpp
// vantor with its address space bounded: each allocation that does not fit ends with its own
// report. Built only where no sanitizer is in place: the address sanitizer's shadow memory
// does not fit an address-space limit.
#include <sys/resource.h>
#include <unistd.h>

#include <string>

#include "support/childRun.h"
#include "support/files.h"
#include "support/workDir.h"

namespace {

const std::string kVantor = std::string(VQ_BIN_DIR) + "/vantor";

// vantor with its address space bounded: the allocation that does not fit fails.
ChildOutcome runVantorWithin(rlim_t bytes, const std::string& argument, const std::string& dir) {
    return runInChild([&] {
        const struct rlimit limit = {bytes, bytes};
        if (chdir(dir.c_str()) != 0 || setrlimit(RLIMIT_AS, &limit) != 0) _exit(127);
        execl(kVantor.c_str(), kVantor.c_str(), argument.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    });
}

}  // namespace

// Each failure names what did not fit and its size, ends abnormally, and leaves an earlier
// "_rs.val" as it was.
TEST(VantorOutOfMemory, FailedAllocationsEndWithTheirSize) {
    const rlim_t kMiB = 1 << 20;
    const struct {
        rlim_t limit;
        const char* argument;
        const char* source;
        const char* message;
    } kCases[] = {
        // The zero matrix fits (128 MB); its copy, the power, the previous sum and the
        // product's buffer do not.
        {512 * kMiB, "[[4000]]", "vantor",
         "Out of memory: can't allocate 512000000 bytes for the matrix exponential's working "
         "matrices."},
        {512 * kMiB, "[[20000]]", "vqMtrx",
         "Out of memory: can't allocate 3200000000 bytes for the zero matrix [[20000]]."},
        {512 * kMiB, "[[5000]]*[[5000]]", "vqMtrx",
         "Out of memory: can't allocate 200000000 bytes for the result of *."},
        // The complex copy of a real operand.
        {512 * kMiB, "[[5000]]*(1+1i)", "vqMtrx",
         "Out of memory: can't allocate 400000000 bytes for the result of *."},
        // A header alone makes the reader allocate.
        {128 * kMiB, "h", "vqMtrx",
         "Out of memory: can't allocate 160000000 bytes for a complex 10000 x 1000 matrix."},
        {128 * kMiB, "v", "vqMtrx",
         "Out of memory: can't allocate 160000000 bytes for the vector of v.val."},
        // What no site of its own reports (here the transform's complex arrays) ends in main.
        {400 * kMiB, "!fft([[5000]])", "vantor",
         "Out of memory: an allocation of unknown size failed."},
    };
    const std::string kStale = "% BaseDouble 1\n< 12345 >\n";
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.argument);
        ScopedWorkDir dir("vantorLimits");
        writeFile("h.val", "% BaseComplexDoubleMatrix 10000,  1000\n");
        writeFile("v.val", "% BaseComplexDouble 10000000\n< 1 >\n");
        writeFile("_rs.val", kStale);
        const ChildOutcome outcome = runVantorWithin(c.limit, c.argument, dir.path());
        EXPECT_TRUE(outcome.blSignaled) << "exit status " << outcome.inExitStatus;
        EXPECT_TRUE(isQAssertLine(outcome.strStdout, c.source, c.message)) << outcome.strStdout;
        EXPECT_EQ(readFile("_rs.val"), kStale);
    }
}
