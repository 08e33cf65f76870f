// tests/engine/numberText_test.cpp
// Number texts: the C library's general format with exponents widened to three digits, also
// where whole numbers are written without the library.
#include "engine/numberText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>

namespace {

// The general format as the C library writes it, the exponent widened to three digits.
std::string libraryText(double dbAg, int inPrecisionAg) {
    char achAt[64];
    const int inLengthAt = std::snprintf(achAt, sizeof achAt, "%.*g", inPrecisionAg, dbAg);
    std::string strAt(achAt, static_cast<size_t>(inLengthAt));
    const size_t sztExpAt = strAt.find('e');
    if (sztExpAt != std::string::npos && strAt.size() - (sztExpAt + 2) < 3) {
        strAt.insert(sztExpAt + 2, 3 - (strAt.size() - (sztExpAt + 2)), '0');
    }
    return strAt;
}

::testing::AssertionResult sameText(double dbAg, int inPrecisionAg) {
    std::string strAt = "<";  // appended to, as the writers do
    vqtext::appendGeneral(strAt, dbAg, inPrecisionAg);
    const std::string strWantAt = "<" + libraryText(dbAg, inPrecisionAg);
    if (strAt == strWantAt) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "precision " << inPrecisionAg << ": got [" << strAt
                                         << "], library [" << strWantAt << "]";
}

// Whole numbers at and around the limits of the digit counts, the ones a double cannot hold
// exactly, zeros of both signs and the values that are no whole numbers.
TEST(NumberText, GeneralFormatAtTheEdgesOfWholeNumbers) {
    const double kValues[] = {0.0, -0.0, 1, -1, 9, 10, 99, 100, 12345, -12345, 1e15, 999999999999999,
                              9007199254740992.0, 9007199254740994.0, 9999999999999998.0, 1e16,
                              -1e16, 99999999999999984.0, 1e17, -1e17, 1e18, 1e300, 0.5, -0.5,
                              1.5, 2.5e10 + 0.5, 1e-5, 123.25,
                              std::numeric_limits<double>::infinity(),
                              -std::numeric_limits<double>::infinity(),
                              std::numeric_limits<double>::quiet_NaN(),
                              std::numeric_limits<double>::denorm_min()};
    for (double dbAt : kValues) {
        for (int p = 1; p <= 17; ++p) EXPECT_TRUE(sameText(dbAt, p)) << dbAt;
    }
    EXPECT_EQ(vqtext::generalText(-0.0, 16), "0");
    EXPECT_EQ(vqtext::generalText(-3.0, 16), "-3");
    EXPECT_EQ(vqtext::generalText(1e16, 16), "1e+016");
}

TEST(NumberText, GeneralFormatOfRandomValues) {
    std::mt19937_64 clGenAt(20261219);
    int inFailuresAt = 0;
    for (int n = 0; n < 20000 && inFailuresAt < 5; ++n) {
        // Whole numbers of every digit count, their neighbours, and halves.
        const int inDigitsAt = static_cast<int>(clGenAt() % 19);
        double dbAt = std::floor(std::ldexp(static_cast<double>(clGenAt() >> 11), -53) *
                                 std::pow(10.0, inDigitsAt));
        switch (clGenAt() % 4) {
            case 0: dbAt = std::nextafter(dbAt, 1e30); break;
            case 1: dbAt += 0.5; break;
            default: break;
        }
        if (clGenAt() % 2 == 0) dbAt = -dbAt;
        const int p = 1 + static_cast<int>(clGenAt() % 17);
        const ::testing::AssertionResult clResultAt = sameText(dbAt, p);
        if (!clResultAt) ++inFailuresAt;
        EXPECT_TRUE(clResultAt) << dbAt;
    }
}

}  // namespace
