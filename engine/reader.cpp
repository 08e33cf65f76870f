// engine/reader.cpp
// Value-file reader: header forms, expression counts, rows, inverse sections.
#define QO_SOURCE_NAME "vqMtrx"
#include "engine/vqMtrx.h"

#include <cmath>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>

#include "engine/fastNumber.h"
#include "engine/fileStore.h"
#include "engine/termKind.h"
#include "engine/textRules.h"

using vqtext::isBlankChar;

namespace {

// Counts whose element total lies above this are refused: such a file would be hundreds of
// megabytes of text, and a matrix header alone would make the reader allocate its zeros.
const double cDbMaxElementCountGlb = 1e7;

// The four header kinds: a matrix header carries two counts, rows and then row length, and a
// vector header carries one element count.
enum class EnmHeader { realMatrix, realVector, complexMatrix, complexVector };

// "BaseDouble" lies inside "BaseDoubleMatrix" and "BaseDoubleInverted": the longer keyword
// is searched first.
bool findHeaderKind(const std::string& crStrLineAg, EnmHeader& rEnmAg, std::string& rStrArgAg) {
    struct StKeyword {
        const char* pchText;
        EnmHeader enmKind;
    };
    // Entries are tried in table order and the first keyword found anywhere in the line wins. Each
    // longer keyword stands before the shorter one it contains, so "% BaseVarDoubleMatrix 3 4" is
    // a real matrix, not a real vector.
    static const StKeyword cAStKeywordStt[] = {
        {"BaseDoubleMatrix", EnmHeader::realMatrix},
        {"BaseVarDoubleMatrix", EnmHeader::realMatrix},
        {"BaseDouble", EnmHeader::realVector},
        {"BaseVarDouble", EnmHeader::realVector},
        {"BaseComplexDoubleMatrix", EnmHeader::complexMatrix},
        {"BaseComplexDouble", EnmHeader::complexVector},
    };
    for (const StKeyword& crStAt : cAStKeywordStt) {
        const size_t sztAt = crStrLineAg.find(crStAt.pchText);
        if (sztAt == std::string::npos) continue;
        rEnmAg = crStAt.enmKind;
        // The argument is the rest of the line after the keyword. For "% BaseDoubleMatrix 3 4" it
        // is "3 4" once trimmed.
        rStrArgAg = crStrLineAg.substr(sztAt + std::char_traits<char>::length(crStAt.pchText));
        trimBlank(rStrArgAg);
        return true;
    }
    return false;
}

// A count is one real element of at least 1; its integer part is taken. dbLimitAg bounds
// the integer part so that the element arrays stay allocatable.
bool evaluateCount(const std::string& crStrTextAg, ClTerm& rClScratchAg, double dbLimitAg,
                   size_t& rSztCountAg) {
    // The scratch term is cleared so a count never keeps elements of the one evaluated before.
    rClScratchAg.clear();
    calculateExpression(crStrTextAg, rClScratchAg);
    // A complex result or a result that is not exactly one element is refused, so "2 3" cannot
    // serve as a count.
    if (rClScratchAg.m_blCmplx || rClScratchAg.m_vlrDb.size() != 1) return false;
    const double dbAt = rClScratchAg.m_vlrDb[0];
    // Both tests are written negated so that a not-a-number fails them. A value of 2.7 passes with
    // a limit of 2 or more and gives count 2, while 0.5 and 0 are refused.
    if (!(dbAt >= 1) || !(std::trunc(dbAt) <= dbLimitAg)) return false;
    rSztCountAg = static_cast<size_t>(dbAt);
    return true;
}

// A data line written "<< ... >>" is a sequence expression; the reader got it without the
// outer brackets and puts them back.
std::string rewrapSequenceRow(const std::string& crStrInnerAg) {
    // After ClLineReader strips one "<" and ">", "<< 1, 2 >>" arrives as "< 1, 2 >", so its last
    // character must still be ">".
    qAssert(crStrInnerAg.back() == '>',
            "At ConvertFileToValue(...), vector elemet expression is unexpected format:" +
                crStrInnerAg);
    return "<" + crStrInnerAg + ">";
}

}  // namespace

