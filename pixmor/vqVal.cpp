// pixmor/vqVal.cpp
// The viewer's value-file reader: four plain headers, data lines right after them, fixed-size
// line buffers; and the matching writer, which the viewer links but never calls.
#define QO_SOURCE_NAME "vqVal"
#include "pixmor/vqVal.h"

#include <cctype>
#include <climits>
#include <fstream>
#include <memory>

#include "engine/numberText.h"
#include "utility/qcommon.h"

// The engine's reader refuses the same totals; a header alone must not make us allocate more.
const size_t cSztMaxValElementsGlb = 10000000;

namespace {

// Owns the line buffer of one read.
class ClBufferHolder {
public:
    explicit ClBufferHolder(size_t sztSizeAg)
        : m_sztSize(sztSizeAg), m_pchBuffer(new char[sztSizeAg]) {
        m_pchBuffer[0] = '\0';
    }
    char* get() const { return m_pchBuffer.get(); }
    std::streamsize size() const { return static_cast<std::streamsize>(m_sztSize); }

private:
    size_t m_sztSize;
    std::unique_ptr<char[]> m_pchBuffer;
};

// An unsigned decimal count; a sign or anything else where it stands is unreadable. A count too
// large for its type reads as the largest value, which the size check then refuses.
bool readCount(std::istream& rInAg, unsigned long long& rUllCountAg) {
    rInAg >> std::ws;
    if (!std::isdigit(rInAg.peek())) return false;
    if (!(rInAg >> rUllCountAg)) {
        rUllCountAg = ULLONG_MAX;
        rInAg.clear();
    }
    return true;
}

// The counts of the header's rest: letters where a count stands and totals beyond what the
// reader holds are refused before anything is allocated.
void readCounts(std::istringstream& rHeaderAg, const std::string& crStrHeaderAg, bool blMatrixAg,
                size_t& rSztLinesAg, size_t& rSztRowAg) {
    unsigned long long ullLinesAt = 0;
    unsigned long long ullRowAt = 0;
    char chSeparatorAt = 0;
    const bool blReadAt =
        (!blMatrixAg || (readCount(rHeaderAg, ullLinesAt) && rHeaderAg >> chSeparatorAt)) &&
        readCount(rHeaderAg, ullRowAt);
    qAssert(blReadAt, "There is an unreadable size at '" + crStrHeaderAg + "'");
    qAssert(ullLinesAt <= cSztMaxValElementsGlb && ullRowAt <= cSztMaxValElementsGlb &&
                ullLinesAt * ullRowAt <= cSztMaxValElementsGlb,
            "There is a too large size at '" + crStrHeaderAg + "'");
    rSztLinesAg = static_cast<size_t>(ullLinesAt);
    rSztRowAg = static_cast<size_t>(ullRowAt);
}

// Reads one data line into the buffer; a longer line is cut at the buffer's end, and every
// later line of the file then reads as empty.
std::istringstream nextDataLine(std::ifstream& rFileAg, const ClBufferHolder& crBufferAg) {
    rFileAg.getline(crBufferAg.get(), crBufferAg.size());
    return std::istringstream(std::string(crBufferAg.get()));
}

// False on a read error, which ends the lines without the end of the file.
bool readMatrixRows(ClValMatrix& rClValMatrixAg, std::ifstream& rFileAg, bool blCmplxAg,
                    const std::string& crStrFileNameAg) {
    const size_t sztRowAt = rClValMatrixAg.m_sztRow;
    ClBufferHolder clBufferAt((blCmplxAg ? 52 : 26) * sztRowAt + 6);
    for (size_t i = 0; i < rClValMatrixAg.m_sztColumn; ++i) {
        std::istringstream clLineAt = nextDataLine(rFileAg, clBufferAt);
        if (rFileAg.bad()) return false;
        if (blCmplxAg) {
            readComplexRow(rClValMatrixAg, clLineAt, i * sztRowAt, sztRowAt);
        } else {
            readRealRow(rClValMatrixAg, clLineAt, i * sztRowAt, sztRowAt);
        }
        qAssert(!rFileAg.eof(),
                "We diged up file end, reading real matrix " + crStrFileNameAg + " file.");
    }
    return true;
}

bool readVectorRow(ClValMatrix& rClValMatrixAg, std::ifstream& rFileAg, bool blCmplxAg) {
    const size_t sztCountAt = rClValMatrixAg.m_sztRow;
    ClBufferHolder clBufferAt((blCmplxAg ? 52 : 26) * sztCountAt + 6);
    std::istringstream clLineAt = nextDataLine(rFileAg, clBufferAt);
    if (rFileAg.bad()) return false;
    if (blCmplxAg) {
        readComplexRow(rClValMatrixAg, clLineAt, 0, sztCountAt);
    } else {
        readRealRow(rClValMatrixAg, clLineAt, 0, sztCountAt);
    }
    return true;
}

// A failed read gives 0 and leaves the line failed, so the rest of the line reads as 0 too:
// an element that is missing or malformed without running into the line end is not detected.
double readElementPart(std::istringstream& rLineAg) {
    double dbAt = 0.0;
    if (!(rLineAg >> dbAt)) return 0.0;
    return dbAt;
}

void takeOneChar(std::istringstream& rLineAg) {
    char chAt = 0;
    rLineAg >> chAt;
}

void checkLineGoesOn(const std::istringstream& crLineAg) {
    qAssert(!crLineAg.eof(), "Reading value fileline, we digged up line end, ");
}

}  // namespace

