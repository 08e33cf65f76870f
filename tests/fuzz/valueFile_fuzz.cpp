// tests/fuzz/valueFile_fuzz.cpp
// Fuzz target: any text as a value file through ConvertFileToValue, and written back.
#include "fuzzHarness.h"

#include <fstream>

#include "engine/vqMtrx.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pUchDataAg, size_t sztSizeAg) {
    runFuzzInput(pUchDataAg, sztSizeAg, [](const std::string& crStrTextAg) {
        // A '#' begins a comment in a value file, so no element can name this file and
        // read it again from inside itself.
        const std::string strNameAt = "#input";
        std::ofstream(strNameAt, std::ios::binary) << crStrTextAg;
        ClTerm clValueAt("out.val");
        clValueAt.ConvertFileToValue(strNameAt);
        outputHeld = false;  // exercise the console texts too
        clValueAt.printTerm(true);
    });
    return 0;
}
