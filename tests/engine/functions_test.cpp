// tests/engine/functions_test.cpp
// CalculateUnitaryFunction: kinds and shapes of the results, values, caches, every message.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstring>
#include <limits>
#include <vector>

#include "engine/vqMtrx.h"
#include "support/childRun.h"
#include "support/termValues.h"

namespace {

// Expected values of both kinds are written as complex numbers; real ones keep an imaginary part
// of +0.0, which isValue compares bit for bit against the +0.0 it pairs with each real element.
typedef std::complex<double> Cx;
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// A value as the tests write it: kind, matrix shape (rows x length) or none, the elements.
struct Value {
    bool cplx;
    bool matrix;
    // Both stay 0 for a value without a matrix shape; isValue checks them against the same zeros.
    size_t rows, cols;
    std::vector<Cx> elements;
};
Value real(std::vector<Cx> v) { return {false, false, 0, 0, std::move(v)}; }
Value cplx(std::vector<Cx> v) { return {true, false, 0, 0, std::move(v)}; }
Value realMatrix(size_t r, size_t c, std::vector<Cx> v) { return {false, true, r, c, std::move(v)}; }
Value cplxMatrix(size_t r, size_t c, std::vector<Cx> v) { return {true, true, r, c, std::move(v)}; }

// Reads a value back at run time, so that the expected value of a library function is the
// library's own and not the compiler's correctly rounded folding of a constant argument.
Cx opaque(Cx x) {
    // The volatile reads stop the compiler from treating x as a constant at the later library
    // call.
    volatile double re = x.real(), im = x.imag();
    return Cx(re, im);
}

// The real copy takes only the real parts, so a real Value must not rely on imaginary parts; they
// are dropped.
void setTerm(ClTerm& t, const Value& v) {
    std::vector<double> re;
    for (const Cx& x : v.elements) re.push_back(x.real());
    if (!v.matrix) {
        if (v.cplx) setComplexVector(t, v.elements); else setRealVector(t, re);
    } else {
        if (v.cplx) setComplexMatrix(t, v.rows, v.cols, v.elements); else setRealMatrix(t, v.rows, v.cols, re);
    }
}

// Equal to the bit, so that NaN and the sign of zero count.
bool sameDouble(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0 || (std::isnan(a) && std::isnan(b)); }

::testing::AssertionResult isValue(const ClTerm& t, const Value& v) {
    // Checks run in a fixed order and return at the first mismatch, so the message names the
    // earliest difference: kind, count, the other kind's array, view, shape, stray views, cache,
    // slice fields, then elements.
    if (t.m_blCmplx != v.cplx) return ::testing::AssertionFailure() << "kind " << t.m_blCmplx;
    const size_t count = v.cplx ? t.m_vlrCplxDb.size() : t.m_vlrDb.size();
    if (count != v.elements.size()) return ::testing::AssertionFailure() << "count " << count;
    if ((v.cplx ? t.m_vlrDb.size() : t.m_vlrCplxDb.size()) != 0)
        return ::testing::AssertionFailure() << "the other kind's array is not empty";
    const bool matrix = v.cplx ? t.m_pTcVqMtrxCplxDb != nullptr : t.m_pTcVqMtrxDb != nullptr;
    if (matrix != v.matrix) return ::testing::AssertionFailure() << "matrix " << matrix;
    // The view's m_sztColumn is read as the row count and m_sztRow as the row length, so a 2 x 3
    // result needs m_sztColumn 2 and m_sztRow 3.
    const size_t rows = !matrix ? 0 : v.cplx ? t.m_pTcVqMtrxCplxDb->m_sztColumn : t.m_pTcVqMtrxDb->m_sztColumn;
    const size_t cols = !matrix ? 0 : v.cplx ? t.m_pTcVqMtrxCplxDb->m_sztRow : t.m_pTcVqMtrxDb->m_sztRow;
    if (rows != v.rows || cols != v.cols)
        return ::testing::AssertionFailure() << "shape " << rows << " x " << cols;
    if (t.m_pTcVqMtrxDb != nullptr && t.m_pTcVqMtrxCplxDb != nullptr)
        return ::testing::AssertionFailure() << "views of both kinds";
    if (t.m_pTcInvsMtrxDb != nullptr || t.m_pTcInvsMtrxCplxDb != nullptr)
        return ::testing::AssertionFailure() << "an inverse cache";
    // A function's result must be a fresh unnamed value: no slice recorded and an empty name.
    if (t.m_inStart != 0 || t.m_inSize != 0 || t.m_inStride != 0 || !t.m_strVarName.empty())
        return ::testing::AssertionFailure() << "slice fields or name set";
    for (size_t i = 0; i < count; ++i) {
        // Real results are widened with +0.0 imaginary parts, so they match the +0.0 that the
        // Value braces give real expectations.
        const Cx got = v.cplx ? t.m_vlrCplxDb[i] : Cx(t.m_vlrDb[i], 0.0);
        if (!sameDouble(got.real(), v.elements[i].real()) || !sameDouble(got.imag(), v.elements[i].imag()))
            return ::testing::AssertionFailure() << "element " << i << ": " << got << " expected " << v.elements[i];
    }
    return ::testing::AssertionSuccess();
}

// The argument term is built unnamed with no slice, so only the function name and the value decide
// the outcome.
void apply(const std::string& name, const Value& argument, ClTerm& result) {
    ClTerm arg("");
    setTerm(arg, argument);
    result.CalculateUnitaryFunction(name, arg);
}

struct FunctionCase {
    const char* name;
    Value argument;
    Value expected;
};

}  // namespace

