// engine/bracket.cpp
// Bracket terms: grouping, zero matrices, vector literals, bra-ket inner products, index suffix.
#define QO_SOURCE_NAME "vqMtrx"
#include "engine/vqMtrx.h"

#define VQ_NOT_YET(what) qAssert(false, what " is not available yet.")

void detectBracketTerm(std::string&, ClTerm&) { VQ_NOT_YET("A bracket term"); }
void calculateInnerProduct(std::string, ClTerm&) { VQ_NOT_YET("The inner product"); }
void cutAtBar(std::string&, std::string&) { VQ_NOT_YET("cutAtBar"); }
