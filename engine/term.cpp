// engine/term.cpp
// The term value: construction, assignment, clearing, zero matrices, kind conversion and matching.
#define QO_SOURCE_NAME "vqMtrx"
#include "engine/vqMtrx.h"

#define VQ_NOT_YET(what) qAssert(false, what " is not available yet.")

ClTerm::ClTerm(std::string strNameAg)
    : m_pTcVqMtrxDb(nullptr), m_pTcVqMtrxCplxDb(nullptr), m_inStart(0), m_inSize(0),
      m_inStride(0), m_blCmplx(false), m_strVarName(std::move(strNameAg)),
      m_pTcInvsMtrxDb(nullptr), m_pTcInvsMtrxCplxDb(nullptr), m_sztElementWidth(0) {}

ClTerm::~ClTerm() {
    delete m_pTcVqMtrxDb;
    delete m_pTcVqMtrxCplxDb;
    delete m_pTcInvsMtrxDb;
    delete m_pTcInvsMtrxCplxDb;
}

ClTerm& ClTerm::operator=(const ClTerm&) { VQ_NOT_YET("ClTerm assignment"); return *this; }
void ClTerm::clear() { VQ_NOT_YET("ClTerm::clear"); }
void ClTerm::makeMatrix(bool, size_t, size_t) { VQ_NOT_YET("makeMatrix"); }
void ConvertToComplex(ClTerm&) { VQ_NOT_YET("ConvertToComplex"); }
void MatchComplexKind(ClTerm&, ClTerm&) { VQ_NOT_YET("MatchComplexKind"); }