TEST(CalculateUnitaryFunction, OwnRules) {
    // Each row is a function name, its argument and the full expected result. Some rows show rules
    // that are easy to miss. sign maps NaN to -1 and -0.0 to 0. The sign of a complex element
    // follows its real part, so (0,5) gives 0. size counts every element, so 2 x 3 gives 6. image
    // of a real value is zeros. abs keeps -0.0 as -0.0. det of a 1 x 1 complex matrix is its
    // element.
    const FunctionCase kCases[] = {
        {"abs", real({-1, 2}), real({1, 2})},
        {"abs", cplx({{3, 4}}), real({5})},
        {"abs", realMatrix(2, 2, {-1, 2, -3, -0.0}), realMatrix(2, 2, {1, 2, 3, -0.0})},
        {"sign", real({-2, 0, 3, kNaN, -0.0}), real({-1, 0, 1, -1, 0})},
        {"sign", cplx({{-1, 5}, {0, 5}}), real({-1, 0})},
        {"size", realMatrix(2, 3, {1, 2, 3, 4, 5, 6}), real({6})},
        {"size", cplx({1, 2, 3}), real({3})},
        {"image", real({1, 2}), real({0, 0})},
        {"image", cplxMatrix(1, 2, {{1, 2}, {3, -4}}), realMatrix(1, 2, {2, -4})},
        {"real", cplxMatrix(1, 2, {{1, 2}, {3, -4}}), realMatrix(1, 2, {1, 3})},
        {"real", realMatrix(1, 2, {5, 6}), realMatrix(1, 2, {5, 6})},
        {"norm", real({3, 4}), real({5})},
        {"norm", cplx({{0, 3}, {4, 0}}), real({5})},
        // conj(z)*z recovers the infinite part that re^2 + im^2 would lose to the NaN.
        {"norm", cplx({{kNaN, kInf}}), real({kInf})},
        {"prdct", real({1, 2, 3}), real({6})},
        {"prdct", cplx({{0, 1}, {0, 1}}), cplx({{-1, 0}})},
        {"sum", real({1, 2, 3}), real({6})},
        {"sum", cplx({{1, 1}, {2, 0}}), cplx({{3, 1}})},
        {"sum", real({-0.0}), real({-0.0})},  // element 0 starts the sum, not +0
        {"dggr", realMatrix(2, 3, {1, 2, 3, 4, 5, 6}), realMatrix(3, 2, {1, 4, 2, 5, 3, 6})},
        {"dggr", cplxMatrix(1, 2, {{1, 2}, {3, -4}}), cplxMatrix(2, 1, {{1, -2}, {3, 4}})},
        {"dggr", cplx({{1, 2}, {3, -4}}), cplx({{1, -2}, {3, 4}})},
        {"dggr", real({1, 2}), real({1, 2})},
        {"det", realMatrix(2, 2, {1, 2, 3, 4}), real({-2})},
        {"det", realMatrix(2, 2, {1, 2, 1, 2}), real({0})},
        {"det", cplxMatrix(1, 1, {{2, 3}}), cplx({{2, 3}})},
    };
    for (const FunctionCase& c : kCases) {
        ClTerm result("");
        apply(c.name, c.argument, result);
        EXPECT_TRUE(isValue(result, c.expected)) << "!" << c.name;
    }
}

