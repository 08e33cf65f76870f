// engine/term.cpp
// The term value: construction, assignment, clearing, zero matrices, kind conversion and matching.
#define QO_SOURCE_NAME "vqMtrx"
#include "engine/vqMtrx.h"

#include <algorithm>
#include <utility>

// A new term is an empty real term with no matrix view and no inverse cache; the name is moved in.
ClTerm::ClTerm(std::string strNameAg)
    : m_pTcVqMtrxDb(nullptr), m_pTcVqMtrxCplxDb(nullptr), m_inStart(0), m_inSize(0),
      m_inStride(0), m_blCmplx(false), m_strVarName(std::move(strNameAg)),
      m_pTcInvsMtrxDb(nullptr), m_pTcInvsMtrxCplxDb(nullptr), m_sztElementWidth(0) {}

// The term owns its two matrix views and two inverse caches and frees them here.
ClTerm::~ClTerm() {
    delete m_pTcVqMtrxDb;
    delete m_pTcVqMtrxCplxDb;
    delete m_pTcInvsMtrxDb;
    delete m_pTcInvsMtrxCplxDb;
}

ClTerm& ClTerm::operator=(const ClTerm& crClTermAg) {
    // Self-assignment would free the source's views and caches before copying them.
    if (this == &crClTermAg) return *this;
    // All four pointers are nulled, so the kind that is not copied is left without a view or
    // cache.
    delete m_pTcVqMtrxDb;
    delete m_pTcVqMtrxCplxDb;
    delete m_pTcInvsMtrxDb;
    delete m_pTcInvsMtrxCplxDb;
    m_pTcVqMtrxDb = nullptr;
    m_pTcVqMtrxCplxDb = nullptr;
    m_pTcInvsMtrxDb = nullptr;
    m_pTcInvsMtrxCplxDb = nullptr;

    m_inStart = crClTermAg.m_inStart;
    m_inSize = crClTermAg.m_inSize;
    m_inStride = crClTermAg.m_inStride;
    m_blCmplx = crClTermAg.m_blCmplx;

    // Only the source's kind is copied and the other array is emptied, so the term holds elements
    // of one kind.
    if (crClTermAg.m_blCmplx) {
        m_vlrDb.resize(0);
        m_vlrCplxDb.resize(crClTermAg.m_vlrCplxDb.size());
        m_vlrCplxDb = crClTermAg.m_vlrCplxDb;
        if (crClTermAg.m_pTcVqMtrxCplxDb != nullptr) {
            // The view is built anew over this term's own array with the source's column and row
            // counts, rather than taken from the source.
            m_pTcVqMtrxCplxDb = new TcVqMtrx<TyCplx>(m_vlrCplxDb,
                                                     crClTermAg.m_pTcVqMtrxCplxDb->m_sztColumn,
                                                     crClTermAg.m_pTcVqMtrxCplxDb->m_sztRow);
        }
        if (crClTermAg.m_pTcInvsMtrxCplxDb != nullptr) {
            m_pTcInvsMtrxCplxDb = new TcInvsMtrx<TyCplx>(*crClTermAg.m_pTcInvsMtrxCplxDb);
        }
    } else {
        m_vlrCplxDb.resize(0);
        m_vlrDb.resize(crClTermAg.m_vlrDb.size());
        m_vlrDb = crClTermAg.m_vlrDb;
        if (crClTermAg.m_pTcVqMtrxDb != nullptr) {
            m_pTcVqMtrxDb = new TcVqMtrx<double>(m_vlrDb, crClTermAg.m_pTcVqMtrxDb->m_sztColumn,
                                                 crClTermAg.m_pTcVqMtrxDb->m_sztRow);
        }
        if (crClTermAg.m_pTcInvsMtrxDb != nullptr) {
            m_pTcInvsMtrxDb = new TcInvsMtrx<double>(*crClTermAg.m_pTcInvsMtrxDb);
        }
    }
    return *this;
}

void ClTerm::clear() {
    // The name stays; everything else returns to the state the constructor gives.
    m_vlrDb.resize(0);
    m_vlrCplxDb.resize(0);
    delete m_pTcVqMtrxDb;
    delete m_pTcVqMtrxCplxDb;
    m_pTcVqMtrxDb = nullptr;
    m_pTcVqMtrxCplxDb = nullptr;
    m_inStart = 0;
    m_inSize = 0;
    m_inStride = 0;
    m_blCmplx = false;
    delete m_pTcInvsMtrxDb;
    delete m_pTcInvsMtrxCplxDb;
    m_pTcInvsMtrxDb = nullptr;
    m_pTcInvsMtrxCplxDb = nullptr;
}

