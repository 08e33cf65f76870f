// tests/fuzz/commandFile_fuzz.cpp
// Fuzz target: any text as a command file, run through executeCommandFile.
#include "fuzzHarness.h"

#include <fstream>

#include "engine/vqMtrx.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pUchDataAg, size_t sztSizeAg) {
    // Blocks and "@@" statements name files: a "/" could reach beyond the scratch directory.
    if (std::string(reinterpret_cast<const char*>(pUchDataAg), sztSizeAg).find('/') != std::string::npos) return 0;
    runFuzzInput(pUchDataAg, sztSizeAg, [](const std::string& crStrTextAg) {
        std::ofstream("in.vq", std::ios::binary) << crStrTextAg;
        ClTerm clResultAt("");
        executeCommandFile("in.vq", clResultAt);
    });
    return 0;
}