ClValMatrix::ClValMatrix(size_t sztRowAg, size_t sztColumnAg, const std::string&, int)
    : m_sztColumn(sztColumnAg), m_sztRow(sztRowAg), m_blCmplx(false) {}

void resetValue(ClValMatrix& rClValMatrixAg) {
    rClValMatrixAg.m_vlrDb.resize(0);
    rClValMatrixAg.m_vlrCplxDb.resize(0);
    rClValMatrixAg.m_sztColumn = 0;
    rClValMatrixAg.m_sztRow = 0;
    rClValMatrixAg.m_blCmplx = false;
}

void setShape(ClValMatrix& rClValMatrixAg, bool blCmplxAg, size_t sztLinesAg, size_t sztRowAg) {
    rClValMatrixAg.m_blCmplx = blCmplxAg;
    rClValMatrixAg.m_sztColumn = sztLinesAg;
    rClValMatrixAg.m_sztRow = sztRowAg;
    const bool blAllocatedAt = qo::allocates([&] {
        if (blCmplxAg) {
            rClValMatrixAg.m_vlrCplxDb.resize(sztLinesAg * sztRowAg, 0.0);
            rClValMatrixAg.m_vlrDb.resize(0);
        } else {
            rClValMatrixAg.m_vlrDb.resize(sztLinesAg * sztRowAg, 0.0);
            rClValMatrixAg.m_vlrCplxDb.resize(0);
        }
    });
    qAssert(blAllocatedAt,
            qo::outOfMemoryText(std::string(blCmplxAg ? "a complex " : "a real ") +
                                    std::to_string(sztLinesAg) + " x " + std::to_string(sztRowAg) +
                                    " value",
                                sztLinesAg * sztRowAg *
                                    (blCmplxAg ? sizeof(std::complex<double>) : sizeof(double))));
}

std::string addValSuffix(std::string strNameAg) {
    if (strNameAg.size() > 4 && strNameAg.compare(strNameAg.size() - 4, 4, ".val") == 0) {
        return strNameAg;
    }
    return strNameAg + ".val";
}

void readRealRow(ClValMatrix& rClValMatrixAg, std::istringstream& rLineAg, size_t sztFirstAg,
                 size_t sztCountAg) {
    takeOneChar(rLineAg);
    for (size_t j = 0; j < sztCountAg; ++j) {
        checkLineGoesOn(rLineAg);
        rClValMatrixAg.m_vlrDb[sztFirstAg + j] = readElementPart(rLineAg);
        takeOneChar(rLineAg);
    }
}

void readComplexRow(ClValMatrix& rClValMatrixAg, std::istringstream& rLineAg, size_t sztFirstAg,
                    size_t sztCountAg) {
    takeOneChar(rLineAg);
    for (size_t j = 0; j < sztCountAg; ++j) {
        checkLineGoesOn(rLineAg);
        const double dbRealAt = readElementPart(rLineAg);
        // The sign directly in front of the digits belongs to the imaginary part.
        const double dbImaginaryAt = readElementPart(rLineAg);
        takeOneChar(rLineAg);
        takeOneChar(rLineAg);
        rClValMatrixAg.m_vlrCplxDb[sztFirstAg + j] = std::complex<double>(dbRealAt, dbImaginaryAt);
    }
}

