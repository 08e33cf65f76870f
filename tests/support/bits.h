// tests/support/bits.h
// Results compared bit for bit, real and complex.
#ifndef VQ_TESTS_BITS_H
#define VQ_TESTS_BITS_H

#include <cmath>
#include <complex>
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

#endif
