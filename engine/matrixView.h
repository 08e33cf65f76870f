// engine/matrixView.h
// TcVqMtrx: a row-major matrix view over a valarray it does not own.
#ifndef VQ_ENGINE_MATRIXVIEW_H
#define VQ_ENGINE_MATRIXVIEW_H

#include <cassert>
#include <valarray>

#pragma push_macro("QO_SOURCE_NAME")
#undef QO_SOURCE_NAME
#define QO_SOURCE_NAME "vqMtrx"
#include "utility/qcommon.h"

template <class T>
class TcVqMtrx {
public:
    size_t m_sztColumn;  // number of rows
    size_t m_sztRow;     // row length
    std::valarray<T>& m_rVlrT;

    TcVqMtrx(std::valarray<T>& crVlrAg, size_t sztColAg, size_t sztRowAg)
        : m_sztColumn(sztColAg), m_sztRow(sztRowAg), m_rVlrT(crVlrAg) {
        assert(crVlrAg.size() == sztColAg * sztRowAg);
    }

    void operator+=(const TcVqMtrx<T>& crTmAg) {
        assert(m_rVlrT.size() == crTmAg.m_rVlrT.size());
        m_rVlrT += crTmAg.m_rVlrT;
    }

    // this = this x other; every element sums its products with t ascending.
    void operator*=(const TcVqMtrx<T>& crTmAg) {
        assert(m_sztRow == crTmAg.m_sztColumn);
        const size_t sztInnerAt = m_sztRow;
        const std::valarray<T> vlrCopyAt(m_rVlrT);
        m_sztRow = crTmAg.m_sztRow;
        m_rVlrT.resize(m_sztColumn * m_sztRow, T(0));
        for (size_t i = 0; i < m_sztColumn; ++i) {
            for (size_t j = 0; j < m_sztRow; ++j) {
                T tSumAt = T(0);
                for (size_t t = 0; t < sztInnerAt; ++t) {
                    tSumAt = tSumAt + vlrCopyAt[i * sztInnerAt + t] * crTmAg.m_rVlrT[t * m_sztRow + j];
                }
                m_rVlrT[i * m_sztRow + j] = tSumAt;
            }
        }
    }

    // The array becomes the product vector; the view's fields stay and no longer describe it.
    void operator*=(const std::valarray<T>& crVlrAg) {
        qAssert(m_sztColumn > 0, "m_inColumn <= 0 at matrix*vector operation.");
        qAssert(m_sztRow == crVlrAg.size(), "m_inRow != vector size at matrix*vector.");
        const std::valarray<T> vlrCopyAt(m_rVlrT);
        m_rVlrT.resize(m_sztColumn, T(0));
        for (size_t i = 0; i < m_sztColumn; ++i) {
            for (size_t j = 0; j < m_sztRow; ++j) {
                m_rVlrT[i] = m_rVlrT[i] + vlrCopyAt[i * m_sztRow + j] * crVlrAg[j];
            }
        }
    }
};

#pragma pop_macro("QO_SOURCE_NAME")
#endif
