// engine/writer.cpp
// Value-file writer: header, data lines, element texts, console echo.
#define QO_SOURCE_NAME "vqMtrx"
#include "engine/vqMtrx.h"

#define VQ_NOT_YET(what) qAssert(false, what " is not available yet.")

void ClTerm::printTerm(bool) { VQ_NOT_YET("printTerm"); }
std::string ClTerm::formatFileElement(int) const { VQ_NOT_YET("formatFileElement"); return std::string(); }
