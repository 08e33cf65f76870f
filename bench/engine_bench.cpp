// bench/engine_bench.cpp
// Speed of the view's matrix product, the determinant and the inverse cache, real and complex.
#define QO_SOURCE_NAME "vqMtrx"
#include <benchmark/benchmark.h>

#include <random>

#include "engine/vqMtrx.h"

namespace {

// Shorthand for the complex element type the templates below are instantiated with.
typedef std::complex<double> Cplx;

// Draws each element uniformly from [-1, 1); the generator is passed by reference, so a second
// fill continues the same stream and two operands filled in turn get different values.
void fill(std::valarray<double>& v, std::mt19937_64& g) {
    std::uniform_real_distribution<double> d(-1.0, 1.0);
    for (auto& x : v) x = d(g);
}
// Two draws per element, one for each part, so a complex fill uses twice as many numbers as a real
// one of the same size.
void fill(std::valarray<Cplx>& v, std::mt19937_64& g) {
    std::uniform_real_distribution<double> d(-1.0, 1.0);
    for (auto& x : v) x = Cplx(d(g), d(g));
}

// The product exactly as written down, for the figures before the kernels.
template <class T>
void plainProduct(const std::valarray<T>& c, const std::valarray<T>& b, std::valarray<T>& out,
                  size_t n) {
    // Row-major n x n product: out(i, j) is the sum over t of c(i, t) * b(t, j), n^3 multiply-adds
    // in all; out must already hold n * n elements and is fully overwritten.
    for (size_t i = 0; i < n; ++i)
        for (size_t j = 0; j < n; ++j) {
            T s = T(0);
            for (size_t t = 0; t < n; ++t) s = s + c[i * n + t] * b[t * n + j];
            out[i * n + j] = s;
        }
}

// Floating-point operations per multiply-add: a real one is a multiply and an add; a complex one
// is four multiplies and two adds for the product plus two adds for the sum, eight in all.
constexpr double flopsPerMac(double) { return 2.0; }
constexpr double flopsPerMac(const Cplx&) { return 8.0; }

// One n x n product per iteration through the view, as a power or a series forms them.
template <class T>
void BM_ViewProduct(benchmark::State& state) {
    const size_t n = static_cast<size_t>(state.range(0));
    std::mt19937_64 g(42);
    std::valarray<T> a(n * n), b(n * n);
    fill(a, g);
    fill(b, g);
    TcVqMtrx<T> vb(b, n, n);
    std::valarray<T> left(a);
    for (auto _ : state) {
        state.PauseTiming();
        left = a;  // a fixed operand, so the values neither overflow nor vanish
        state.ResumeTiming();
        // The view over the reset operand is built inside the timed region, so its construction
        // counts with the product.
        TcVqMtrx<T> va(left, n, n);
        va *= vb;
        benchmark::DoNotOptimize(left[0]);
    }
    // Total flops over all iterations, which the library divides by elapsed time and prints with a
    // decimal prefix: for n = 100 a real product adds 2 * 10^6 flops per iteration.
    state.counters["GFLOPS"] = benchmark::Counter(
        flopsPerMac(T()) * static_cast<double>(n * n * n) * static_cast<double>(state.iterations()),
        benchmark::Counter::kIsRate, benchmark::Counter::kIs1000);
}

template <class T>
void BM_PlainProduct(benchmark::State& state) {
    // No reset is needed here: the inputs never change and every element of out is rewritten on
    // each pass.
    const size_t n = static_cast<size_t>(state.range(0));
    std::mt19937_64 g(42);
    std::valarray<T> a(n * n), b(n * n), out(n * n);
    fill(a, g);
    fill(b, g);
    for (auto _ : state) {
        plainProduct(a, b, out, n);
        benchmark::DoNotOptimize(out[0]);
    }
    state.counters["GFLOPS"] = benchmark::Counter(
        flopsPerMac(T()) * static_cast<double>(n * n * n) * static_cast<double>(state.iterations()),
        benchmark::Counter::kIsRate, benchmark::Counter::kIs1000);
}

template <class T>
void BM_Determinant(benchmark::State& state) {
    const size_t n = static_cast<size_t>(state.range(0));
    // The fixed seed gives the same matrix on every run, so timings of one size stay comparable.
    std::mt19937_64 g(7);
    std::valarray<T> a(n * n);
    fill(a, g);
    for (auto _ : state) benchmark::DoNotOptimize(tfDeterminant(a));
}

// A fresh term each iteration: the cache is built, never reused.
template <class T>
void BM_MakeInvs(benchmark::State& state) {
    const size_t n = static_cast<size_t>(state.range(0));
    std::mt19937_64 g(9);
    ClTerm source("");
    source.makeMatrix(std::is_same<T, Cplx>::value, n, n);
    source.m_blCmplx = std::is_same<T, Cplx>::value;
    if (source.m_blCmplx) fill(source.m_vlrCplxDb, g); else fill(source.m_vlrDb, g);
    for (auto _ : state) {
        // The copy from the prepared source is inside the timed loop, so its cost is part of every
        // measurement.
        ClTerm t("");
        t = source;
        if (t.m_blCmplx) makeCplxInvs(t); else makeInvs(t);
        benchmark::DoNotOptimize(t.m_pTcInvsMtrxDb);
    }
}

// The plain product is measured at fewer sizes because its cost grows with n^3.
BENCHMARK_TEMPLATE(BM_ViewProduct, double)->Arg(100)->Arg(200)->Arg(300)->Arg(400)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_ViewProduct, Cplx)->Arg(100)->Arg(200)->Arg(300)->Arg(400)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_PlainProduct, double)->Arg(100)->Arg(300)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_PlainProduct, Cplx)->Arg(100)->Arg(300)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_Determinant, double)->Arg(100)->Arg(300)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_Determinant, Cplx)->Arg(100)->Arg(300)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_MakeInvs, double)->Arg(100)->Arg(200)->Arg(300)->Arg(500)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_MakeInvs, Cplx)->Arg(100)->Arg(200)->Arg(300)->Arg(500)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