// Expected library results go through opaque, so the comparison is against the run-time library
// value. The rows show that sqrt turns the whole result complex as soon as any element is
// negative. For nine elements, a negative at index 5 or 8 exercises both parts of the scan. A
// trailing -0.0 keeps the result real. floor works on both parts, so (2.5,-1.5) gives (2,-2).
TEST(CalculateUnitaryFunction, Tables) {
    // The row with kNaN at element 0 shows that the minimum never becomes negative, so -4 goes
    // through the real sqrt and gives NaN instead of 2i.
    const FunctionCase kCases[] = {
        {"sqrt", real({4, 9}), real({2, 3})},
        {"sqrt", real({4, -4}), cplx({{2, 0}, {0, 2}})},
        {"sqrt", realMatrix(1, 2, {-4, 9}), cplxMatrix(1, 2, {{0, 2}, {3, 0}})},
        // The minimum starts from element 0, so a NaN there hides the negative element.
        {"sqrt", real({kNaN, -4}), real({kNaN, std::sqrt(opaque(-4).real())})},
        {"sqrt", real({-4, kNaN}), cplx({std::sqrt(opaque(-4)), std::sqrt(opaque(kNaN))})},
        // A negative element in the scan's wide part and in its tail.
        {"sqrt", real({1, 1, 1, 1, 1, -1, 1, 1, 1}), cplx({1, 1, 1, 1, 1, {0, 1}, 1, 1, 1})},
        {"sqrt", real({1, 1, 1, 1, 1, 1, 1, 1, -1}), cplx({1, 1, 1, 1, 1, 1, 1, 1, {0, 1}})},
        {"sqrt", real({1, 1, 1, 1, 1, 1, 1, 1, -0.0}), real({1, 1, 1, 1, 1, 1, 1, 1, -0.0})},
        {"log", real({-1}), cplx({std::log(opaque(-1))})},
        {"log", real({1, 0}), real({0, -kInf})},
        {"asin", real({0.5, 2}), real({std::asin(opaque(0.5).real()), std::asin(opaque(2).real())})},
        {"sin", realMatrix(1, 1, {1}), realMatrix(1, 1, {std::sin(opaque(1).real())})},
        {"floor", cplx({{2.5, -1.5}}), cplx({{2, -2}})},
        {"floor", real({-0.5}), real({-1})},
        {"exp", cplx({{0, 1}}), cplx({std::exp(opaque({0, 1}))})},
        {"tanh", cplx({{1, 1}}), cplx({std::tanh(opaque({1, 1}))})},
        {"cos", real({-1}), real({std::cos(opaque(-1).real())})},  // only log, log10, sqrt promote
    };
    for (const FunctionCase& c : kCases) {
        ClTerm result("");
        apply(c.name, c.argument, result);
        EXPECT_TRUE(isValue(result, c.expected)) << "!" << c.name;
    }
}

