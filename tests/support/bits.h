// tests/support/bits.h
// Results compared bit for bit, real and complex.
#ifndef VQ_TESTS_BITS_H
#define VQ_TESTS_BITS_H

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstddef>
#include <cstring>

// Every finite, infinite and zero result must agree in all its bits. A NaN only has to be a
// NaN: which operand's NaN an addition passes on is the compiler's choice (it commutes the
// operands freely), so even two copies of the same plain loop disagree on a NaN's sign.
inline bool sameBits(double a, double b) {
    if (std::isnan(a) && std::isnan(b)) return true;
    return std::memcmp(&a, &b, sizeof a) == 0;
}
inline bool sameBits(const std::complex<double>& a, const std::complex<double>& b) {
    return sameBits(a.real(), b.real()) && sameBits(a.imag(), b.imag());
}

// A kernel's results against the plain loops' ones, element by element; the first element that
// differs is reported.
template <class Got, class Want>
::testing::AssertionResult sameBitsEach(const Got& got, const Want& want) {
    if (got.size() != want.size())
        return ::testing::AssertionFailure() << "size " << got.size() << ", plain loops give " << want.size();
    for (size_t i = 0; i < want.size(); ++i) {
        if (!sameBits(got[i], want[i]))
            return ::testing::AssertionFailure() << "element " << i << " is " << got[i] << ", plain loops give "
                                                 << want[i];
    }
    return ::testing::AssertionSuccess();
}

#endif
