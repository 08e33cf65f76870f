// pixmor/qoRGB.h
// One complex value as an RGB triple: hue from the phase, brightness from the magnitude.
#ifndef VQ_PIXMOR_QORGB_H
#define VQ_PIXMOR_QORGB_H

#include <complex>

class ClRgbPixel {
public:
    explicit ClRgbPixel(std::complex<double> cplxDbAg);
    void setValue(const std::complex<double>& crCplxDbAg);
    void computeColour();
    void correctGamma();

    static double GetMax();
    static double GetLimit();
    // Also sets the limit to ten times x: call it before SetLimit.
    static void SetMax(double dbAg);
    static void SetLimit(double dbAg);

    std::complex<double> m_cplxDb;
    int m_inRed;
    int m_inGreen;
    int m_inBlue;

    static double dbMax;    // the magnitude shown at full brightness
    static double dbLimit;  // magnitudes above it are white
    static double dbGamma;

private:
    void setOverRange(bool blRealNegativeAg, bool blImaginaryNegativeAg);
};

#endif
