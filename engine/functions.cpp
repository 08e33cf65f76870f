// engine/functions.cpp
// CalculateUnitaryFunction: the built-in "!" functions, their own rules and the two tables.
#define QO_SOURCE_NAME "vqMtrx"
#include "engine/vqMtrx.h"
#include "utility/x86Kernels.h"

#if VQ_X86_KERNELS
#include <emmintrin.h>
#endif

#include <cmath>

#include "engine/termKind.h"

namespace {

// ---- Element-wise tables: the name is resolved once to a loop over the whole array --------

typedef void (*TyRealLoop)(double*, size_t);
typedef void (*TyCplxLoop)(TyCplx*, size_t);

template <double (*F)(double)>
void realLoop(double* pDbAg, size_t sztCountAg) {
    for (size_t i = 0; i < sztCountAg; ++i) pDbAg[i] = F(pDbAg[i]);
}

template <TyCplx (*F)(const TyCplx&)>
void cplxLoop(TyCplx* pCplxAg, size_t sztCountAg) {
    for (size_t i = 0; i < sztCountAg; ++i) pCplxAg[i] = F(pCplxAg[i]);
}

#define VQ_REAL_OF(FN) \
    inline double FN##Of(double dbAg) { return std::FN(dbAg); }
VQ_REAL_OF(sin) VQ_REAL_OF(cos) VQ_REAL_OF(tan) VQ_REAL_OF(asin) VQ_REAL_OF(acos)
VQ_REAL_OF(atan) VQ_REAL_OF(sinh) VQ_REAL_OF(cosh) VQ_REAL_OF(tanh) VQ_REAL_OF(exp)
VQ_REAL_OF(log) VQ_REAL_OF(log10) VQ_REAL_OF(sqrt) VQ_REAL_OF(floor)
#undef VQ_REAL_OF

#define VQ_CPLX_OF(FN) \
    inline TyCplx FN##Cplx(const TyCplx& crAg) { return std::FN(crAg); }
VQ_CPLX_OF(sin) VQ_CPLX_OF(cos) VQ_CPLX_OF(tan) VQ_CPLX_OF(sinh) VQ_CPLX_OF(cosh)
VQ_CPLX_OF(tanh) VQ_CPLX_OF(exp) VQ_CPLX_OF(log) VQ_CPLX_OF(sqrt)
#undef VQ_CPLX_OF

inline TyCplx floorCplx(const TyCplx& crAg) {
    return TyCplx(std::floor(crAg.real()), std::floor(crAg.imag()));
}

struct StRealEntry {
    const char* m_pchName;
    TyRealLoop m_pfnLoop;
};
struct StCplxEntry {
    const char* m_pchName;
    TyCplxLoop m_pfnLoop;
};

// In the order of comparison.
const StRealEntry kRealTableGlb[] = {
    {"sin", realLoop<sinOf>},     {"cos", realLoop<cosOf>},     {"tan", realLoop<tanOf>},
    {"asin", realLoop<asinOf>},   {"acos", realLoop<acosOf>},   {"atan", realLoop<atanOf>},
    {"sinh", realLoop<sinhOf>},   {"cosh", realLoop<coshOf>},   {"tanh", realLoop<tanhOf>},
    {"exp", realLoop<expOf>},     {"log", realLoop<logOf>},     {"log10", realLoop<log10Of>},
    {"sqrt", realLoop<sqrtOf>},   {"floor", realLoop<floorOf>},
};
const StCplxEntry kCplxTableGlb[] = {
    {"sin", cplxLoop<sinCplx>},   {"cos", cplxLoop<cosCplx>},   {"tan", cplxLoop<tanCplx>},
    {"sinh", cplxLoop<sinhCplx>}, {"cosh", cplxLoop<coshCplx>}, {"tanh", cplxLoop<tanhCplx>},
    {"exp", cplxLoop<expCplx>},   {"log", cplxLoop<logCplx>},   {"sqrt", cplxLoop<sqrtCplx>},
    {"floor", cplxLoop<floorCplx>},
};

template <class E, size_t K>
decltype(E::m_pfnLoop) findLoop(const E (&crTableAg)[K], const std::string& crStrNameAg) {
    for (const E& crEntryAt : crTableAg) {
        if (crStrNameAg == crEntryAt.m_pchName) return crEntryAt.m_pfnLoop;
    }
    return nullptr;
}

// The first element starts the minimum and only a smaller one replaces it, so a NaN in front
// hides every negative element after it; otherwise the minimum is negative when any element is.
// Two lanes at a time, four pairs per round: the scan costs a fraction of the cheapest
// function it guards (sqrt). Elsewhere than on x86 the plain loop does the whole scan.
bool hasNegativeMinimum(const std::valarray<double>& crVlrAg) {
    const size_t sztCountAt = crVlrAg.size();
    if (sztCountAt == 0 || std::isnan(crVlrAg[0])) return false;
    const double* const cpDbAt = &crVlrAg[0];
    size_t i = 0;
    bool blNegativeAt = false;
#if VQ_X86_KERNELS
    const __m128d vZeroAt = _mm_setzero_pd();
    __m128d vAnyAt = _mm_setzero_pd();
    for (; i + 8 <= sztCountAt; i += 8) {
        const __m128d v0 = _mm_cmplt_pd(_mm_loadu_pd(cpDbAt + i), vZeroAt);
        const __m128d v1 = _mm_cmplt_pd(_mm_loadu_pd(cpDbAt + i + 2), vZeroAt);
        const __m128d v2 = _mm_cmplt_pd(_mm_loadu_pd(cpDbAt + i + 4), vZeroAt);
        const __m128d v3 = _mm_cmplt_pd(_mm_loadu_pd(cpDbAt + i + 6), vZeroAt);
        vAnyAt = _mm_or_pd(vAnyAt, _mm_or_pd(_mm_or_pd(v0, v1), _mm_or_pd(v2, v3)));
    }
    blNegativeAt = _mm_movemask_pd(vAnyAt) != 0;
#endif
    for (; i < sztCountAt; ++i) blNegativeAt |= cpDbAt[i] < 0.0;
    return blNegativeAt;
}

// ---- The members of one kind, so that each own-rule function is written once -------------

template <class T>
struct StKind;

template <>
struct StKind<double> : StTermKind<double> {
    static double magnitude(double db) { return absDouble(db); }
    static double realPart(double db) { return db; }
    static double imagPart(double) { return 0.0; }
    static double conjugate(double db) { return db; }
    static double norm(const std::valarray<double>& crVlrAg) { return normDb(crVlrAg); }
    static double product(const std::valarray<double>& crVlrAg) { return prdctDb(crVlrAg); }
};

template <>
struct StKind<TyCplx> : StTermKind<TyCplx> {
    static double magnitude(const TyCplx& crAg) { return std::abs(crAg); }
    static double realPart(const TyCplx& crAg) { return crAg.real(); }
    static double imagPart(const TyCplx& crAg) { return crAg.imag(); }
    static TyCplx conjugate(const TyCplx& crAg) { return std::conj(crAg); }
    static double norm(const std::valarray<TyCplx>& crVlrAg) { return normCplx(crVlrAg); }
    static TyCplx product(const std::valarray<TyCplx>& crVlrAg) { return prdctCplx(crVlrAg); }
};

// A real result of the argument's shape: a matrix of the same rows and row length, else an
// array of the argument's element count.
template <class T>
void makeRealLike(ClTerm& rClResultAg, ClTerm& rClArgAg) {
    const TcVqMtrx<T>* cpViewAt = StKind<T>::view(rClArgAg);
    if (cpViewAt != nullptr) {
        rClResultAg.makeMatrix(false, cpViewAt->m_sztColumn, cpViewAt->m_sztRow);
    } else {
        rClResultAg.m_vlrDb.resize(StKind<T>::array(rClArgAg).size(), 0.0);
    }
}

// The result takes the argument's elements and shape instead of a copy of them: the argument
// is not used after the call, and an array of a million elements is not copied for nothing.
template <class T>
void takeElements(ClTerm& rClResultAg, ClTerm& rClArgAg, bool blCmplxAg) {
    rClResultAg.clear();
    StKind<T>::array(rClResultAg).swap(StKind<T>::array(rClArgAg));
    rClResultAg.m_blCmplx = blCmplxAg;
    const TcVqMtrx<T>* cpViewAt = StKind<T>::view(rClArgAg);
    if (cpViewAt != nullptr) {
        StKind<T>::view(rClResultAg) = new TcVqMtrx<T>(
            StKind<T>::array(rClResultAg), cpViewAt->m_sztColumn, cpViewAt->m_sztRow);
    }
    rClArgAg.clear();
}

template <class T>
void scalarResult(ClTerm& rClResultAg, const T& crValueAg, bool blCmplxAg) {
    rClResultAg.clear();
    rClResultAg.m_blCmplx = blCmplxAg;
    StKind<T>::array(rClResultAg).resize(1, crValueAg);
}

template <class T>
void determinantOf(ClTerm& rClResultAg, ClTerm& rClArgAg) {
    const TcVqMtrx<T>* cpViewAt = StKind<T>::view(rClArgAg);
    qAssert(cpViewAt != nullptr, "!det(.) is used only for matrix.");
    qAssert(cpViewAt->m_sztColumn == cpViewAt->m_sztRow, "!det(.) is used only for square matrix.");
    const TcInvsMtrx<T>* cpCacheAt = StKind<T>::cache(rClArgAg);
    const T tValueAt = cpCacheAt != nullptr ? cpCacheAt->m_tDeterminant
                                            : tfDeterminant(StKind<T>::array(rClArgAg));
    StKind<T>::array(rClResultAg).resize(1);
    StKind<T>::array(rClResultAg)[0] = tValueAt;
    delete StKind<T>::view(rClResultAg);
    StKind<T>::view(rClResultAg) = nullptr;
    delete StKind<T>::cache(rClResultAg);
    StKind<T>::cache(rClResultAg) = nullptr;
}

// A real result of the argument's shape, element i being fn(argument element i).
template <class T, class F>
void realOfEach(ClTerm& rClResultAg, ClTerm& rClArgAg, F fnAg) {
    rClResultAg.clear();
    makeRealLike<T>(rClResultAg, rClArgAg);
    const std::valarray<T>& crVlrAt = StKind<T>::array(rClArgAg);
    for (size_t i = 0; i < crVlrAt.size(); ++i) rClResultAg.m_vlrDb[i] = fnAg(crVlrAt[i]);
}

// Complex elements are conjugated on the way; real ones stay.
template <class T>
void adjointOf(ClTerm& rClResultAg, ClTerm& rClArgAg, bool blCmplxAg) {
    const TcVqMtrx<T>* cpViewAt = StKind<T>::view(rClArgAg);
    if (cpViewAt == nullptr) {
        takeElements<T>(rClResultAg, rClArgAg, blCmplxAg);
        for (T& rAt : StKind<T>::array(rClResultAg)) rAt = StKind<T>::conjugate(rAt);
        return;
    }
    const size_t sztRowsAt = cpViewAt->m_sztColumn;
    const size_t sztLengthAt = cpViewAt->m_sztRow;
    rClResultAg.clear();
    rClResultAg.makeMatrix(blCmplxAg, sztLengthAt, sztRowsAt);
    rClResultAg.m_blCmplx = blCmplxAg;
    const std::valarray<T>& crVlrAt = StKind<T>::array(rClArgAg);
    std::valarray<T>& rVlrAt = StKind<T>::array(rClResultAg);
    for (size_t i = 0; i < sztLengthAt; ++i)
        for (size_t j = 0; j < sztRowsAt; ++j)
            rVlrAt[i * sztRowsAt + j] = StKind<T>::conjugate(crVlrAt[j * sztLengthAt + i]);
}

// det, abs, sign, size, image, real, norm, prdct, sum and dggr; false for any other name.
template <class T>
bool applyOwnRule(ClTerm& rClResultAg, const std::string& crStrNameAg, ClTerm& rClArgAg) {
    const bool blCmplxAt = rClResultAg.m_blCmplx;
    const std::valarray<T>& crVlrAt = StKind<T>::array(rClArgAg);
    if (crStrNameAg == "det") {
        determinantOf<T>(rClResultAg, rClArgAg);
    } else if (crStrNameAg == "abs") {
        realOfEach<T>(rClResultAg, rClArgAg, [](const T& x) { return StKind<T>::magnitude(x); });
    } else if (crStrNameAg == "sign") {
        // Anything neither above nor equal to 0, a NaN too, counts as negative.
        realOfEach<T>(rClResultAg, rClArgAg, [](const T& x) {
            const double dbAt = StKind<T>::realPart(x);
            return dbAt > 0 ? 1.0 : dbAt == 0 ? 0.0 : -1.0;
        });
    } else if (crStrNameAg == "size") {
        scalarResult(rClResultAg, static_cast<double>(crVlrAt.size()), false);
    } else if (crStrNameAg == "image") {
        realOfEach<T>(rClResultAg, rClArgAg, [](const T& x) { return StKind<T>::imagPart(x); });
    } else if (crStrNameAg == "real") {
        realOfEach<T>(rClResultAg, rClArgAg, [](const T& x) { return StKind<T>::realPart(x); });
    } else if (crStrNameAg == "norm") {
        scalarResult(rClResultAg, StKind<T>::norm(crVlrAt), false);
    } else if (crStrNameAg == "prdct") {
        scalarResult(rClResultAg, StKind<T>::product(crVlrAt), blCmplxAt);
    } else if (crStrNameAg == "sum") {
        // Element 0, then each further one added; an empty argument sums to 0.
        T tSumAt = crVlrAt.size() == 0 ? T(0) : crVlrAt[0];
        for (size_t i = 1; i < crVlrAt.size(); ++i) tSumAt = tSumAt + crVlrAt[i];
        scalarResult(rClResultAg, tSumAt, blCmplxAt);
    } else if (crStrNameAg == "dggr") {
        adjointOf<T>(rClResultAg, rClArgAg, blCmplxAt);
    } else {
        return false;
    }
    return true;
}

void applyRealBranch(ClTerm& rClResultAg, const std::string& crStrNameAg, ClTerm& rClArgAg) {
    if (applyOwnRule<double>(rClResultAg, crStrNameAg, rClArgAg)) return;
    const bool blPromoteAt =
        (crStrNameAg == "log" || crStrNameAg == "log10" || crStrNameAg == "sqrt") &&
        hasNegativeMinimum(rClArgAg.m_vlrDb);
    if (blPromoteAt) {
        ConvertToComplex(rClArgAg);
        ConvertToComplex(rClResultAg);
        takeElements<TyCplx>(rClResultAg, rClArgAg, true);
        applyCplxFunction(crStrNameAg, rClResultAg.m_vlrCplxDb);
        return;
    }
    applyRealFunction(crStrNameAg, rClArgAg.m_vlrDb);
    takeElements<double>(rClResultAg, rClArgAg, false);
}

void applyCplxBranch(ClTerm& rClResultAg, const std::string& crStrNameAg, ClTerm& rClArgAg) {
    if (applyOwnRule<TyCplx>(rClResultAg, crStrNameAg, rClArgAg)) return;
    if (crStrNameAg == "fft") {
        qAssert(rClArgAg.m_pTcVqMtrxCplxDb == nullptr, "We don't support fft for Matrix.");
        takeElements<TyCplx>(rClResultAg, rClArgAg, true);
        transformFFT(rClResultAg.m_vlrCplxDb, rClResultAg.m_vlrCplxDb);
        return;
    }
    if (crStrNameAg == "rft") {
        qAssert(rClArgAg.m_pTcVqMtrxCplxDb == nullptr, "We don't support rft for Matrix.");
        takeElements<TyCplx>(rClResultAg, rClArgAg, true);
        reverseFFT(rClResultAg.m_vlrCplxDb, rClResultAg.m_vlrCplxDb);
        return;
    }
    applyCplxFunction(crStrNameAg, rClArgAg.m_vlrCplxDb);
    takeElements<TyCplx>(rClResultAg, rClArgAg, true);
}

}  // namespace