// Three real ones give four complex elements, and element 0 is exactly 1.5.
TEST(CalculateUnitaryFunction, FourierTransforms) {
    ClTerm result("");
    apply("fft", real({1, 1, 1}), result);
    ASSERT_EQ(result.m_vlrCplxDb.size(), 4u);
    EXPECT_TRUE(result.m_blCmplx);
    EXPECT_EQ(result.m_vlrCplxDb[0], Cx(1.5, 0));

    ClTerm back("");
    ClTerm forward("");
    // rft is applied to a copy, so the check on back does not depend on result staying unchanged.
    forward = result;
    back.CalculateUnitaryFunction("rft", forward);
    ASSERT_EQ(back.m_vlrCplxDb.size(), 4u);
    const Cx expected[] = {{1, 0}, {1, 0}, {1, 0}, {0, 0}};
    // rft of that output returns the three ones plus a zero in the fourth place, within 1e-15 for
    // each element.
    for (size_t i = 0; i < 4; ++i) EXPECT_LT(std::abs(back.m_vlrCplxDb[i] - expected[i]), 1e-15) << i;
}

// What a function gives for an argument without elements.
TEST(CalculateUnitaryFunction, ArgumentsWithoutElements) {
    // Empty arguments: size, norm and sum give 0. prdct and det of a 0 x 0 matrix give 1. fft and
    // rft give one zero element. Element-wise functions give an empty result of the matching kind.
    // An unknown name with an empty complex argument gives an empty result, while with an empty
    // real argument it raises the message in Messages.
    const FunctionCase kCases[] = {
        {"size", real({}), real({0})},        {"norm", cplx({}), real({0})},
        {"prdct", real({}), real({1})},       {"prdct", cplx({}), cplx({{1, 0}})},
        {"sum", real({}), real({0})},         {"sum", cplx({}), cplx({{0, 0}})},
        {"abs", cplx({}), real({})},          {"image", real({}), real({})},
        {"dggr", cplx({}), cplx({})},         {"sqrt", real({}), real({})},
        {"sin", cplx({}), cplx({})},          {"fft", real({}), cplx({{0, 0}})},
        {"rft", cplx({}), cplx({{0, 0}})},    {"foo", cplx({}), cplx({})},
        {"det", realMatrix(0, 0, {}), real({1})},
    };
    for (const FunctionCase& c : kCases) {
        ClTerm result("");
        apply(c.name, c.argument, result);
        EXPECT_TRUE(isValue(result, c.expected)) << "!" << c.name;
    }
}

TEST(CalculateUnitaryFunction, DeterminantComesFromTheCacheWhenThereIsOne) {
    ClTerm arg("");
    setRealMatrix(arg, 2, 2, {1, 2, 3, 4});
    // The cached determinant 42 differs from the computed one, -2, so the result shows that the
    // cache was read.
    arg.m_pTcInvsMtrxDb = new TcInvsMtrx<double>(2);
    arg.m_pTcInvsMtrxDb->m_tDeterminant = 42;
    ClTerm result("");
    result.CalculateUnitaryFunction("det", arg);
    EXPECT_TRUE(isValue(result, real({42})));

    // A real cache made complex with its term gives the complex determinant.
    ClTerm cplxArg("");
    setRealMatrix(cplxArg, 2, 2, {1, 2, 3, 4});
    cplxArg.m_pTcInvsMtrxDb = new TcInvsMtrx<double>(2);
    cplxArg.m_pTcInvsMtrxDb->m_tDeterminant = 7;
    // After conversion the complex result (7,0) shows that the cached 7 went over with the term.
    ConvertToComplex(cplxArg);
    ClTerm cplxResult("");
    cplxResult.CalculateUnitaryFunction("det", cplxArg);
    EXPECT_TRUE(isValue(cplxResult, cplx({{7, 0}})));
}

