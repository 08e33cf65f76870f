// tests/linalg/workspace_test.cpp
// Work blocks and spare arrays: sizes, alignment, and what a reused array may and may not carry.
#include "linalg/workspace.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "linalg/matrix.h"

TEST(Workspace, BlocksAreAlignedAndLargeEnough) {
    for (size_t bytes : {size_t(1), size_t(4096), size_t(3) << 20}) {
        unsigned char* p = static_cast<unsigned char*>(qoLinalg::workBytes(qoLinalg::kWorkSolve, bytes));
        EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 64, 0u) << bytes;
        p[0] = 1;
        p[bytes - 1] = 2;  // the whole requested size is writable (the sanitizer build checks it)
    }
}

TEST(Workspace, SparesOfTheRightSizeAreTakenOthersAreLeft) {
    std::valarray<double> given(7.0, 25);
    const double* cpStorage = &given[0];
    qoLinalg::giveArray(given);
    EXPECT_EQ(given.size(), 0u);
    std::valarray<double> other;
    qoLinalg::takeArray(other, 16, 0.0);  // no spare of 16 elements: a new array
    EXPECT_EQ(other.size(), 16u);
    EXPECT_NE(&other[0], cpStorage);
    std::valarray<double> taken;
    qoLinalg::takeArray(taken, 25, 0.0);
    ASSERT_EQ(taken.size(), 25u);
    EXPECT_EQ(&taken[0], cpStorage);
}

TEST(Workspace, ATakenArrayHoldsTheFillOrTheCopyAndNothingTheSpareHeld) {
    struct TakeCase { bool blSpare; bool blCopy; };
    const TakeCase kCases[] = {{true, false}, {true, true}, {false, false}, {false, true}};
    const std::valarray<double> source = {1, -0.0, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    for (const TakeCase& tc : kCases) {
        const double* cpStorage = nullptr;
        if (tc.blSpare) {
            std::valarray<double> given(7.0, source.size());
            cpStorage = &given[0];
            qoLinalg::giveArray(given);
        }
        std::valarray<double> taken;
        if (tc.blCopy)
            qoLinalg::takeCopy(taken, source);
        else
            qoLinalg::takeArray(taken, source.size(), -1.5);
        ASSERT_EQ(taken.size(), source.size());
        EXPECT_EQ(&taken[0] == cpStorage, tc.blSpare) << tc.blSpare << tc.blCopy;
        for (size_t i = 0; i < source.size(); ++i) {
            const double want = tc.blCopy ? source[i] : -1.5;
            EXPECT_EQ(taken[i], want) << tc.blSpare << tc.blCopy << " element " << i;
            EXPECT_EQ(std::signbit(taken[i]), std::signbit(want)) << tc.blSpare << tc.blCopy << " element " << i;
        }
    }
}

TEST(Workspace, ADecompositionOnReusedArraysLeavesNoEarlierValues) {
    // The second decomposition of the same order runs on the first one's arrays: its factors'
    // zeros and its stop in state 1 must not show anything the first one left.
    const std::valarray<double> full = {4, 1, 2, 1, 5, 3, 2, 3, 6};
    { TcCrout<double> c(full); ASSERT_EQ(c.m_inState, 2); }
    const std::valarray<double> stops = {4, 1, 2, 0, 0, 0, 2, 3, 6};  // the row of zeros stops column 2
    TcCrout<double> c(stops);
    ASSERT_EQ(c.m_inState, 1);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(c.m_vlrL[i * 3 + 2], 0.0) << i;
        EXPECT_EQ(c.m_vlrU[2 * 3 + i], 0.0) << i;
    }
    EXPECT_EQ(c.m_vlrU[1 * 3 + 0], 0.0);
}
