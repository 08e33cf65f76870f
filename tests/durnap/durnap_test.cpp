// tests/durnap/durnap_test.cpp
// The element printer: every element form of the value files, what text before and after a
// number does, and each refusal with its message.
#include "durnap/durnap.h"

#include <iostream>
#include <sstream>

#include "support/childRun.h"

namespace {

// What printPlotElement writes, and what it leaves of the element text.
std::pair<std::string, std::string> plotElement(const std::string& element) {
    std::ostringstream out;
    std::streambuf* old = std::cout.rdbuf(out.rdbuf());
    std::string rest = element;
    printPlotElement(rest);
    std::cout.rdbuf(old);
    return {out.str(), rest};
}

}  // namespace

TEST(PlotElement, WritesRealAndImaginaryPart) {
    const struct {
        const char* element;
        const char* line;
    } kCases[] = {
        {"1.5", "1.5    0"},
        {" 2", "2    0"},
        {" 1 +2i", "1    2"},
        {" 0.5 -0.25i", "0.5    -0.25"},
        {"2i", "0    2"},
        {"-2i", "0    -2"},
        // Only a lower-case i marks the imaginary part.
        {"2I", "2    0"},
        {"1E5", "100000    0"},
        {"-3.25e-2", "-0.0325    0"},
        {"1.5e3", "1500    0"},
        // Text before a number is skipped; a sign apart from its digits is lost.
        {"abc7", "7    0"},
        {"1 + 2i", "1    2"},
        {"1 - 2i", "1    2"},
        {".5", "5    0"},
        // The value files' number text: 16 digits, three exponent digits, but the sign of a
        // negative zero stays.
        {"9.166666666666666", "9.166666666666666    0"},
        {"0.3333333333333333", "0.3333333333333333    0"},
        {"12345678901234567", "1.234567890123457e+016    0"},
        {"1e-005", "1e-005    0"},
        {"1e-5", "1e-005    0"},
        {"1e+020 -1.5e-300i", "1e+020    -1.5e-300"},
        {"-0", "-0    0"},
        {"0 -0i", "0    -0"},
        {"1.", "1    0"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.element);
        const auto got = plotElement(c.element);
        EXPECT_EQ(got.first, c.line);
        EXPECT_EQ(got.second, "");
    }
}

TEST(PlotElement, MalformedElementsEndTheProgram) {
    const struct {
        const char* element;
        const char* message;
    } kCases[] = {
        {"1.5x", "Abnomal data format:x"},
        {"x", "Abnomal data format:x"},
        {"nan", "Abnomal data format:nan"},
        // The blank of an empty row, and a row without anything between its frame.
        {" ", "Abnomal data format: "},
        {"", "Abnomal data format:"},
        {"2ix", "Abnomal data format:x"},
        {"1.5 2", "Abnomal complex number data format: 2"},
        {"1 +2I", "Abnomal complex number data format: +2I"},
        {"1 +2i3", "Abnomal string after complex number data:3"},
        {"1 +2i, ", "Abnomal string after complex number data:, "},
        // A match without a number has no value to write.
        {"i", "Abnomal data format:i"},
        {"I", "Abnomal data format:I"},
        {"inf", "Abnomal data format:inf"},
        {"1 i", "Abnomal data format: i"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.element);
        std::string element = c.element;
        EXPECT_QASSERT(printPlotElement(element), "durnap", c.message);
    }
}
