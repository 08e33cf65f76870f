// tests/tesdal/tesdal_test.cpp
// tesdal ends with status 1 and writes nothing, whatever its arguments; its base-2 conversion.
#include <cstring>
#include <string>
#include <vector>

#include "support/childRun.h"
#include "tesdal/binaryText.h"

// runProgram uses execv without a shell, so "b c" and "" each reach tesdal as one argument.
TEST(Tesdal, WritesNothingAndExitsWithStatus1) {
    const std::vector<std::vector<std::string>> kArguments = {{}, {"x"}, {"-a", "b c", ""}};
    for (const auto& args : kArguments) {
        const ChildOutcome outcome = runProgram(std::string(VQ_BIN_DIR) + "/tesdal", args, "");
        EXPECT_FALSE(outcome.blSignaled);
        EXPECT_EQ(outcome.inExitStatus, 1);
        EXPECT_EQ(outcome.strStdout, "");
        EXPECT_EQ(outcome.strStderr, "");
    }
}

TEST(BinaryText, DigitsAndTerminatorFromTheStart) {
    const struct {
        unsigned value;
        const char* text;
    } kCases[] = {{15, "1111"}, {0, "0"},     {1, "1"},
                  {2, "10"},    {10, "1010"}, {0xFFFFFFFFu, "11111111111111111111111111111111"}};
    for (const auto& c : kCases) {
        char buffer[40];
        // The 'A' filling shows where writing stopped: the byte after the terminator must still be
        // 'A'.
        std::memset(buffer, 'A', sizeof buffer);
        ASSERT_TRUE(writeBinaryText(c.value, buffer, sizeof buffer));
        EXPECT_STREQ(buffer, c.text);
        EXPECT_EQ(buffer[std::strlen(c.text) + 1], 'A');
    }
}

TEST(BinaryText, NeverWritesBeyondTheBuffer) {
    char buffer[6];
    std::memset(buffer, 'A', sizeof buffer);
    // The size given is 5 of the buffer's 6 bytes. A refused value must leave all six bytes
    // untouched, with no partial digits.
    EXPECT_FALSE(writeBinaryText(16, buffer, 5));  // five digits and the zero need six
    EXPECT_EQ(std::string(buffer, 6), "AAAAAA");
    // 15 is four digits plus the terminator, which exactly fills five bytes. The sixth byte stays
    // 'A'.
    EXPECT_TRUE(writeBinaryText(15, buffer, 5));
    EXPECT_EQ(std::string(buffer, 6), std::string("1111\0A", 6));
}