// Drops one carriage return left by a line read from a file with CR LF line ends.
void removeTrailingCr(std::string& rStrAg) {
    if (!rStrAg.empty() && rStrAg.back() == '\r') rStrAg.pop_back();
}

namespace {

// getStrFromGtToLt without a string per line: every line is read into one buffer, whose
// capacity a matrix's rows share, and a data line's inner text is a range of it.
class ClLineReader {
public:
    // Only a reference is kept, so the stream must outlive the reader.
    explicit ClLineReader(std::istream& rIstreamAg) : m_rIstream(rIstreamAg) {}
    // The next significant line; false at end of input. Fails like getStrFromGtToLt.
    bool next();
    // The pointer is valid only until the next call of next(), which reads over the same buffer.
    const char* data() const { return m_strLine.data() + m_sztBegin; }
    size_t size() const { return m_sztEnd - m_sztBegin; }
    std::string text() const { return std::string(data(), size()); }

private:
    std::istream& m_rIstream;
    std::string m_strLine;
    size_t m_sztBegin = 0;
    size_t m_sztEnd = 0;
};

bool ClLineReader::next() {
    // The range is emptied first so that a reader at end of input offers size 0.
    m_sztBegin = m_sztEnd = 0;
    while (std::getline(m_rIstream, m_strLine)) {
        const char* const pchAt = m_strLine.data();
        size_t sztEndAt = m_strLine.size();
        if (sztEndAt > 0 && pchAt[sztEndAt - 1] == '\r') --sztEndAt;
        // A "#" starts a comment: the line is cut at the first one, even inside brackets.
        const void* const pHashAt = std::memchr(pchAt, '#', sztEndAt);
        if (pHashAt != nullptr) {
            sztEndAt = static_cast<size_t>(static_cast<const char*>(pHashAt) - pchAt);
        }
        size_t sztBeginAt = 0;
        while (sztBeginAt < sztEndAt && isBlankChar(pchAt[sztBeginAt])) ++sztBeginAt;
        while (sztEndAt > sztBeginAt && isBlankChar(pchAt[sztEndAt - 1])) --sztEndAt;
        // Blank lines and comment-only lines are skipped.
        if (sztBeginAt == sztEndAt) continue;
        m_sztBegin = sztBeginAt;
        m_sztEnd = sztEndAt;
        // Header and property lines starting with "%" are returned whole, brackets untouched.
        if (pchAt[sztBeginAt] == '%') return true;
        qAssert(pchAt[sztBeginAt] == '<', "getStrFromGtToLt(.) abonomal line " + text());
        qAssert(pchAt[sztEndAt - 1] == '>', "getStrFromGtToLt(.) detect not '>' last character.");
        // Only the outer brackets go: "<1 2 3>" offers "1 2 3".
        ++m_sztBegin;
        --m_sztEnd;
        return true;
    }
    m_sztBegin = m_sztEnd = 0;
    return false;
}

// The elements of a vector file; a failed allocation ends the program with its size.
template <class T>
void resizeOrReport(std::valarray<T>& rVlrAg, size_t sztCountAg, const std::string& crStrFileNameAg) {
    // The size in the message is count times element size, e.g. 1e7 doubles are 80,000,000 bytes.
    const bool blAllocatedAt = qo::allocates([&] { rVlrAg.resize(sztCountAg); });
    qAssert(blAllocatedAt, qo::outOfMemoryText("the vector of " + crStrFileNameAg,
                                               sztCountAg * sizeof(T)));
}

// A disk file is read in large blocks: a matrix of a million elements is tens of megabytes.
const size_t cSztDiskBufferGlb = 64 << 10;

}  // namespace

// A fresh ClLineReader per call means only the stream position links one call to the next. The
// word is cleared first, so end of input yields an empty word.
void getStrFromGtToLt(std::string& rStrWordAt, std::istream& rIstreamAg) {
    rStrWordAt.clear();
    ClLineReader clLineAt(rIstreamAg);
    if (clLineAt.next()) rStrWordAt.assign(clLineAt.data(), clLineAt.size());
}