void applyRealFunction(const std::string& crStrNameAg, std::valarray<double>& rVlrAg) {
    const TyRealLoop pfnLoopAt = findLoop(kRealTableGlb, crStrNameAg);
    qAssert(pfnLoopAt != nullptr,
            "We don't support real mathematic unitary function: !" + crStrNameAg);
    if (rVlrAg.size() != 0) pfnLoopAt(&rVlrAg[0], rVlrAg.size());
}

void applyCplxFunction(const std::string& crStrNameAg, std::valarray<TyCplx>& rVlrAg) {
    if (rVlrAg.size() == 0) return;  // the name is looked up at the first element
    const TyCplxLoop pfnLoopAt = findLoop(kCplxTableGlb, crStrNameAg);
    qAssert(pfnLoopAt != nullptr,
            "We don't support complex mathematic unitary function: !" + crStrNameAg);
    pfnLoopAt(&rVlrAg[0], rVlrAg.size());
}

// The sums below run from index 0 upward, one addition at a time.
double normDb(const std::valarray<double>& crVlrAg) {
    double dbSumAt = 0.0;
    for (size_t i = 0; i < crVlrAg.size(); ++i) dbSumAt = dbSumAt + crVlrAg[i] * crVlrAg[i];
    return std::pow(dbSumAt, 0.5);
}

