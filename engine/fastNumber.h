// engine/fastNumber.h
// The evaluator's direct conversion of a plain number or a "re im" pair, for bulk readers.
#ifndef VQ_ENGINE_FASTNUMBER_H
#define VQ_ENGINE_FASTNUMBER_H

#include <complex>
#include <cstddef>

struct StFastNumber {
    double m_dbRe;
    double m_dbIm;
    bool m_blCmplx;
};

// The text pchAg[0, sztSizeAg) as calculateExpression's fast path reads it; false when the text
// is for the general path. Nothing beyond the text is read. Fails like the fast path.
bool readFastNumber(const char* pchAg, size_t sztSizeAg, StFastNumber& rStAg);

// A data row of plain numbers, read in place into its sztCountAg elements at the destination,
// each element exactly as readFastNumber gives it. False, with the destination partly written,
// when the row holds anything else (an expression, a complex element in a real row, a number
// the fast path refuses), an empty element or another count: getVaectorVal then reads the row
// and reports what it finds, in its own order.
bool readPlainRealRow(const char* pchAg, size_t sztSizeAg, double* pDbAg, size_t sztCountAg);
bool readPlainCplxRow(const char* pchAg, size_t sztSizeAg, std::complex<double>* pCplxAg,
                      size_t sztCountAg);

#endif