void ClTerm::ConvertFileToValue(const std::string& crStrFileNameAg) {
    // A held text is shared, not copied: a rewrite of the file by an element expression
    // leaves this reading alone, as it leaves a file opened on disk.
    static const std::string cStrNoTextStt;
    // With no held text the file is read from disk instead. The empty text only keeps the unused
    // stream buffer valid.
    const std::shared_ptr<const std::string> pStrHeldAt = vqfile::heldText(crStrFileNameAg);
    vqfile::ClTextStreambuf clHeldAt(pStrHeldAt != nullptr ? *pStrHeldAt : cStrNoTextStt);
    std::filebuf clDiskAt;
    std::unique_ptr<char[]> pChDiskBufferAt;
    if (pStrHeldAt == nullptr) {
        pChDiskBufferAt.reset(new char[cSztDiskBufferGlb]);
        // The large buffer is given to the file buffer before the file is opened.
        clDiskAt.pubsetbuf(pChDiskBufferAt.get(), cSztDiskBufferGlb);
        qAssert(clDiskAt.open(crStrFileNameAg, std::ios::in) != nullptr,
                "We can't find file:" + crStrFileNameAg + " at ConvertFileToValue(.).");
    }
    std::istream clInAt(pStrHeldAt != nullptr ? static_cast<std::streambuf*>(&clHeldAt)
                                              : &clDiskAt);
    std::string strLineAt;
    getStrFromGtToLt(strLineAt, clInAt);
    trimBlank(strLineAt);
    // A file whose first significant line is not a "%" header leaves the value as it was.
    if (strLineAt.empty() || strLineAt[0] != '%') return;

    EnmHeader enmKindAt = EnmHeader::realVector;
    std::string strArgAt;
    qAssert(findHeaderKind(strLineAt, enmKindAt, strArgAt),
            "We now dont implement User ConvertFile interface now.");
    // One scratch term serves the evaluation of every count.
    ClTerm clScratchAt("");
    size_t sztRowsAt = 0;
    size_t sztRowLengthAt = 0;
    if (enmKindAt == EnmHeader::realMatrix || enmKindAt == EnmHeader::complexMatrix) {
        // The first and second parts loopCommand yields from the argument are taken as the row
        // count and the row length.
        std::string strRowsAt = loopCommand(strArgAt);
        trimBlank(strRowsAt);
        qAssert(!strRowsAt.empty(), "Matrix File has no column argment");
        std::string strRowLengthAt = loopCommand(strArgAt);
        trimBlank(strRowLengthAt);
        qAssert(!strRowLengthAt.empty(), "Matrix File has no row argment");
        qAssert(evaluateCount(strRowsAt, clScratchAt, cDbMaxElementCountGlb, sztRowsAt),
                "At ConvertFileToValue(...), colummn variable value of matrix file is not scalar:" +
                    strRowsAt);
        // The row length is bounded so that rows times length stays within the element limit. With
        // 3000 rows the limit is floor(1e7 / 3000) = 3333, and 3000 × 3333 = 9,999,000.
        const double dbRowLimitAt =
            std::floor(cDbMaxElementCountGlb / static_cast<double>(sztRowsAt));
        qAssert(evaluateCount(strRowLengthAt, clScratchAt, dbRowLimitAt, sztRowLengthAt),
                "At ConvertFileToValue(...), row variable value of matrix file is not scalar:" +
                    strRowLengthAt);
    }

    switch (enmKindAt) {
    case EnmHeader::realMatrix: {
        m_blCmplx = false;
        makeMatrix(false, sztRowsAt, sztRowLengthAt);
        ClLineReader clLineAt(clInAt);
        for (size_t i = 0; i < sztRowsAt; ++i) {
            // Past the end of input the line is empty. A row then goes to the expression readers,
            // and the size check ends the read.
            clLineAt.next();
            const size_t sztStartAt = i * sztRowLengthAt;
            // The plain row readers are tried first. False falls back to evaluating the row as an
            // expression. Once a row has turned the value complex, later rows go to the complex
            // array.
            if (m_blCmplx ? readPlainCplxRow(clLineAt.data(), clLineAt.size(),
                                             &m_vlrCplxDb[sztStartAt], sztRowLengthAt)
                          : readPlainRealRow(clLineAt.data(), clLineAt.size(),
                                             &m_vlrDb[sztStartAt], sztRowLengthAt))
                continue;
            ClTerm clRowAt("");
            std::string strRowAt = clLineAt.text();
            // A row written "<< ... >>" is a sequence expression. Any other row is read as a
            // vector text.
            if (!strRowAt.empty() && strRowAt[0] == '<') {
                strRowAt = rewrapSequenceRow(strRowAt);
                calculateExpression(strRowAt, clRowAt);
            } else {
                getVaectorVal(strRowAt, clRowAt);
            }
            // The first complex row turns the whole value complex, so later real rows are widened
            // by the next line.
            if (!m_blCmplx && clRowAt.m_blCmplx) ConvertToComplex(*this);
            if (m_blCmplx) ConvertToComplex(clRowAt);
            qAssert(elementCount(clRowAt) == sztRowLengthAt,
                    "matrix " + m_strVarName + " row " + strRowAt + " is not defined size.");
            // The slice is row i: sztRowLengthAt elements from i × sztRowLengthAt with stride 1.
            const std::slice clSliceAt(sztStartAt, sztRowLengthAt, 1);
            if (m_blCmplx) {
                m_vlrCplxDb[clSliceAt] = clRowAt.m_vlrCplxDb;
            } else {
                m_vlrDb[clSliceAt] = clRowAt.m_vlrDb;
            }
        }
        // Only a square matrix may be followed by an inverse section.
        if (sztRowsAt != sztRowLengthAt) return;
        // Rows that turned the value complex removed its real view: the section then
        // describes a complex matrix and is read as the complex one.
        if (m_blCmplx) {
            readCplxInvs(clInAt);
        } else {
            readInvs(clInAt);
        }
        return;
    }
    case EnmHeader::realVector: {
        m_blCmplx = false;
        size_t sztCountAt = 0;
        qAssert(evaluateCount(strArgAt, clScratchAt, cDbMaxElementCountGlb, sztCountAt),
                "At ConvertFileToValue(...), vector size variable value of vector file is not "
                "scalar:" +
                    strArgAt);
        ClLineReader clLineAt(clInAt);
        clLineAt.next();
        // The plain reader is tried only on a line not starting with "<". The array is sized first
        // because the plain reader writes in place, and index 0 exists because the count is at
        // least 1.
        if (clLineAt.size() > 0 && clLineAt.data()[0] != '<') {
            resizeOrReport(m_vlrDb, sztCountAt, crStrFileNameAg);
            m_vlrCplxDb.resize(0);
            if (readPlainRealRow(clLineAt.data(), clLineAt.size(), &m_vlrDb[0], sztCountAt)) {
                return;
            }
        }
        const std::string strDataAt = clLineAt.text();
        if (!strDataAt.empty() && strDataAt[0] == '<') {
            // The fallback evaluates straight into this term, replacing the array sized above.
            calculateExpression(rewrapSequenceRow(strDataAt), *this);
        } else {
            getVaectorVal(strDataAt, *this);
        }
        qAssert(elementCount(*this) == sztCountAt,
                m_strVarName + " double vector size is not consistent.");
        return;
    }
    case EnmHeader::complexMatrix: {
        m_blCmplx = false;
        // The complex flag is set only after every row is stored.
        makeMatrix(true, sztRowsAt, sztRowLengthAt);
        ClLineReader clLineAt(clInAt);
        for (size_t i = 0; i < sztRowsAt; ++i) {
            clLineAt.next();
            const size_t sztStartAt = i * sztRowLengthAt;
            if (readPlainCplxRow(clLineAt.data(), clLineAt.size(), &m_vlrCplxDb[sztStartAt],
                                 sztRowLengthAt))
                continue;
            ClTerm clRowAt("");
            const std::string strRowAt = clLineAt.text();
            // Complex matrix rows have no sequence form. Each is read as a vector text and
            // widened, so a row written with real numbers still fits.
            getVaectorVal(strRowAt, clRowAt);
            ConvertToComplex(clRowAt);
            qAssert(clRowAt.m_vlrCplxDb.size() == sztRowLengthAt,
                    "matrix " + m_strVarName + " row " + strRowAt + " is not defined size.");
            m_vlrCplxDb[std::slice(sztStartAt, sztRowLengthAt, 1)] = clRowAt.m_vlrCplxDb;
        }
        m_blCmplx = true;
        if (sztRowsAt == sztRowLengthAt) readCplxInvs(clInAt);
        return;
    }
    case EnmHeader::complexVector: {
        size_t sztCountAt = 0;
        qAssert(evaluateCount(strArgAt, clScratchAt, cDbMaxElementCountGlb, sztCountAt),
                "At ConvertFileToValue(...), vector size variable value of vector file is not "
                "scalar:" +
                    strArgAt);
        ClLineReader clLineAt(clInAt);
        clLineAt.next();
        m_blCmplx = true;
        resizeOrReport(m_vlrCplxDb, sztCountAt, crStrFileNameAg);
        // The real array is emptied so only the complex elements remain.
        m_vlrDb.resize(0);
        if (readPlainCplxRow(clLineAt.data(), clLineAt.size(), &m_vlrCplxDb[0], sztCountAt)) {
            return;
        }
        // A line the plain reader refuses is evaluated into this term, and its element count must
        // then match the header.
        getVaectorVal(clLineAt.text(), *this);
        qAssert(m_vlrCplxDb.size() == sztCountAt,
                m_strVarName + " double vector size is not consistent.");
        return;
    }
    }
}

