// engine/mathCall.cpp
// processMathFnctn: the "!name(expression)" term, cut off the residual and evaluated.
#define QO_SOURCE_NAME "vqMtrx"
#include "engine/vqMtrx.h"

#include "engine/textRules.h"

using vqtext::callNameLength;

void processMathFnctn(ClTerm& rClTermAg, std::string_view& rSvResidualAg) {
    trimBlank(rSvResidualAg);
    // The name must stand right after the "!": one further on ("!5+sin(1)") would be cut off
    // by its length at the wrong place. Read directly, not by the pattern over the whole rest.
    const size_t sztNameAt = rSvResidualAg.empty() ? 0 : callNameLength(rSvResidualAg, 1);
    qAssert(sztNameAt != 0, "Abnormal mathematical fucntion: " + std::string(rSvResidualAg));
    const std::string strNameAt(rSvResidualAg.substr(1, sztNameAt));
    rSvResidualAg.remove_prefix(sztNameAt + 1);

    StPairOld stPairAt('(', ')');
    const size_t sztCloseAt = findPairedOffset(rSvResidualAg, stPairAt);
    qAssert(sztCloseAt != rSvResidualAg.size(), "We can't find paired (...) at " +
                                                    std::string(rSvResidualAg) +
                                                    " in processMathFnctn(.).");
    const std::string_view svArgumentAt = rSvResidualAg.substr(1, sztCloseAt - 1);
    rSvResidualAg.remove_prefix(sztCloseAt + 1);

    ClTerm clArgumentAt("");
    calculateExpression(svArgumentAt, clArgumentAt);
    rClTermAg.CalculateUnitaryFunction(strNameAt, clArgumentAt);
    trimBlank(rSvResidualAg);
}
