// bench/valuefile_bench.cpp
// Writing and reading value files of one long row and of a large square matrix.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>

#include "engine/vqMtrx.h"

namespace {

// The files go to a directory of their own, removed at the end.
struct ScratchDirectory {
    std::string m_strDir;
    std::string m_strOldCwd;
    ScratchDirectory() {
        char achTemplateAt[] = "/tmp/vq-bench-XXXXXX";
        m_strDir = mkdtemp(achTemplateAt);
        char achCwdAt[4096];
        m_strOldCwd = getcwd(achCwdAt, sizeof achCwdAt);
        if (chdir(m_strDir.c_str()) != 0) std::abort();
    }
    ~ScratchDirectory() {
        if (chdir(m_strOldCwd.c_str()) != 0) std::abort();
        std::system(("rm -rf " + m_strDir).c_str());
    }
};

// Values with the full sixteen digits, as computed results have them.
void fill(ClTerm& rClAg, size_t sztRowsAg, size_t sztLengthAg, bool blCmplxAg) {
    const size_t sztCountAt = sztRowsAg * sztLengthAg;
    rClAg.m_blCmplx = blCmplxAg;
    if (blCmplxAg) {
        rClAg.m_vlrCplxDb.resize(sztCountAt);
        for (size_t i = 0; i < sztCountAt; ++i) {
            rClAg.m_vlrCplxDb[i] = TyCplx(1.0 / (i + 3), -static_cast<double>(i) / 7);
        }
        if (sztRowsAg > 1) {
            rClAg.m_pTcVqMtrxCplxDb = new TcVqMtrx<TyCplx>(rClAg.m_vlrCplxDb, sztRowsAg, sztLengthAg);
        }
        return;
    }
    rClAg.m_vlrDb.resize(sztCountAt);
    for (size_t i = 0; i < sztCountAt; ++i) rClAg.m_vlrDb[i] = 1.0 / (i + 3) - 0.25;
    if (sztRowsAg > 1) {
        rClAg.m_pTcVqMtrxDb = new TcVqMtrx<double>(rClAg.m_vlrDb, sztRowsAg, sztLengthAg);
    }
}

void BM_Write(benchmark::State& rStateAg) {
    ScratchDirectory clDirAt;
    const size_t sztRowsAt = static_cast<size_t>(rStateAg.range(0));
    const size_t sztLengthAt = static_cast<size_t>(rStateAg.range(1));
    ClTerm clAt("w.val");
    fill(clAt, sztRowsAt, sztLengthAt, rStateAg.range(2) != 0);
    for (auto _ : rStateAg) clAt.printTerm(false);
    rStateAg.SetItemsProcessed(rStateAg.iterations() * static_cast<int64_t>(sztRowsAt * sztLengthAt));
}

void BM_Read(benchmark::State& rStateAg) {
    ScratchDirectory clDirAt;
    const size_t sztRowsAt = static_cast<size_t>(rStateAg.range(0));
    const size_t sztLengthAt = static_cast<size_t>(rStateAg.range(1));
    {
        ClTerm clAt("r.val");
        fill(clAt, sztRowsAt, sztLengthAt, rStateAg.range(2) != 0);
        clAt.printTerm(false);
    }
    for (auto _ : rStateAg) {
        ClTerm clAt("r.val");
        clAt.ConvertFileToValue("r.val");
        benchmark::DoNotOptimize(clAt.m_vlrDb.size() + clAt.m_vlrCplxDb.size());
    }
    rStateAg.SetItemsProcessed(rStateAg.iterations() * static_cast<int64_t>(sztRowsAt * sztLengthAt));
}

// Writing with the console echo at the default six digits, the echo sent to /dev/null: the
// difference to BM_Write is the echo's own cost.
void BM_WriteAndEcho(benchmark::State& rStateAg) {
    ScratchDirectory clDirAt;
    const size_t sztRowsAt = static_cast<size_t>(rStateAg.range(0));
    const size_t sztLengthAt = static_cast<size_t>(rStateAg.range(1));
    ClTerm clAt("w.val");
    fill(clAt, sztRowsAt, sztLengthAt, rStateAg.range(2) != 0);
    std::streambuf* pBufAt = std::cout.rdbuf();
    std::ofstream clNullAt("/dev/null");
    std::cout.rdbuf(clNullAt.rdbuf());
    outputHeld = false;
    for (auto _ : rStateAg) clAt.printTerm(true);
    outputHeld = true;
    std::cout.rdbuf(pBufAt);
    rStateAg.SetItemsProcessed(rStateAg.iterations() * static_cast<int64_t>(sztRowsAt * sztLengthAt));
}

// Arguments: rows, row length, complex.
BENCHMARK(BM_Write)->Args({1, 100000, 0})->Args({1000, 1000, 0})->Args({1, 100000, 1})
    ->Args({1000, 1000, 1})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteAndEcho)->Args({1000, 1000, 0})->Args({1000, 1000, 1})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Read)->Args({1, 100000, 0})->Args({1000, 1000, 0})->Args({1, 100000, 1})
    ->Args({1000, 1000, 1})->Unit(benchmark::kMillisecond);

}  // namespace

// A loop body without a left side: "_dt.val" rewritten with a scalar and read back, pass after
// pass. Arguments: 1 holds the rewrites in memory, 0 puts every one on disk at once.
void BM_ScalarRoundTrip(benchmark::State& rStateAg) {
    ScratchDirectory clDirAt;
    const bool blImmediateAt = rStateAg.range(0) == 0;
    ClTerm clAt("_dt.val");
    clAt.m_vlrDb.resize(1);
    double dbAt = 0;
    for (auto _ : rStateAg) {
        clAt.m_vlrDb[0] = dbAt * dbAt;
        dbAt += 1;
        clAt.printTerm(false);
        if (blImmediateAt) flushFileTexts();
        ClTerm clReadAt("_dt.val");
        clReadAt.ConvertFileToValue("_dt.val");
        benchmark::DoNotOptimize(clReadAt.m_vlrDb[0]);
    }
    flushFileTexts();
}

// The write alone, and beside it the element texts that every write formats.
void BM_ScalarWrite(benchmark::State& rStateAg) {
    ScratchDirectory clDirAt;
    const bool blImmediateAt = rStateAg.range(0) == 0;
    ClTerm clAt("_dt.val");
    clAt.m_vlrDb.resize(1);
    double dbAt = 0;
    for (auto _ : rStateAg) {
        clAt.m_vlrDb[0] = dbAt * dbAt;
        dbAt += 1;
        clAt.printTerm(false);
        if (blImmediateAt) flushFileTexts();
    }
    flushFileTexts();
}

void BM_ScalarFormat(benchmark::State& rStateAg) {
    ClTerm clAt("_dt.val");
    clAt.m_vlrDb.resize(1);
    double dbAt = 0;
    for (auto _ : rStateAg) {
        clAt.m_vlrDb[0] = dbAt * dbAt;
        dbAt += 1;
        clAt.formatDisplayElement(0);
        benchmark::DoNotOptimize(clAt.formatFileElement(0));
    }
}

BENCHMARK(BM_ScalarRoundTrip)->Arg(1)->Arg(0);
BENCHMARK(BM_ScalarWrite)->Arg(1)->Arg(0);
BENCHMARK(BM_ScalarFormat);
