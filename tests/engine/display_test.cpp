// tests/engine/display_test.cpp
// Console text of one element: precision, snapping, relative zeroing, zero suppression, width.
#include <gtest/gtest.h>

#include <vector>

#include "engine/vqMtrx.h"

namespace {

// Each test starts with console echo on, output not held, six print digits and zero suppression
// off (value 0, size 4). These are shared globals, so any case that changes them depends on this
// reset.
class DisplayTest : public ::testing::Test {
protected:
    void SetUp() override {
        outputHeld = false;
        consoleOutput = true;
        printDigits = 6;
        zeroSuppressValue = 0;
        zeroSuppressSize = 4;
    }
    // Holds output again and restores digits and suppression, so that later tests in the same
    // process do not inherit one test's precision or thresholds.
    void TearDown() override {
        outputHeld = true;
        printDigits = 6;
        zeroSuppressValue = 0;
        zeroSuppressSize = 4;
    }
};

// Builds a fresh term holding sztCountAg copies of one real, formats element 0 and returns the
// text it appended. The count matters only to zero suppression, which compares it with
// zeroSuppressSize.
std::string realText(double dbAg, size_t sztCountAg = 1) {
    ClTerm clAt("");
    clAt.m_vlrDb = std::valarray<double>(dbAg, sztCountAg);
    clAt.formatDisplayElement(0);
    return std::string(clAt.m_lstStrElement.back());
}

// Same as realText, but the term is marked complex, so formatting reads m_vlrCplxDb instead of
// m_vlrDb.
std::string complexText(TyCplx cplxAg, size_t sztCountAg = 1) {
    ClTerm clAt("");
    clAt.m_blCmplx = true;
    clAt.m_vlrCplxDb = std::valarray<TyCplx>(cplxAg, sztCountAg);
    clAt.formatDisplayElement(0);
    return std::string(clAt.m_lstStrElement.back());
}

TEST_F(DisplayTest, DefaultSettingsExamples) {
    struct ComplexCase {
        TyCplx value;
        const char* text;
    };
    // A unit imaginary part prints as a bare i, and a part tiny beside the other is dropped, as in
    // 2+0.0000001i shown as 2. Near-integers snap, so 0.9999999+0.9999999i shows as 1+i.
    const ComplexCase kComplex[] = {
        {{1, 2}, "1+2i"},
        {{0, 1}, "i"},
        {{0, -1}, "-i"},
        {{3, 1}, "3+i"},
        {{3, -1}, "3-i"},
        {{0, -2.5}, "-2.5i"},
        {{0.9999999, 0.9999999}, "1+i"},
        {{2, 0.0000001}, "2"},
        {{0.0000001, 0.5}, "0.5i"},
        {{0, 0}, "0"},
        {{-0.0, -0.0}, "0"},
        {{1e-300, 1e-300}, "1e-300+1e-300i"},  // equal parts: neither is relatively small
        {{-1.0000001, -0.9999999}, "-1-i"},
        {{2345678, -3}, "2.34568e+006-3i"},
        {{0, 2}, "2i"},
        {{-4, 0.5}, "-4+0.5i"},
    };
    for (const ComplexCase& c : kComplex) EXPECT_EQ(complexText(c.value), c.text) << c.value;

    struct RealCase {
        double value;
        const char* text;
    };
    // 0.9999999 and 1.000001 snap to 1, while 1.00001 keeps its digits. 0.0000001 is not zeroed,
    // and six significant digits turn 2345678 into 2.34568e+006.
    const RealCase kReal[] = {
        {0.9999999, "1"},
        {-1.0000009, "-1"},
        {1.0 / 3, "0.333333"},
        {0.0000001, "1e-007"},
        {2345678, "2.34568e+006"},
        {999999, "999999"},
        {1e-4, "0.0001"},
        {-0.0, "0"},
        {1.000001, "1"},  // within 10^-6 of 1 after rounding of the difference
        {1.00001, "1.00001"},
    };
    for (const RealCase& c : kReal) EXPECT_EQ(realText(c.value), c.text) << c.value;
}

TEST_F(DisplayTest, PrecisionOne) {
    printDigits = 1;
    EXPECT_EQ(realText(1.05), "1");
    EXPECT_EQ(realText(0.333), "0.3");
    // With one digit, 26 has no fixed form and prints as 3e+001. The complex parts 0.95 and -1.08
    // round to 1 and -1 and print as 1-i.
    EXPECT_EQ(realText(26), "3e+001");
    EXPECT_EQ(complexText({0.95, -1.08}), "1-i");
    // Sixteen digits show 1/3 in full, and snapping does not shorten it.
    printDigits = 16;
    EXPECT_EQ(realText(1.0 / 3), "0.3333333333333333");
}

TEST_F(DisplayTest, ZeroSuppressionThresholds) {
    EXPECT_EQ(realText(0.0005, 5), "0.0005");  // value 0: suppression off whatever the size
    zeroSuppressSize = 0;
    EXPECT_EQ(realText(0.0005, 5), "0.0005");

    zeroSuppressValue = 0.001;
    zeroSuppressSize = 4;
    // A real is zeroed only when the count exceeds zeroSuppressSize and its magnitude is below
    // zeroSuppressValue. Here 5 > 4 and 0.0005 < 0.001 gives 0, while 4 copies or a value of
    // -0.002 keep their text.
    EXPECT_EQ(realText(0.0005, 5), "0");
    EXPECT_EQ(realText(0.0005, 4), "0.0005");
    EXPECT_EQ(realText(-0.002, 5), "-0.002");
    // Complex values suppress from more than half the size on, each part on its own.
    EXPECT_EQ(complexText({1, 0.0005}, 3), "1");
    EXPECT_EQ(complexText({0.0005, 1}, 3), "i");
    EXPECT_EQ(complexText({0.0005, 0.0005}, 3), "0");
    // A count of 2 is not more than half of size 4, so the small imaginary part stays; with a
    // count of 3 it was dropped.
    EXPECT_EQ(complexText({1, 0.0005}, 2), "1+0.0005i");

    // Matrices judge the row length, not the element count.
    for (size_t sztLenAt : {4u, 5u}) {
        // Only the third constructor argument, sztLenAt, is weighed against size 4. Rows of 5 (15
        // elements) suppress, while rows of 4 (12 elements) do not.
        ClTerm clAt("");
        clAt.m_vlrDb = std::valarray<double>(0.0005, 3 * sztLenAt);
        clAt.m_pTcVqMtrxDb = new TcVqMtrx<double>(clAt.m_vlrDb, 3, sztLenAt);
        clAt.formatDisplayElement(0);
        EXPECT_EQ(clAt.m_lstStrElement.back(), sztLenAt == 5 ? "0" : "0.0005");
    }
    for (size_t sztLenAt : {2u, 3u}) {
        ClTerm clAt("");
        clAt.m_blCmplx = true;
        clAt.m_vlrCplxDb = std::valarray<TyCplx>(TyCplx(2, 0.0005), 4 * sztLenAt);
        // Complex matrices use the same length with the half-size rule: length 3 exceeds 2 and
        // drops 0.0005i, while length 2 keeps it.
        clAt.m_pTcVqMtrxCplxDb = new TcVqMtrx<TyCplx>(clAt.m_vlrCplxDb, 4, sztLenAt);
        clAt.formatDisplayElement(0);
        EXPECT_EQ(clAt.m_lstStrElement.back(), sztLenAt == 3 ? "2" : "2+0.0005i");
    }
}

TEST_F(DisplayTest, WidthCountsTheUnreplacedTextAndValuesStayUntouched) {
    ClTerm clAt("");
    clAt.m_vlrDb = {-0.0, 0.9999999, 12.5};
    // Width keeps the largest text length seen. -0.0 shows as 0 but counts 2, 0.9999999 leaves it
    // at 2, and 12.5 raises it to 4.
    clAt.m_sztElementWidth = 0;
    clAt.formatDisplayElement(0);
    EXPECT_EQ(clAt.m_sztElementWidth, 2u);
    clAt.formatDisplayElement(1);
    EXPECT_EQ(clAt.m_sztElementWidth, 2u);
    clAt.formatDisplayElement(2);
    EXPECT_EQ(clAt.m_sztElementWidth, 4u);
    EXPECT_EQ(std::vector<std::string>(clAt.m_lstStrElement.begin(), clAt.m_lstStrElement.end()),
              (std::vector<std::string>{"0", "1", "12.5"}));
    // Snapping changes only the text; the stored value stays 0.9999999.
    EXPECT_EQ(clAt.m_vlrDb[1], 0.9999999);
}

TEST_F(DisplayTest, NothingWithoutConsoleEcho) {
    // With output held, nothing is appended and the width is untouched, even though consoleOutput
    // is still true.
    outputHeld = true;
    ClTerm clAt("");
    clAt.m_vlrDb = {5};
    clAt.m_sztElementWidth = 0;
    clAt.formatDisplayElement(0);
    EXPECT_TRUE(clAt.m_lstStrElement.empty());
    EXPECT_EQ(clAt.m_sztElementWidth, 0u);
}

}  // namespace
