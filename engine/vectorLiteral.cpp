// engine/vectorLiteral.cpp
// getVaectorVal: the inner text of a vector literal or data line as a real or complex vector.
#define QO_SOURCE_NAME "vqMtrx"
#include "engine/vqMtrx.h"

#include <vector>

#include "engine/fastNumber.h"
#include "engine/items.h"

namespace {

// The trimmed items back to back, each ended by a terminator, so that one item's conversion
// never runs into the next; a data row of any length costs two growing buffers.
struct StItemArena {
    std::string m_strText;
    std::vector<size_t> m_vctSztBegin;  // and one more entry: the end of the last item + 1
    size_t count() const { return m_vctSztBegin.empty() ? 0 : m_vctSztBegin.size() - 1; }
    const char* item(size_t sztAg) const { return m_strText.c_str() + m_vctSztBegin[sztAg]; }
    size_t length(size_t sztAg) const {
        return m_vctSztBegin[sztAg + 1] - m_vctSztBegin[sztAg] - 1;
    }
};

// All items are cut first, in one pass over the text, so an empty element is reported before
// any element is evaluated.
void cutElements(const std::string& crStrAg, StItemArena& rStArenaAg) {
    ClItemCutter clCutterAt(crStrAg);
    std::string strItemAt;
    rStArenaAg.m_strText.reserve(crStrAg.size() + 1);
    rStArenaAg.m_vctSztBegin.push_back(0);
    while (clCutterAt.hasMore()) {
        clCutterAt.cutNext(strItemAt);
        trimBlank(strItemAt);
        qAssert(!strItemAt.empty(),
                "Analizing vector string:" + crStrAg + ", wee found empty element.");
        rStArenaAg.m_strText += strItemAt;
        rStArenaAg.m_strText += '\0';
        rStArenaAg.m_vctSztBegin.push_back(rStArenaAg.m_strText.size());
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

void storeElement(ClTerm& rClTermAg, size_t sztIndexAg, bool blCmplxAg, const TyCplx& crCplxAg) {
    if (blCmplxAg) {
        if (!rClTermAg.m_blCmplx) turnComplex(rClTermAg, sztIndexAg);
        rClTermAg.m_vlrCplxDb[sztIndexAg] = crCplxAg;
    } else if (rClTermAg.m_blCmplx) {
        rClTermAg.m_vlrCplxDb[sztIndexAg] = TyCplx(crCplxAg.real(), 0.0);
    } else {
        rClTermAg.m_vlrDb[sztIndexAg] = crCplxAg.real();
    }
}

}  // namespace

void getVaectorVal(const std::string& crStrAg, ClTerm& rClTermAg) {
    qAssert(!crStrAg.empty(), "Vector data string length is 0.");
    StItemArena stArenaAt;
    cutElements(crStrAg, stArenaAt);

    const size_t sztCountAt = stArenaAt.count();
    if (rClTermAg.m_blCmplx) {
        rClTermAg.m_vlrCplxDb.resize(sztCountAt, TyCplx(0.0, 0.0));
        rClTermAg.m_vlrDb.resize(0);
    } else {
        rClTermAg.m_vlrDb.resize(sztCountAt, 0.0);
        rClTermAg.m_vlrCplxDb.resize(0);
    }

    ClTerm clElementAt("");
    for (size_t m = 0; m < sztCountAt; ++m) {
        // A plain number is what calculateExpression's fast path would make of the item:
        // a scalar, never a matrix, so it needs no term of its own.
        StFastNumber stNumberAt;
        if (readFastNumber(stArenaAt.item(m), stArenaAt.length(m), stNumberAt)) {
            storeElement(rClTermAg, m, stNumberAt.m_blCmplx,
                         TyCplx(stNumberAt.m_dbRe, stNumberAt.m_dbIm));
            continue;
        }
        const std::string strItemAt(stArenaAt.item(m), stArenaAt.length(m));
        clElementAt.clear();
        calculateExpression(strItemAt, clElementAt);
        qAssert(clElementAt.m_vlrDb.size() + clElementAt.m_vlrCplxDb.size() == 1,
                "getVaectorVal(.) argment \" " + strItemAt + " \" is not scalar.");
        qAssert(clElementAt.m_pTcVqMtrxDb == nullptr && clElementAt.m_pTcVqMtrxCplxDb == nullptr,
                "At getVaectorVal(.) elemnt: " + strItemAt + " \" is matrix.");
        // The array that holds the one element tells its kind.
        if (clElementAt.m_vlrCplxDb.size() == 1) {
            storeElement(rClTermAg, m, true, clElementAt.m_vlrCplxDb[0]);
        } else {
            storeElement(rClTermAg, m, false, TyCplx(clElementAt.m_vlrDb[0], 0.0));
        }
    }
}
