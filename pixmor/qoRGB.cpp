// pixmor/qoRGB.cpp
// Complex-to-colour mapping: three 120 degree hue sectors below the maximum, four quadrant
// colours above it, white above the limit.
#define QO_SOURCE_NAME "qoRGB"
#include "pixmor/qoRGB.h"

#include <cmath>

double ClRgbPixel::dbMax = 1.0;
double ClRgbPixel::dbLimit = 10.0;
double ClRgbPixel::dbGamma = 1.0;

namespace {

const double cDbPiGlb = 3.141592653589793;
// One unit in the last place below the double nearest to the square root of 3: the sector
// borders at 120 and -120 degrees depend on this exact value.
const double cDbSqrt3Glb = 1.732050807568877;
// Just past the 120 degree ray the green-blue sector draws a thin line of full red.
const double cDbRedLineGlb = 0.0003142;

int truncToInt(double dbAg) { return static_cast<int>(dbAg); }

}  // namespace

ClRgbPixel::ClRgbPixel(std::complex<double> cplxDbAg)
    : m_cplxDb(cplxDbAg), m_inRed(0), m_inGreen(0), m_inBlue(0) {}

void ClRgbPixel::setValue(const std::complex<double>& crCplxDbAg) { m_cplxDb = crCplxDbAg; }

double ClRgbPixel::GetMax() { return dbMax; }
double ClRgbPixel::GetLimit() { return dbLimit; }

void ClRgbPixel::SetMax(double dbAg) {
    dbMax = dbAg;
    dbLimit = 10.0 * dbAg;
}

void ClRgbPixel::SetLimit(double dbAg) { dbLimit = dbAg; }

void ClRgbPixel::setOverRange(bool blRealNegativeAg, bool blImaginaryNegativeAg) {
    if (!blRealNegativeAg) {
        m_inRed = 255;
        m_inGreen = blImaginaryNegativeAg ? 0 : 255;
        m_inBlue = blImaginaryNegativeAg ? 255 : 0;
    } else if (!blImaginaryNegativeAg) {
        m_inRed = 120;
        m_inGreen = 255;
        m_inBlue = 120;
    } else {
        m_inGreen = 255;
        m_inBlue = 255;
    }
}

void ClRgbPixel::computeColour() {
    m_inRed = 0;
    m_inGreen = 0;
    m_inBlue = 0;
    const double dbAbsAt = std::abs(m_cplxDb);
    if (dbAbsAt > dbLimit) {
        m_inRed = m_inGreen = m_inBlue = 255;
        return;
    }
    // Zero is black at every scale. Caught here, it gives no 0/0 when the maximum is 0 (as for
    // an all-zero matrix), and with a maximum of 0 every other value is over range by the signs
    // of its own parts.
    if (dbAbsAt == 0.0) {
        correctGamma();
        return;
    }
    if (dbMax == 0.0) {
        setOverRange(m_cplxDb.real() < 0, m_cplxDb.imag() < 0);
        return;
    }
    const double dbA = dbAbsAt / dbMax;
    const double dbR = m_cplxDb.real() / dbMax;
    const double dbI = m_cplxDb.imag() / dbMax;
    if (dbA > 1) {
        setOverRange(dbR < 0, dbI < 0);
        return;
    }
    const double dbB = 255 * dbA;
    if (dbR == 0) {
        if (dbI > 0) {
            m_inRed = truncToInt(dbB * std::cos(3 * cDbPiGlb / 8));
            m_inGreen = truncToInt(dbB * std::sin(3 * cDbPiGlb / 8));
        } else if (dbI < 0) {
            m_inRed = truncToInt(dbB * std::cos(3 * cDbPiGlb / 8));
            m_inBlue = truncToInt(dbB * std::sin(3 * cDbPiGlb / 8));
        }
    } else if (dbI > 0 && dbI >= -cDbSqrt3Glb * dbR) {
        const double dbTheta = dbR > 0 ? std::atan(dbI / dbR) : cDbPiGlb - std::atan(-dbI / dbR);
        m_inRed = truncToInt(dbB * std::cos(0.75 * dbTheta));
        m_inGreen = truncToInt(dbB * std::sin(0.75 * dbTheta));
    } else if (dbI <= 0 && dbI <= cDbSqrt3Glb * dbR) {
        const double dbTheta = dbR > 0 ? std::atan(-dbI / dbR) : cDbPiGlb - std::atan(dbI / dbR);
        m_inRed = truncToInt(dbB * std::cos(0.75 * dbTheta));
        m_inBlue = truncToInt(dbB * std::sin(0.75 * dbTheta));
    } else {
        double dbTheta = cDbPiGlb / 3;
        if (dbI > 0) {
            dbTheta = cDbPiGlb / 3 - std::atan(dbI / (-dbR));
        } else if (dbI < 0) {
            dbTheta = cDbPiGlb / 3 + std::atan(dbI / dbR);
        }
        if (dbTheta < cDbRedLineGlb) m_inRed = 255;
        m_inGreen = truncToInt(dbB * std::cos(0.75 * dbTheta));
        m_inBlue = truncToInt(dbB * std::sin(0.75 * dbTheta));
    }
    correctGamma();
}

void ClRgbPixel::correctGamma() {
    if (dbGamma == 1.0) return;
    int* apInChannelAt[] = {&m_inRed, &m_inGreen, &m_inBlue};
    for (int* pInAt : apInChannelAt) {
        *pInAt = truncToInt(std::pow(*pInAt / 255.0, 1 / dbGamma) * 255);
    }
    for (int* pInAt : apInChannelAt) {
        if (*pInAt > 255) *pInAt = 255;
    }
}
