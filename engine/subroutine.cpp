// engine/subroutine.cpp
// The "@" call: a command file run as a subroutine, its arguments in _prm1, _prm2, ..., its
// value in _rt.
#define QO_SOURCE_NAME "vqMtrx"
#include "engine/vqMtrx.h"

#include "engine/callText.h"
#include "engine/nesting.h"

namespace {

// Each level of a subroutine that calls itself holds an open command file and the frames of
// every reader between two calls: the bound lies below those of expressions and command files,
// so a recursion ends with the subroutine's own diagnostic.
const int cInMaxSubroutineDepthGlb = 100;
int inSubroutineDepthGlb = 0;

bool hasElements(const ClTerm& crClTermAg) {
    return crClTermAg.m_vlrDb.size() > 0 || crClTermAg.m_vlrCplxDb.size() > 0;
}

}  // namespace

void executeAtFile(std::string_view& rSvResidualAg) {
    const StCallText stCallAt =
        cutCallText(rSvResidualAg, "Abnormal subroutine name: @", "executeAtFile");

    // Every argument is evaluated before any _prm of this call exists, so _prm1 in an argument
    // is the caller's.
    const int inCountAt = executeArgumentStatements(
        stCallAt.m_svArguments, "_prmTemp", "@=",
        "vq detect blank parameter at executeAtFile(.) for ", stCallAt.m_svCall, "executeAtFile");
    for (int j = 1; j <= inCountAt; ++j) {
        const std::string strTemporaryAt = "_prmTemp" + std::to_string(j);
        const ClTerm* const pClArgumentAt =
            ClTmpVar::FindStt(strTemporaryAt, ClTmpVar::m_lstpClTmpVarStt.begin());
        qAssert(pClArgumentAt != nullptr, "The argument statement declared no " + strTemporaryAt +
                                              " at executeAtFile(.) for " + std::string(stCallAt.m_svCall));
        const std::string strParameterAt = "_prm" + std::to_string(j);
        ClTmpVar::RegstStt(strParameterAt);
        *ClTmpVar::FindStt(strParameterAt, ClTmpVar::m_lstpClTmpVarStt.begin()) = *pClArgumentAt;
    }

    ClTerm clResultAt("");
    ClTmpVar clFileScopeAt;
    executeCommandFile(stCallAt.m_strName, clResultAt);
}

void detectAtTerm(std::string_view& rSvResidualAg, ClTerm& rClTermAg) {
    vqnest::StDepthGuard clGuardAt(inSubroutineDepthGlb);
    qAssert(inSubroutineDepthGlb <= cInMaxSubroutineDepthGlb,
            "Subroutine calls nest deeper than " + std::to_string(cInMaxSubroutineDepthGlb) +
                " at " + std::string(rSvResidualAg));
    ClTmpVar clCallScopeAt;
    ClTmpVar::RegstStt("_rt");
    const std::string_view svCallAt = rSvResidualAg;
    rSvResidualAg.remove_prefix(1);
    executeAtFile(rSvResidualAg);
    std::string_view svReturnAt = "_rt";
    detectVariableTerm(svReturnAt, rClTermAg);
    qAssert(hasElements(rClTermAg), "You don't set return value at vq subroutine " + std::string(svCallAt) + ".");
}