TEST(CalculateUnitaryFunction, ResultsCarryNoCache) {
    // Each function gets an argument carrying an inverse cache, and the result must come out
    // without one. fft refuses matrices, so for that case the argument is reset to a vector.
    for (const char* name : {"dggr", "sqrt", "abs", "fft"}) {
        ClTerm arg("");
        setRealMatrix(arg, 1, 1, {4});
        arg.m_pTcInvsMtrxDb = new TcInvsMtrx<double>(1);
        if (std::string(name) == "fft") {
            setRealVector(arg, {4});
        }
        ClTerm result("");
        result.CalculateUnitaryFunction(name, arg);
        EXPECT_EQ(result.m_pTcInvsMtrxDb, nullptr) << name;
        EXPECT_EQ(result.m_pTcInvsMtrxCplxDb, nullptr) << name;
    }
}

TEST(CalculateUnitaryFunction, Messages) {
    struct MessageCase {
        const char* name;
        Value argument;
        const char* message;
    };
    // Rows of note: log10 of a real vector with a negative element is promoted to complex, where
    // log10 has no entry, so the complex message appears. asin exists only for real values. Lookup
    // is case-sensitive, so Sin is unknown. An unknown name with an empty real argument still
    // raises the message.
    const MessageCase kCases[] = {
        {"det", real({1, 2}), "!det(.) is used only for matrix."},
        {"det", cplx({1}), "!det(.) is used only for matrix."},
        {"det", realMatrix(2, 3, {1, 2, 3, 4, 5, 6}), "!det(.) is used only for square matrix."},
        {"fft", realMatrix(1, 1, {1}), "We don't support fft for Matrix."},
        {"rft", cplxMatrix(1, 1, {1}), "We don't support rft for Matrix."},
        {"foo", real({1}), "We don't support real mathematic unitary function: !foo"},
        {"foo", real({}), "We don't support real mathematic unitary function: !foo"},
        {"foo", cplx({{0, 1}}), "We don't support complex mathematic unitary function: !foo"},
        {"log10", real({2, -1}), "We don't support complex mathematic unitary function: !log10"},
        {"asin", cplx({{0, 1}}), "We don't support complex mathematic unitary function: !asin"},
        {"Sin", real({1}), "We don't support real mathematic unitary function: !Sin"},
    };
    for (const MessageCase& c : kCases) {
        ClTerm result("");
        EXPECT_QASSERT(apply(c.name, c.argument, result), "vqMtrx", c.message);
    }
    EXPECT_QASSERT(
        {
            ClTerm arg("");
            setRealVector(arg, {1, 2, 3});
            arg.m_inSize = 2;
            ClTerm result("");
            result.CalculateUnitaryFunction("sin", arg);
        },
        "vqMtrx", "Internal Error. We don't support !function(var)[..].");
}

// normDb adds squares from element 0 upward and then takes the root, so the order of the elements
// can change the last bit.
TEST(NormAndProduct, SumInIndexOrder) {
    // The squares 1e16 + 1 + 1 are 1e16 from the left and 1e16 + 2 from the right, whose root
    // is one unit in the last place above 1e8.
    EXPECT_EQ(normDb({1e8, 1, 1}), 1e8);
    EXPECT_EQ(normDb({1, 1, 1e8}), std::nextafter(1e8, 2e8));
    // 2*3 is 6 and 6*0.5 is 3, all exact, so EXPECT_EQ is enough.
    EXPECT_EQ(prdctDb({2, 3, 0.5}), 3);
    EXPECT_EQ(normCplx({Cx(3, 4)}), 5);
    // The product is built left to right: i*i gives -1, then (-1)*i.
    EXPECT_EQ(prdctCplx({Cx(0, 1), Cx(0, 1), Cx(0, 1)}), Cx(-1, 0) * Cx(0, 1));
    EXPECT_EQ(prdctCplx({}), Cx(1, 0));
    std::valarray<double> empty;
    EXPECT_QASSERT(applyRealFunction("foo", empty), "vqMtrx",
                   "We don't support real mathematic unitary function: !foo");
    std::valarray<Cx> emptyCplx;
    // Unlike the real path, an empty complex argument with an unknown name raises nothing.
    applyCplxFunction("foo", emptyCplx);  // looked up at the first element: none
}
