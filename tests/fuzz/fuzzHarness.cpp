// tests/fuzz/fuzzHarness.cpp
// What the fuzz targets share: a failed check becomes an exception, a scratch directory.
#include "fuzzHarness.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>

#include "engine/vqMtrx.h"

namespace {

struct FuzzCheckFailed {};

// Every input starts from an empty directory, so no value file of an earlier input is seen.
void emptyDirectory() {
    DIR* pDirAt = opendir(".");
    if (pDirAt == nullptr) return;
    while (dirent* pEntryAt = readdir(pDirAt)) {
        const std::string strAt = pEntryAt->d_name;
        if (strAt != "." && strAt != "..") unlink(strAt.c_str());
    }
    closedir(pDirAt);
}

// Subroutines for the "@" forms of the inputs: a plain one, and one that calls itself.
void writeCommandFiles() {
    std::ofstream("sq.vq") << "_rt = _prm1^2\n";
    std::ofstream("self.vq") << "_rt = @self(_prm1 + 1)\n";
}

void enterScratchDirectory() {
    static bool blDoneStt = false;
    if (blDoneStt) return;
    blDoneStt = true;
    const char* pchTmpAt = std::getenv("TMPDIR");
    std::string strTemplateAt = std::string(pchTmpAt ? pchTmpAt : "/tmp") + "/vq-fuzz-XXXXXX";
    if (mkdtemp(&strTemplateAt[0]) == nullptr || chdir(strTemplateAt.c_str()) != 0) std::abort();
    // The engine's echoes and failure reports would drown the fuzzer's own output.
    const int inNullAt = open("/dev/null", O_WRONLY);
    if (inNullAt >= 0) dup2(inNullAt, 1);
}

}  // namespace

// Takes the place of the library's version: in the fuzzer a failed check is an expected
// outcome of the input, not a finding.
namespace qo {
void assertFailed(const char*, const char*, int, const char*) { throw FuzzCheckFailed(); }
}  // namespace qo

void runFuzzInput(const uint8_t* pUchDataAg, size_t sztSizeAg,
                  const std::function<void(const std::string&)>& fnAg) {
    enterScratchDirectory();
    const std::string strTextAt(reinterpret_cast<const char*>(pUchDataAg), sztSizeAg);
    // Texts held for an earlier input's files would outlive the files.
    flushFileTexts();
    emptyDirectory();
    writeCommandFiles();

    const size_t sztScopesAt = ClTmpVar::m_lstpClTmpVarStt.size();
    const int inDigitsAt = printDigits;
    const bool blConsoleAt = consoleOutput;
    const bool blHeldAt = outputHeld;
    const double dbZsValueAt = zeroSuppressValue;
    const double dbZsSizeAt = zeroSuppressSize;
    const std::ios::fmtflags cFlagsAt = std::cout.flags();
    try {
        fnAg(strTextAt);
    } catch (const FuzzCheckFailed&) {
    } catch (qo::ClRglError* pClErrorAt) {
        delete pClErrorAt;
    } catch (const qo::ClRglError&) {
    }
    // Scopes left open by an abandoned evaluation are dropped, not deleted.
    while (ClTmpVar::m_lstpClTmpVarStt.size() > sztScopesAt) ClTmpVar::m_lstpClTmpVarStt.pop_front();
    printDigits = inDigitsAt;
    consoleOutput = blConsoleAt;
    outputHeld = blHeldAt;
    zeroSuppressValue = dbZsValueAt;
    zeroSuppressSize = dbZsSizeAt;
    std::cout.flags(cFlagsAt);
    std::cout.clear();
}
