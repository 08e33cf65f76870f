// engine/literals.cpp
// Number literals: binary, hexadecimal, decimal, exponent and the imaginary unit.
#define QO_SOURCE_NAME "vqMtrx"
#include "engine/vqMtrx.h"

#define VQ_NOT_YET(what) qAssert(false, what " is not available yet.")

bool detectNumericTerm(std::string&, ClTerm&) { VQ_NOT_YET("detectNumericTerm"); return false; }
bool detectImaginaryUnit(std::string&) { VQ_NOT_YET("detectImaginaryUnit"); return false; }
int convertBinaryString(const std::string&) { VQ_NOT_YET("convertBinaryString"); return 0; }
double convertFloatString(const std::string&) { VQ_NOT_YET("convertFloatString"); return 0; }
