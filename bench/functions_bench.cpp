// bench/functions_bench.cpp
// Element-wise "!" functions on a million elements against a plain loop of the same C function.
#define QO_SOURCE_NAME "vqMtrx"
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>

#include "engine/vqMtrx.h"

namespace {

// Element count of both data sets and the factor in every items-per-second figure.
const size_t cSztCountGlb = 1000000;

// Positive data, so that log and sqrt stay real, in a range where every function is finite.
const std::valarray<double>& realData() {
    // A function-local static is built once, on first use, and shared by every benchmark; that
    // first call comes before the timed loop, so generation is never timed.
    static const std::valarray<double> vlrStt = [] {
        std::mt19937_64 gen(20261215);
        std::uniform_real_distribution<double> dist(0.01, 3.0);
        std::valarray<double> v(cSztCountGlb);
        for (auto& x : v) x = dist(gen);
        return v;
    }();
    return vlrStt;
}

const std::valarray<TyCplx>& cplxData() {
    // Both parts are drawn from [-3, 3) with a seed of their own, so the complex data does not
    // repeat the real values.
    static const std::valarray<TyCplx> vlrStt = [] {
        std::mt19937_64 gen(20261216);
        std::uniform_real_distribution<double> dist(-3.0, 3.0);
        std::valarray<TyCplx> v(cSztCountGlb);
        for (auto& x : v) x = TyCplx(dist(gen), dist(gen));
        return v;
    }();
    return vlrStt;
}

// The yardstick: the C library function applied in place to an array of the same data.
template <class T, class F>
void plainLoop(benchmark::State& state, const std::valarray<T>& crVlrDataAg, F fnAg) {
    std::valarray<T> vlrAt;
    for (auto _ : state) {
        state.PauseTiming();
        // The data is restored under paused timing so each pass applies the function to the
        // original values rather than to the previous pass's result.
        vlrAt = crVlrDataAg;
        state.ResumeTiming();
        for (size_t i = 0; i < vlrAt.size(); ++i) vlrAt[i] = fnAg(vlrAt[i]);
        benchmark::DoNotOptimize(&vlrAt[0]);
    }
    state.SetItemsProcessed(state.iterations() * cSztCountGlb);
}

// The function is a template argument, so each function gets its own instantiation to register.
template <double (*F)(double)>
void BM_PlainLoop(benchmark::State& state) {
    plainLoop(state, realData(), [](double x) { return F(x); });
}

template <TyCplx (*F)(const TyCplx&)>
void BM_PlainCplxLoop(benchmark::State& state) {
    plainLoop(state, cplxData(), [](const TyCplx& z) { return F(z); });
}

// The whole built-in: kind matching, the name resolved, the loop, the result taking the array.
void BM_UnitaryFunction(benchmark::State& state, const char* pchNameAg, bool blCmplxAg) {
    ClTerm clArgAt("");
    ClTerm clResultAt("");
    for (auto _ : state) {
        state.PauseTiming();
        clResultAt.clear();
        clArgAt.clear();
        if (blCmplxAg) {
            clArgAt.m_blCmplx = true;
            // Only the array of the chosen kind is filled, and the complex flag is set beforehand
            // so the built-in sees a complex argument.
            clArgAt.m_vlrCplxDb = cplxData();
        } else {
            clArgAt.m_vlrDb = realData();
        }
        state.ResumeTiming();
        clResultAt.CalculateUnitaryFunction(pchNameAg, clArgAt);
        benchmark::DoNotOptimize(&clResultAt);
    }
    state.SetItemsProcessed(state.iterations() * cSztCountGlb);
}

// Each wrapper is one non-overloaded function of the exact type the template parameters take; the
// standard names themselves are overloaded.
double sinOf(double x) { return std::sin(x); }
double expOf(double x) { return std::exp(x); }
double logOf(double x) { return std::log(x); }
double sqrtOf(double x) { return std::sqrt(x); }
double floorOf(double x) { return std::floor(x); }
double atanOf(double x) { return std::atan(x); }
TyCplx expCplx(const TyCplx& z) { return std::exp(z); }
TyCplx sqrtCplx(const TyCplx& z) { return std::sqrt(z); }

}  // namespace

// Registers a pair per function: FN##Of must name one of the wrappers above, while the built-in is
// called by the bare name with a real argument.
#define VQ_PAIR(FN)                                                                              \
    BENCHMARK_TEMPLATE(BM_PlainLoop, FN##Of)->Name("plain/" #FN)->Unit(benchmark::kMillisecond); \
    BENCHMARK_CAPTURE(BM_UnitaryFunction, FN, #FN, false)->Name("vq/" #FN)->Unit(benchmark::kMillisecond);
VQ_PAIR(sin)
VQ_PAIR(exp)
VQ_PAIR(log)
VQ_PAIR(sqrt)
VQ_PAIR(floor)
VQ_PAIR(atan)
#undef VQ_PAIR
BENCHMARK_TEMPLATE(BM_PlainCplxLoop, expCplx)->Name("plain/cexp")->Unit(benchmark::kMillisecond);
// Complex pairs are registered one by one because the macro only forms real pairs; the built-in
// keeps its plain name and gets the complex flag.
BENCHMARK_CAPTURE(BM_UnitaryFunction, cexp, "exp", true)->Name("vq/cexp")->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_PlainCplxLoop, sqrtCplx)->Name("plain/csqrt")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_UnitaryFunction, csqrt, "sqrt", true)->Name("vq/csqrt")->Unit(benchmark::kMillisecond);
