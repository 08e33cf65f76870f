// engine/mathCall.cpp
// processMathFnctn: the "!name(expression)" term, cut off the residual and evaluated.
#define QO_SOURCE_NAME "vqMtrx"
#include "engine/vqMtrx.h"

void processMathFnctn(ClTerm& rClTermAg, std::string& rStrResidualAg) {
    trimBlank(rStrResidualAg);
    // The pattern is not anchored: a name further on ("!5+sin(1)") would be cut off by its
    // length at the wrong place, so the name must stand right after the "!".
    const bool blNameAt = MatchPattern(rStrResidualAg, qrgFunctionNameTermStt) != "" &&
                          (qrgFunctionNameTermStt % -1) == "!";
    qAssert(blNameAt, "Abnormal mathematical fucntion: " + rStrResidualAg);
    const std::string strNameAt = qrgFunctionNameTermStt % 1;
    rStrResidualAg.erase(0, strNameAt.size() + 1);

    StPairOld stPairAt('(', ')');
    const qsci qsciCloseAt =
        findPairedPosition(rStrResidualAg.cbegin(), rStrResidualAg.cend(), stPairAt);
    qAssert(qsciCloseAt != rStrResidualAg.cend(),
            "We can't find paired (...) at " + rStrResidualAg + " in processMathFnctn(.).");
    const size_t sztCloseAt = static_cast<size_t>(qsciCloseAt - rStrResidualAg.cbegin());
    const std::string strArgumentAt = rStrResidualAg.substr(1, sztCloseAt - 1);
    rStrResidualAg.erase(0, sztCloseAt + 1);

    ClTerm clArgumentAt("");
    calculateExpression(strArgumentAt, clArgumentAt);
    rClTermAg.CalculateUnitaryFunction(strNameAt, clArgumentAt);
    trimBlank(rStrResidualAg);
}
