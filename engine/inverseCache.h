// engine/inverseCache.h
// TcInvsMtrx: a term's cached inverse and determinant of a square matrix.
#ifndef VQ_ENGINE_INVERSECACHE_H
#define VQ_ENGINE_INVERSECACHE_H

#include <valarray>

#include "engine/matrixView.h"

template <class T>
class TcInvsMtrx {
public:
    int m_inState;  // TcCrout's states: 0 new, 1 pivot too small, 2 decomposed, 3 inverse present
    std::valarray<T> m_vlrT;
    T m_tDeterminant;
    TcVqMtrx<T>* m_pTcVqMtrx;

    explicit TcInvsMtrx(size_t sztRowAg)
        : m_inState(0), m_vlrT(T(0), sztRowAg * sztRowAg), m_tDeterminant(T(0)),
          m_pTcVqMtrx(new TcVqMtrx<T>(m_vlrT, sztRowAg, sztRowAg)) {}

    TcInvsMtrx(const TcInvsMtrx<T>& crTcInvsMtrxAg)
        : m_inState(crTcInvsMtrxAg.m_inState), m_vlrT(crTcInvsMtrxAg.m_vlrT),
          m_tDeterminant(crTcInvsMtrxAg.m_tDeterminant),
          m_pTcVqMtrx(new TcVqMtrx<T>(m_vlrT, crTcInvsMtrxAg.m_pTcVqMtrx->m_sztRow,
                                      crTcInvsMtrxAg.m_pTcVqMtrx->m_sztRow)) {}

    TcInvsMtrx& operator=(const TcInvsMtrx<T>&) = delete;

    virtual ~TcInvsMtrx() { delete m_pTcVqMtrx; }
};

#endif
