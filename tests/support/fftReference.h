// tests/support/fftReference.h
// The transform's recursive step written down literally, the reference the fast form is held to
// (bit for bit in the tests, for the figures before the fast form in the benchmark).
#ifndef VQ_TESTS_FFTREFERENCE_H
#define VQ_TESTS_FFTREFERENCE_H

#include <complex>
#include <valarray>

#include "engine/vqMtrx.h"

// The step as the transform is defined: two new halves per step, the twiddle angle as
// (-2t)*angle/M with a signed -2t, the twiddle as exp of (0, theta).
inline void referenceStep(const std::valarray<TyCplx>& x, std::valarray<TyCplx>& out,
                          unsigned offset, unsigned stride) {
    const size_t M = x.size();
    if (M <= 1) {
        out[offset] = x[0];
        return;
    }
    const size_t h = M / 2;
    std::valarray<TyCplx> sum(h), difference(h);
    for (size_t t = 0; t < h; ++t) {
        sum[t] = x[t] + x[t + h];
        difference[t] = x[t] - x[t + h];
    }
    for (size_t t = 0; t < h; ++t)
        difference[t] *= std::exp(TyCplx(0, (-2 * static_cast<int>(t)) * dbFftAngle / M));
    referenceStep(sum, out, offset, 2 * stride);
    referenceStep(difference, out, offset | stride, 2 * stride);
}

#endif
