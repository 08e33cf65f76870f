// tests/engine/settings_test.cpp
// Option statements: which texts are options, the values they set and their warning lines.
#include <string>

#include <gtest/gtest.h>

#include "engine/vqMtrx.h"

namespace {

// Snapshot of the five engine globals that option statements change; load writes it into them, and
// the case loop compares each field against the globals after the statement.
struct StSettings {
    int inDigits;
    bool blConsole;
    double dbPivot;
    double dbZsValue;
    double dbZsSize;
};

// Non-default starting values, so that "unchanged" and "reset to the default" differ.
const StSettings kStart = {9, true, 1e-3, 0.5, 7.0};

// Assigns every field to its global, in field order; outputHeld is not part of the snapshot, so
// tests that depend on it set and restore it themselves.
void load(const StSettings& crSAg) {
    printDigits = crSAg.inDigits;
    consoleOutput = crSAg.blConsole;
    tinyPivot = crSAg.dbPivot;
    zeroSuppressValue = crSAg.dbZsValue;
    zeroSuppressSize = crSAg.dbZsSize;
}

// One option text, whether applyOptionStatement must report it as handled, the full settings
// expected afterwards, and the exact stdout expected, with an empty string meaning nothing
// printed.
struct OptionCase {
    const char* statement;
    bool handled;
    StSettings after;
    const char* output;
};

// These end a warning line whose start is "Warning: " plus the statement text, e.g. "Warning: /pvt
// 0" + kPivotWarn for a zero pivot.
const std::string kPivotWarn = " is abnormal. We don't use that value for the matrix inverse pivot.\n";
const std::string kDigitsWarn = " is abnormal. We use default 6 precision.\n";

// TearDown puts the globals back to the values StartValues checks (6 digits, echo on, pivot 1e-05,
// zero suppress 0.0 and 4.0), so no test leaves another its changes.
class OptionStatement : public ::testing::Test {
protected:
    void TearDown() override { load({6, true, 1e-05, 0.0, 4.0}); }
};

}  // namespace

TEST(EngineSettings, StartValues) {
    // Run before any option in this program changes them (this suite does not reorder).
    EXPECT_EQ(printDigits, 6);
    EXPECT_TRUE(consoleOutput);
    // Output starts held, which is why the echo tests in the statement files clear outputHeld
    // before they expect any echo.
    EXPECT_TRUE(outputHeld);
    EXPECT_EQ(tinyPivot, 1e-05);
    EXPECT_EQ(zeroSuppressValue, 0.0);
    EXPECT_EQ(zeroSuppressSize, 4.0);
}

