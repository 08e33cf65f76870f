// engine/fastNumber.h
// The evaluator's direct conversion of a plain number or a "re im" pair, for bulk readers.
#ifndef VQ_ENGINE_FASTNUMBER_H
#define VQ_ENGINE_FASTNUMBER_H

#include <cstddef>

struct StFastNumber {
    double m_dbRe;
    double m_dbIm;
    bool m_blCmplx;
};

// The text pchAg[0, sztSizeAg) as calculateExpression's fast path reads it; false when the text
// is for the general path. Nothing beyond the text is read. Fails like the fast path.
bool readFastNumber(const char* pchAg, size_t sztSizeAg, StFastNumber& rStAg);

#endif
