// tests/fuzz/viewerFile_fuzz.cpp
// Fuzz target: any text as a value file through the viewer's reader, with its fixed line
// buffers and header counts, and through durnap's plotting-data converter.
#include <fstream>

#include "durnap/durnap.h"
#include "fuzzHarness.h"
#include "pixmor/vqVal.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pUchDataAg, size_t sztSizeAg) {
    runFuzzInput(pUchDataAg, sztSizeAg, [](const std::string& crStrTextAg) {
        std::ofstream("input.val", std::ios::binary) << crStrTextAg;
        ClValMatrix clMatrixAt(1, 0, "", 0);
        readValueFile(clMatrixAt, "input");
    });
    runFuzzInput(pUchDataAg, sztSizeAg, [](const std::string& crStrTextAg) {
        std::ofstream("input.val", std::ios::binary) << crStrTextAg;
        printPlotData("input.val");
    });
    return 0;
}
