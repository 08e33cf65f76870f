// engine/tmpVar.cpp
// Scopes of temporary variables on one process-wide stack.
#define QO_SOURCE_NAME "vqMtrx"
#include "engine/vqMtrx.h"

#define VQ_NOT_YET(what) qAssert(false, what " is not available yet.")

std::list<ClTmpVar*> ClTmpVar::m_lstpClTmpVarStt;
ClTmpVar::ClTmpVar() { m_lstpClTmpVarStt.push_front(this); }
ClTmpVar::~ClTmpVar() { m_lstpClTmpVarStt.pop_front(); }
bool ClTmpVar::RegstStt(const std::string&) { VQ_NOT_YET("A temporary declaration"); return false; }
ClTerm* ClTmpVar::FindStt(const std::string&, std::list<ClTmpVar*>::iterator) { return nullptr; }
void ClTmpVar::CheckNestingStt() { VQ_NOT_YET("CheckNestingStt"); }
bool isSameVarName(ClTerm* pClTermAg, std::string strNameAg) { return pClTermAg->m_strVarName == strNameAg; }
