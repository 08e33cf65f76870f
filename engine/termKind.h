// engine/termKind.h
// The members of a term that hold one kind of element, picked by the element type: code
// written once as a template reaches the real or the complex array, view and inverse cache.
// Also the term's element count and shape, whichever its kind.
#ifndef VQ_ENGINE_TERMKIND_H
#define VQ_ENGINE_TERMKIND_H

#include "engine/vqMtrx.h"

template <class T>
struct StTermKind;

template <>
struct StTermKind<double> {
    static std::valarray<double>& array(ClTerm& r) { return r.m_vlrDb; }
    static TcVqMtrx<double>*& view(ClTerm& r) { return r.m_pTcVqMtrxDb; }
    static TcInvsMtrx<double>*& cache(ClTerm& r) { return r.m_pTcInvsMtrxDb; }
};

template <>
struct StTermKind<TyCplx> {
    static std::valarray<TyCplx>& array(ClTerm& r) { return r.m_vlrCplxDb; }
    static TcVqMtrx<TyCplx>*& view(ClTerm& r) { return r.m_pTcVqMtrxCplxDb; }
    static TcInvsMtrx<TyCplx>*& cache(ClTerm& r) { return r.m_pTcInvsMtrxCplxDb; }
};

inline size_t elementCount(const ClTerm& crClTermAg) {
    return crClTermAg.m_blCmplx ? crClTermAg.m_vlrCplxDb.size() : crClTermAg.m_vlrDb.size();
}

inline bool isMatrix(const ClTerm& crClTermAg) {
    return crClTermAg.m_pTcVqMtrxDb != nullptr || crClTermAg.m_pTcVqMtrxCplxDb != nullptr;
}

#endif
