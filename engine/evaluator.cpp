// engine/evaluator.cpp
// calculateExpression: fast path, precedence climbing, juxtaposition, bracket-pair searches.
#define QO_SOURCE_NAME "vqMtrx"
#include "engine/vqMtrx.h"

#define VQ_NOT_YET(what) qAssert(false, what " is not available yet.")

void calculateExpression(const std::string&, ClTerm&) { VQ_NOT_YET("calculateExpression"); }
void detectFirstTerm(std::string&, ClTerm&) { VQ_NOT_YET("detectFirstTerm"); }
void detectRightTerm(const std::string&, ClTerm&, std::string&, std::string&) { VQ_NOT_YET("detectRightTerm"); }
void detectOperator(std::string&, std::string&) { VQ_NOT_YET("detectOperator"); }
bool isHigherOperator(const std::string&, const std::string&) { VQ_NOT_YET("isHigherOperator"); return false; }
void trimBlank(std::string&) { VQ_NOT_YET("trimBlank"); }
StPairOld::StPairOld(char chOpenAg, char chCloseAg) : m_chOpen(chOpenAg), m_chClose(chCloseAg), m_inDepth(0), m_inBackslashRun(0) {}
bool StPairOld::operator()(char) { VQ_NOT_YET("StPairOld"); return false; }
size_t findPairedBracket(const std::string&, size_t, size_t, StPairOld&) { VQ_NOT_YET("findPairedBracket"); return 0; }
qsci findPairedPosition(qsci, qsci qsciEndAg, StPairOld&) { VQ_NOT_YET("findPairedPosition"); return qsciEndAg; }
size_t nextCharIndex(const std::string&, size_t) { VQ_NOT_YET("nextCharIndex"); return 0; }
