// tests/engine/arithmetic_test.cpp
// CalculateFourOperations: the dispatch table, scalar results, vector and matrix cases, powers, refusals.
#define QO_SOURCE_NAME "vqMtrx"
#include "engine/vqMtrx.h"

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <vector>

#include "support/childRun.h"

namespace {

// Complex elements are std::complex<double>; the complex builders and the reference products below
// use this alias.
typedef std::complex<double> Cplx;
// A quiet NaN, used both as a power exponent, which must be refused, and as a real base, which
// must pass through.
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// ---- Operand builders: "s" scalar, "v" vector, "m" matrix; an uppercase letter is complex --------
void setReal(ClTerm& t, const std::vector<double>& v, size_t rows = 0) {
    // Tests reuse the same terms across several operations, so each builder starts with clear()
    // before writing the new elements.
    t.clear();
    // A positive rows makes a matrix whose second dimension is v.size() / rows by integer
    // division: six elements with rows 2 give 2 and 3. A rows of 0 leaves a plain valarray, which
    // the dispatch treats as a scalar when it has one element and as a vector otherwise.
    if (rows > 0) {
        t.makeMatrix(false, rows, v.size() / rows);
        // Elements are copied in the order given, after makeMatrix has set up the storage, so the
        // products checked below depend on this layout.
        for (size_t i = 0; i < v.size(); ++i) t.m_vlrDb[i] = v[i];
    } else {
        // The valarray is replaced wholesale, so its length is exactly v.size(), and a single
        // element gives a scalar operand.
        t.m_vlrDb = std::valarray<double>(v.data(), v.size());
    }
}
void setComplex(ClTerm& t, const std::vector<Cplx>& v, size_t rows = 0) {
    t.clear();
    // The flag tells the engine to read m_vlrCplxDb instead of m_vlrDb for this term.
    t.m_blCmplx = true;
    if (rows > 0) {
        t.makeMatrix(true, rows, v.size() / rows);
        for (size_t i = 0; i < v.size(); ++i) t.m_vlrCplxDb[i] = v[i];
    } else {
        t.m_vlrCplxDb = std::valarray<Cplx>(v.data(), v.size());
    }
}

template <class T>
bool sameBits(const std::valarray<T>& a, const std::valarray<T>& b) {
    // Compares raw bytes so that a result must match the reference computation exactly, including
    // the sign of zero. An empty pair is equal without taking &a[0], which would not be valid on a
    // valarray of size 0.
    return a.size() == b.size() && (a.size() == 0 || std::memcmp(&a[0], &b[0], a.size() * sizeof(T)) == 0);
}

typedef std::function<void(ClTerm&)> Builder;
// The lambdas capture the vector by value, so one shared builder can rebuild a fresh operand for
// every case and for either side.
Builder realOf(std::vector<double> v, size_t rows = 0) { return [=](ClTerm& t) { setReal(t, v, rows); }; }
Builder cplxOf(std::vector<Cplx> v, size_t rows = 0) { return [=](ClTerm& t) { setComplex(t, v, rows); }; }

struct FailureCase {
    // Name given to the left term. The kind-matching cases show that a name such as "a.val"
    // changes which size message is raised.
    const char* leftName;
    Builder left;
    const char* op;
    Builder right;
    // Exact text that the refused operation must raise under the "vqMtrx" source.
    const char* message;
};

void expectFailures(const std::vector<FailureCase>& cases) {
    for (const FailureCase& c : cases) {
        // Each case builds new terms inside run, so the state of one refused operation cannot
        // reach the next. The lambda gives EXPECT_QASSERT the whole operation as one expression.
        auto run = [&c] {
            ClTerm left(c.leftName), right("");
            c.left(left);
            c.right(right);
            left.CalculateFourOperations(c.op, right);
        };
        // Many cases share an operator, so the trace labels each failure with its operator and its
        // expected message.
        SCOPED_TRACE(std::string("op ") + c.op + ": " + c.message);
        EXPECT_QASSERT(run(), "vqMtrx", c.message);
    }
}

const Builder s3 = realOf({3});
const Builder s2 = realOf({2});
const Builder s0 = realOf({0});
const Builder v12 = realOf({1, 2});
const Builder v123 = realOf({1, 2, 3});
const Builder m22 = realOf({1, 2, 3, 4}, 2);
const Builder m23 = realOf({1, 2, 3, 4, 5, 6}, 2);
const Builder m32 = realOf({1, 2, 3, 4, 5, 6}, 3);
// A 1 x 1 matrix counts as a vector, not a scalar: m11 + s2 is refused as vector + scalar.
const Builder m11 = realOf({5}, 1);
// The two rows repeat, so the determinant is 1*2 - 2*1 = 0 and every inversion must fail.
const Builder mSingular = realOf({1, 2, 1, 2}, 2);
const Builder C22 = cplxOf({Cplx(1, 1), Cplx(2, 0), Cplx(0, 1), Cplx(1, 0)}, 2);
// A complex 2 x 3 matrix whose imaginary parts are all 0; it is still handled on the complex path.
const Builder C23 = cplxOf({1, 2, 3, 4, 5, 6}, 2);
const Builder V12 = cplxOf({Cplx(1, 1), Cplx(2, 0)});
// A term with no elements at all, used to check the refusal that comes before any dispatch.
const Builder empty = [](ClTerm& t) { t.clear(); };

// Covers scalars with an unknown operator, even with a complex left side. It also covers a vector
// or matrix mixed with a scalar under + and -, and a scalar on the left of a vector under + - ^ /
// and $. Scalar * vector and vector / scalar are not refused; later tests show they work.
TEST(ArithmeticDispatch, EveryRefusedCombination) {
    expectFailures({
        {"", s3, "%", s2, "Abonormal operator: % at scalar and scalar operation."},
        {"", s3, "$", s2, "Abonormal operator: $ at scalar and scalar operation."},
        {"", cplxOf({Cplx(1, 1)}), "%", s2, "Abonormal operator: % at scalar and scalar operation."},
        {"", m11, "+", s2, "We dont support vector + scalar operation"},
        {"", v12, "-", s2, "We dont support vector - scalar operation"},
        {"", m22, "%", s2, "We dont support vector % scalar operation"},
        {"", s2, "+", v12, "We dont support scalar + vector operation"},
        {"", s2, "-", m22, "We dont support scalar - vector operation"},
        {"", s2, "^", m22, "We dont support scalar ^ vector operation"},
        {"", s2, "/", v12, "We dont support scalar / vector operation"},
        {"", s2, "$", V12, "We dont support scalar $ vector operation"},
        {"", v12, "^", v12, "Now we dont support vectorOrmatrix ^ vectorOrMatrix"},
        {"", m22, "%", m22, "Now we dont support vectorOrmatrix % vectorOrMatrix"},
    });
}

TEST(ArithmeticDispatch, VectorAndMatrixRefusals) {
    // Covers size and shape checks. A matrix with a flat vector of the same element count is
    // refused for + and -. So are vector * matrix, mismatched inner dimensions, any division that
    // involves a flat vector, non-square divisors and singular divisors, whether reached by / or
    // by ^ -1.
    expectFailures({
        {"", v123, "+", v12, "Not equal size valarry matrix + operatin."},
        {"", m23, "+", realOf({1, 2, 3, 4, 5, 6}), "Matrix + operatio with vector."},
        {"", realOf({1, 2, 3, 4, 5, 6}), "+", m23, "Matrix + operatio with vector."},
        {"", m23, "+", m32, "Matrix + operatio with differenct column/row size."},
        {"", v123, "-", v12, "Not equal size valarry matrix - operatin."},
        {"", m23, "-", realOf({1, 2, 3, 4, 5, 6}), "Matrix - operatio with different vector/matrix."},
        {"", m23, "-", m32, "Matrix - operatio with differenct column/row size."},
        {"", C23, "-", V12, "Not equal size valarry matrix - operatin."},
        {"", C23, "-", cplxOf({1, 2, 3, 4, 5, 6}), "Matrix - operatio with different vector/matrix size."},
        {"", C23, "-", cplxOf({1, 2, 3, 4, 5, 6}, 3), "Matrix - operatio with different matrix size."},
        {"", v12, "*", m22, "Vector * Matrix operation. Should be Matrix * vector."},
        {"", m23, "*", m23, "Matrix * Matrix operation with different size."},
        {"", m23, "*", v12, "Matrix * Vector operation with different size."},
        {"", v12, "*", v123, "Vector * Vector operation with different size."},
        {"", v123, "/", v123, "We inhibit vector/vector, vector/Matrix or Matrix/vector operation"},
        {"", v12, "/", m22, "We inhibit vector/vector, vector/Matrix or Matrix/vector operation"},
        {"", m22, "/", v12, "We inhibit vector/vector, vector/Matrix or Matrix/vector operation"},
        {"", m23, "/", m23, "Not equal matrix row/column size at / operation."},
        {"", realOf({1, 2, 3, 4, 5, 6, 7, 8, 9}, 3), "/", m32, "makeInvs(.) needs squared m_vlrDb size"},
        {"", cplxOf({1, 2, 3, 4, 5, 6, 7, 8, 9}, 3), "/", cplxOf({1, 2, 3, 4, 5, 6}, 3),
         "makeCplxInvs(.) needs squared m_vlrCplxDb size"},
        {"", m22, "/", mSingular, "vq can't invert Matrix."},
        {"", s2, "/", mSingular, "vq can't invert Matrix."},
        {"", mSingular, "^", realOf({-1}), "vq can't invert Matrix."},
        // A 2 x 8 divisor has 16 elements but is no square matrix.
        {"", realOf(std::vector<double>(16, 1.0), 8), "/", realOf(std::vector<double>(16, 1.0), 2),
         "makeInvs(.) needs squared m_vlrDb size"},
        {"", s2, "/", cplxOf(std::vector<Cplx>(16, Cplx(1, 0)), 2), "makeCplxInvs(.) needs squared m_vlrCplxDb size"},
    });
}

TEST(ArithmeticDispatch, DivisionByZeroAndKindMatching) {
    // Both signed zeros and a complex zero with a negative imaginary part count as 0, and the
    // check also covers a vector or matrix divided by a scalar. In the last three cases, a named
    // left term mixing real and complex gets the kind-matching message. An unnamed one, or a named
    // one where both terms are real, gets the plain size message.
    expectFailures({
        {"", s3, "/", s0, "Devide by 0 at ClTerm::CalculateFourOperations(..)!"},
        {"", s3, "/", realOf({-0.0}), "Devide by 0 at ClTerm::CalculateFourOperations(..)!"},
        {"", cplxOf({Cplx(1, 1)}), "/", cplxOf({Cplx(0, -0.0)}), "Devide by 0 at ClTerm::CalculateFourOperations(..)!"},
        {"", v12, "/", s0, "Devide by 0 at ClTerm::CalculateFourOperations(..)!"},
        {"", C22, "/", cplxOf({Cplx(0, 0)}), "Devide by 0 at ClTerm::CalculateFourOperations(..)!"},
        {"a.val", v123, "+", V12, "Left and Righ term size are unmatching."},
        {"", v123, "+", V12, "Not equal size valarry matrix + operatin."},
        {"a.val", realOf({1, 2}), "+", v123, "Not equal size valarry matrix + operatin."},
    });
}

TEST(ArithmeticDispatch, OperandsWithoutElementsAreRefused) {
    // The empty operand is refused on either side, for any operator, and on the complex path too.
    const char* kMessage = "Operand without elements at ClTerm::CalculateFourOperations(..).";
    expectFailures({
        {"", s3, "+", empty, kMessage},
        {"", m22, "*", empty, kMessage},
        {"", empty, "+", s3, kMessage},
        {"", empty, "*", v12, kMessage},
        {"", cplxOf({Cplx(1, 1)}), "-", empty, kMessage},
    });
}

TEST(ArithmeticPower, MatrixPowerRefusals) {
    // Powers exist only for square matrices with an integral exponent. A complex exponent must
    // have an imaginary part of exactly 0: even -1e-300 is refused. -2147483649 is one below the
    // smallest 32-bit int.
    expectFailures({
        {"", v12, "^", s2, "Real Vector ^ scalar operation is not supported."},
        {"", V12, "^", s2, "Complex Vector ^ scalar operation is not supported."},
        {"", m23, "^", s2, "Real Rectangular Matrix ^ scalar operation is not supported."},
        {"", C23, "^", s2, "Complex Rectangular Matrix ^ scalar operation is not supported."},
        {"", C22, "^", cplxOf({Cplx(2, 1)}), "Complex Matrix ^ complex scalar operation is not supported."},
        {"", m22, "^", cplxOf({Cplx(2, -1e-300)}), "Complex Matrix ^ complex scalar operation is not supported."},
        {"", m22, "^", realOf({2.5}), "Real Matrix ^ float scalar operation is not supported."},
        {"", C22, "^", realOf({-0.5}), "Complex Matrix ^ float scalar operation is not supported."},
        // Outside the 32-bit range, and NaN: refused before any conversion to int.
        {"", m22, "^", realOf({3e9}), "Real Matrix ^ float scalar operation is not supported."},
        {"", m22, "^", realOf({-2147483649.0}), "Real Matrix ^ float scalar operation is not supported."},
        {"", m22, "^", realOf({1e300}), "Real Matrix ^ float scalar operation is not supported."},
        {"", m22, "^", realOf({kInf}), "Real Matrix ^ float scalar operation is not supported."},
        {"", m22, "^", realOf({kNaN}), "Real Matrix ^ float scalar operation is not supported."},
        {"", C22, "^", cplxOf({Cplx(kNaN, 0)}), "Complex Matrix ^ float scalar operation is not supported."},
    });
}

// ---- Scalar with scalar ---------------------------------------------------------------------
struct ScalarCase {
    double left;
    const char* op;
    double right;
    double expected;
};

TEST(ArithmeticScalar, RealResults) {
    // 0 ^ -1 gives +infinity rather than a refusal, because the zero check applies to "/". A
    // subnormal divisor such as 1e-310 is not zero and gives its exact reciprocal. Results are
    // compared with exact equality.
    const ScalarCase kCases[] = {
        {3, "+", 4, 7},  {3, "-", 4, -1}, {3, "*", 4, 12}, {3, "/", 4, 0.75},
        {2, "^", -1, 0.5}, {3, "^", 0.4, std::pow(3.0, 0.4)}, {0, "^", -1, kInf},
        {1, "/", 1e-310, 1 / 1e-310},
    };
    for (const ScalarCase& c : kCases) {
        ClTerm left("x.val"), right("");
        setReal(left, {c.left});
        setReal(right, {c.right});
        left.CalculateFourOperations(c.op, right);
        EXPECT_FALSE(left.m_blCmplx);
        EXPECT_EQ(left.m_vlrDb[0], c.expected) << c.left << c.op << c.right;
        // A scalar result keeps the left term's variable name.
        EXPECT_EQ(left.m_strVarName, "x.val");
    }
    // A NaN base with a fractional exponent stays on the real path and yields NaN.
    ClTerm nanBase(""), half("");
    setReal(nanBase, {kNaN});
    setReal(half, {0.5});
    nanBase.CalculateFourOperations("^", half);  // NaN is not below 0: the real power
    EXPECT_FALSE(nanBase.m_blCmplx);
    EXPECT_TRUE(std::isnan(nanBase.m_vlrDb[0]));
}

TEST(ArithmeticScalar, NegativeRealBaseGivesComplexPower) {
    // Any negative real base takes the complex power, even with an integral exponent, and the
    // exponent term is converted as well.
    ClTerm left(""), right("");
    setReal(left, {-8});
    setReal(right, {1.0 / 3.0});
    left.CalculateFourOperations("^", right);
    ASSERT_TRUE(left.m_blCmplx);
    EXPECT_TRUE(right.m_blCmplx);
    EXPECT_EQ(left.m_vlrDb.size(), 0u);
    // The principal cube root of -8 is 2(cos 60° + i sin 60°) = 1 + i√3.
    EXPECT_NEAR(left.m_vlrCplxDb[0].real(), 1.0, 1e-12);
    EXPECT_NEAR(left.m_vlrCplxDb[0].imag(), std::sqrt(3.0), 1e-12);

    // setReal clears the complex state left by the previous power. (-2)^2 still comes out complex,
    // with real part 4.
    setReal(left, {-2});
    setReal(right, {2});
    left.CalculateFourOperations("^", right);
    ASSERT_TRUE(left.m_blCmplx);
    EXPECT_NEAR(left.m_vlrCplxDb[0].real(), 4.0, 1e-12);
}

TEST(ArithmeticScalar, RealWithComplexIsComplex) {
    ClTerm left(""), right("");
    // Mixing real and complex promotes the result: 3 * (3 + 4i) = 9 + 12i.
    setReal(left, {3});
    setComplex(right, {Cplx(3, 4)});
    left.CalculateFourOperations("*", right);
    ASSERT_TRUE(left.m_blCmplx);
    EXPECT_EQ(left.m_vlrCplxDb[0], Cplx(9, 12));
    setComplex(left, {Cplx(1, 1)});
    setComplex(right, {Cplx(0, 2)});
    left.CalculateFourOperations("^", right);
    // The complex power must agree with std::pow to within 1e-15, while the division below must
    // match std::complex division exactly.
    EXPECT_NEAR(std::abs(left.m_vlrCplxDb[0] - std::pow(Cplx(1, 1), Cplx(0, 2))), 0.0, 1e-15);
    setComplex(left, {Cplx(1, 1)});
    setComplex(right, {Cplx(0, 2)});
    left.CalculateFourOperations("/", right);
    EXPECT_EQ(left.m_vlrCplxDb[0], Cplx(1, 1) / Cplx(0, 2));
}

// ---- Vector and matrix cases ----------------------------------------------------------------
TEST(ArithmeticVectorMatrix, ElementWiseAndProducts) {
    ClTerm left("named.val"), right("");
    // Two equal-length vectors multiply element by element: 1*3 = 3 and 2*4 = 8.
    setReal(left, {1, 2});
    setReal(right, {3, 4});
    left.CalculateFourOperations("*", right);
    EXPECT_EQ(left.m_vlrDb[0], 3.0);
    EXPECT_EQ(left.m_vlrDb[1], 8.0);
    EXPECT_EQ(left.m_strVarName, "");  // a vector result is a new value

    // A 2 x 3 matrix times a 3-vector gives a plain 2-vector with no matrix object: 1 - 3 = -2 and
    // 4 - 6 = -2.
    setReal(left, {1, 2, 3, 4, 5, 6}, 2);
    setReal(right, {1, 0, -1});
    left.CalculateFourOperations("*", right);
    EXPECT_EQ(left.m_pTcVqMtrxDb, nullptr);
    ASSERT_EQ(left.m_vlrDb.size(), 2u);
    EXPECT_EQ(left.m_vlrDb[0], -2.0);
    EXPECT_EQ(left.m_vlrDb[1], -2.0);

    // A one-row matrix times a vector gives a single element: 1 + 2 + 3 = 6.
    setReal(left, {1, 2, 3}, 1);  // one row: the product is a scalar
    setReal(right, {1, 1, 1});
    left.CalculateFourOperations("*", right);
    EXPECT_EQ(left.m_pTcVqMtrxDb, nullptr);
    ASSERT_EQ(left.m_vlrDb.size(), 1u);
    EXPECT_EQ(left.m_vlrDb[0], 6.0);

    // (2 x 3)(3 x 4): the last element is 4*4 + 5*8 + 6*12 = 128, and the result records
    // m_sztColumn 2 and m_sztRow 4.
    setReal(left, {1, 2, 3, 4, 5, 6}, 2);
    setReal(right, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, 3);
    left.CalculateFourOperations("*", right);
    ASSERT_NE(left.m_pTcVqMtrxDb, nullptr);
    EXPECT_EQ(left.m_pTcVqMtrxDb->m_sztColumn, 2u);
    EXPECT_EQ(left.m_pTcVqMtrxDb->m_sztRow, 4u);
    EXPECT_EQ(left.m_vlrDb[7], 4 * 4 + 5 * 8 + 6 * 12.0);

    // Complex matrices subtract element by element, and the last element gives (1, 0) - (1, -1) =
    // (0, 1). The result stays a matrix.
    setComplex(left, {Cplx(1, 1), Cplx(2, 0), Cplx(0, 1), Cplx(1, 0)}, 2);
    setComplex(right, {Cplx(1, 0), Cplx(0, 1), Cplx(2, 0), Cplx(1, -1)}, 2);
    left.CalculateFourOperations("-", right);
    EXPECT_EQ(left.m_vlrCplxDb[3], Cplx(0, 1));
    EXPECT_NE(left.m_pTcVqMtrxCplxDb, nullptr);

    // A vector divided by a nonzero scalar is done element by element: 6 / 2 = 3.
    setReal(left, {2, 4, 6});
    setReal(right, {2});
    left.CalculateFourOperations("/", right);
    EXPECT_EQ(left.m_vlrDb[2], 3.0);
}

TEST(ArithmeticVectorMatrix, ResultsCarryNoCache) {
    ClTerm m("m.val"), two("");
    setReal(m, {4, 7, 2, 6}, 2);
    // makeInvs fills m's inverse cache. Scaling m by 2 must drop that cache, since it would no
    // longer match, while a matrix-times-scalar result keeps its name.
    makeInvs(m);
    setReal(two, {2});
    m.CalculateFourOperations("*", two);
    EXPECT_EQ(m.m_pTcInvsMtrxDb, nullptr);
    EXPECT_EQ(m.m_strVarName, "m.val");

    // A division afterwards inverts the new elements, not the old ones.
    ClTerm a(""), b("");
    setReal(a, {1, 0, 0, 1}, 2);
    setReal(b, {4, 7, 2, 6}, 2);
    // b's cache holds the inverse of [4 7; 2 6], which is [0.6 -0.7; -0.2 0.4]. After doubling, I
    // / b must give half of that, so 0.3.
    makeInvs(b);
    two.clear();
    setReal(two, {2});
    b.CalculateFourOperations("*", two);
    a.CalculateFourOperations("/", b);
    EXPECT_NEAR(a.m_vlrDb[0], 0.6 / 2, 1e-15);
}

// A / B is A times the cached inverse of B, bit for bit, and B keeps that cache.
TEST(ArithmeticVectorMatrix, DivisionUsesTheDivisorCache) {
    ClTerm a(""), b("");
    // With rows 3 this is a 3 x 2 operand. The quotient must equal a times b's inverse, computed
    // with TcVqMtrx::operator*= in the same order, and b keeps the cache it built.
    setReal(a, {1, 2, 3, 4, 5, 6}, 3);  // 3 x 2
    setReal(b, {4, 7, 2, 6}, 2);
    a.CalculateFourOperations("/", b);
    ASSERT_NE(b.m_pTcInvsMtrxDb, nullptr);
    std::valarray<double> expected(std::valarray<double>{1, 2, 3, 4, 5, 6});
    TcVqMtrx<double> ve(expected, 3, 2);
    ve *= *b.m_pTcInvsMtrxDb->m_pTcVqMtrx;
    EXPECT_TRUE(sameBits(a.m_vlrDb, expected));
    EXPECT_EQ(a.m_pTcVqMtrxDb->m_sztColumn, 3u);

    // A term whose cache was made elsewhere is divided by without decomposing.
    ClTerm c(""), d("");
    setReal(c, {1, 0, 0, 1}, 2);
    setReal(d, {1, 2, 3, 4}, 2);
    // With m_inState set to 3, the division reads m_vlrT as it stands. c[0] comes out as 9 rather
    // than the true inverse's -2, which shows d's own elements are not inverted.
    d.m_pTcInvsMtrxDb = new TcInvsMtrx<double>(2);
    d.m_pTcInvsMtrxDb->m_inState = 3;
    d.m_pTcInvsMtrxDb->m_vlrT = 9.0;
    c.CalculateFourOperations("/", d);
    EXPECT_EQ(c.m_vlrDb[0], 9.0);
}

TEST(ArithmeticVectorMatrix, ScalarOverMatrixIsScaledInverse) {
    ClTerm s("s.val"), m("");
    setReal(s, {3});
    setReal(m, {4, 7, 2, 6}, 2);
    // Scalar / matrix copies the divisor's m_inSize and gives 3 times the inverse. Both the
    // division and the TcCrout reference must produce it bit for bit, and no inverse cache is
    // attached.
    m.m_inSize = 2;
    s.CalculateFourOperations("/", m);
    EXPECT_EQ(s.m_strVarName, "s.val");
    ASSERT_NE(s.m_pTcVqMtrxDb, nullptr);
    EXPECT_EQ(s.m_pTcInvsMtrxDb, nullptr);
    EXPECT_EQ(s.m_inSize, 2);
    TcCrout<double> crout(std::valarray<double>{4, 7, 2, 6});
    crout.Invert();
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(s.m_vlrDb[i], crout.m_vlrT[i] * 3.0);

    ClTerm t(""), v("");
    // Scalar * vector is allowed and gives a plain vector: 2 * 3 = 6.
    setReal(t, {2});
    setReal(v, {1, 2, 3});
    t.CalculateFourOperations("*", v);
    EXPECT_EQ(t.m_pTcVqMtrxDb, nullptr);
    EXPECT_EQ(t.m_vlrDb[2], 6.0);
}

// ---- Matrix powers --------------------------------------------------------------------------
TEST(ArithmeticPower, ZeroOneAndPositivePowers) {
    ClTerm m(""), p("");
    // The determinant of [1 2; 2 4] is 0, so the identity must be produced without trying an
    // inversion.
    setReal(m, {1, 2, 2, 4}, 2);  // singular: M^0 is still the identity
    setReal(p, {0});
    m.CalculateFourOperations("^", p);
    const double kIdentity[] = {1, 0, 0, 1};
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(m.m_vlrDb[i], kIdentity[i]);

    const std::vector<double> base = {0.5, -1, 2, 0.25, 3, 1, -2, 0, 1.5};
    // M^1 returns the base unchanged, element for element.
    setReal(m, base, 3);
    setReal(p, {1});
    m.CalculateFourOperations("^", p);
    for (size_t i = 0; i < 9; ++i) EXPECT_EQ(m.m_vlrDb[i], base[i]);

    // M^3 is (M x M) x M, by repeated products.
    setReal(m, base, 3);
    setReal(p, {3});
    m.CalculateFourOperations("^", p);
    // The reference multiplies the same way the engine does, so the byte comparison can demand
    // identical rounding.
    std::valarray<double> b(base.data(), 9), e(b);
    TcVqMtrx<double> vb(b, 3, 3), ve(e, 3, 3);
    ve *= vb;
    ve *= vb;
    EXPECT_TRUE(sameBits(m.m_vlrDb, e));

    // A complex exponent with imaginary part 0 is an integral power.
    ClTerm c(""), q("");
    // A complex exponent of (2, 0) squares the matrix, and the result is checked against a
    // reference square.
    setComplex(c, {Cplx(1, 1), Cplx(2, 0), Cplx(0, 1), Cplx(1, 0)}, 2);
    setComplex(q, {Cplx(2, 0)});
    c.CalculateFourOperations("^", q);
    std::valarray<Cplx> cb{Cplx(1, 1), Cplx(2, 0), Cplx(0, 1), Cplx(1, 0)}, ce(cb);
    TcVqMtrx<Cplx> vcb(cb, 2, 2), vce(ce, 2, 2);
    vce *= vcb;
    EXPECT_TRUE(sameBits(c.m_vlrCplxDb, ce));
}

TEST(ArithmeticPower, NegativePowersThroughTheCache) {
    const std::vector<double> base = {4, 7, 2, 6};
    ClTerm inv(""), minusOne(""), one(""), m("");
    // M^-1 must equal 1/M bit for bit, but unlike a divisor, the powered term is left without a
    // cache.
    setReal(inv, base, 2);
    setReal(minusOne, {-1});
    inv.CalculateFourOperations("^", minusOne);
    EXPECT_EQ(inv.m_pTcInvsMtrxDb, nullptr);
    setReal(one, {1});
    setReal(m, base, 2);
    one.CalculateFourOperations("/", m);
    EXPECT_TRUE(sameBits(inv.m_vlrDb, one.m_vlrDb));  // M^-1 equals 1/M

    // M^-3 inverts once and cubes the inverse: a hand-made cache shows that nothing else is used.
    ClTerm k(""), minusThree("");
    setReal(k, base, 2);
    // The hand-made inverse [1 1; 0 1] cubes to [1 3; 0 1]. Getting that result rather than a
    // power of the real inverse shows the cache is read, and it is released afterwards.
    k.m_pTcInvsMtrxDb = new TcInvsMtrx<double>(2);
    k.m_pTcInvsMtrxDb->m_inState = 3;
    k.m_pTcInvsMtrxDb->m_vlrT = std::valarray<double>{1, 1, 0, 1};
    setReal(minusThree, {-3});
    k.CalculateFourOperations("^", minusThree);
    const double kCube[] = {1, 3, 0, 1};
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(k.m_vlrDb[i], kCube[i]);
    EXPECT_EQ(k.m_pTcInvsMtrxDb, nullptr);

    // With a real cache carried into complex by kind matching, the complex power uses it too.
    ClTerm r(""), cminus("");
    setReal(r, base, 2);
    // The real cache [2 0; 0 2] survives r's promotion to complex for the complex exponent -1. The
    // result's 2 and 0 come from it, not from the true inverse, whose first element is 0.6.
    r.m_pTcInvsMtrxDb = new TcInvsMtrx<double>(2);
    r.m_pTcInvsMtrxDb->m_inState = 3;
    r.m_pTcInvsMtrxDb->m_vlrT = std::valarray<double>{2, 0, 0, 2};
    setComplex(cminus, {Cplx(-1, 0)});
    r.CalculateFourOperations("^", cminus);
    ASSERT_TRUE(r.m_blCmplx);
    EXPECT_EQ(r.m_vlrCplxDb[0], Cplx(2, 0));
    EXPECT_EQ(r.m_vlrCplxDb[1], Cplx(0, 0));
}

}  // namespace
