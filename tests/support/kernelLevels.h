// tests/support/kernelLevels.h
// The block kernels run at each instruction-set level in turn (2 AVX-512, 1 AVX2, 0 baseline; a
// level above what the processor has runs its widest), the widest restored afterwards.
#ifndef VQ_TESTS_KERNELLEVELS_H
#define VQ_TESTS_KERNELLEVELS_H

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "linalg/kernels.h"

// fnAg() at each of the levels, the level named in the failures; a fatal failure ends the round.
template <class Fn>
void forEachKernelLevel(std::initializer_list<int> levels, Fn fnAg) {
    struct StRestore {
        ~StRestore() { qoLinalg::limitKernels(2); }
    } stRestoreAt;
    for (int inLevelAt : levels) {
        SCOPED_TRACE("kernel level " + std::to_string(inLevelAt));
        qoLinalg::limitKernels(inLevelAt);
        fnAg(inLevelAt);
        if (::testing::Test::HasFatalFailure()) return;
    }
}

#endif
