// engine/vqMtrx.h
// The vq calculator engine: the term value and every reader, writer and operation on it.
#ifndef VQ_ENGINE_VQMTRX_H
#define VQ_ENGINE_VQMTRX_H

#include <complex>
#include <istream>
#include <list>
#include <string>
#include <string_view>
#include <valarray>

#include "engine/elementTexts.h"
#include "engine/inverseCache.h"
#include "engine/matrixView.h"
#include "linalg/matrix.h"
#include "utility/qcommon.h"
#include "utility/qreg.h"

typedef std::complex<double> TyCplx;

// ---- Term value ----------------------------------------------------------------------------
class ClTerm final {
public:
    std::valarray<double> m_vlrDb;
    std::valarray<TyCplx> m_vlrCplxDb;
    TcVqMtrx<double>* m_pTcVqMtrxDb;
    TcVqMtrx<TyCplx>* m_pTcVqMtrxCplxDb;
    int m_inStart;
    int m_inSize;  // 0: no slice selected
    int m_inStride;
    bool m_blCmplx;
    std::string m_strVarName;
    TcInvsMtrx<double>* m_pTcInvsMtrxDb;
    TcInvsMtrx<TyCplx>* m_pTcInvsMtrxCplxDb;
    ClElementTexts m_lstStrElement;
    size_t m_sztElementWidth;

    explicit ClTerm(std::string strNameAg);
    ~ClTerm();
    ClTerm(const ClTerm&) = delete;
    ClTerm& operator=(const ClTerm& crClTermAg);

    // Virtual slots in this order: reader, file element text, console element text, writer.
    virtual void ConvertFileToValue(const std::string& crStrFileNameAg);
    virtual std::string formatFileElement(int inIndexAg) const;
    virtual void formatDisplayElement(int inIndexAg);
    virtual void printTerm(bool blToConsole);

    void clear();
    void makeMatrix(bool blCmplxAg, size_t sztColAg, size_t sztRowAg);
    void CalculateFourOperations(const std::string& op, ClTerm& rClTermArgmentAg);
    void CalculateUnitaryFunction(const std::string& crStrNameAg, ClTerm& rClTermAg);
    void readInvs(std::istream& rIstreamAg);
    void readCplxInvs(std::istream& rIstreamAg);
};

void ConvertToComplex(ClTerm& rClTermAg);
void dropViewsAndCaches(ClTerm& rClTermAg);  // both views and both inverse caches
// rClTargetAg = rClSourceAg by taking over the array, the view's shape and the inverse cache
// instead of copying them; the source ends cleared.
void takeValue(ClTerm& rClTargetAg, ClTerm& rClSourceAg);
void MatchComplexKind(ClTerm& rClLeftAg, ClTerm& rClRightAg);

// ---- Inverse computation -------------------------------------------------------------------
void makeInvs(ClTerm& rClTermAg);
void makeCplxInvs(ClTerm& rClTermAg);

// ---- Expression evaluator ------------------------------------------------------------------
extern const std::string strOperatorStt;
extern const std::string strOpenBracketStt;
extern const std::string strCloseBracketStt;
extern const char* const operatorPrecedenceTable[][2];

struct StPairOld {
    char m_chOpen;
    char m_chClose;
    int m_inDepth;
    int m_inBackslashRun;
    StPairOld(char chOpenAg, char chCloseAg);
    bool operator()(char chAg);
};

// The readers take the remaining text as a view into one text that the outermost caller keeps
// alive, and move its front past what they consumed: no level copies what follows.
void calculateExpression(std::string_view svExpressionAg, ClTerm& rClTermResultAg);
void detectFirstTerm(std::string_view& rSvResidualAg, ClTerm& rClTermAg);
void detectRightTerm(const std::string& crStrOperatorAg, ClTerm& rClTermAg,
                     std::string_view& rSvResidualAg, std::string& rStrNextOperatorAg);
void detectOperator(std::string_view& rSvResidualAg, std::string& rStrOperatorAg);
bool isHigherOperator(const std::string& crStrCurrentAg, const std::string& crStrNextAg);
void trimBlank(std::string& rStrAg);
void trimBlank(std::string_view& rSvAg);
size_t findPairedBracket(std::string_view svAg, size_t sztStartAg, size_t sztEndAg,
                         StPairOld& rStPairAg);