double prdctDb(const std::valarray<double>& crVlrAg) {
    double dbProductAt = 1.0;
    for (size_t i = 0; i < crVlrAg.size(); ++i) dbProductAt = dbProductAt * crVlrAg[i];
    return dbProductAt;
}

// The real part of the complex product conj(z)*z, which recovers an infinite part that a
// NaN part would otherwise hide.
double normCplx(const std::valarray<TyCplx>& crVlrAg) {
    double dbSumAt = 0.0;
    for (size_t i = 0; i < crVlrAg.size(); ++i)
        dbSumAt = dbSumAt + (std::conj(crVlrAg[i]) * crVlrAg[i]).real();
    return std::pow(dbSumAt, 0.5);
}

TyCplx prdctCplx(const std::valarray<TyCplx>& crVlrAg) {
    TyCplx cplxProductAt(1.0, 0.0);
    for (size_t i = 0; i < crVlrAg.size(); ++i) cplxProductAt = cplxProductAt * crVlrAg[i];
    return cplxProductAt;
}

void ClTerm::CalculateUnitaryFunction(const std::string& crStrNameAg, ClTerm& rClTermAg) {
    if (crStrNameAg == "fft" || crStrNameAg == "rft") {
        ConvertToComplex(rClTermAg);
        ConvertToComplex(*this);
    } else {
        MatchComplexKind(*this, rClTermAg);
    }
    qAssert(rClTermAg.m_inSize == 0, "Internal Error. We don't support !function(var)[..].");
    if (m_blCmplx) {
        applyCplxBranch(*this, crStrNameAg, rClTermAg);
    } else {
        applyRealBranch(*this, crStrNameAg, rClTermAg);
    }
}