// The property line after a square matrix, split into its keyword and determinant words;
// false when the file has no further significant line.
static bool readPropertyLine(std::istream& rIstreamAg, std::string& rStrKeywordAg,
                             std::string& rStrDeterminantAg) {
    std::string strLineAt;
    getStrFromGtToLt(strLineAt, rIstreamAg);
    // An empty line means no line is left, so the caller keeps its cache as it was.
    if (strLineAt.empty()) return false;
    qAssert(strLineAt[0] == '%', "Matrix property line doesn't start with %. character.");
    std::istringstream clWordsAt(strLineAt);
    std::string strMarkAt;
    // The words are the mark, the keyword and the determinant. A missing word leaves the caller's
    // string empty.
    clWordsAt >> strMarkAt >> rStrKeywordAg >> rStrDeterminantAg;
    return true;
}

void ClTerm::readInvs(std::istream& rIstreamAg) {
    std::string strKeywordAt, strDeterminantAt;
    if (!readPropertyLine(rIstreamAg, strKeywordAt, strDeterminantAt)) return;
    assert(m_pTcVqMtrxDb != nullptr);
    // The order is the row count of the square matrix just read.
    const size_t sztOrderAt = m_pTcVqMtrxDb->m_sztRow;
    delete m_pTcInvsMtrxDb;
    m_pTcInvsMtrxDb = nullptr;
    // Any earlier cache is replaced by a fresh one of that order before the keyword is checked. A
    // property line with another keyword therefore leaves only the fresh, unfilled cache.
    m_pTcInvsMtrxDb = new TcInvsMtrx<double>(sztOrderAt);
    if (strKeywordAt != "BaseDoubleInverted") return;
    double dbDeterminantAt = 0;
    std::istringstream clNumberAt(strDeterminantAt);
    // A determinant that does not read as a number is taken as 0, which also skips the rows.
    if (!(clNumberAt >> dbDeterminantAt)) dbDeterminantAt = 0;
    TcInvsMtrx<double>& rClCacheAt = *m_pTcInvsMtrxDb;
    rClCacheAt.m_tDeterminant = dbDeterminantAt;
    rClCacheAt.m_vlrT = 0.0;
    // The state stays 1 while rows are stored and becomes 3 only after the last one.
    rClCacheAt.m_inState = 1;
    if (dbDeterminantAt != 0) {
        ClLineReader clLineAt(rIstreamAg);
        for (size_t i = 0; i < sztOrderAt; ++i) {
            clLineAt.next();
            if (readPlainRealRow(clLineAt.data(), clLineAt.size(),
                                 &rClCacheAt.m_vlrT[i * sztOrderAt], sztOrderAt))
                continue;
            ClTerm clRowAt("");
            const std::string strRowAt = clLineAt.text();
            getVaectorVal(strRowAt, clRowAt);
            // A row that evaluates complex ends the read: a real inverse takes only real rows.
            qAssert(!clRowAt.m_blCmplx, "Real inverse matrix " + m_strVarName +
                                            " TcCrout::m_vlrT row " + strRowAt + " must be real.");
            qAssert(clRowAt.m_vlrDb.size() == sztOrderAt,
                    "Real inverse matrix " + m_strVarName + " TcCrout::m_vlrT row " + strRowAt +
                        " is not defined size.");
            rClCacheAt.m_vlrT[std::slice(i * sztOrderAt, sztOrderAt, 1)] = clRowAt.m_vlrDb;
        }
    }
    // With determinant 0 no rows stand in the file, and the all-zero inverse counts as present.
    rClCacheAt.m_inState = 3;
}

