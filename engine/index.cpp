// engine/index.cpp
// Index expressions: right-side selection, left-side slices and storing into them.
#define QO_SOURCE_NAME "vqMtrx"
#include "engine/vqMtrx.h"

#include <climits>
#include <cmath>
#include <cstdint>

#include "engine/termKind.h"

namespace {

// A selection over a flat array. Kept wide so that start + p * stride never overflows,
// whatever int values the user's expressions produce.
struct StSliceAt {
    std::int64_t m_in64Start;
    std::int64_t m_in64Size;
    // May be negative, walking the array backward; readSliceTriple lets it be 0 only when size is
    // 1, where it is never multiplied into a position.
    std::int64_t m_in64Stride;
};

// Truncation toward zero. NaN and values beyond int answer false: they can name no
// element, and converting them unchecked would be undefined behaviour. The saturated
// value still carries the sign for the sign checks of the slice triple.
bool truncateToInt(double dbAg, int& rInAg) {
    if (std::isnan(dbAg)) {
        rInAg = INT_MIN;
        return false;
    }
    // 2147483648.0 is INT_MAX + 1, so any value at or above it truncates past INT_MAX; for example
    // 3e9 saturates to INT_MAX and answers false.
    if (dbAg >= 2147483648.0) {
        rInAg = INT_MAX;
        return false;
    }
    // Values above INT_MIN - 1 truncate to INT_MIN or more, so -2147483648.5 still converts;
    // anything at or below this bound saturates.
    if (dbAg <= -2147483649.0) {
        rInAg = INT_MIN;
        return false;
    }
    rInAg = static_cast<int>(dbAg);
    return true;
}

// An index value must be real with exactly one element in the real array (a 1x1 matrix passes).
bool evaluateRealOne(const std::string& crStrAg, double& rDbAg) {
    // An empty index text is refused before anything is evaluated.
    if (crStrAg.empty()) return false;
    ClTerm clTermAt("");
    calculateExpression(crStrAg, clTermAt);
    // A complex result is refused even when its imaginary part is 0, and so is a vector of any
    // length other than 1.
    if (clTermAt.m_blCmplx || clTermAt.m_vlrDb.size() != 1) return false;
    rDbAg = clTermAt.m_vlrDb[0];
    return true;
}

// Rows and row length from the view of the term's kind.
void matrixShape(const ClTerm& crClTermAg, size_t& rSztRowsAg, size_t& rSztLengthAg) {
    // A complex term reads its complex view first; a real term falls through to its real view.
    if (crClTermAg.m_blCmplx && crClTermAg.m_pTcVqMtrxCplxDb != nullptr) {
        rSztRowsAg = crClTermAg.m_pTcVqMtrxCplxDb->m_sztColumn;
        rSztLengthAg = crClTermAg.m_pTcVqMtrxCplxDb->m_sztRow;
    } else if (crClTermAg.m_pTcVqMtrxDb != nullptr) {
        rSztRowsAg = crClTermAg.m_pTcVqMtrxDb->m_sztColumn;
        rSztLengthAg = crClTermAg.m_pTcVqMtrxDb->m_sztRow;
    } else {
        // Reached only when the real view is null; each caller asserts isMatrix before asking for
        // the shape.
        rSztRowsAg = crClTermAg.m_pTcVqMtrxCplxDb->m_sztColumn;
        rSztLengthAg = crClTermAg.m_pTcVqMtrxCplxDb->m_sztRow;
    }
}

// The positions are linear in p, so the first and the last decide.
bool isInside(const StSliceAt& crSliceAg, size_t sztCountAg) {
    // A slice of no elements counts as outside, so a zero size never reaches selection or storing.
    if (crSliceAg.m_in64Size <= 0) return false;
    const std::int64_t in64CountAt = static_cast<std::int64_t>(sztCountAg);
    const std::int64_t in64FirstAt = crSliceAg.m_in64Start;
    // The last position, start + (size - 1) * stride: for <2,3,-1> it is 0, so positions 2, 1 and
    // 0 lie inside any array of 3 or more. The factors come from ints or array sizes, so this fits
    // in 64 bits.
    const std::int64_t in64LastAt =
        crSliceAg.m_in64Start + (crSliceAg.m_in64Size - 1) * crSliceAg.m_in64Stride;
    return in64FirstAt >= 0 && in64FirstAt < in64CountAt && in64LastAt >= 0 &&
           in64LastAt < in64CountAt;
}

// The slice triple <s, n, d> shared by both sides; false when a value cannot be an int.
bool readSliceTriple(const std::string& crStrTextAg, StSliceAt& rSliceAg) {
    // The text still has its angle brackets; only they are cut off, for example "<1,3,2>" becomes
    // "1,3,2".
    const std::string strInnerAt =
        crStrTextAg.size() >= 2 ? crStrTextAg.substr(1, crStrTextAg.size() - 2) : std::string();
    ClTerm clTripleAt("");
    getVaectorVal(strInnerAt, clTripleAt);
    qAssert(!clTripleAt.m_blCmplx, crStrTextAg + " must be real integer vector.");
    qAssert(clTripleAt.m_vlrDb.size() == 3, "[<...>] is not slice array.");
    int inStartAt = 0;
    int inSizeAt = 0;
    int inStrideAt = 0;
    const bool blStartAt = truncateToInt(clTripleAt.m_vlrDb[0], inStartAt);
    const bool blSizeAt = truncateToInt(clTripleAt.m_vlrDb[1], inSizeAt);
    const bool blStrideAt = truncateToInt(clTripleAt.m_vlrDb[2], inStrideAt);
    // The checks see the saturated values, so a NaN or too-negative start fails here as INT_MIN,
    // while a too-large value passes here and is caught by the false return.
    qAssert(inStartAt >= 0 && inSizeAt > 0 && (inStrideAt != 0 || inSizeAt == 1),
            "Vector or Matrix [<n,m,l>]:" + crStrTextAg + " is abnormal.");
    rSliceAg = StSliceAt{inStartAt, inSizeAt, inStrideAt};
    // With size 1 only the start is ever read, so an unrepresentable stride does not matter:
    // <5,1,NaN> is accepted as element 5.
    return blStartAt && blSizeAt && (blStrideAt || inSizeAt == 1);
}

// A row or column item: real, one element, 0 <= value < limit (compared before truncation).
bool readMatrixItem(const std::string& crStrItemAg, size_t sztLimitAg, size_t& rSztAg) {
    double dbAt = 0.0;
    if (!evaluateRealOne(crStrItemAg, dbAt)) return false;
    // Comparing the double before truncating it rejects -0.5 and NaN, while 2.9 against a limit of
    // 3 passes and becomes row 2.
    if (!(dbAt >= 0.0 && dbAt < static_cast<double>(sztLimitAg))) return false;
    rSztAg = static_cast<size_t>(dbAt);
    return true;
}

template <class T>
void selectElements(std::valarray<T>& rVlrAg, const StSliceAt& crSliceAg) {
    // Positions are not checked here; callers run isInside first, so each start + p * stride is a
    // valid index.
    std::valarray<T> vlrSelectedAt(static_cast<size_t>(crSliceAg.m_in64Size));
    for (std::int64_t p = 0; p < crSliceAg.m_in64Size; ++p) {
        vlrSelectedAt[static_cast<size_t>(p)] =
            rVlrAg[static_cast<size_t>(crSliceAg.m_in64Start + p * crSliceAg.m_in64Stride)];
    }
    // The selection replaces the whole array, so the term then holds only the chosen elements, in
    // slice order.
    rVlrAg.swap(vlrSelectedAt);
}

template <class T>
void storeElements(std::valarray<T>& rVlrLeftAg, const std::valarray<T>& crVlrResultAg,
                   const StSliceAt& crSliceAg) {
    for (std::int64_t p = 0; p < crSliceAg.m_in64Size; ++p) {
        // Result element p goes to the p-th slice position; the caller checks that the result has
        // exactly size elements and that the slice lies inside.
        rVlrLeftAg[static_cast<size_t>(crSliceAg.m_in64Start + p * crSliceAg.m_in64Stride)] =
            crVlrResultAg[static_cast<size_t>(p)];
    }
}

void setSliceFields(ClTerm& rClTermAg, int inStartAg, int inSizeAg, int inStrideAg) {
    rClTermAg.m_inStart = inStartAg;
    rClTermAg.m_inSize = inSizeAg;
    rClTermAg.m_inStride = inStrideAg;
}

// Left-side slices live in the term's int fields; a wider one can name no element.
void setLeftSlice(ClTerm& rClTermAg, const StSliceAt& crSliceAg) {
    // Only upper bounds are checked: readSliceTriple already guarantees start >= 0 and size > 0,
    // and the matrix forms build non-negative values.
    const bool blFitsAt = crSliceAg.m_in64Start <= INT_MAX && crSliceAg.m_in64Size <= INT_MAX &&
                          crSliceAg.m_in64Stride <= INT_MAX;
    qAssert(blFitsAt, "Left term index goes beyond the valarray size.");
    setSliceFields(rClTermAg, static_cast<int>(crSliceAg.m_in64Start),
                   static_cast<int>(crSliceAg.m_in64Size), static_cast<int>(crSliceAg.m_in64Stride));
}

}  // namespace

