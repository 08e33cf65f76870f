// engine/numberText.h
// Number texts of value files and console echoes: general format, three-digit exponents.
#ifndef VQ_ENGINE_NUMBERTEXT_H
#define VQ_ENGINE_NUMBERTEXT_H

#include <string>

namespace vqtext {

// Appends x in the general floating format with the given precision (1 to 17), as a stream
// without fixed or scientific flag writes it, but with an exponent of at least three digits.
void appendGeneral(std::string& rStrOutAg, double dbValueAg, int inPrecisionAg);

// The same with a negative zero written "0", appended or as a new text.
void appendGeneralText(std::string& rStrOutAg, double dbValueAg, int inPrecisionAg);
std::string generalText(double dbValueAg, int inPrecisionAg);

}  // namespace vqtext

#endif
