// tests/utility/timeValue_test.cpp
// Time values: parts from texts and counts, carries, the shared result, text form, negatives.
#define QO_SOURCE_NAME "qcommon"
#include "utility/qcommon.h"

#include <iomanip>
#include <sstream>

#include "support/childRun.h"

namespace {
// Matches a time value's three parts, highest first as m_in2, m_in1 and m_in0. The cases show mega
// counting megaseconds, milli counting milliseconds and pico counting picoseconds, with each lower
// part wrapping at 1000000000 into the one above.
struct Parts {
    int mega, milli, pico;
};
void expectParts(const ClLongIn& crAg, Parts stAg) {
    EXPECT_EQ(crAg.m_in2, stAg.mega);
    EXPECT_EQ(crAg.m_in1, stAg.milli);
    EXPECT_EQ(crAg.m_in0, stAg.pico);
}
}  // namespace

// A text without a unit is read as seconds, so "5" equals "5S", and the empty text gives zero.
// Example: "2500uS" is 2500000000 pS, which carries into 2 mS with 500000000 pS left over.
TEST(TimeValue, FromText) {
    const struct {
        const char* text;
        Parts parts;
        double seconds;
    } kTexts[] = {
        {"", {0, 0, 0}, 0},
        {"5S", {0, 5000, 0}, 5},
        {"5", {0, 5000, 0}, 5},
        {"5KS", {0, 5000000, 0}, 5000},
        {"1500KS", {1, 500000000, 0}, 1500000},
        {"7MS", {7, 0, 0}, 7e6},
        {"12mS", {0, 12, 0}, 0.012},
        {"5uS", {0, 0, 5000000}, 5e-6},
        {"2500uS", {0, 2, 500000000}, 0.0025},
        {"5nS", {0, 0, 5000}, 5e-9},
        {"3000005nS", {0, 3, 5000}, 0.003000005},
        {"9pS", {0, 0, 9}, 9e-12},
        {"2500000S", {2, 500000000, 0}, 2500000},
        {"2500000", {2, 500000000, 0}, 2500000},
    };
    for (const auto& crCaseAt : kTexts) {
        SCOPED_TRACE(crCaseAt.text);
        const ClLongIn clAt{std::string(crCaseAt.text)};
        expectParts(clAt, crCaseAt.parts);
        // m_dbSecond holds the whole value in seconds, e.g. "1500KS" gives 1500000, next to the
        // parts {1, 500000000, 0}.
        EXPECT_DOUBLE_EQ(clAt.m_dbSecond, crCaseAt.seconds);
    }
}

// A count is scaled to its unit and carried the same way. For example, 1234567 nS is 1234567000
// pS, so the parts are 1 mS and 234567000 pS; 999999999 MS fills the top part exactly.
TEST(TimeValue, FromCount) {
    const struct {
        int count;
        EnmTime unit;
        Parts parts;
    } kCounts[] = {
        {1500, EnmTime_uS, {0, 1, 500000000}}, {7, EnmTime_pS, {0, 0, 7}},
        {1234567, EnmTime_nS, {0, 1, 234567000}}, {42, EnmTime_mS, {0, 42, 0}},
        {2500000, EnmTime_S, {2, 500000000, 0}}, {1500, EnmTime_KS, {1, 500000000, 0}},
        {999999999, EnmTime_MS, {999999999, 0, 0}},
    };
    for (const auto& crCaseAt : kCounts) {
        SCOPED_TRACE(crCaseAt.count);
        expectParts(ClLongIn(crCaseAt.count, crCaseAt.unit), crCaseAt.parts);
    }
}

// A count above 999999999 is refused whatever its unit, and so is an enum value outside the seven
// units. A text that has no leading digits is refused with the string error.
TEST(TimeValue, RefusedInputs) {
    EXPECT_QASSERT(ClLongIn(1000000000, EnmTime_pS), "qcommon",
                   " An argment bigger than 999999999 at the using of TyTime(. , EnmTime) time");
    EXPECT_QASSERT(ClLongIn(5, static_cast<EnmTime>(8)), "qcommon",
                   " Somewhat abnormal time unit at the using of TyTime(,) time");
    EXPECT_QASSERT(ClLongIn(std::string("S")), "qcommon", "Abnormal time string at ClLongIn::ClLongIn(const string&)");
    EXPECT_QASSERT(ClLongIn(std::string("abc")), "qcommon",
                   "Abnormal time string at ClLongIn::ClLongIn(const string&)");
    EXPECT_QASSERT(ClLongIn(std::string("xmS")), "qcommon", "Abnormal time string at ClLongIn::ClLongIn(const string&)");
    EXPECT_QASSERT(ConvertEnmTimeToDouble(static_cast<EnmTime>(0)), "qcommon",
                   "Abnormal enum at ConvertEnmTimeToDouble(.)");
    EXPECT_QASSERT(ConvertEnmTimeToString(static_cast<EnmTime>(9)), "qcommon",
                   "Abnormal enum at ConvertEnmTimeToDouble(.)");
    // Digits followed by a letter that is not a unit ("5xS") are stopped by an assert that kills
    // the process, so the case runs in a child and the test searches the child's stderr.
    ChildOutcome outcomeAt = runInChild([] { ClLongIn clAt(std::string("5xS")); });
    EXPECT_TRUE(outcomeAt.blSignaled);
    EXPECT_NE(outcomeAt.strStderr.find("(chUnitAt >= '0') && (chUnitAt <= '9')"), std::string::npos);
}