bool readValueFile(ClValMatrix& rClValMatrixAg, const char* pchNameAg) {
    const std::string strFileNameAt = addValSuffix(pchNameAg);
    std::ifstream clFileAt(strFileNameAt.c_str(), std::ios::in);
    if (!clFileAt.is_open()) return false;

    std::string strHeaderAt;
    do {
        std::getline(clFileAt, strHeaderAt);
        // A directory opens like a file and fails at its first read; a read error sets neither
        // the end nor a line. Both leave the object as it is, as an unopenable file does.
        if (clFileAt.bad()) return false;
        // A header without a line end after it counts as missing too.
        qAssert(!clFileAt.eof(), "There is no value property string at " + strFileNameAt);
    } while (strHeaderAt.empty() || strHeaderAt[0] != '%');
    if (strHeaderAt.back() == '\r') strHeaderAt.pop_back();

    std::istringstream clHeaderAt(strHeaderAt);
    std::string strWordAt;
    std::string strPropertyAt;
    clHeaderAt >> strWordAt >> strPropertyAt;
    resetValue(rClValMatrixAg);

    size_t sztLinesAt = 0;
    size_t sztRowAt = 0;
    bool blReadAt = true;
    if (strPropertyAt == "BaseDoubleMatrix" || strPropertyAt == "BaseComplexDoubleMatrix") {
        const bool blCmplxAt = strPropertyAt == "BaseComplexDoubleMatrix";
        readCounts(clHeaderAt, strHeaderAt, true, sztLinesAt, sztRowAt);
        setShape(rClValMatrixAg, blCmplxAt, sztLinesAt, sztRowAt);
        blReadAt = readMatrixRows(rClValMatrixAg, clFileAt, blCmplxAt, strFileNameAt);
    } else if (strPropertyAt == "BaseDouble" || strPropertyAt == "BaseComplexDouble") {
        const bool blCmplxAt = strPropertyAt == "BaseComplexDouble";
        readCounts(clHeaderAt, strHeaderAt, false, sztLinesAt, sztRowAt);
        setShape(rClValMatrixAg, blCmplxAt, 1, sztRowAt);
        rClValMatrixAg.m_sztColumn = 0;
        blReadAt = readVectorRow(rClValMatrixAg, clFileAt, blCmplxAt);
    } else {
        qAssert(false, "There is an unsuported property string at '" + strHeaderAt + "'");
    }
    clFileAt.close();
    // Rows cut short by a read error are no value: nothing of them is left for the viewer.
    if (!blReadAt) resetValue(rClValMatrixAg);
    return blReadAt;
}

std::string elementText(const ClValMatrix& crClValMatrixAg, size_t sztIndexAg) {
    std::string strAt;
    if (crClValMatrixAg.m_blCmplx) {
        vqtext::appendFileComplex(strAt, crClValMatrixAg.m_vlrCplxDb[sztIndexAg]);
    } else {
        vqtext::appendFileNumber(strAt, crClValMatrixAg.m_vlrDb[sztIndexAg]);
    }
    return strAt;
}

bool writeValueFile(const ClValMatrix& crClValMatrixAg, const char* pchNameAg) {
    const std::string strFileNameAt = addValSuffix(pchNameAg);
    std::ofstream clFileAt(strFileNameAt.c_str(), std::ios::out | std::ios::trunc);
    qAssert(clFileAt.is_open(), "\"vq\" can't open file:" + strFileNameAt);
    const bool blCmplxAt = crClValMatrixAg.m_blCmplx;
    const size_t sztRowAt = crClValMatrixAg.m_sztRow;
    const size_t sztLinesAt = crClValMatrixAg.m_sztColumn == 0 ? 1 : crClValMatrixAg.m_sztColumn;
    assert(sztLinesAt * sztRowAt ==
           (blCmplxAt ? crClValMatrixAg.m_vlrCplxDb.size() : crClValMatrixAg.m_vlrDb.size()));
    if (crClValMatrixAg.m_sztColumn != 0) {
        clFileAt << (blCmplxAt ? "% BaseComplexDoubleMatrix " : "% BaseDoubleMatrix ")
                 << crClValMatrixAg.m_sztColumn << ",  " << sztRowAt << '\n';
    } else {
        clFileAt << (blCmplxAt ? "% BaseComplexDouble " : "% BaseDouble ") << sztRowAt << '\n';
    }
    for (size_t i = 0; i < sztLinesAt; ++i) {
        clFileAt << "< ";
        for (size_t j = 0; j < sztRowAt; ++j) {
            if (j > 0) clFileAt << ", ";
            clFileAt << elementText(crClValMatrixAg, i * sztRowAt + j);
        }
        clFileAt << " >\n";
    }
    return true;
}
