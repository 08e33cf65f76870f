// engine/arithmetic.cpp
// CalculateFourOperations: kind matching, shape dispatch, scalar, vector and matrix arithmetic.
#define QO_SOURCE_NAME "vqMtrx"
#include "engine/vqMtrx.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/termKind.h"

namespace {

// A term with a view is a matrix whatever its size; without one, a single element is a scalar and
// any other count a vector.
enum EnmShape { EnmScalar, EnmVector, EnmMatrix };

// The members of one kind, so that every case below is written once for both kinds.
template <class T>
struct StKind;

// The array, view and cache accessors come from StTermKind; this adds the inversion routine, the
// zero test and the error texts for real terms.
template <>
struct StKind<double> : StTermKind<double> {
    static void invert(ClTerm& r) { makeInvs(r); }
    // Only an exact zero counts, so a divisor such as 1e-300 is accepted.
    static bool isZero(double db) { return db == 0.0; }
    static const char* minusShapeText() { return "Matrix - operatio with differenct column/row size."; }
    static const char* minusViewText() { return "Matrix - operatio with different vector/matrix."; }
    static const char* powVectorText() { return "Real Vector ^ scalar operation is not supported."; }
    static const char* powRectText() { return "Real Rectangular Matrix ^ scalar operation is not supported."; }
    static const char* powFloatText() { return "Real Matrix ^ float scalar operation is not supported."; }
};

template <>
struct StKind<TyCplx> : StTermKind<TyCplx> {
    static void invert(ClTerm& r) { makeCplxInvs(r); }
    // A complex zero needs both parts zero; 0 + 1e-20i is a valid divisor.
    static bool isZero(const TyCplx& cplx) { return cplx.real() == 0.0 && cplx.imag() == 0.0; }
    static const char* minusShapeText() { return "Matrix - operatio with different matrix size."; }
    static const char* minusViewText() { return "Matrix - operatio with different vector/matrix size."; }
    static const char* powVectorText() { return "Complex Vector ^ scalar operation is not supported."; }
    static const char* powRectText() { return "Complex Rectangular Matrix ^ scalar operation is not supported."; }
    static const char* powFloatText() { return "Complex Matrix ^ float scalar operation is not supported."; }
};

template <class T>
EnmShape shapeOf(ClTerm& rClTermAg) {
    // The view is tested first, so a 1 x 1 matrix is a matrix, not a scalar.
    if (StKind<T>::view(rClTermAg) != nullptr) return EnmMatrix;
    return StKind<T>::array(rClTermAg).size() == 1 ? EnmScalar : EnmVector;
}

// The cached inverse belongs to the old values; deleting it and storing null makes the next
// inversion rebuild from the new ones.
template <class T>
void dropCache(ClTerm& rClTermAg) {
    delete StKind<T>::cache(rClTermAg);
    StKind<T>::cache(rClTermAg) = nullptr;
}

// The imaginary part of a real exponent is 0 by construction.
inline bool hasImaginary(double) { return false; }
inline bool hasImaginary(const TyCplx& cplx) { return cplx.imag() != 0.0; }
inline double realPart(double db) { return db; }
inline double realPart(const TyCplx& cplx) { return cplx.real(); }

// The range is tested before the conversion: a double outside int (or NaN) has no defined cast.
bool integralPower(double dbAg, int& rInPowerAg) {
    if (!(dbAg >= static_cast<double>(INT_MIN) && dbAg <= static_cast<double>(INT_MAX))) {
        return false;
    }
    // Truncation, then comparison, tells whether the value is whole: 3.0 gives 3 and true, 2.5
    // gives 2, which compares unequal, so false.
    rInPowerAg = static_cast<int>(dbAg);
    return static_cast<double>(rInPowerAg) == dbAg;
}

// The generic form serves complex terms; the right term itself is not read here.
template <class T>
void scalarWithScalar(ClTerm& rClLeftAg, const std::string& op, ClTerm& rClRightAg, const T& tRightAg) {
    std::valarray<T>& rVlrAt = StKind<T>::array(rClLeftAg);
    if (op == "+") {
        rVlrAt[0] = rVlrAt[0] + tRightAg;
    } else if (op == "-") {
        rVlrAt[0] = rVlrAt[0] - tRightAg;
    } else if (op == "*") {
        rVlrAt[0] = rVlrAt[0] * tRightAg;
    } else if (op == "^") {
        rVlrAt[0] = std::pow(rVlrAt[0], tRightAg);
    } else if (op == "/") {
        // Division is the only operation here that can fail, and only on an exact zero divisor.
        qAssert(!StKind<T>::isZero(tRightAg), "Devide by 0 at ClTerm::CalculateFourOperations(..)!");
        rVlrAt[0] = rVlrAt[0] / tRightAg;
    } else {
        qAssert(false, "Abonormal operator: " + op + " at scalar and scalar operation.");
    }
    (void)rClRightAg;
}

// A negative real base has no real power: the result becomes the complex principal value.
template <>
void scalarWithScalar<double>(ClTerm& rClLeftAg, const std::string& op, ClTerm& rClRightAg,
                              const double& dbAt) {
    std::valarray<double>& rVlrAt = rClLeftAg.m_vlrDb;
    if (op == "+") {
        rVlrAt[0] = rVlrAt[0] + dbAt;
    } else if (op == "-") {
        rVlrAt[0] = rVlrAt[0] - dbAt;
    } else if (op == "*") {
        rVlrAt[0] = rVlrAt[0] * dbAt;
    } else if (op == "^") {
        // Example: (-8) ^ (1/3) gives about 1 + 1.732i, not -2. Both operands are converted, so
        // the caller's right term is complex afterwards; a zero or positive base stays real.
        if (rVlrAt[0] < 0.0) {
            ConvertToComplex(rClRightAg);
            ConvertToComplex(rClLeftAg);
            rClLeftAg.m_vlrCplxDb[0] =
                std::pow(rClLeftAg.m_vlrCplxDb[0], rClRightAg.m_vlrCplxDb[0]);
        } else {
            rVlrAt[0] = std::pow(rVlrAt[0], dbAt);
        }
    } else if (op == "/") {
        qAssert(dbAt != 0.0, "Devide by 0 at ClTerm::CalculateFourOperations(..)!");
        rVlrAt[0] = rVlrAt[0] / dbAt;
    } else {
        qAssert(false, "Abonormal operator: " + op + " at scalar and scalar operation.");
    }
}

template <class T>
void vectorOrMatrixPair(ClTerm& rClLeftAg, const std::string& op, ClTerm& rClRightAg) {
    std::valarray<T>& rVlrLeftAt = StKind<T>::array(rClLeftAg);
    std::valarray<T>& rVlrRightAt = StKind<T>::array(rClRightAg);
    TcVqMtrx<T>*& rpViewLeftAt = StKind<T>::view(rClLeftAg);
    TcVqMtrx<T>* const pViewRightAt = StKind<T>::view(rClRightAg);
    // The views decide the legal combinations: + and - need two vectors, or two matrices of the
    // same shape, never one of each.
    const bool blAnyViewAt = rpViewLeftAt != nullptr || pViewRightAt != nullptr;
    const bool blBothViewsAt = rpViewLeftAt != nullptr && pViewRightAt != nullptr;
    const size_t sztCountAt = rVlrLeftAt.size();

    if (op == "+") {
        qAssert(sztCountAt == rVlrRightAt.size(), "Not equal size valarry matrix + operatin.");
        qAssert(!blAnyViewAt || blBothViewsAt, "Matrix + operatio with vector.");
        qAssert(!blBothViewsAt || (rpViewLeftAt->m_sztColumn == pViewRightAt->m_sztColumn &&
                                   rpViewLeftAt->m_sztRow == pViewRightAt->m_sztRow),
                "Matrix + operatio with differenct column/row size.");
        for (size_t i = 0; i < sztCountAt; ++i) rVlrLeftAt[i] = rVlrLeftAt[i] + rVlrRightAt[i];
    } else if (op == "-") {
        qAssert(sztCountAt == rVlrRightAt.size(), "Not equal size valarry matrix - operatin.");
        qAssert(!blAnyViewAt || blBothViewsAt, StKind<T>::minusViewText());
        qAssert(!blBothViewsAt || (rpViewLeftAt->m_sztColumn == pViewRightAt->m_sztColumn &&
                                   rpViewLeftAt->m_sztRow == pViewRightAt->m_sztRow),
                StKind<T>::minusShapeText());
        for (size_t i = 0; i < sztCountAt; ++i) rVlrLeftAt[i] = rVlrLeftAt[i] - rVlrRightAt[i];
    } else if (op == "*") {
        // m_sztColumn counts a matrix's rows and m_sztRow is a row's length, as resultBytes reads
        // them, so the left's row length must equal the right's row count.
        if (pViewRightAt != nullptr) {
            qAssert(rpViewLeftAt != nullptr, "Vector * Matrix operation. Should be Matrix * vector.");
            qAssert(rpViewLeftAt->m_sztRow == pViewRightAt->m_sztColumn,
                    "Matrix * Matrix operation with different size.");
            *rpViewLeftAt *= *pViewRightAt;
        } else if (rpViewLeftAt != nullptr) {
            qAssert(rVlrRightAt.size() == rpViewLeftAt->m_sztRow,
                    "Matrix * Vector operation with different size.");
            *rpViewLeftAt *= rVlrRightAt;
            // Matrix times vector: the view is dropped afterwards, so later shape tests no longer
            // treat the result as a matrix.
            delete rpViewLeftAt;
            rpViewLeftAt = nullptr;
        } else {
            qAssert(sztCountAt == rVlrRightAt.size(), "Vector * Vector operation with different size.");
            // Two vectors multiply element by element: (1, 2) * (3, 4) gives (3, 8), not a dot
            // product.
            for (size_t i = 0; i < sztCountAt; ++i) rVlrLeftAt[i] = rVlrLeftAt[i] * rVlrRightAt[i];
        }
    } else if (op == "/") {
        // Division is only matrix by matrix and is done as a product with the right operand's
        // inverse, which is built into the right term's own cache.
        qAssert(blBothViewsAt, "We inhibit vector/vector, vector/Matrix or Matrix/vector operation");
        qAssert(rpViewLeftAt->m_sztRow == pViewRightAt->m_sztColumn,
                "Not equal matrix row/column size at / operation.");
        StKind<T>::invert(rClRightAg);
        // A view over the cached inverse's array, with the right operand's row count and row
        // length.
        TcVqMtrx<T> clInverseAt(StKind<T>::cache(rClRightAg)->m_vlrT, pViewRightAt->m_sztColumn,
                                pViewRightAt->m_sztRow);
        *rpViewLeftAt *= clInverseAt;
    } else {
        qAssert(false, "Now we dont support vectorOrmatrix " + op + " vectorOrMatrix");
    }
    // The left's values changed, so its inverse is stale; the result also carries no variable
    // name.
    dropCache<T>(rClLeftAg);
    rClLeftAg.m_strVarName = "";
}

template <class T>
void scalarWithVectorOrMatrix(ClTerm& rClLeftAg, const std::string& op, ClTerm& rClRightAg) {
    // The scalar is saved before the assignment replaces the left with a copy of the right, view
    // included.
    const T tScalarAt = StKind<T>::array(rClLeftAg)[0];
    rClLeftAg = rClRightAg;
    std::valarray<T>& rVlrAt = StKind<T>::array(rClLeftAg);
    if (op == "*") {
        for (size_t i = 0; i < rVlrAt.size(); ++i) rVlrAt[i] = rVlrAt[i] * tScalarAt;
    } else if (op == "/" && StKind<T>::view(rClLeftAg) != nullptr) {
        // A scalar divided by a matrix is the scalar times the inverse: 2 / M gives 2 * M^-1.
        // Scalar / vector and scalar + or - anything are refused.
        StKind<T>::invert(rClLeftAg);
        rVlrAt = StKind<T>::cache(rClLeftAg)->m_vlrT;
        for (size_t i = 0; i < rVlrAt.size(); ++i) rVlrAt[i] = rVlrAt[i] * tScalarAt;
    } else {
        qAssert(false, "We dont support scalar " + op + " vector operation");
    }
    // Any cache the left now holds describes values that have since been scaled.
    dropCache<T>(rClLeftAg);
}

template <class T>
void matrixPower(ClTerm& rClLeftAg, const T& tExponentAg) {
    // Three cases: power 3 gives two products with a fixed copy of A, needed because the view's
    // own array changes with each product; power 0 gives the identity, whose diagonal for order 3
    // sits at indices 0, 4 and 8; power -3 gives the inverse and then two more products with it.
    TcVqMtrx<T>* const pViewAt = StKind<T>::view(rClLeftAg);
    qAssert(pViewAt != nullptr, StKind<T>::powVectorText());
    qAssert(pViewAt->m_sztColumn == pViewAt->m_sztRow, StKind<T>::powRectText());
    // A complex exponent is accepted when its imaginary part is zero: 2 + 0i works like 2.
    qAssert(!hasImaginary(tExponentAg), "Complex Matrix ^ complex scalar operation is not supported.");
    int inPowerAt = 0;
    qAssert(integralPower(realPart(tExponentAg), inPowerAt), StKind<T>::powFloatText());

    std::valarray<T>& rVlrAt = StKind<T>::array(rClLeftAg);
    const size_t sztOrderAt = pViewAt->m_sztRow;
    if (inPowerAt > 0) {
        std::valarray<T> vlrBaseAt(rVlrAt);
        const TcVqMtrx<T> clBaseAt(vlrBaseAt, sztOrderAt, sztOrderAt);
        for (int k = 1; k < inPowerAt; ++k) *pViewAt *= clBaseAt;
    } else if (inPowerAt == 0) {
        rVlrAt = T(0);
        for (size_t i = 0; i < sztOrderAt; ++i) rVlrAt[i * (sztOrderAt + 1)] = T(1);
    } else {
        StKind<T>::invert(rClLeftAg);
        const TcInvsMtrx<T>* cpCacheAt = StKind<T>::cache(rClLeftAg);
        rVlrAt = cpCacheAt->m_vlrT;
        // Computed in long long, since negating INT_MIN overflows int.
        const long long llTimesAt = -static_cast<long long>(inPowerAt) - 1;
        for (long long k = 0; k < llTimesAt; ++k) *pViewAt *= *cpCacheAt->m_pTcVqMtrx;
    }
}

template <class T>
void vectorOrMatrixWithScalar(ClTerm& rClLeftAg, const std::string& op, const T& tRightAg) {
    std::valarray<T>& rVlrAt = StKind<T>::array(rClLeftAg);
    // Only *, / and ^ are defined with a scalar on the right; ^ on a vector is refused inside
    // matrixPower.
    if (op == "*") {
        for (size_t i = 0; i < rVlrAt.size(); ++i) rVlrAt[i] = rVlrAt[i] * tRightAg;
    } else if (op == "/") {
        qAssert(!StKind<T>::isZero(tRightAg), "Devide by 0 at ClTerm::CalculateFourOperations(..)!");
        for (size_t i = 0; i < rVlrAt.size(); ++i) rVlrAt[i] = rVlrAt[i] / tRightAg;
    } else if (op == "^") {
        matrixPower<T>(rClLeftAg, tRightAg);
    } else {
        qAssert(false, "We dont support vector " + op + " scalar operation");
    }
    dropCache<T>(rClLeftAg);
}

template <class T>
void dispatch(ClTerm& rClLeftAg, const std::string& op, ClTerm& rClRightAg) {
    // Without this check the read of the right's first element would run past an empty array.
    qAssert(StKind<T>::array(rClLeftAg).size() != 0 && StKind<T>::array(rClRightAg).size() != 0,
            "Operand without elements at ClTerm::CalculateFourOperations(..).");
    // The right's first element is read once here and serves as the scalar operand whenever the
    // right is a scalar.
    const T tRightAt = StKind<T>::array(rClRightAg)[0];
    const EnmShape enmLeftAt = shapeOf<T>(rClLeftAg);
    const EnmShape enmRightAt = shapeOf<T>(rClRightAg);
    // Order of tests: two scalars, then a scalar on the right, then one on the left, otherwise two
    // vectors or matrices.
    if (enmLeftAt == EnmScalar && enmRightAt == EnmScalar) {
        scalarWithScalar<T>(rClLeftAg, op, rClRightAg, tRightAt);
    } else if (enmRightAt == EnmScalar) {
        vectorOrMatrixWithScalar<T>(rClLeftAg, op, tRightAt);
    } else if (enmLeftAt == EnmScalar) {
        scalarWithVectorOrMatrix<T>(rClLeftAg, op, rClRightAg);
    } else {
        vectorOrMatrixPair<T>(rClLeftAg, op, rClRightAg);
    }
}

// What an operation's result (or its working copy, of the same size) takes: a matrix product
// has the left's rows and the right's row length, every other result the larger operand's
// elements. Complex when either operand is.
size_t resultBytes(const ClTerm& crClLeftAg, const std::string& op, const ClTerm& crClRightAg) {
    // Example: a real 3 x 4 matrix times a 4 x 5 one gives 3 * 5 * 8 = 120 bytes, 240 when either
    // is complex; a vector of 10 with a scalar gives 10 * 8 = 80.
    const bool blCmplxAt = crClLeftAg.m_blCmplx || crClRightAg.m_blCmplx;
    const size_t sztElementAt = blCmplxAt ? sizeof(TyCplx) : sizeof(double);
    const auto countOf = [](const ClTerm& crClAg) {
        return crClAg.m_blCmplx ? crClAg.m_vlrCplxDb.size() : crClAg.m_vlrDb.size();
    };
    const auto rowsOf = [](const ClTerm& crClAg) -> size_t {
        if (crClAg.m_pTcVqMtrxCplxDb != nullptr) return crClAg.m_pTcVqMtrxCplxDb->m_sztColumn;
        if (crClAg.m_pTcVqMtrxDb != nullptr) return crClAg.m_pTcVqMtrxDb->m_sztColumn;
        return 0;
    };
    const auto lengthOf = [](const ClTerm& crClAg) -> size_t {
        if (crClAg.m_pTcVqMtrxCplxDb != nullptr) return crClAg.m_pTcVqMtrxCplxDb->m_sztRow;
        if (crClAg.m_pTcVqMtrxDb != nullptr) return crClAg.m_pTcVqMtrxDb->m_sztRow;
        return 0;
    };
    // Only a product of two matrices uses the shape rule; matrix times vector falls to the larger
    // element count.
    if (op == "*" && rowsOf(crClLeftAg) != 0 && rowsOf(crClRightAg) != 0) {
        return rowsOf(crClLeftAg) * lengthOf(crClRightAg) * sztElementAt;
    }
    return std::max(countOf(crClLeftAg), countOf(crClRightAg)) * sztElementAt;
}

}  // namespace

void ClTerm::CalculateFourOperations(const std::string& op, ClTerm& rClTermArgmentAg) {
    // The whole computation runs inside qo::allocates; when it reports false, the assertion names
    // the operator and the estimated size of the result.
    const bool blAllocatedAt = qo::allocates([&] {
        // Kinds are matched first, so both operands use the same array and the result is complex
        // when either operand was.
        MatchComplexKind(*this, rClTermArgmentAg);
        if (m_blCmplx) {
            dispatch<TyCplx>(*this, op, rClTermArgmentAg);
        } else {
            dispatch<double>(*this, op, rClTermArgmentAg);
        }
    });
    qAssert(blAllocatedAt, qo::outOfMemoryText("the result of " + op, resultBytes(*this, op, rClTermArgmentAg)));
}