void processSquareBracket(const std::string& strSquareBrAg, const std::string& crStrNameAg,
                          ClTerm& rClTermAg) {
    const std::string& crStrTextAt = strSquareBrAg;
    StSliceAt sliceAt{0, 0, 0};
    bool blRepresentableAt = true;
    // A leading '<' marks the slice triple; otherwise a comma marks a matrix index and anything
    // else is a plain vector index.
    if (!crStrTextAt.empty() && crStrTextAt[0] == '<') {
        blRepresentableAt = readSliceTriple(crStrTextAt, sliceAt);
    } else if (crStrTextAt.find(',') != std::string::npos) {
        // Items as the statement-list splitter cuts them: top-level commas, leading blanks off.
        std::string strRestAt = crStrTextAt;
        const std::string strFirstAt = loopCommand(strRestAt);
        const std::string strSecondAt = loopCommand(strRestAt);
        const std::string strThirdAt = loopCommand(strRestAt);
        // Refuses a form with the first two items empty but a third present.
        qAssert(!(strFirstAt.empty() && strSecondAt.empty() && !strThirdAt.empty()),
                "Abnormal matrix variable index forrmat:" + crStrTextAt);
        qAssert(isMatrix(rClTermAg), "Variable is not matrix:" + crStrNameAg);
        size_t sztRowsAt = 0;
        size_t sztLengthAt = 0;
        matrixShape(rClTermAg, sztRowsAt, sztLengthAt);
        // "*" on either side selects a whole row or column instead of one element.
        const bool blAllRowsAt = strFirstAt == "*";
        const bool blAllColumnsAt = strSecondAt == "*";
        size_t sztIAt = 0;
        size_t sztJAt = 0;
        if (!blAllRowsAt) {
            qAssert(readMatrixItem(strFirstAt, sztRowsAt, sztIAt),
                    "Matrix:" + crStrNameAg + " has wrong left side index:" + strFirstAt);
        }
        if (!blAllColumnsAt) {
            qAssert(readMatrixItem(strSecondAt, sztLengthAt, sztJAt),
                    "Matrix:" + crStrNameAg + " has wrong left side index:" + strSecondAt);
        }
        const std::int64_t in64RowsAt = static_cast<std::int64_t>(sztRowsAt);
        const std::int64_t in64LengthAt = static_cast<std::int64_t>(sztLengthAt);
        const std::int64_t in64IAt = static_cast<std::int64_t>(sztIAt);
        const std::int64_t in64JAt = static_cast<std::int64_t>(sztJAt);
        if (blAllRowsAt && blAllColumnsAt) {
            // Both "*" select the diagonal: for 3x3, start 0, stride 4, positions 0, 4 and 8. On a
            // non-square matrix the bounds check below decides whether the positions fit.
            sliceAt = StSliceAt{0, in64LengthAt, in64LengthAt + 1};
        } else if (blAllRowsAt) {
            // A whole column j runs down the rows a row length apart: column 1 of a 3x4 matrix is
            // 1, 5 and 9.
            sliceAt = StSliceAt{in64JAt, in64RowsAt, in64LengthAt};
        } else if (blAllColumnsAt) {
            // A whole row i is contiguous: row 2 of a 3x4 matrix is 8 through 11.
            sliceAt = StSliceAt{in64IAt * in64LengthAt, in64LengthAt, 1};
        } else {
            // One element at row-major position i * length + j.
            sliceAt = StSliceAt{in64IAt * in64LengthAt + in64JAt, 1, 1};
        }
    } else {
        qAssert(!isMatrix(rClTermAg), crStrNameAg + " is not vector.");
        double dbAt = 0.0;
        qAssert(evaluateRealOne(crStrTextAt, dbAt),
                crStrNameAg + "[strSquareBrAg] needs real number parameter:" + crStrTextAt);
        int inIndexAt = 0;
        // Truncation toward zero, so 2.7 reads element 2; a NaN or out-of-int value makes the
        // bounds check below fail.
        blRepresentableAt = truncateToInt(dbAt, inIndexAt);
        sliceAt = StSliceAt{inIndexAt, 1, 1};
    }

    // Every index form, triple, matrix or plain, is checked here against the term's current
    // element count before anything is read.
    qAssert(blRepresentableAt && isInside(sliceAt, elementCount(rClTermAg)),
            rClTermAg.m_strVarName + " index goes beyond the valarray size.");

    // The kind stays; without a view the selection reads as a scalar or a vector.
    if (rClTermAg.m_blCmplx) {
        selectElements(rClTermAg.m_vlrCplxDb, sliceAt);
    } else {
        selectElements(rClTermAg.m_vlrDb, sliceAt);
    }
    // The old shape and cached inverse no longer describe the selected elements, and the slice
    // fields are reset to mark a whole-value term.
    dropViewsAndCaches(rClTermAg);
    setSliceFields(rClTermAg, 0, 0, 0);
}

