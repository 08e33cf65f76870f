// bench/vantor_phases.cpp
// One vantor job split into its phases, each with its wall time and its minor page faults:
// the argument (reading the value file and the expression), the series, and the result's
// file with its console echo. With "noecho" the result is written without the echo, so the
// difference between two such runs is the echo's own cost.
//
//   vantor_phases "m*1e-100" [noecho]      (in the directory that holds m.val)
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>

#include "engine/vqMtrx.h"
#include "vantor/matrixExponential.h"

namespace {

struct StPhaseClock {
    std::chrono::steady_clock::time_point m_tpStart = std::chrono::steady_clock::now();
    long m_lnFaultsStart = faults();

    static long faults() {
        rusage stUsageAt;
        getrusage(RUSAGE_SELF, &stUsageAt);
        return stUsageAt.ru_minflt;
    }
    // Reports the phase since the last report on standard error, which the echo does not use.
    void report(const char* pChNameAg) {
        const auto tpNowAt = std::chrono::steady_clock::now();
        const long lnFaultsAt = faults();
        std::fprintf(stderr, "%s %.4f %ld\n", pChNameAg,
                     std::chrono::duration<double>(tpNowAt - m_tpStart).count(),
                     lnFaultsAt - m_lnFaultsStart);
        m_tpStart = tpNowAt;
        m_lnFaultsStart = lnFaultsAt;
    }
};

}  // namespace

int main(int argc, char* argv[]) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: vantor_phases expression [noecho]\n");
        return 2;
    }
    const bool blEchoAt = !(argc > 2 && std::strcmp(argv[2], "noecho") == 0);
    StPhaseClock clClockAt;
    ClTerm clTermAt("");
    calculateExpression(argv[1], clTermAt);
    clClockAt.report("argument");
    if (clTermAt.m_blCmplx) {
        matrixExponential(clTermAt.m_pTcVqMtrxCplxDb);
    } else {
        matrixExponential(clTermAt.m_pTcVqMtrxDb);
    }
    clClockAt.report("series");
    outputHeld = !blEchoAt;
    clTermAt.m_strVarName = "_rs.val";
    clTermAt.printTerm(true);
    std::cout << std::endl;
    clClockAt.report(blEchoAt ? "write+echo" : "write");
    return 0;
}
