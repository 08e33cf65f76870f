// engine/tmpVar.cpp
// Scopes of temporary variables on one process-wide stack.
#define QO_SOURCE_NAME "vqMtrx"
#include "engine/vqMtrx.h"

#include <algorithm>

std::list<ClTmpVar*> ClTmpVar::m_lstpClTmpVarStt;

ClTmpVar::ClTmpVar() { m_lstpClTmpVarStt.push_front(this); }

// Scopes are automatic objects, so the innermost one is always the one that ends.
ClTmpVar::~ClTmpVar() {
    while (!m_lstpClTerm.empty()) {
        delete m_lstpClTerm.front();
        m_lstpClTerm.pop_front();
    }
    assert(!m_lstpClTmpVarStt.empty() && m_lstpClTmpVarStt.front() == this);
    m_lstpClTmpVarStt.pop_front();
}

namespace {
ClTerm* findInScope(ClTmpVar* pClTmpVarAg, const std::string& crStrNameAg) {
    std::list<ClTerm*>& rLstAt = pClTmpVarAg->m_lstpClTerm;
    // The name compared in place: the predicate's by-value name would copy it per entry.
    const auto itrAt = std::find_if(rLstAt.begin(), rLstAt.end(), [&](ClTerm* pClTermAt) {
        return pClTermAt->m_strVarName == crStrNameAg;
    });
    return itrAt == rLstAt.end() ? nullptr : *itrAt;
}
}  // namespace

// Only the innermost scope is searched: an inner declaration may hide an outer one.
bool ClTmpVar::RegstStt(const std::string& crStrNameAg) {
    qAssert(!m_lstpClTmpVarStt.empty(),
            "Don't use ClTmpVar::RegstStt(.) at m_lstpClTmpVarStt size = 0.");
    ClTmpVar* pClInnermostAt = m_lstpClTmpVarStt.front();
    qAssert(findInScope(pClInnermostAt, crStrNameAg) == nullptr,
            "Multiple temporary variable declaration:" + crStrNameAg);
    pClInnermostAt->m_lstpClTerm.push_front(new ClTerm(crStrNameAg));
    return true;
}

ClTerm* ClTmpVar::FindStt(const std::string& crStrNameAg, std::list<ClTmpVar*>::iterator itrFromAg) {
    for (; itrFromAg != m_lstpClTmpVarStt.end(); ++itrFromAg) {
        ClTerm* pClTermAt = findInScope(*itrFromAg, crStrNameAg);
        if (pClTermAt != nullptr) return pClTermAt;
    }
    return nullptr;
}

void ClTmpVar::CheckNestingStt() {
    qAssert(m_lstpClTmpVarStt.size() == 1, "Abnormal temporay variable nesting.");
}

bool isSameVarName(ClTerm* pClTermAg, std::string strNameAg) {
    return pClTermAg->m_strVarName == strNameAg;
}