void setLeftIndex(ClTerm& rClTermLeftAg, const std::string& crStrIndexAg) {
    // The index arrives with its square brackets, which are cut off before blanks are trimmed: "[
    // 2 ]" becomes "2".
    std::string strTextAt =
        crStrIndexAg.size() >= 2 ? crStrIndexAg.substr(1, crStrIndexAg.size() - 2) : std::string();
    trimBlank(strTextAt);
    const std::string& crStrNameAt = rClTermLeftAg.m_strVarName;

    if (!strTextAt.empty() && strTextAt[0] == '<') {
        StSliceAt sliceAt{0, 0, 0};
        // On the left an unrepresentable triple is an error at once; its bounds against the
        // variable are checked only when the result is stored.
        qAssert(readSliceTriple(strTextAt, sliceAt), "Left term index goes beyond the valarray size.");
        setLeftSlice(rClTermLeftAg, sliceAt);
        return;
    }

    const size_t sztFirstCommaAt = strTextAt.find(',');
    if (sztFirstCommaAt != std::string::npos) {
        qAssert(isMatrix(rClTermLeftAg), crStrNameAt + " right Side value must be matrix.");
        // Plain comma split: no bracket pairing, no trimming of the items.
        const std::string strFirstAt = strTextAt.substr(0, sztFirstCommaAt);
        const size_t sztSecondCommaAt = strTextAt.find(',', sztFirstCommaAt + 1);
        const std::string strSecondAt =
            strTextAt.substr(sztFirstCommaAt + 1, sztSecondCommaAt == std::string::npos
                                                      ? std::string::npos
                                                      : sztSecondCommaAt - sztFirstCommaAt - 1);
        const std::string strRemainderAt = sztSecondCommaAt == std::string::npos
                                               ? std::string()
                                               : strTextAt.substr(sztSecondCommaAt + 1);
        // A third item is rejected outright on the left side.
        qAssert(strRemainderAt.empty(), crStrNameAt + "[" + strTextAt + "]" + " is abnormal.");
        size_t sztRowsAt = 0;
        size_t sztLengthAt = 0;
        matrixShape(rClTermLeftAg, sztRowsAt, sztLengthAt);
        const std::int64_t in64RowsAt = static_cast<std::int64_t>(sztRowsAt);
        const std::int64_t in64LengthAt = static_cast<std::int64_t>(sztLengthAt);
        const bool blAllRowsAt = strFirstAt == "*";
        const bool blAllColumnsAt = strSecondAt == "*";
        if (blAllRowsAt && blAllColumnsAt) {
            // Assigning to the diagonal requires a square matrix of at least 2 rows; the stride is
            // rows + 1.
            qAssert(sztRowsAt == sztLengthAt, crStrNameAt + " must be square matrx.");
            qAssert(sztRowsAt > 1, "Internal Error.");
            setLeftSlice(rClTermLeftAg, StSliceAt{0, in64RowsAt, in64RowsAt + 1});
            return;
        }
        size_t sztIAt = 0;
        size_t sztJAt = 0;
        if (!blAllRowsAt) {
            qAssert(readMatrixItem(strFirstAt, sztRowsAt, sztIAt),
                    "Matrix:" + crStrNameAt + " has wrong left side index:" + strFirstAt);
        }
        if (!blAllColumnsAt) {
            qAssert(readMatrixItem(strSecondAt, sztLengthAt, sztJAt),
                    "Matrix:" + crStrNameAt + " has wrong left side index:" + strSecondAt);
        }
        const std::int64_t in64IAt = static_cast<std::int64_t>(sztIAt);
        const std::int64_t in64JAt = static_cast<std::int64_t>(sztJAt);
        if (blAllRowsAt) {
            setLeftSlice(rClTermLeftAg, StSliceAt{in64JAt, in64RowsAt, in64LengthAt});
        } else if (blAllColumnsAt) {
            setLeftSlice(rClTermLeftAg, StSliceAt{in64IAt * in64LengthAt, in64LengthAt, 1});
        } else {
            setLeftSlice(rClTermLeftAg, StSliceAt{in64IAt * in64LengthAt + in64JAt, 1, 1});
        }
        return;
    }

    qAssert(!isMatrix(rClTermLeftAg), crStrNameAt + " is not vector.");
    double dbAt = 0.0;
    qAssert(evaluateRealOne(strTextAt, dbAt),
            crStrNameAt + "[strSquareBrAt] needs real number parameter:" + strTextAt);
    int inIndexAt = 0;
    // Only representability is checked; a negative or too-large index such as -3 is kept and
    // refused later by assignResult's bounds check.
    qAssert(truncateToInt(dbAt, inIndexAt), "Left term index goes beyond the valarray size.");
    setSliceFields(rClTermLeftAg, inIndexAt, 1, 1);
}