qsci findPairedPosition(qsci qsciFirstAg, qsci qsciEndAg, StPairOld& rStPairAg);
// findPairedPosition over a view: the offset of the partner, svAg.size() when there is none.
size_t findPairedOffset(std::string_view svAg, StPairOld& rStPairAg);
size_t nextCharIndex(std::string_view svAg, size_t sztIndexAg);

// ---- Numeric literals ----------------------------------------------------------------------
extern qo::ClRegularString qrgBinaryNumericTermStt;
extern qo::ClRegularString qrgHexNumericTermStt;
extern qo::ClRegularString qrgExponentNumericTermStt;
extern qo::ClRegularString qrgDecimalNumericTermStt;
extern const std::string strDigitStt;
extern const std::string strSignDotStt;
extern const std::string strTermDelimiterStt;
extern const std::string strTermOpenerStt;
extern const std::string strGreekLetterStt;

bool detectNumericTerm(std::string_view& rSvResidualAg, ClTerm& rClTermAg);
bool detectImaginaryUnit(std::string_view& rSvResidualAg);
int convertBinaryString(const std::string& crStrAg);
double convertFloatString(const std::string& crStrAg);

// ---- Settings and option statements (tinyPivot lives with the linear algebra) --------------
extern int printDigits;
extern bool consoleOutput;
extern bool outputHeld;
extern double zeroSuppressValue;
extern double zeroSuppressSize;

bool isConsoleEcho();
bool applyOptionStatement(const std::string& crStrStatementAg);

// ---- Top-level items and vector literals ---------------------------------------------------
std::string loopCommand(std::string& rStrRestAg);
void getVaectorVal(std::string_view svAg, ClTerm& rClTermAg);

// ---- Value-file reader ---------------------------------------------------------------------
void getStrFromGtToLt(std::string& rStrWordAt, std::istream& rIstreamAg);
void removeTrailingCr(std::string& rStrAg);

// ---- Index expressions ---------------------------------------------------------------------
void processSquareBracket(const std::string& strSquareBrAg, const std::string& crStrNameAg,
                          ClTerm& rClTermAg);
void setLeftIndex(ClTerm& rClTermLeftAg, const std::string& crStrIndexAg);
void assignResult(ClTerm& rClTermLeftAg, ClTerm& rClTermResultAg);

// ---- Bracket terms and bra-ket products ----------------------------------------------------
// At most INT_MAX elements: positions are ints everywhere.
double zeroMatrixElementLimit();
void detectBracketTerm(std::string_view& rSvResidualAg, ClTerm& rClTermAg);
void calculateInnerProduct(std::string strTextAg, ClTerm& rClTermAg);
void cutAtBar(std::string& rStrRestAg, std::string& rStrPartAg);

// ---- Temporary-variable scopes -------------------------------------------------------------
class ClTmpVar {
public:
    std::list<ClTerm*> m_lstpClTerm;  // most recent declaration first
    static std::list<ClTmpVar*> m_lstpClTmpVarStt;  // front: the innermost open scope

    ClTmpVar();
    virtual ~ClTmpVar();
    ClTmpVar(const ClTmpVar&) = delete;
    ClTmpVar& operator=(const ClTmpVar&) = delete;

    static bool RegstStt(const std::string& crStrNameAg);
    static ClTerm* FindStt(const std::string& crStrNameAg,
                           std::list<ClTmpVar*>::iterator itrFromAg);
    static void CheckNestingStt();
};
bool isSameVarName(ClTerm* pClTermAg, std::string strNameAg);

// ---- Variable references -------------------------------------------------------------------
void detectVariableTerm(std::string_view& rSvResidualAg, ClTerm& rClTermAg);
// "{1+1,3}" gives "{2,3}"; a value that names no such part fails with crStrContextAg quoted.
std::string computeNamePart(const std::string& crStrBracesAg, const std::string& crStrContextAg);
// The integer part of x; false for NaN and outside the int range.
bool integerPart(double dbAg, int& rInAg);

// ---- Statements ----------------------------------------------------------------------------
void executeStatement(std::string_view svStatementAg, ClTerm& rClTermResultAg);
// executeStatement(crStrLeftAg + svRightAg) for a left side "name=" or "name@=" and a right side
// trimmed and not empty, without putting the two together.
void executeStatement(const std::string& crStrLeftAg, std::string_view svRightAg,
                      ClTerm& rClTermResultAg);
