// bench/linalg_bench.cpp
// Speed of the LU inverse and the determinant on seeded random matrices, real and complex.
#include <complex>
#include <random>
#include <valarray>

#include <benchmark/benchmark.h>

#include "linalg/matrix.h"

namespace {

typedef std::complex<double> Cplx;

// Only declared: double and Cplx have specializations, so any other element type fails at link
// time.
template <class T>
T drawElement(std::mt19937_64& rRngAg);
template <>
double drawElement<double>(std::mt19937_64& rRngAg) {
    // The top 53 bits times 2^-53 give a value in [0, 1), then scaled to [-1, 1): a draw of 0
    // gives -1.0.
    return static_cast<double>(rRngAg() >> 11) * 0x1.0p-53 * 2.0 - 1.0;
}
template <>
Cplx drawElement<Cplx>(std::mt19937_64& rRngAg) {
    // The real part is drawn in its own statement, so it always takes the first of the two
    // numbers.
    const double dbReAt = drawElement<double>(rRngAg);
    return Cplx(dbReAt, drawElement<double>(rRngAg));
}

template <class T>
std::valarray<T> randomMatrix(size_t sztRowAg) {
    // The seed depends on the size, so each size has its own matrix, and the inverse and the
    // determinant of the same size and type see the same one.
    std::mt19937_64 clRngAt(12345 + sztRowAg);
    std::valarray<T> vlrAt(sztRowAg * sztRowAg);
    for (T& rAt : vlrAt) rAt = drawElement<T>(clRngAt);
    return vlrAt;
}

template <class T>
void BM_CroutInverse(benchmark::State& state) {
    const std::valarray<T> vlrAt = randomMatrix<T>(static_cast<size_t>(state.range(0)));
    for (auto _ : state) {
        // Construction from the matrix is inside the loop, so it is timed together with the
        // inversion.
        TcCrout<T> clCroutAt(vlrAt);
        clCroutAt.Invert();
        benchmark::DoNotOptimize(clCroutAt.m_vlrT[0]);
    }
}

template <class T>
void BM_Determinant(benchmark::State& state) {
    const std::valarray<T> vlrAt = randomMatrix<T>(static_cast<size_t>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(tfDeterminant(vlrAt));
}

}  // namespace

BENCHMARK_TEMPLATE(BM_CroutInverse, double)->Arg(100)->Arg(200)->Arg(300)->Arg(500)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_CroutInverse, Cplx)->Arg(100)->Arg(200)->Arg(300)->Arg(500)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_Determinant, double)->Arg(100)->Arg(200)->Arg(300)->Arg(500)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_Determinant, Cplx)->Arg(100)->Arg(200)->Arg(300)->Arg(500)->Arg(1000)->Unit(benchmark::kMillisecond);