void ClTerm::readCplxInvs(std::istream& rIstreamAg) {
    std::string strKeywordAt, strDeterminantAt;
    if (!readPropertyLine(rIstreamAg, strKeywordAt, strDeterminantAt)) return;
    assert(m_pTcVqMtrxCplxDb != nullptr);
    const size_t sztOrderAt = m_pTcVqMtrxCplxDb->m_sztRow;
    delete m_pTcInvsMtrxCplxDb;
    m_pTcInvsMtrxCplxDb = nullptr;
    m_pTcInvsMtrxCplxDb = new TcInvsMtrx<TyCplx>(sztOrderAt);
    // Like the real reader, another keyword leaves only the fresh, unfilled cache.
    if (strKeywordAt != "BaseComplexDoubleInverted") return;
    TyCplx cplxDeterminantAt(0, 0);
    std::istringstream clNumberAt(strDeterminantAt);
    // Read with the library's complex extraction, so "(re,im)", "(re)" and a bare real are
    // accepted.
    clNumberAt >> cplxDeterminantAt;
    TcInvsMtrx<TyCplx>& rClCacheAt = *m_pTcInvsMtrxCplxDb;
    rClCacheAt.m_tDeterminant = cplxDeterminantAt;
    rClCacheAt.m_vlrT = TyCplx(0, 0);
    rClCacheAt.m_inState = 1;
    // Unlike the real case, a zero determinant skips nothing: the order's worth of rows is always
    // read.
    ClLineReader clLineAt(rIstreamAg);
    for (size_t i = 0; i < sztOrderAt; ++i) {
        clLineAt.next();
        if (readPlainCplxRow(clLineAt.data(), clLineAt.size(),
                             &rClCacheAt.m_vlrT[i * sztOrderAt], sztOrderAt))
            continue;
        ClTerm clRowAt("");
        const std::string strRowAt = clLineAt.text();
        getVaectorVal(strRowAt, clRowAt);
        // Rows written with real numbers are widened before their size is checked.
        ConvertToComplex(clRowAt);
        qAssert(clRowAt.m_vlrCplxDb.size() == sztOrderAt,
                "complex matrix " + m_strVarName + " TcCrout row " + strRowAt +
                    " is not defined size.");
        rClCacheAt.m_vlrT[std::slice(i * sztOrderAt, sztOrderAt, 1)] = clRowAt.m_vlrCplxDb;
    }
    rClCacheAt.m_inState = 3;
}