void assignResult(ClTerm& rClTermLeftAg, ClTerm& rClTermResultAg) {
    // Size 0 means no left index was set, so the whole variable takes a copy of the result's
    // arrays, shape and kind.
    if (rClTermLeftAg.m_inSize == 0) {
        dropViewsAndCaches(rClTermLeftAg);
        rClTermLeftAg.m_vlrDb.resize(0);
        rClTermLeftAg.m_vlrDb = rClTermResultAg.m_vlrDb;
        rClTermLeftAg.m_vlrCplxDb.resize(0);
        rClTermLeftAg.m_vlrCplxDb = rClTermResultAg.m_vlrCplxDb;
        if (rClTermResultAg.m_pTcVqMtrxDb != nullptr) {
            // The new views are built over the left term's own arrays, not the result's, so they
            // stay valid after the result is gone.
            rClTermLeftAg.m_pTcVqMtrxDb = new TcVqMtrx<double>(
                rClTermLeftAg.m_vlrDb, rClTermResultAg.m_pTcVqMtrxDb->m_sztColumn,
                rClTermResultAg.m_pTcVqMtrxDb->m_sztRow);
        }
        if (rClTermResultAg.m_pTcVqMtrxCplxDb != nullptr) {
            rClTermLeftAg.m_pTcVqMtrxCplxDb = new TcVqMtrx<TyCplx>(
                rClTermLeftAg.m_vlrCplxDb, rClTermResultAg.m_pTcVqMtrxCplxDb->m_sztColumn,
                rClTermResultAg.m_pTcVqMtrxCplxDb->m_sztRow);
        }
        rClTermLeftAg.m_blCmplx = rClTermResultAg.m_blCmplx;
    }

    MatchComplexKind(rClTermLeftAg, rClTermResultAg);
    // A whole-value assignment is complete once the kinds are matched; only indexed stores go on.
    if (rClTermLeftAg.m_inSize == 0) return;

    const bool blCmplxAt = rClTermLeftAg.m_blCmplx;
    const size_t sztResultCountAt = elementCount(rClTermResultAg);
    // The result must have exactly as many elements as the slice names: x[<0,3,2>] needs a result
    // of 3 elements.
    qAssert(static_cast<std::int64_t>(sztResultCountAt) == rClTermLeftAg.m_inSize,
            "We can't assign the calculated result because left term size is not the result size.");
    const StSliceAt sliceAt{rClTermLeftAg.m_inStart, rClTermLeftAg.m_inSize,
                            rClTermLeftAg.m_inStride};
    // For a left array of 5, <0,3,2> touches 0, 2 and 4 and passes, while <1,3,2> reaches 5 and
    // fails.
    qAssert(isInside(sliceAt, elementCount(rClTermLeftAg)),
            "Left term index goes beyond the valarray size.");
    if (blCmplxAt) {
        storeElements(rClTermLeftAg.m_vlrCplxDb, rClTermResultAg.m_vlrCplxDb, sliceAt);
    } else {
        storeElements(rClTermLeftAg.m_vlrDb, rClTermResultAg.m_vlrDb, sliceAt);
    }
    // The value changed, so no cached inverse of either kind still describes it.
    delete rClTermLeftAg.m_pTcInvsMtrxDb;
    rClTermLeftAg.m_pTcInvsMtrxDb = nullptr;
    delete rClTermLeftAg.m_pTcInvsMtrxCplxDb;
    rClTermLeftAg.m_pTcInvsMtrxCplxDb = nullptr;
    // Clearing the slice makes the next assignment to this term a whole-value one again.
    setSliceFields(rClTermLeftAg, 0, 0, 0);
}
