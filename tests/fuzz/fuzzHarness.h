// tests/fuzz/fuzzHarness.h
// What the fuzz targets share: a failed check becomes an exception, a scratch directory.
#ifndef VQ_TESTS_FUZZHARNESS_H
#define VQ_TESTS_FUZZHARNESS_H

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

// Runs fn on the input text in a clean scratch directory with the engine's settings restored
// afterwards; a failed check of the engine ends fn, not the process. The directory holds the
// command files sq.vq and self.vq for "@" calls; "~" calls reach a stand-in runner.
void runFuzzInput(const uint8_t* pUchDataAg, size_t sztSizeAg,
                  const std::function<void(const std::string&)>& fnAg);

#endif