// The digit count reads octal and hex prefixes: "/p 010" gives 8 and "/p 0x10" gives 16. "/p 08"
// stops after the octal 0, so 0 is out of range, warns and resets to 6. Text that is not a number
// leaves every value as it was, but still counts as handled.
TEST_F(OptionStatement, SetsValuesAndWarns) {
    const std::string strPvt0 = "Warning: /pvt 0" + kPivotWarn;
    const std::string strPvtM = "Warning: /pvt -1" + kPivotWarn;
    const std::string strP17 = "Warning: /p 17" + kDigitsWarn;
    const std::string strP0 = "Warning: /p 0" + kDigitsWarn;
    const std::string strP08 = "Warning: /p 08" + kDigitsWarn;
    const std::string strZsBoth =
        "Warning: /zs -1 -2 is abnormal. We don't use zero suppress.\n"
        "Warning: /zs -1 -2 is abnormal. We set defualt degit 4 at zero supress\n";
    const std::string strZsSize =
        "Warning: /zs 0.1 -3 is abnormal. We set defualt degit 4 at zero supress\n";
    // "/S", "/s " and " /s" show that option names match exactly, case-sensitive and untrimmed. An
    // unknown text returns false and changes nothing. "/zs -1 -2" rejects both numbers: the value
    // drops to 0.0 and the size to 4.0, with one warning line each.
    const OptionCase kCases[] = {
        {"/s", true, {9, false, 1e-3, 0.5, 7.0}, ""},
        {"/silent", true, {9, false, 1e-3, 0.5, 7.0}, ""},
        {"/S", false, kStart, ""},
        {"/Silent", false, kStart, ""},
        {"/s ", false, kStart, ""},
        {"/x", false, kStart, ""},
        {"", false, kStart, ""},
        {"s", false, kStart, ""},
        {" /s", false, kStart, ""},
        {"/pvt 0", true, {9, true, 1e-05, 0.5, 7.0}, strPvt0.c_str()},
        {"/pvt -1", true, {9, true, 1e-05, 0.5, 7.0}, strPvtM.c_str()},
        {"/pvt abc", true, kStart, ""},
        {"/pvt", true, kStart, ""},
        {"/pvtx 5", true, kStart, ""},
        {"/pvt 1e-12", true, {9, true, 1e-12, 0.5, 7.0}, ""},
        {"/pvt\t2.5 junk", true, {9, true, 2.5, 0.5, 7.0}, ""},
        {"/p 8", true, {8, true, 1e-3, 0.5, 7.0}, ""},
        {"/precision 8", true, {8, true, 1e-3, 0.5, 7.0}, ""},
        {"/precision8", true, {8, true, 1e-3, 0.5, 7.0}, ""},
        {"/p8", true, kStart, ""},
        {"/p", true, kStart, ""},
        {"/p 010", true, {8, true, 1e-3, 0.5, 7.0}, ""},
        {"/p 0x10", true, {16, true, 1e-3, 0.5, 7.0}, ""},
        {"/p 17", true, {6, true, 1e-3, 0.5, 7.0}, strP17.c_str()},
        {"/p 0", true, {6, true, 1e-3, 0.5, 7.0}, strP0.c_str()},
        {"/p 08", true, {6, true, 1e-3, 0.5, 7.0}, strP08.c_str()},  // octal 0, then 8
        {"/p 99999999999", true, kStart, ""},  // out of int range: not a number
        {"/px 12", true, {12, true, 1e-3, 0.5, 7.0}, ""},
        {"/zs 0.001", true, {9, true, 1e-3, 0.001, 7.0}, ""},
        {"/zs 0.001 8", true, {9, true, 1e-3, 0.001, 8.0}, ""},
        {"/zs 0.001 0", true, {9, true, 1e-3, 0.001, 0.0}, ""},
        {"/zs 0.001 ", true, {9, true, 1e-3, 0.001, 7.0}, ""},
        {"/zs -1 -2", true, {9, true, 1e-3, 0.0, 4.0}, strZsBoth.c_str()},
        {"/zs 0.1 -3", true, {9, true, 1e-3, 0.1, 4.0}, strZsSize.c_str()},
        {"/zs abc 3", true, kStart, ""},
        {"/zs", true, kStart, ""},
    };
    // Every case reloads kStart first, so each expectation depends only on its own statement and
    // never on the case before it.
    for (const OptionCase& c : kCases) {
        load(kStart);
        // Capture must start before the call so that warning lines land in strOutAt;
        // GetCapturedStdout ends the capture again.
        testing::internal::CaptureStdout();
        const bool blHandledAt = applyOptionStatement(c.statement);
        const std::string strOutAt = testing::internal::GetCapturedStdout();
        EXPECT_EQ(blHandledAt, c.handled) << c.statement;
        EXPECT_EQ(strOutAt, c.output) << c.statement;
        EXPECT_EQ(printDigits, c.after.inDigits) << c.statement;
        EXPECT_EQ(consoleOutput, c.after.blConsole) << c.statement;
        EXPECT_EQ(tinyPivot, c.after.dbPivot) << c.statement;
        EXPECT_EQ(zeroSuppressValue, c.after.dbZsValue) << c.statement;
        EXPECT_EQ(zeroSuppressSize, c.after.dbZsSize) << c.statement;
    }
}

// consoleOutput is cleared before each statement, so a true afterwards shows the statement itself
// turned echo back on.
TEST_F(OptionStatement, NotSilentRestoresEcho) {
    for (const char* pchAt : {"/ns", "/notSilent"}) {
        consoleOutput = false;
        EXPECT_TRUE(applyOptionStatement(pchAt));
        EXPECT_TRUE(consoleOutput) << pchAt;
    }
}

// Echo is on in only one of the four combinations: console output on and output not held.
TEST_F(OptionStatement, EchoNeedsOutputOnAndNotHeld) {
    struct Case { bool console; bool held; bool echo; };
    const Case kCases[] = {{true, false, true}, {true, true, false}, {false, false, false},
                           {false, true, false}};
    // Saved and put back by hand because TearDown's load does not touch outputHeld.
    const bool blHeldAt = outputHeld;
    for (const Case& c : kCases) {
        consoleOutput = c.console;
        outputHeld = c.held;
        EXPECT_EQ(isConsoleEcho(), c.echo) << c.console << c.held;
    }
    outputHeld = blHeldAt;
}

