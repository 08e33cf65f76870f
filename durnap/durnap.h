// durnap/durnap.h
// Plotting data from value files: the element printer and the converter's main loop.
#ifndef VQ_DURNAP_DURNAP_H
#define VQ_DURNAP_DURNAP_H

#include <string>

#include "utility/qreg.h"

// Number, optional exponent, then an "i" directly after it; ignore case.
extern qo::ClRegularString qrgScientificNumericTermStt;

// Writes one element as "real    imaginary" to standard output, consuming the element text.
void printPlotElement(std::string& rStrElementAg);

// Writes the captions and data rows of the named value file as plotting data.
void printPlotData(const std::string& crStrFileNameAg);

#endif
