// tests/support/randomTexts.h
// Seeded random texts made of pieces from a table, and a check run on many of them that stops
// after a few failures, so that a fault shows some examples rather than thousands.
#ifndef VQ_TESTS_RANDOMTEXTS_H
#define VQ_TESTS_RANDOMTEXTS_H

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <random>
#include <string>

// One piece of the table, drawn.
template <size_t N>
const char* drawPiece(std::mt19937& rGenAg, const char* const (&crPchPiecesAg)[N]) {
    return crPchPiecesAg[rGenAg() % N];
}

// sztCountAg pieces of the table, drawn one after the other.
template <size_t N>
std::string drawPieces(std::mt19937& rGenAg, const char* const (&crPchPiecesAg)[N], size_t sztCountAg) {
    std::string strAt;
    for (size_t k = 0; k < sztCountAg; ++k) strAt += drawPiece(rGenAg, crPchPiecesAg);
    return strAt;
}

// fnCheckAg (text -> AssertionResult) on inTextsAg texts made by fnMakeAg (generator -> text)
// from a generator seeded with uSeedAg; at most five failures are reported.
template <class FnMake, class FnCheck>
void expectOnRandomTexts(uint32_t uSeedAg, int inTextsAg, FnMake fnMakeAg, FnCheck fnCheckAg) {
    std::mt19937 clGenAt(uSeedAg);
    int inFailuresAt = 0;
    for (int n = 0; n < inTextsAg && inFailuresAt < 5; ++n) {
        const ::testing::AssertionResult clResultAt = fnCheckAg(fnMakeAg(clGenAt));
        if (!clResultAt) ++inFailuresAt;
        EXPECT_TRUE(clResultAt);
    }
}

#endif