// The elements and the kind stay.
void dropViewsAndCaches(ClTerm& rClTermAg) {
    delete rClTermAg.m_pTcVqMtrxDb;
    rClTermAg.m_pTcVqMtrxDb = nullptr;
    delete rClTermAg.m_pTcVqMtrxCplxDb;
    rClTermAg.m_pTcVqMtrxCplxDb = nullptr;
    delete rClTermAg.m_pTcInvsMtrxDb;
    rClTermAg.m_pTcInvsMtrxDb = nullptr;
    delete rClTermAg.m_pTcInvsMtrxCplxDb;
    rClTermAg.m_pTcInvsMtrxCplxDb = nullptr;
}

void takeValue(ClTerm& rClTargetAg, ClTerm& rClSourceAg) {
    // Without this check, the final clear of the source would empty the target too.
    if (&rClTargetAg == &rClSourceAg) return;
    // The target's own caches go first, so after the swaps below the source holds none of them and
    // its final clear frees only its old view.
    dropViewsAndCaches(rClTargetAg);
    rClTargetAg.m_inStart = rClSourceAg.m_inStart;
    rClTargetAg.m_inSize = rClSourceAg.m_inSize;
    rClTargetAg.m_inStride = rClSourceAg.m_inStride;
    rClTargetAg.m_blCmplx = rClSourceAg.m_blCmplx;
    if (rClSourceAg.m_blCmplx) {
        rClTargetAg.m_vlrDb.resize(0);
        // Swapping moves the elements without copying; the target's old array lands in the source
        // and is emptied by the final clear.
        rClTargetAg.m_vlrCplxDb.swap(rClSourceAg.m_vlrCplxDb);
        // The source's view was built over the source's array, so a new one of the same shape is
        // built over the target's array.
        if (rClSourceAg.m_pTcVqMtrxCplxDb != nullptr) {
            rClTargetAg.m_pTcVqMtrxCplxDb =
                new TcVqMtrx<TyCplx>(rClTargetAg.m_vlrCplxDb, rClSourceAg.m_pTcVqMtrxCplxDb->m_sztColumn,
                                     rClSourceAg.m_pTcVqMtrxCplxDb->m_sztRow);
        }
        // A cache refers only to its own arrays, so it changes hands as it is.
        std::swap(rClTargetAg.m_pTcInvsMtrxCplxDb, rClSourceAg.m_pTcInvsMtrxCplxDb);
    } else {
        rClTargetAg.m_vlrCplxDb.resize(0);
        rClTargetAg.m_vlrDb.swap(rClSourceAg.m_vlrDb);
        if (rClSourceAg.m_pTcVqMtrxDb != nullptr) {
            rClTargetAg.m_pTcVqMtrxDb = new TcVqMtrx<double>(
                rClTargetAg.m_vlrDb, rClSourceAg.m_pTcVqMtrxDb->m_sztColumn, rClSourceAg.m_pTcVqMtrxDb->m_sztRow);
        }
        std::swap(rClTargetAg.m_pTcInvsMtrxDb, rClSourceAg.m_pTcInvsMtrxDb);
    }
    rClSourceAg.clear();
}

// The kind flag is left to the caller.
void ClTerm::makeMatrix(bool blCmplxAg, size_t sztColAg, size_t sztRowAg) {
    // Precondition: both arrays are empty, so a matrix is never laid over existing elements;
    // inverse caches are not touched.
    qAssert(m_vlrDb.size() == 0 && m_vlrCplxDb.size() == 0, "Internal Error at makeMatrix(.)");
    delete m_pTcVqMtrxDb;
    delete m_pTcVqMtrxCplxDb;
    m_pTcVqMtrxDb = nullptr;
    m_pTcVqMtrxCplxDb = nullptr;
    // The resize runs inside qo::allocates, whose result decides the diagnostic; the diagnostic
    // quotes col × row × element size in bytes. For example, a real 3 x 4 matrix asks for 12 ×
    // sizeof(double).
    const bool blAllocatedAt = qo::allocates([&] {
        if (blCmplxAg) {
            m_vlrCplxDb.resize(sztColAg * sztRowAg, TyCplx(0.0, 0.0));
        } else {
            m_vlrDb.resize(sztColAg * sztRowAg, 0.0);
        }
    });
    qAssert(blAllocatedAt,
            qo::outOfMemoryText(std::string(blCmplxAg ? "a complex " : "a real ") +
                                    std::to_string(sztColAg) + " x " + std::to_string(sztRowAg) +
                                    " matrix",
                                sztColAg * sztRowAg * (blCmplxAg ? sizeof(TyCplx) : sizeof(double))));
    if (blCmplxAg) {
        m_pTcVqMtrxCplxDb = new TcVqMtrx<TyCplx>(m_vlrCplxDb, sztColAg, sztRowAg);
    } else {
        m_pTcVqMtrxDb = new TcVqMtrx<double>(m_vlrDb, sztColAg, sztRowAg);
    }
}

