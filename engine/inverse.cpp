// engine/inverse.cpp
// Builds a term's inverse cache through the LU decomposition and the determinant.
#define QO_SOURCE_NAME "vqMtrx"
#include "engine/vqMtrx.h"

#include <cmath>

namespace {

// A view that is not square is refused even when its element count happens to be a perfect
// square (2 x 8), and even when a cache is present (a value file's inverse section of a 2 x 8
// matrix): its inverse would be laid over a shape it does not belong to.
template <class T>
bool isSquareView(const TcVqMtrx<T>* cpViewAg) {
    return cpViewAg == nullptr || cpViewAg->m_sztColumn == cpViewAg->m_sztRow;
}

template <class T>
bool squareOrder(const std::valarray<T>& crVlrAg, size_t& rSztRowAg) {
    rSztRowAg = static_cast<size_t>(std::sqrt(static_cast<double>(crVlrAg.size())));
    return crVlrAg.size() == rSztRowAg * rSztRowAg;
}

// The determinant is stored before a refused decomposition, so "!det" can still read it.
template <class T>
void buildInvs(const std::valarray<T>& crVlrAg, size_t sztRowAg, TcInvsMtrx<T>*& rpCacheAg) {
    rpCacheAg = new TcInvsMtrx<T>(sztRowAg);
    rpCacheAg->m_tDeterminant = tfDeterminant(crVlrAg);
    TcCrout<T>* pCroutAt = new TcCrout<T>(crVlrAg);
    if (pCroutAt->m_inState == 2) {
        pCroutAt->Invert();
        // Both arrays hold n x n elements: an exchange spares copying the inverse, and the
        // cache's view keeps describing its own array object.
        rpCacheAg->m_vlrT.swap(pCroutAt->m_vlrT);
    }
    rpCacheAg->m_inState = pCroutAt->m_inState;
    delete pCroutAt;
}

}  // namespace

void makeInvs(ClTerm& rClTermAg) {
    qAssert(isSquareView(rClTermAg.m_pTcVqMtrxDb), "makeInvs(.) needs squared m_vlrDb size");
    if (rClTermAg.m_pTcInvsMtrxDb == nullptr) {
        size_t sztRow = 0;
        qAssert(squareOrder(rClTermAg.m_vlrDb, sztRow), "makeInvs(.) needs squared m_vlrDb size");
        buildInvs(rClTermAg.m_vlrDb, sztRow, rClTermAg.m_pTcInvsMtrxDb);
    }
    qAssert(rClTermAg.m_pTcInvsMtrxDb->m_inState == 3, "vq can't invert Matrix.");
}

void makeCplxInvs(ClTerm& rClTermAg) {
    qAssert(isSquareView(rClTermAg.m_pTcVqMtrxCplxDb),
            "makeCplxInvs(.) needs squared m_vlrCplxDb size");
    if (rClTermAg.m_pTcInvsMtrxCplxDb == nullptr) {
        size_t sztRow = 0;
        qAssert(squareOrder(rClTermAg.m_vlrCplxDb, sztRow),
                "makeCplxInvs(.) needs squared m_vlrCplxDb size");
        buildInvs(rClTermAg.m_vlrCplxDb, sztRow, rClTermAg.m_pTcInvsMtrxCplxDb);
    }
    qAssert(rClTermAg.m_pTcInvsMtrxCplxDb->m_inState == 3, "vq can't invert Matrix.");
}
