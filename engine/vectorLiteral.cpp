// engine/vectorLiteral.cpp
// getVaectorVal: the inner text of a vector literal or data line as a real or complex vector.
#define QO_SOURCE_NAME "vqMtrx"
#include "engine/vqMtrx.h"

#include <vector>

#include "engine/items.h"

namespace {

// All items are cut first, in one pass over the text, so an empty element is reported before
// any element is evaluated.
void cutElements(const std::string& crStrAg, std::vector<std::string>& rVctStrAg) {
    ClItemCutter clCutterAt(crStrAg);
    std::string strItemAt;
    while (clCutterAt.hasMore()) {
        clCutterAt.cutNext(strItemAt);
        trimBlank(strItemAt);
        qAssert(!strItemAt.empty(),
                "Analizing vector string:" + crStrAg + ", wee found empty element.");
        rVctStrAg.push_back(strItemAt);
    }
}

// The real elements 0 .. m-1 become complex; the rest of the complex array stays zero.
void turnComplex(ClTerm& rClTermAg, size_t sztDoneAg) {
    std::valarray<TyCplx> vlrAt(TyCplx(0.0, 0.0), rClTermAg.m_vlrDb.size());
    for (size_t i = 0; i < sztDoneAg; ++i) vlrAt[i] = TyCplx(rClTermAg.m_vlrDb[i], 0.0);
    rClTermAg.m_vlrCplxDb.resize(0);
    rClTermAg.m_vlrCplxDb.swap(vlrAt);
    rClTermAg.m_vlrDb.resize(0);
    rClTermAg.m_blCmplx = true;
}

}  // namespace

void getVaectorVal(const std::string& crStrAg, ClTerm& rClTermAg) {
    qAssert(!crStrAg.empty(), "Vector data string length is 0.");
    std::vector<std::string> vctStrItemAt;
    cutElements(crStrAg, vctStrItemAt);

    const size_t sztCountAt = vctStrItemAt.size();
    if (rClTermAg.m_blCmplx) {
        rClTermAg.m_vlrCplxDb.resize(sztCountAt, TyCplx(0.0, 0.0));
        rClTermAg.m_vlrDb.resize(0);
    } else {
        rClTermAg.m_vlrDb.resize(sztCountAt, 0.0);
        rClTermAg.m_vlrCplxDb.resize(0);
    }

    ClTerm clElementAt("");
    for (size_t m = 0; m < sztCountAt; ++m) {
        const std::string& crStrItemAt = vctStrItemAt[m];
        clElementAt.clear();
        calculateExpression(crStrItemAt, clElementAt);
        qAssert(clElementAt.m_vlrDb.size() + clElementAt.m_vlrCplxDb.size() == 1,
                "getVaectorVal(.) argment \" " + crStrItemAt + " \" is not scalar.");
        qAssert(clElementAt.m_pTcVqMtrxDb == nullptr && clElementAt.m_pTcVqMtrxCplxDb == nullptr,
                "At getVaectorVal(.) elemnt: " + crStrItemAt + " \" is matrix.");
        // The array that holds the one element tells its kind.
        if (clElementAt.m_vlrCplxDb.size() == 1) {
            if (!rClTermAg.m_blCmplx) turnComplex(rClTermAg, m);
            rClTermAg.m_vlrCplxDb[m] = clElementAt.m_vlrCplxDb[0];
        } else if (rClTermAg.m_blCmplx) {
            rClTermAg.m_vlrCplxDb[m] = TyCplx(clElementAt.m_vlrDb[0], 0.0);
        } else {
            rClTermAg.m_vlrDb[m] = clElementAt.m_vlrDb[0];
        }
    }
}
