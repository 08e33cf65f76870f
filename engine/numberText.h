// engine/numberText.h
// Number texts of value files and console echoes: general format, three-digit exponents.
#ifndef VQ_ENGINE_NUMBERTEXT_H
#define VQ_ENGINE_NUMBERTEXT_H

#include <complex>
#include <string>

namespace vqtext {

// Appends x in the general floating format with the given precision (1 to 17), as a stream
// without fixed or scientific flag writes it, but with an exponent of at least three digits.
void appendGeneral(std::string& rStrOutAg, double dbValueAg, int inPrecisionAg);

// The same with a negative zero written "0".
void appendGeneralText(std::string& rStrOutAg, double dbValueAg, int inPrecisionAg);

// Element texts of value files, with sixteen digits: a number, and a complex element as its
// real part, " " or " +", its imaginary part and "i".
void appendFileNumber(std::string& rStrOutAg, double dbValueAg);
void appendFileComplex(std::string& rStrOutAg, const std::complex<double>& crCplxAg);

}  // namespace vqtext

#endif