void addSimpley(ClTerm& rClTermResultAg, std::string& rStrNumbersAg, bool blAddDtAg);
bool executePrint(qo::ClRegularString& rQrgMatchAg);
qo::ClRegularString& assignmentPattern();  // compiled once, on first use

// ---- Command files and statement lists -----------------------------------------------------
void executeCommandFile(const std::string& crStrNameAg, ClTerm& rClTermResultAg);
bool readStatement(std::string& rStrStatementAg, std::istream& rIstreamAg, int& rInLinesAg);
bool isBracketPaired(const std::string& crStrTextAg);
void writeSubVar(const std::string& crStrOpeningAg, std::istream& rIstreamAg, int& rInLinesAg);
void writeSubFile(const std::string& crStrOpeningAg, std::istream& rIstreamAg, int& rInLinesAg);
void executeStatements(std::string_view svListAg, ClTerm& rClTermResultAg);

// ---- Sequences and loops -------------------------------------------------------------------
extern int inLoopDepthStt;  // loops whose passes are running: the indent of loop-count lines
void processDualLtBracket(std::string_view svTextAg, ClTerm& rClTermAg);

// ---- Files of the working directory -------------------------------------------------------
// Every engine read and write of a working-directory file goes through these or through the
// value reader and writer, which share one store: a rewrite of a file this process has
// already written is held in memory and read back from there, and goes out before a child
// process starts, at every end of the program, past a size bound and after about a second.
// So no other program may change such a file meanwhile except a child the engine starts,
// and the working directory stays the same while anything is held (flush before a chdir).
bool readFileText(const std::string& crStrNameAg, std::string& rStrTextAg);  // false: unreadable
// Atomic; false when the file cannot be written, decided at this call.
bool replaceFileText(const std::string& crStrNameAg, const std::string& crStrTextAg);
void flushFileTexts();  // every held text out to its file, each atomically; then reads go to disk

// ---- Built-in functions and their call ----------------------------------------------------
// The call name of "!", "~" and "@" terms: a letter, then letters, digits, "_" or ".", and "(".
extern qo::ClRegularString qrgFunctionNameTermStt;

void processMathFnctn(ClTerm& rClTermAg, std::string_view& rSvResidualAg);
void applyRealFunction(const std::string& crStrNameAg, std::valarray<double>& rVlrAg);
void applyCplxFunction(const std::string& crStrNameAg, std::valarray<TyCplx>& rVlrAg);
double normDb(const std::valarray<double>& crVlrAg);
double prdctDb(const std::valarray<double>& crVlrAg);
double normCplx(const std::valarray<TyCplx>& crVlrAg);
TyCplx prdctCplx(const std::valarray<TyCplx>& crVlrAg);

// ---- Fast Fourier transform ----------------------------------------------------------------
extern double dbFftAngle;  // +pi forward, -pi reverse; set by the two wrappers

void transformFFT(const std::valarray<TyCplx>& crVlrDataAg, std::valarray<TyCplx>& rVlrResAg);
void reverseFFT(const std::valarray<TyCplx>& crVlrDataAg, std::valarray<TyCplx>& rVlrResAg);
void ConvertByFFT(const std::valarray<TyCplx>& crVlrDataAg, std::valarray<TyCplx>& rVlrResAg);
void fftStep(const std::valarray<TyCplx>& crVlrInAg, std::valarray<TyCplx>& rVlrOutAg,
             unsigned uOffsetAg, unsigned uStrideAg);
// For tests: caps the code used at 0 (plain vectors), 1 (AVX2) or 2 (AVX-512, the default cap).
void limitFftKernels(int inLevelAg);

// ---- External program and subroutine calls -------------------------------------------------
void executeTileExtention(std::string_view& rSvTextAg);
void detectTildeTerm(std::string_view& rSvResidualAg, ClTerm& rClTermAg);  // text begins with "~"
void executeAtFile(std::string_view& rSvResidualAg);
void detectAtTerm(std::string_view& rSvResidualAg, ClTerm& rClTermAg);  // text begins with "@"

#endif
