// engine/reader.cpp
// Value-file reader: header forms, expression counts, rows, inverse sections.
#define QO_SOURCE_NAME "vqMtrx"
#include "engine/vqMtrx.h"

#define VQ_NOT_YET(what) qAssert(false, what " is not available yet.")

void ClTerm::ConvertFileToValue(const std::string&) { VQ_NOT_YET("ConvertFileToValue"); }
void getStrFromGtToLt(std::string&, std::istream&) { VQ_NOT_YET("getStrFromGtToLt"); }
void removeTrailingCr(std::string&) { VQ_NOT_YET("removeTrailingCr"); }
void ClTerm::readInvs(std::istream&) { VQ_NOT_YET("readInvs"); }
void ClTerm::readCplxInvs(std::istream&) { VQ_NOT_YET("readCplxInvs"); }
