// tests/engine/numberText_test.cpp
// Number texts against the C library's "%.*g" with the exponent widened to three digits.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "engine/numberText.h"

namespace {

std::string libraryText(double dbAg, int inPrecisionAg) {
    char achAt[64];
    std::snprintf(achAt, sizeof achAt, "%.*g", inPrecisionAg, dbAg);
    std::string strAt = achAt;
    const size_t sztExponentAt = strAt.find('e');
    if (sztExponentAt != std::string::npos && strAt.size() - sztExponentAt == 4) {
        strAt.insert(sztExponentAt + 2, 1, '0');
    }
    return strAt;
}

double fromBits(unsigned long long ullAg) {
    double dbAt;
    std::memcpy(&dbAt, &ullAg, sizeof dbAt);
    return dbAt;
}

// Values where a conversion goes wrong if it goes wrong anywhere: signed zeros, the ends of
// the range, subnormals, powers of ten, and values on both sides of a rounding boundary.
std::vector<double> specialValues() {
    std::vector<double> vecAt = {0.0, -0.0, 1.0, -1.0, 0.1, 0.5, 1.5, 2.5, 1.0 / 3, 2.0 / 3,
                                 DBL_MIN, -DBL_MIN, DBL_MAX, -DBL_MAX, DBL_TRUE_MIN,
                                 std::nextafter(DBL_MIN, 0.0), 1e300, 1e-300, -1e300, 1e-320,
                                 std::numeric_limits<double>::infinity(),
                                 -std::numeric_limits<double>::infinity(),
                                 std::numeric_limits<double>::quiet_NaN(),
                                 -std::numeric_limits<double>::quiet_NaN(),
                                 9.9999999999999995e-5, 0.0001, 9999999999999998.0, 1e16,
                                 0.9999999999999999, 9.5, 0.95, 0.05, 1e21, 1e22, 1e23,
                                 123456789012345678.0, 5e-324, 4.35, 2.675, 1.005};
    for (int i = -310; i <= 310; ++i) {
        const double dbAt = std::pow(10.0, i);
        vecAt.insert(vecAt.end(), {dbAt, std::nextafter(dbAt, 0.0), std::nextafter(dbAt, 1e308)});
        // Halfway in the last of sixteen or six digits, and one step to either side.
        for (const double dbHalfAt : {5.0000000000000005 * dbAt, 1.2345675 * dbAt}) {
            vecAt.insert(vecAt.end(), {dbHalfAt, std::nextafter(dbHalfAt, 0.0),
                                       std::nextafter(dbHalfAt, 1e308), -dbHalfAt});
        }
    }
    return vecAt;
}

::testing::AssertionResult sameText(double dbAg, int inPrecisionAg) {
    std::string strAt = "<";
    vqtext::appendGeneral(strAt, dbAg, inPrecisionAg);
    const std::string strLibraryAt = "<" + libraryText(dbAg, inPrecisionAg);
    if (strAt == strLibraryAt) return ::testing::AssertionSuccess();
    char achBitsAt[32];
    unsigned long long ullAt;
    std::memcpy(&ullAt, &dbAg, sizeof ullAt);
    std::snprintf(achBitsAt, sizeof achBitsAt, "%016llx", ullAt);
    return ::testing::AssertionFailure() << achBitsAt << " at " << inPrecisionAg << ": " << strAt
                                         << " against " << strLibraryAt;
}

// Random bit patterns cover every exponent and sign alike; the precisions are those of files
// (16), of the plot data, and of the echo (1 to 16).
void compareRandom(unsigned uSeedAg, size_t sztCountAg) {
    std::mt19937_64 clRandomAt(uSeedAg);
    for (size_t i = 0; i < sztCountAg; ++i) {
        const double dbAt = fromBits(clRandomAt());
        const int inPrecisionAt = i % 2 == 0 ? 16 : 1 + static_cast<int>(clRandomAt() % 17);
        ASSERT_TRUE(sameText(dbAt, inPrecisionAt));
    }
}

}  // namespace

TEST(NumberText, SpecialValuesAtEveryPrecisionAreTheLibrarysText) {
    for (const double dbAt : specialValues()) {
        for (int inPrecisionAt = 1; inPrecisionAt <= 17; ++inPrecisionAt) {
            ASSERT_TRUE(sameText(dbAt, inPrecisionAt));
        }
    }
}

TEST(NumberText, RandomValuesAreTheLibrarysText) { compareRandom(1, 200000); }

// Some millions of values: run by hand with --gtest_also_run_disabled_tests.
TEST(NumberText, DISABLED_ManyRandomValuesAreTheLibrarysText) { compareRandom(2, 5000000); }

TEST(NumberText, ExponentsHaveThreeDigitsAndNegativeZeroIsZero) {
    struct StCase { double dbValue; int inPrecision; const char* pchText; };
    const StCase cAStCasesAt[] = {
        {1e-6, 16, "1e-006"}, {1e20, 16, "1e+020"}, {1e300, 16, "1e+300"}, {-2.5e-10, 6, "-2.5e-010"},
        {0.1, 16, "0.1"}, {100, 16, "100"}, {1.0 / 3, 16, "0.3333333333333333"}, {-0.0, 16, "0"},
    };
    for (const StCase& crAt : cAStCasesAt) {
        std::string strAt;
        vqtext::appendGeneralText(strAt, crAt.dbValue, crAt.inPrecision);
        EXPECT_EQ(strAt, crAt.pchText);
    }
}
