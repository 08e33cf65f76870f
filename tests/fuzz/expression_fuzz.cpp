// tests/fuzz/expression_fuzz.cpp
// Fuzz target: any text through calculateExpression.
#include "fuzzHarness.h"

#include "engine/vqMtrx.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pUchDataAg, size_t sztSizeAg) {
    runFuzzInput(pUchDataAg, sztSizeAg, [](const std::string& crStrTextAg) {
        ClTerm clResultAt("");
        // A failed check or an engine error thrown by the evaluation is caught in runFuzzInput,
        // which then restores the engine's settings.
        calculateExpression(crStrTextAg, clResultAt);
    });
    return 0;
}
