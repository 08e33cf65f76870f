// pixmor/vqVal.h
// The viewer's own value-file reader and writer: one real or complex vector or matrix.
#ifndef VQ_PIXMOR_VQVAL_H
#define VQ_PIXMOR_VQVAL_H

#include <complex>
#include <cstddef>
#include <sstream>
#include <string>
#include <valarray>

class ClValMatrix {
public:
    // The string and the int are not used.
    ClValMatrix(size_t sztRowAg, size_t sztColumnAg, const std::string& crStrAg, int inAg);

    std::valarray<double> m_vlrDb;
    std::valarray<std::complex<double>> m_vlrCplxDb;
    size_t m_sztColumn;  // lines of a matrix; 0 for a vector
    size_t m_sztRow;     // elements per line; for a vector its element count
    bool m_blCmplx;
};

// Header counts whose element total lies above this are refused before anything is allocated.
extern const size_t cSztMaxValElementsGlb;

void resetValue(ClValMatrix& rClValMatrixAg);
void setShape(ClValMatrix& rClValMatrixAg, bool blCmplxAg, size_t sztLinesAg, size_t sztRowAg);
std::string addValSuffix(std::string strNameAg);

// False, with nothing printed, when the file cannot be opened or read (a directory, a read
// error; after a read error among the rows the object is left empty); every other failure ends
// the program through its check.
bool readValueFile(ClValMatrix& rClValMatrixAg, const char* pchNameAg);
void readRealRow(ClValMatrix& rClValMatrixAg, std::istringstream& rLineAg, size_t sztFirstAg,
                 size_t sztCountAg);
void readComplexRow(ClValMatrix& rClValMatrixAg, std::istringstream& rLineAg, size_t sztFirstAg,
                    size_t sztCountAg);

bool writeValueFile(const ClValMatrix& crClValMatrixAg, const char* pchNameAg);
std::string elementText(const ClValMatrix& crClValMatrixAg, size_t sztIndexAg);

#endif
