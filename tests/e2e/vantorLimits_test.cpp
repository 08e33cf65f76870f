// tests/e2e/vantorLimits_test.cpp
// vantor at its limits: the word on standard error when cancellation has eaten the digits of
// the sum, the message of an allocation that does not fit, and an unreadable value file.
#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/childRun.h"
#include "support/files.h"
#include "support/workDir.h"
#include "utility/addressSanitizer.h"

namespace {

const std::string kVantor = std::string(VQ_BIN_DIR) + "/vantor";

std::string lostDigits(int digits) {
    return "vantor: the series lost about " + std::to_string(digits) +
           " of 16 digits to cancellation; it is summed without scaling\n";
}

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

// Standard output and "_rs.val" are the bytes the program wrote before it looked at the spread
// of the series; only standard error carries the word.
TEST(VantorCancellation, WarnsOnStandardErrorWhenFewerThanEightDigitsAreLeft) {
    const struct {
        const char* label;
        const char* file;  // m.val
        const char* echo;
        const char* result;
        std::string warning;
    } kCases[] = {
        // exp(-30) is 9.4e-14: the terms reach 7.8e11 and leave not even the sign.
        {"exp(-30)", "% BaseDoubleMatrix 1,  1\n< -30 >\n", "< -3.06681e-005 >\n\n",
         "% BaseDoubleMatrix 1,  1\n< -3.06681235635622e-005 >\n", lostDigits(16)},
        // A rotation by 30 radians: entries of magnitude 1 out of terms of 7.8e11.
        {"rotation by 30", "% BaseDoubleMatrix 2,  2\n< 0, -30 >\n< 30, 0 >\n",
         "<  0.154227,  0.987853 >\n< -0.987853,  0.154227 >\n\n",
         "% BaseDoubleMatrix 2,  2\n< 0.1542271922811992, 0.9878534606432109 >\n"
         "< -0.9878534606432109, 0.1542271922811992 >\n",
         lostDigits(12)},
        {"complex rotation by -30", "% BaseComplexDoubleMatrix 1,  1\n< 0 -30i >\n",
         "< 0.154227+0.987853i >\n\n",
         "% BaseComplexDoubleMatrix 1,  1\n< 0.1542271922811992 +0.9878534606432109i >\n",
         lostDigits(12)},
        // exp(-18): terms of 1.3e7 against 1.5e-8.
        {"exp(-18)", "% BaseDoubleMatrix 1,  1\n< -18 >\n", "< 1.53854e-008 >\n\n",
         "% BaseDoubleMatrix 1,  1\n< 1.538541595125151e-008 >\n", lostDigits(15)},
        {"an overflow to infinity", "% BaseDoubleMatrix 1,  1\n< 800 >\n", "< inf >\n\n",
         "% BaseDoubleMatrix 1,  1\n< inf >\n",
         "vantor: the series overflowed; it is summed without scaling\n"},
        // exp(-5) loses about 4 digits: no word.
        {"exp(-5)", "% BaseDoubleMatrix 1,  1\n< -5 >\n", "< 0.00673795 >\n\n",
         "% BaseDoubleMatrix 1,  1\n< 0.006737946999084035 >\n", ""},
        {"a small matrix", "% BaseDoubleMatrix 2,  2\n< 1, 2 >\n< 3, 4 >\n",
         "<  51.969, 74.7366 >\n< 112.105, 164.074 >\n\n",
         "% BaseDoubleMatrix 2,  2\n< 51.96895619870501, 74.73656456700326 >\n"
         "< 112.1048468505048, 164.0738030492099 >\n",
         ""},
        {"the zero matrix", "% BaseDoubleMatrix 2,  2\n< 0, 0 >\n< 0, 0 >\n",
         "< 1, 0 >\n< 0, 1 >\n\n", "% BaseDoubleMatrix 2,  2\n< 1, 0 >\n< 0, 1 >\n", ""},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.label);
        ScopedWorkDir dir("vantorLimits");
        writeFile("m.val", c.file);
        const ChildOutcome outcome = runProgram(kVantor, {"m"}, dir.path());
        EXPECT_FALSE(outcome.blSignaled) << outcome.strStdout;
        EXPECT_EQ(outcome.inExitStatus, 0);
        EXPECT_EQ(outcome.strStdout, c.echo);
        EXPECT_EQ(outcome.strStderr, c.warning);
        EXPECT_EQ(readFile("_rs.val"), c.result);
    }
}

// Each failure names what did not fit and its size, ends abnormally, and leaves an earlier
// "_rs.val" as it was.
TEST(VantorOutOfMemory, FailedAllocationsEndWithTheirSize) {
#if VQ_ADDRESS_SANITIZER
    GTEST_SKIP() << "the address sanitizer's shadow memory does not fit an address-space limit";
#endif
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

// A directory opens like a file and reads as nothing: the engine finds no value in it.
TEST(VantorUnreadableFile, DirectoryHoldsNoMatrix) {
    ScopedWorkDir dir("vantorLimits");
    std::filesystem::create_directory("d.val");
    const ChildOutcome outcome = runProgram(kVantor, {"d"}, dir.path());
    EXPECT_TRUE(outcome.blSignaled) << "exit status " << outcome.inExitStatus;
    EXPECT_TRUE(isQAssertLine(outcome.strStdout, "vantor", "Given vq argment:d is not matrix value."));
    EXPECT_FALSE(fileExists("_rs.val"));
}
