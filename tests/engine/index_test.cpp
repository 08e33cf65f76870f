// tests/engine/index_test.cpp
// Index expressions: right-side selections, left-side slices, storing into them, range guards.
#include "engine/vqMtrx.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/childRun.h"

namespace {

// Values that tell elements apart: v5 holds 10..14, matrices hold 0, 1, 2, ... row by row.
enum class Shape { V5, V3, V9Zero, M32, M23, M33Zero, M11, C3 };

// Builds the test value in place. Vectors only fill m_vlrDb. Matrices also get a view, and C3
// switches the term to the complex kind.
void fill(ClTerm& rClTermAg, Shape shapeAg) {
    auto matrixAt = [&](size_t sztRowsAg, size_t sztLengthAg, bool blZeroAg) {
        rClTermAg.m_vlrDb.resize(sztRowsAg * sztLengthAg);
        for (size_t i = 0; i < rClTermAg.m_vlrDb.size(); ++i) {
            rClTermAg.m_vlrDb[i] = blZeroAg ? 0.0 : static_cast<double>(i);
        }
        // The array is resized before the view is made, so the view describes the final array of
        // the term, rows by row length.
        rClTermAg.m_pTcVqMtrxDb = new TcVqMtrx<double>(rClTermAg.m_vlrDb, sztRowsAg, sztLengthAg);
    };
    switch (shapeAg) {
    case Shape::V5: rClTermAg.m_vlrDb = std::valarray<double>({10, 11, 12, 13, 14}); break;
    case Shape::V3: rClTermAg.m_vlrDb = std::valarray<double>({10, 11, 12}); break;
    case Shape::V9Zero: rClTermAg.m_vlrDb = std::valarray<double>(0.0, 9); break;
    case Shape::M32: matrixAt(3, 2, false); break;
    case Shape::M23: matrixAt(2, 3, false); break;
    case Shape::M33Zero: matrixAt(3, 3, true); break;
    // After the view exists, element 0 is set to 42 so the single element cannot be confused with
    // an index.
    case Shape::M11: matrixAt(1, 1, false); rClTermAg.m_vlrDb[0] = 42; break;
    case Shape::C3:
        rClTermAg.m_blCmplx = true;
        rClTermAg.m_vlrCplxDb = std::valarray<TyCplx>({TyCplx(1, 1), TyCplx(2, 2), TyCplx(3, 3)});
        break;
    }
}

// Copies the real array out so EXPECT_EQ can compare it with a vector and print both on failure.
std::vector<double> realElements(const ClTerm& crClTermAg) {
    return std::vector<double>(std::begin(crClTermAg.m_vlrDb), std::end(crClTermAg.m_vlrDb));
}

// An overflowing product gives an infinity, its difference with itself NaN.
const std::string kInf = "(1e+300*1e+300)";
const std::string kNaN = "(" + kInf + "-" + kInf + ")";

struct RightCase {
    Shape shape;
    std::string index;
    std::vector<double> expected;
};

TEST(ProcessSquareBracket, SelectsAndDropsTheMatrixShape) {
    // The matrix rows show the index forms on a matrix of 3 rows, each 2 long, holding 0..5. "*,*"
    // takes the diagonal at indices 0 and 3, one step of the row length plus one. "1,*" takes row
    // 1, which is 2 and 3. "*,0" takes column 0, which is 0, 2 and 4. A slice <n,m,l> ignores the
    // shape and reads the flat array.
    const RightCase kCases[] = {
        {Shape::V5, "<4,3,-2>", {14, 12, 10}},  // negative stride inside the array
        {Shape::V5, "<2,1,0>", {12}},           // stride 0 is fine for one element
        {Shape::V5, "<0,5,1>", {10, 11, 12, 13, 14}},
        {Shape::V5, "1.9", {11}},
        {Shape::V5, "-0.5", {10}},  // truncation toward zero
        {Shape::M32, "*,*", {0, 3}},
        {Shape::M32, "1,*", {2, 3}},
        {Shape::M32, "*,0", {0, 2, 4}},
        {Shape::M23, "1,2", {5}},
        {Shape::M23, "1,2,7", {5}},   // a third item is ignored
        {Shape::M23, "1, *", {3, 4, 5}},  // leading blanks of an item are dropped
        {Shape::M23, "(<1,0>[0]),0", {3}},  // a comma inside brackets stays in the item
        {Shape::M23, "<5,1,1>", {5}},     // the slice reaches any element of a matrix
        {Shape::M11, "*,*", {42}},
        {Shape::M11, "0,0", {42}},
    };
    for (const RightCase& crCaseAt : kCases) {
        SCOPED_TRACE(crCaseAt.index);
        ClTerm clTermAt("t.val");
        fill(clTermAt, crCaseAt.shape);
        // An inverse cache is planted on matrices so the check below can show that selecting drops
        // it.
        if (clTermAt.m_pTcVqMtrxDb != nullptr) clTermAt.m_pTcInvsMtrxDb = new TcInvsMtrx<double>(1);
        // "NAME" only appears in messages; the term keeps its own name t.val, which is checked
        // below.
        processSquareBracket(crCaseAt.index, "NAME", clTermAt);
        EXPECT_EQ(realElements(clTermAt), crCaseAt.expected);
        EXPECT_FALSE(clTermAt.m_blCmplx);
        EXPECT_EQ(clTermAt.m_pTcVqMtrxDb, nullptr);  // a row or column reads as a vector
        EXPECT_EQ(clTermAt.m_pTcInvsMtrxDb, nullptr);
        EXPECT_EQ(clTermAt.m_inSize, 0);
        EXPECT_EQ(clTermAt.m_strVarName, "t.val");
    }
}

TEST(ProcessSquareBracket, KeepsTheComplexKind) {
    ClTerm clTermAt("");
    fill(clTermAt, Shape::C3);
    // Start 2, count 2, stride -1 takes indices 2 and 1, in that order.
    processSquareBracket("<2,2,-1>", "c", clTermAt);
    ASSERT_TRUE(clTermAt.m_blCmplx);
    ASSERT_EQ(clTermAt.m_vlrCplxDb.size(), 2u);
    EXPECT_EQ(clTermAt.m_vlrCplxDb[0], TyCplx(3, 3));
    EXPECT_EQ(clTermAt.m_vlrCplxDb[1], TyCplx(2, 2));
    EXPECT_EQ(clTermAt.m_vlrDb.size(), 0u);
}

struct FailCase {
    Shape shape;
    std::string index;
    std::string message;
};

// The name argument (NAME) and the term's own name (t.val) go to different messages.
TEST(ProcessSquareBracket, Failures) {
    // The range message carries the term's own name, t.val, while the other messages carry the
    // NAME argument.
    const std::string kRange = "t.val index goes beyond the valarray size.";
    // A slice with stride 0 and count above 1, a negative start, or a count of 0 or below is
    // abnormal. Counts and starts past the array fail the range guard, including sizes near the
    // int limit, where start plus stride would overflow. "*,*" on 2 rows of length 3 would reach
    // index 8 of six elements. A complex or NaN matrix index is refused before truncation.
    const FailCase kCases[] = {
        {Shape::V5, "<2,3,0>", "Vector or Matrix [<n,m,l>]:<2,3,0> is abnormal."},
        {Shape::V5, "<-1,1,1>", "Vector or Matrix [<n,m,l>]:<-1,1,1> is abnormal."},
        {Shape::V5, "<0,0,1>", "Vector or Matrix [<n,m,l>]:<0,0,1> is abnormal."},
        {Shape::V5, "<0,-1e+300,1>", "Vector or Matrix [<n,m,l>]:<0,-1e+300,1> is abnormal."},
        {Shape::V5, "<1,2>", "[<...>] is not slice array."},
        {Shape::V5, "<0 +1i,1,1>", "<0 +1i,1,1> must be real integer vector."},
        {Shape::V5, "-1", kRange},
        {Shape::V5, "5", kRange},
        {Shape::V5, "<3,3,1>", kRange},
        {Shape::V5, "<0,3,-1>", kRange},
        {Shape::V5, "1e+300", kRange},
        {Shape::V5, "-1e+300", kRange},
        {Shape::V5, kNaN, kRange},
        {Shape::V5, "<0,1e+300,1>", kRange},  // refused before anything is allocated
        {Shape::V5, "<0,2147483647,1>", kRange},
        {Shape::V5, "<0,2,2147483647>", kRange},  // start + stride overflows an int
        {Shape::V5, "<2147483647,2,2147483647>", kRange},
        {Shape::V5, "<4,3,-2147483648>", kRange},
        {Shape::V5, "<" + kNaN + ",1,1>", "Vector or Matrix [<n,m,l>]:<" + kNaN + ",1,1> is abnormal."},
        {Shape::V5, "0 +1i", "NAME[strSquareBrAg] needs real number parameter:0 +1i"},
        {Shape::V5, "(<1,1>[0])", "Variable is not matrix:NAME"},  // any comma means a matrix form
        {Shape::V5, "1,1", "Variable is not matrix:NAME"},
        {Shape::M23, "4", "NAME is not vector."},
        {Shape::M11, "0", "NAME is not vector."},
        {Shape::M23, ",,7", "Abnormal matrix variable index forrmat:,,7"},
        {Shape::M23, "2,0", "Matrix:NAME has wrong left side index:2"},
        {Shape::M23, "-0.5,0", "Matrix:NAME has wrong left side index:-0.5"},  // checked untruncated
        {Shape::M23, "-1,0", "Matrix:NAME has wrong left side index:-1"},
        {Shape::M23, "0,3", "Matrix:NAME has wrong left side index:3"},
        {Shape::M23, "0,0 +1i", "Matrix:NAME has wrong left side index:0 +1i"},
        {Shape::M23, "1e+300,0", "Matrix:NAME has wrong left side index:1e+300"},
        {Shape::M23, kNaN + ",0", "Matrix:NAME has wrong left side index:" + kNaN},
        {Shape::M23, "0,", "Matrix:NAME has wrong left side index:"},
        {Shape::M23, "*,*", kRange},  // fewer rows than the row length
        // The blank stays in the item, which the evaluator then refuses.
        {Shape::M23, "* ,1", "We can't find variable term in rStrResidualAg:* at detectVariableTerm(.):"},
    };
    for (const FailCase& crCaseAt : kCases) {
        SCOPED_TRACE(crCaseAt.index);
        // Each case builds its term inside the checked block, so each failing call starts from a
        // fresh value.
        EXPECT_QASSERT(
            {
                ClTerm clTermAt("t.val");
                fill(clTermAt, crCaseAt.shape);
                processSquareBracket(crCaseAt.index, "NAME", clTermAt);
            },
            "vqMtrx", crCaseAt.message);
    }
}

struct StoreCase {
    Shape shape;
    std::string index;
    std::vector<double> result;
    std::vector<double> expected;
};

TEST(SetLeftIndex, StoresIntoTheSliceAndKeepsTheShape) {
    // setLeftIndex records the slice and assignResult writes the result elements into it.
    // "[<8,3,-4>]" writes 1, 2, 3 to indices 8, 4, 0. "[*,2]" on 2 rows of length 3 writes to
    // indices 2 and 5. "[-0.5]" truncates to index 0. Unlike the right side, blanks around the
    // whole bracket content are accepted.
    const StoreCase kCases[] = {
        {Shape::V9Zero, "[<0,3,2>]", {1, 2, 3}, {1, 0, 2, 0, 3, 0, 0, 0, 0}},
        {Shape::V9Zero, "[<8,3,-4>]", {1, 2, 3}, {3, 0, 0, 0, 2, 0, 0, 0, 1}},
        {Shape::M33Zero, "[<0,3,4>]", {1, 2, 3}, {1, 0, 0, 0, 2, 0, 0, 0, 3}},
        {Shape::M33Zero, "[*,*]", {1, 2, 3}, {1, 0, 0, 0, 2, 0, 0, 0, 3}},
        {Shape::M23, "[1,*]", {7, 8, 9}, {0, 1, 2, 7, 8, 9}},
        {Shape::M23, "[*,2]", {7, 8}, {0, 1, 7, 3, 4, 8}},
        {Shape::M23, "[ 1,2 ]", {7}, {0, 1, 2, 3, 4, 7}},
        {Shape::V3, "[1.9]", {7}, {10, 7, 12}},
        {Shape::V3, "[-0.5]", {7}, {7, 11, 12}},
    };
    for (const StoreCase& crCaseAt : kCases) {
        SCOPED_TRACE(crCaseAt.index);
        ClTerm clLeftAt("t.val");
        fill(clLeftAt, crCaseAt.shape);
        const bool blMatrixAt = clLeftAt.m_pTcVqMtrxDb != nullptr;
        // A cache is planted on matrices to show that storing into them drops it.
        if (blMatrixAt) clLeftAt.m_pTcInvsMtrxDb = new TcInvsMtrx<double>(1);
        ClTerm clResultAt("");
        clResultAt.m_vlrDb = std::valarray<double>(crCaseAt.result.data(), crCaseAt.result.size());
        setLeftIndex(clLeftAt, crCaseAt.index);
        // Before the store, m_inSize holds the slice length; after it, all three slice fields are
        // back to 0.
        EXPECT_EQ(clLeftAt.m_inSize, static_cast<int>(crCaseAt.result.size()));
        assignResult(clLeftAt, clResultAt);
        EXPECT_EQ(realElements(clLeftAt), crCaseAt.expected);
        EXPECT_EQ(clLeftAt.m_pTcVqMtrxDb != nullptr, blMatrixAt);  // the shape stays
        EXPECT_EQ(clLeftAt.m_pTcInvsMtrxDb, nullptr);  // the changed value drops the inverse
        EXPECT_EQ(clLeftAt.m_inStart, 0);
        EXPECT_EQ(clLeftAt.m_inSize, 0);
        EXPECT_EQ(clLeftAt.m_inStride, 0);
        EXPECT_EQ(clLeftAt.m_strVarName, "t.val");
    }
}

// One complex element written into a real 2 x 3 matrix turns the whole value complex. The shape is
// kept, and the untouched elements get imaginary part 0, so element 5 becomes (5,0).
TEST(AssignResult, ComplexIntoARealSliceMakesTheWholeValueComplex) {
    ClTerm clLeftAt("t.val");
    fill(clLeftAt, Shape::M23);
    setLeftIndex(clLeftAt, "[0,1]");
    ClTerm clResultAt("");
    clResultAt.m_blCmplx = true;
    clResultAt.m_vlrCplxDb = std::valarray<TyCplx>({TyCplx(7, -1)});
    assignResult(clLeftAt, clResultAt);
    ASSERT_TRUE(clLeftAt.m_blCmplx);
    ASSERT_NE(clLeftAt.m_pTcVqMtrxCplxDb, nullptr);
    EXPECT_EQ(clLeftAt.m_pTcVqMtrxCplxDb->m_sztColumn, 2u);
    EXPECT_EQ(clLeftAt.m_pTcVqMtrxCplxDb->m_sztRow, 3u);
    const std::valarray<TyCplx>& crVlrAt = clLeftAt.m_vlrCplxDb;
    ASSERT_EQ(crVlrAt.size(), 6u);
    EXPECT_EQ(crVlrAt[0], TyCplx(0, 0));
    EXPECT_EQ(crVlrAt[1], TyCplx(7, -1));
    EXPECT_EQ(crVlrAt[5], TyCplx(5, 0));
}

// With no slice recorded, the left term takes the whole result. The block ends the result's life
// before the checks, so a view still pointing at the result's array would be caught.
TEST(AssignResult, WithoutSliceTakesTheWholeResultOverItsOwnArray) {
    ClTerm clLeftAt("t.val");
    {
        ClTerm clResultAt("");
        fill(clResultAt, Shape::M23);
        assignResult(clLeftAt, clResultAt);
    }  // the result is gone: the left view must describe the left's own array
    EXPECT_EQ(realElements(clLeftAt), (std::vector<double>{0, 1, 2, 3, 4, 5}));
    ASSERT_NE(clLeftAt.m_pTcVqMtrxDb, nullptr);
    // The view must refer to the left term's own m_vlrDb, not to a copy or to the result.
    EXPECT_EQ(&clLeftAt.m_pTcVqMtrxDb->m_rVlrT, &clLeftAt.m_vlrDb);
    EXPECT_EQ(clLeftAt.m_pTcVqMtrxDb->m_sztColumn, 2u);
    EXPECT_EQ(clLeftAt.m_pTcVqMtrxDb->m_sztRow, 3u);
    EXPECT_EQ(clLeftAt.m_strVarName, "t.val");

    ClTerm clComplexLeftAt("c.val");
    ClTerm clComplexAt("");
    fill(clComplexAt, Shape::C3);
    assignResult(clComplexLeftAt, clComplexAt);
    EXPECT_TRUE(clComplexLeftAt.m_blCmplx);
    EXPECT_EQ(clComplexLeftAt.m_vlrCplxDb.size(), 3u);
    // A complex vector result leaves the left term without a matrix view.
    EXPECT_EQ(clComplexLeftAt.m_pTcVqMtrxCplxDb, nullptr);
}

struct LeftFailCase {
    Shape shape;
    std::string index;
    std::vector<double> result;
    std::string message;
};

TEST(SetLeftIndex, Failures) {
    const std::string kRange = "Left term index goes beyond the valarray size.";
    const std::string kSize =
        "We can't assign the calculated result because left term size is not the result size.";
    // The left side is stricter than the right. A third item "[1,2,7]" is refused instead of
    // ignored, and a comma inside parentheses still splits the items. A leading blank in an item
    // stays and reaches the evaluator. "*,*" needs a square matrix, and on 1 x 1 raises "Internal
    // Error.". A slice of 3 against a result of 2 fails the size check.
    const LeftFailCase kCases[] = {
        {Shape::V9Zero, "[<2,3,0>]", {1}, "Vector or Matrix [<n,m,l>]:<2,3,0> is abnormal."},
        {Shape::V9Zero, "[<1,2>]", {1}, "[<...>] is not slice array."},
        {Shape::V9Zero, "[<0 +1i,1,1>]", {1}, "<0 +1i,1,1> must be real integer vector."},
        {Shape::M23, "[1,2,7]", {1}, "t.val[1,2,7] is abnormal."},
        {Shape::M23, "[(<1,0>[0]),0]", {1}, "t.val[(<1,0>[0]),0] is abnormal."},  // no bracket pairing
        {Shape::M23, "[1, *]", {1}, "We can't find variable term in rStrResidualAg:* at detectVariableTerm(.):"},
        {Shape::M23, "[*,*]", {1}, "t.val must be square matrx."},
        {Shape::M32, "[*,*]", {1}, "t.val must be square matrx."},
        {Shape::M11, "[*,*]", {1}, "Internal Error."},
        {Shape::V3, "[1,1]", {1}, "t.val right Side value must be matrix."},
        {Shape::M23, "[4]", {1}, "t.val is not vector."},
        {Shape::V3, "[0 +1i]", {1}, "t.val[strSquareBrAt] needs real number parameter:0 +1i"},
        {Shape::M23, "[2,0]", {1}, "Matrix:t.val has wrong left side index:2"},
        {Shape::M23, "[0,3]", {1}, "Matrix:t.val has wrong left side index:3"},
        {Shape::M23, "[" + kNaN + ",0]", {1}, "Matrix:t.val has wrong left side index:" + kNaN},
        {Shape::V3, "[<0,3,1>]", {1, 2}, kSize},
        {Shape::V3, "[5]", {1}, kRange},
        {Shape::V3, "[-1]", {1}, kRange},
        {Shape::V3, "[1e+300]", {1}, kRange},
        {Shape::V3, "[" + kNaN + "]", {1}, kRange},
        {Shape::V3, "[<2,2,1>]", {1, 2}, kRange},
        {Shape::V3, "[<0,2,2147483647>]", {1, 2}, kRange},
        {Shape::V3, "[<2147483647,1,1>]", {1}, kRange},
        {Shape::V3, "[<0,1e+300,1>]", {1}, kRange},
    };
    for (const LeftFailCase& crCaseAt : kCases) {
        SCOPED_TRACE(crCaseAt.index);
        EXPECT_QASSERT(
            {
                ClTerm clLeftAt("t.val");
                fill(clLeftAt, crCaseAt.shape);
                ClTerm clResultAt("");
                clResultAt.m_vlrDb =
                    std::valarray<double>(crCaseAt.result.data(), crCaseAt.result.size());
                setLeftIndex(clLeftAt, crCaseAt.index);
                assignResult(clLeftAt, clResultAt);
            },
            "vqMtrx", crCaseAt.message);
    }
}

// Kind matching of the named left term comes before the slice checks.
TEST(AssignResult, KindMatchingFailsFirst) {
    // A two-element complex result against a one-element slice of a real vector gets the
    // kind-matching size message, not the slice size message.
    EXPECT_QASSERT(
        {
            ClTerm clLeftAt("t.val");
            fill(clLeftAt, Shape::V3);
            setLeftIndex(clLeftAt, "[0]");
            ClTerm clResultAt("");
            clResultAt.m_blCmplx = true;
            clResultAt.m_vlrCplxDb = std::valarray<TyCplx>({TyCplx(1, 1), TyCplx(2, 2)});
            assignResult(clLeftAt, clResultAt);
        },
        "vqMtrx", "Left and Righ term size are unmatching.");
}

}  // namespace
