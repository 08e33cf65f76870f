// bench/fft_bench.cpp
// Speed of the Fourier transform: twiddles known or computed first, and the recursion as written.
#define QO_SOURCE_NAME "vqMtrx"
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>

#include "engine/vqMtrx.h"
#include "support/fftReference.h"

namespace {

typedef std::valarray<TyCplx> TyVlr;

TyVlr randomData(size_t n) {
    std::mt19937_64 gen(20261215);
    std::uniform_real_distribution<double> dist(-1.0, 1.0);
    TyVlr v(n);
    for (auto& x : v) x = TyCplx(dist(gen), dist(gen));
    return v;
}

// "!fft" of 2^k elements with the twiddles of that length already computed.
void BM_TransformFFT(benchmark::State& state) {
    const TyVlr data = randomData(static_cast<size_t>(state.range(0)));
    TyVlr res(data.size());
    transformFFT(data, res);
    for (auto _ : state) {
        transformFFT(data, res);
        benchmark::DoNotOptimize(&res[0]);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_TransformFFT)->RangeMultiplier(16)->Range(1 << 8, 1 << 20)->Unit(benchmark::kMillisecond);

// The same, the twiddles computed anew each time (a length seen for the first time, as in a
// program that transforms once): three angles in turn defeat the cache of two.
void BM_TransformFFTFirst(benchmark::State& state) {
    const TyVlr data = randomData(static_cast<size_t>(state.range(0)));
    TyVlr res(data.size());
    const double adbAngleAt[3] = {3.14159265358979323846, std::nextafter(3.14159265358979323846, 4.0),
                                  std::nextafter(3.14159265358979323846, 3.0)};
    int k = 0;
    for (auto _ : state) {
        dbFftAngle = adbAngleAt[k];
        k = (k + 1) % 3;
        ConvertByFFT(data, res);
        benchmark::DoNotOptimize(&res[0]);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_TransformFFTFirst)->Arg(1 << 20)->Unit(benchmark::kMillisecond);

void BM_RecursionAsWritten(benchmark::State& state) {
    const TyVlr data = randomData(static_cast<size_t>(state.range(0)));
    TyVlr res(data.size());
    dbFftAngle = 3.14159265358979323846;
    for (auto _ : state) {
        referenceStep(data, res, 0, 1);
        const TyCplx cplxRootAt(std::pow(data.size(), 0.5), 0);
        for (size_t i = 0; i < res.size(); ++i) res[i] = res[i] / cplxRootAt;
        benchmark::DoNotOptimize(&res[0]);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_RecursionAsWritten)->Arg(1 << 20)->Unit(benchmark::kMillisecond);

}  // namespace
