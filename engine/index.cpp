// engine/index.cpp
// Index expressions: right-side selection, left-side slices and storing into them.
#define QO_SOURCE_NAME "vqMtrx"
#include "engine/vqMtrx.h"

#define VQ_NOT_YET(what) qAssert(false, what " is not available yet.")

void processSquareBracket(const std::string&, const std::string&, ClTerm&) { VQ_NOT_YET("Indexing"); }
void setLeftIndex(ClTerm&, const std::string&) { VQ_NOT_YET("Left-side indexing"); }
void assignResult(ClTerm&, ClTerm&) { VQ_NOT_YET("assignResult"); }