// The real inverse cache stays: it still describes the same matrix.
void ConvertToComplex(ClTerm& rClTermAg) {
    if (rClTermAg.m_blCmplx) return;
    const size_t sztCountAt = rClTermAg.m_vlrDb.size();
    rClTermAg.m_vlrCplxDb.resize(sztCountAt);
    // Each real element becomes a complex one with a zero imaginary part, in the same order,
    // before the real array is emptied.
    for (size_t j = 0; j < sztCountAt; ++j) {
        rClTermAg.m_vlrCplxDb[j] = TyCplx(rClTermAg.m_vlrDb[j], 0.0);
    }
    rClTermAg.m_blCmplx = true;
    rClTermAg.m_vlrDb.resize(0);

    // A real view is replaced by a complex one of the same shape over the new array; a term
    // without a view gets none.
    if (rClTermAg.m_pTcVqMtrxDb != nullptr) {
        delete rClTermAg.m_pTcVqMtrxCplxDb;
        rClTermAg.m_pTcVqMtrxCplxDb = new TcVqMtrx<TyCplx>(
            rClTermAg.m_vlrCplxDb, rClTermAg.m_pTcVqMtrxDb->m_sztColumn,
            rClTermAg.m_pTcVqMtrxDb->m_sztRow);
        delete rClTermAg.m_pTcVqMtrxDb;
        rClTermAg.m_pTcVqMtrxDb = nullptr;
    }

    const TcInvsMtrx<double>* cpInvsAt = rClTermAg.m_pTcInvsMtrxDb;
    if (cpInvsAt != nullptr) {
        delete rClTermAg.m_pTcInvsMtrxCplxDb;
        rClTermAg.m_pTcInvsMtrxCplxDb = nullptr;
        // The complex cache takes its order from the row count of the real cache's matrix. It then
        // copies the determinant, the entries up to the shorter of the two arrays, and the state.
        const size_t sztOrderAt = cpInvsAt->m_pTcVqMtrx->m_sztRow;
        TcInvsMtrx<TyCplx>* pCplxAt = new TcInvsMtrx<TyCplx>(sztOrderAt);
        pCplxAt->m_tDeterminant = TyCplx(cpInvsAt->m_tDeterminant, 0.0);
        const size_t sztCopyAt = std::min(cpInvsAt->m_vlrT.size(), pCplxAt->m_vlrT.size());
        for (size_t j = 0; j < sztCopyAt; ++j) {
            pCplxAt->m_vlrT[j] = TyCplx(cpInvsAt->m_vlrT[j], 0.0);
        }
        pCplxAt->m_inState = cpInvsAt->m_inState;
        rClTermAg.m_pTcInvsMtrxCplxDb = pCplxAt;
    }
}

static size_t ownElementCount(const ClTerm& crClTermAg) {
    return crClTermAg.m_blCmplx ? crClTermAg.m_vlrCplxDb.size() : crClTermAg.m_vlrDb.size();
}

void MatchComplexKind(ClTerm& rClLeftAg, ClTerm& rClRightAg) {
    if (rClLeftAg.m_blCmplx == rClRightAg.m_blCmplx) return;
    // Only a named left term is checked for size; an unnamed one is converted without the check.
    if (!rClLeftAg.m_strVarName.empty()) {
        const size_t sztLeftAt = ownElementCount(rClLeftAg);
        const size_t sztRightAt = ownElementCount(rClRightAg);
        // The kinds fit when the counts match, when either side has one element, or when the
        // left's m_inSize equals the right count. For example, a left of 6 elements, a right of 3
        // and an m_inSize of 0 fail here and go on to the row test.
        bool blFitAt = sztLeftAt == sztRightAt || sztLeftAt == 1 || sztRightAt == 1 ||
                       (rClLeftAg.m_inSize >= 0 &&
                        static_cast<size_t>(rClLeftAg.m_inSize) == sztRightAt);
        if (!blFitAt) {
            const size_t* cpRowAt = nullptr;
            if (rClLeftAg.m_blCmplx && rClLeftAg.m_pTcVqMtrxCplxDb != nullptr) {
                cpRowAt = &rClLeftAg.m_pTcVqMtrxCplxDb->m_sztRow;
            } else if (!rClLeftAg.m_blCmplx && rClLeftAg.m_pTcVqMtrxDb != nullptr) {
                cpRowAt = &rClLeftAg.m_pTcVqMtrxDb->m_sztRow;
            }
            // With a view of the left's kind whose m_sztRow is 3, that 6-against-3 case fits; with
            // no view, it fails.
            blFitAt = cpRowAt != nullptr && *cpRowAt == sztRightAt;
        }
        qAssert(blFitAt, "Left and Righ term size are unmatching.");
    }
    // The kinds differ here, so exactly one of these two calls converts its term.
    if (!rClLeftAg.m_blCmplx) ConvertToComplex(rClLeftAg);
    if (!rClRightAg.m_blCmplx) ConvertToComplex(rClRightAg);
}