// The seven units have the values 1 to 7, from pS up to MS; 0, 8 and 9 are the out-of-range values
// refused above.
TEST(TimeValue, Units) {
    const EnmTime kUnits[] = {EnmTime_pS, EnmTime_nS, EnmTime_uS, EnmTime_mS, EnmTime_S, EnmTime_KS, EnmTime_MS};
    const char* kTexts[] = {"pS", "nS", "uS", "mS", "S", "KS", "MS"};
    const double kSeconds[] = {1e-12, 1e-9, 1e-6, 0.001, 1, 1000, 1000000};
    for (int inAt = 0; inAt < 7; ++inAt) {
        EXPECT_STREQ(ConvertEnmTimeToString(kUnits[inAt]), kTexts[inAt]);
        EXPECT_EQ(ConvertEnmTimeToDouble(kUnits[inAt]), kSeconds[inAt]);
        EXPECT_EQ(static_cast<int>(kUnits[inAt]), inAt + 1);
    }
}

TEST(TimeValue, ArithmeticCarriesAndSharedResult) {
    expectParts(ClLongIn(0, 999999999, 0) + ClLongIn(0, 1, 0), {1, 0, 0});
    expectParts(ClLongIn(0, 999999999, 999999999) + ClLongIn(0, 0, 1), {1, 0, 0});
    expectParts(ClLongIn(3, 5, 7) * 4, {12, 20, 28});
    // 600000000 pS times 2 is 1200000000 pS, which carries 1 into milli. 600000000 mS times 2,
    // plus that 1, is 1200000001 mS, which carries 1 into mega.
    expectParts(ClLongIn(0, 600000000, 600000000) * 2, {1, 200000001, 200000000});
    expectParts(ClLongIn(2, 0, 0) - ClLongIn(0, 0, 1), {1, 999999999, 999999999});
    // operator+ returns a reference to one shared object, so the second sum overwrites the first,
    // and both references then read {0, 0, 11}.
    ClLongIn& rFirstAt = ClLongIn(1, 0, 0) + ClLongIn(2, 0, 0);
    ClLongIn& rSecondAt = ClLongIn(0, 0, 5) + ClLongIn(0, 0, 6);
    EXPECT_EQ(&rFirstAt, &rSecondAt);
    expectParts(rFirstAt, {0, 0, 11});
    EXPECT_DOUBLE_EQ((ClLongIn(1, 2, 3) + ClLongIn(0, 0, 0)).m_dbSecond, 1e6 + 0.002 + 3e-12);
    // The sum overflows once mega would pass 999999999; multiplication reports through the same +
    // message.
    EXPECT_QASSERT(ClLongIn(999999999, 0, 0) + ClLongIn(1, 0, 0), "qcommon", "ClLongIn + operator results over flow");
    EXPECT_QASSERT(ClLongIn(500000000, 0, 0) * 2, "qcommon", "ClLongIn + operator results over flow");
    EXPECT_QASSERT(ClLongIn(999999999, 999999999, 999999999) * 999999999, "qcommon",
                   "ClLongIn + operator results over flow");
}

