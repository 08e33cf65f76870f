// tests/pixmor/qoRGB_test.cpp
// The colour mapping: the listed triples, the sector borders, the red line past 120 degrees,
// the scale setters, the gamma step and the zero maximum of an all-zero matrix.
#include "pixmor/qoRGB.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

typedef std::complex<double> TyCplx;
const double kPi = 3.141592653589793;

struct Rgb {
    int red, green, blue;
    bool operator==(const Rgb& o) const {
        return red == o.red && green == o.green && blue == o.blue;
    }
};
std::ostream& operator<<(std::ostream& out, const Rgb& c) {
    return out << "(" << c.red << ", " << c.green << ", " << c.blue << ")";
}

Rgb colourOf(TyCplx z) {
    ClRgbPixel pixel(z);
    pixel.computeColour();
    return {pixel.m_inRed, pixel.m_inGreen, pixel.m_inBlue};
}

TyCplx atDegrees(double magnitude, double degrees) {
    return std::polar(magnitude, degrees * kPi / 180);
}

// Every test starts from the viewer's defaults and leaves them so.
class ColourMapping : public ::testing::Test {
protected:
    void SetUp() override { restore(); }
    void TearDown() override { restore(); }
    static void restore() {
        ClRgbPixel::SetMax(1.0);
        ClRgbPixel::dbGamma = 1.0;
    }
};

}  // namespace

TEST_F(ColourMapping, KnownValues) {
    const struct {
        TyCplx z;
        Rgb rgb;
    } kCases[] = {
        {1.0, {255, 0, 0}},
        {0.5, {127, 0, 0}},
        {0.0, {0, 0, 0}},
        {TyCplx(0, 1), {97, 235, 0}},
        {TyCplx(0, -1), {97, 0, 235}},
        {-1.0, {0, 180, 180}},
        {2.0, {255, 255, 0}},
        {-2.0, {120, 255, 120}},
        {TyCplx(0, -2), {255, 0, 255}},
        {TyCplx(-2, -2), {0, 255, 255}},
        {TyCplx(0, 2), {255, 255, 0}},
        {11.0, {255, 255, 255}},
        // The limit test is strict: 10 is only over range.
        {10.0, {255, 255, 0}},
        {TyCplx(-8, 6.01), {255, 255, 255}},
        {TyCplx(-6, 8), {120, 255, 120}},
    };
    for (const auto& c : kCases) {
        EXPECT_EQ(colourOf(c.z), c.rgb) << c.z;
    }
}

TEST_F(ColourMapping, SectorBordersAndTheRedLine) {
    const double s = 1.732050807568877;
    // The 120 degree ray is red-green, the -120 degree ray red-blue.
    const Rgb at120 = colourOf(TyCplx(-0.5, 0.5 * s));
    EXPECT_LE(at120.red, 1);
    EXPECT_GE(at120.green, 254);
    EXPECT_EQ(at120.blue, 0);
    const Rgb atMinus120 = colourOf(TyCplx(-0.5, -0.5 * s));
    EXPECT_LE(atMinus120.red, 1);
    EXPECT_EQ(atMinus120.green, 0);
    EXPECT_GE(atMinus120.blue, 254);
    // Just past 120 degrees a thin line of full red, whatever the brightness.
    for (double magnitude : {1.0, 0.5, 0.01}) {
        const Rgb past = colourOf(atDegrees(magnitude, 120.01));
        const int brightness = static_cast<int>(255 * magnitude);
        EXPECT_EQ(past.red, 255) << magnitude;
        EXPECT_GE(past.green, brightness - 1) << magnitude;
        EXPECT_EQ(past.blue, 0) << magnitude;
    }
    const Rgb further = colourOf(atDegrees(1.0, 120.1));
    EXPECT_EQ(further.red, 0);
    EXPECT_GE(further.green, 254);
    // Every sector spans a quarter turn of cosine and sine: 60 degrees in a sector of 120 is
    // the middle.
    EXPECT_EQ(colourOf(atDegrees(1.0, 60)), (Rgb{180, 180, 0}));
    EXPECT_EQ(colourOf(atDegrees(1.0, -60)), (Rgb{180, 0, 180}));
    EXPECT_EQ(colourOf(atDegrees(1.0, 180)), (Rgb{0, 180, 180}));
}

TEST_F(ColourMapping, ScaleSetters) {
    ClRgbPixel::SetMax(2);
    ClRgbPixel::SetLimit(5);
    EXPECT_EQ(ClRgbPixel::GetMax(), 2);
    EXPECT_EQ(ClRgbPixel::GetLimit(), 5);
    EXPECT_EQ(colourOf(1.0), (Rgb{127, 0, 0}));
    EXPECT_EQ(colourOf(4.0), (Rgb{255, 255, 0}));
    EXPECT_EQ(colourOf(5.5), (Rgb{255, 255, 255}));
    ClRgbPixel::SetLimit(5);
    ClRgbPixel::SetMax(2);
    EXPECT_EQ(ClRgbPixel::GetLimit(), 20);
}

TEST_F(ColourMapping, GammaStep) {
    ClRgbPixel pixel(0.0);
    pixel.m_inRed = 255;
    pixel.m_inGreen = 64;
    pixel.m_inBlue = 1;
    pixel.correctGamma();
    EXPECT_EQ((Rgb{pixel.m_inRed, pixel.m_inGreen, pixel.m_inBlue}), (Rgb{255, 64, 1}));
    ClRgbPixel::dbGamma = 2.0;
    pixel.m_inBlue = 0;
    pixel.correctGamma();
    EXPECT_EQ((Rgb{pixel.m_inRed, pixel.m_inGreen, pixel.m_inBlue}), (Rgb{255, 127, 0}));
    // The hue paths run the step (63 becomes 126); over range skips it.
    EXPECT_EQ(colourOf(0.25), (Rgb{126, 0, 0}));
    EXPECT_EQ(colourOf(-2.0), (Rgb{120, 255, 120}));
}

// An all-zero matrix sets the maximum and the limit to 0: zero stays black, without 0/0, and
// any other value is white or, under a larger limit, over range by the signs of its parts.
TEST_F(ColourMapping, ZeroMaximum) {
    ClRgbPixel::SetMax(0.0);
    EXPECT_EQ(colourOf(0.0), (Rgb{0, 0, 0}));
    EXPECT_EQ(colourOf(TyCplx(-0.0, -0.0)), (Rgb{0, 0, 0}));
    EXPECT_EQ(colourOf(TyCplx(0, 1)), (Rgb{255, 255, 255}));
    ClRgbPixel::SetLimit(10.0);
    EXPECT_EQ(colourOf(TyCplx(0, 1)), (Rgb{255, 255, 0}));
    EXPECT_EQ(colourOf(-1.0), (Rgb{120, 255, 120}));
    EXPECT_EQ(colourOf(TyCplx(0, -1)), (Rgb{255, 0, 255}));
    EXPECT_EQ(colourOf(TyCplx(-1, -1)), (Rgb{0, 255, 255}));
}