// Only the mega part carries the sign. -5 S is -1 MS plus 999995000 mS, which is -1000000000 +
// 999995000 = -5000 mS.
TEST(TimeValue, NegativeValuesKeepLowerPartsPositive) {
    const ClLongIn clMinusFiveAt(std::string("-5S"));
    expectParts(clMinusFiveAt, {-1, 999995000, 0});
    EXPECT_DOUBLE_EQ(clMinusFiveAt.m_dbSecond, -5);
    expectParts(ClLongIn(-1500, EnmTime_uS), {-1, 999999998, 500000000});
    const ClLongIn clDiffAt = ClLongIn(0, 1, 0) - ClLongIn(0, 3, 0);
    expectParts(clDiffAt, {-1, 999999998, 0});
    EXPECT_DOUBLE_EQ(clDiffAt.m_dbSecond, -0.002);
    expectParts(clDiffAt + ClLongIn(0, 2, 0), {0, 0, 0});
    // 1 mS 5 pS times -3 is -3.000000015 mS, which is stored as -1 MS, 999999996 mS and 999999985
    // pS.
    expectParts(ClLongIn(0, 1, 5) * -3, {-1, 999999996, 999999985});
    EXPECT_TRUE(clDiffAt < ClLongIn(0, 0, 0));
    EXPECT_TRUE(clMinusFiveAt < clDiffAt);
    EXPECT_FALSE(ClLongIn(0, 0, 0) < clDiffAt);
    EXPECT_QASSERT(ClLongIn(-999999999, 0, 0) - ClLongIn(2, 0, 0), "qcommon",
                   "ClLongIn + operator results under flow");
    // Printing a value with negative mega trips an assert, so it runs in a child process.
    ChildOutcome outcomeAt = runInChild([&] { std::cout << clDiffAt; });
    EXPECT_TRUE(outcomeAt.blSignaled);
    EXPECT_NE(outcomeAt.strStderr.find("crClLongInAg.m_in2 >= 0"), std::string::npos);
}

// The text uses the coarsest of MS, mS, uS, nS and pS that shows the value exactly. {0, 2,
// 3000000} is 2 mS and 3 uS, so it prints as 2003uS. In these cases S and KS never appear, and
// zero prints as "0" with no unit.
TEST(TimeValue, TextForm) {
    const struct {
        Parts parts;
        const char* text;
    } kForms[] = {
        {{0, 1000, 0}, "1000mS"},
        {{0, 2, 3000000}, "2003uS"},
        {{1, 0, 0}, "1MS"},
        {{1, 5, 0}, "1000000005mS"},
        {{1, 0, 5}, "1000000000000000005pS"},
        {{0, 0, 1500000}, "1500nS"},
        {{0, 0, 0}, "0"},
        {{0, 0, 7}, "7pS"},
        {{2, 0, 3000}, "2000000000000003nS"},
        {{0, 1, 20}, "1000000020pS"},
    };
    for (const auto& crCaseAt : kForms) {
        const ClLongIn clAt(crCaseAt.parts.mega, crCaseAt.parts.milli, crCaseAt.parts.pico);
        EXPECT_EQ(ToString(clAt), crCaseAt.text);
    }
    // The target stream's width applies to the text as a whole.
    std::ostringstream ostrAt;
    ostrAt << std::setw(8) << std::setfill('*') << ClLongIn(0, 1000, 0) << "|" << std::setw(3) << 1;
    EXPECT_EQ(ostrAt.str(), "**1000mS|**1");
    // clLongInMaxStt holds 999999999 in every part, so it prints in pS with all 27 digits.
    EXPECT_EQ(ToString(clLongInOneSecondStt), "1000mS");
    EXPECT_EQ(ToString(clLongInMaxStt), "999999999999999999999999999pS");
    EXPECT_EQ(strIndentStt, "    ");
}

namespace {
// A fixed time behind the ClTimedObject interface, so IsEarlierTime can be given real objects.
class ClEvent : public ClTimedObject {
public:
    explicit ClEvent(const ClLongIn& crAg) : m_clTime(crAg) {}
    ClLongIn GetTime() const override { return m_clTime; }
    ClLongIn m_clTime;
};
}  // namespace

TEST(TimeValue, EarlierTimeAndMaxParts) {
    const ClEvent clEarlyAt(ClLongIn(0, 5, 0)), clLateAt(ClLongIn(0, 5, 1));
    EXPECT_TRUE(IsEarlierTime(&clEarlyAt, &clLateAt));
    EXPECT_FALSE(IsEarlierTime(&clLateAt, &clEarlyAt));
    // IsEarlierTime is strict: equal times give false.
    EXPECT_FALSE(IsEarlierTime(&clEarlyAt, &clEarlyAt));
    const std::valarray<std::complex<double>> vlrAt = {{1, -2}, {-3, 0.5}};
    // The result adds the largest absolute real part to the largest absolute imaginary part, taken
    // over all elements. Here that is 3 + 2 = 5, and for the floats 1.5 + 0.25 = 1.75.
    EXPECT_EQ(SumOfMaxAbsParts(vlrAt), 5.0);
    const std::valarray<std::complex<float>> vlrFloatAt = {{-1.5f, 0}, {0.5f, -0.25f}};
    EXPECT_EQ(SumOfMaxAbsParts(vlrFloatAt), 1.75);
}
