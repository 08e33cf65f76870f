// tests/pixmor/vqVal_test.cpp
// The viewer's reader: the four headers, files written by the engine, the strictness the
// viewer relies on, every message, bounded header counts; and its writer.
#include "pixmor/vqVal.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "engine/vqMtrx.h"
#include "support/childRun.h"
#include "support/files.h"
#include "support/termValues.h"
#include "support/workDir.h"

namespace {

typedef std::complex<double> TyCplx;

// Copies the real elements into a vector, so that EXPECT_EQ compares the whole sequence at once
// and prints it when they differ.
std::vector<double> realsOf(const ClValMatrix& m) {
    return std::vector<double>(std::begin(m.m_vlrDb), std::end(m.m_vlrDb));
}

std::vector<TyCplx> complexesOf(const ClValMatrix& m) {
    return std::vector<TyCplx>(std::begin(m.m_vlrCplxDb), std::end(m.m_vlrCplxDb));
}

// The shape as the reader stores it. The header's first count lands in column and its second in
// row, so "2,  3" is two lines of three elements. A vector has column 0 and row equal to its
// count.
struct Shape {
    size_t column, row;
    bool blCmplx;
};

void expectShape(const ClValMatrix& m, const Shape& s) {
    EXPECT_EQ(m.m_sztColumn, s.column);
    EXPECT_EQ(m.m_sztRow, s.row);
    EXPECT_EQ(m.m_blCmplx, s.blCmplx);
}

}  // namespace

// The suffix is matched case-sensitively and only after at least one other character. So "a.VAL"
// and even ".val" get ".val" appended, while "x.val.val" is kept as it is.
TEST(ValueMatrixReader, NameSuffix) {
    const struct {
        const char* name;
        const char* file;
    } kCases[] = {
        {"a.val", "a.val"},     {"data", "data.val"}, {".val", ".val.val"},
        {"a.VAL", "a.VAL.val"}, {"", ".val"},         {"x.val.val", "x.val.val"},
        {"dir/m", "dir/m.val"},
    };
    for (const auto& c : kCases) EXPECT_EQ(addValSuffix(c.name), c.file) << c.name;
}

// Each case is read into a fresh object; only the array that matches the header's kind is filled,
// and the other must stay empty.
TEST(ValueMatrixReader, HeaderFormsAndTheirElements) {
    ScopedWorkDir dir("vqVal");
    const struct {
        const char* label;
        const char* text;
        Shape shape;
        std::vector<double> reals;
        std::vector<TyCplx> complexes;
    } kCases[] = {
        {"complex matrix after captions and comments",
         "#g caption\n# comment\n\n% BaseComplexDoubleMatrix 2,  3\n"
         "< 1 +2i, -3.5 -0.25i, 0 +0i >\n< 1e-005 +1e+020i, -0 -7i, 4 +0i >\n",
         {2, 3, true},
         {},
         {{1, 2}, {-3.5, -0.25}, {0, 0}, {1e-5, 1e20}, {0, -7}, {4, 0}}},
        {"real matrix",
         "% BaseDoubleMatrix 2,  2\n< 1, -2.5 >\n< 3e-300, 4 >\n",
         {2, 2, false},
         {1, -2.5, 3e-300, 4},
         {}},
        {"real vector", "% BaseDouble 3\n< 5, 7, 9 >\n", {0, 3, false}, {5, 7, 9}, {}},
        {"complex vector",
         "% BaseComplexDouble 4\n< 1 +1i, 2 -2i, 3 +0i, 0 +4i >\n",
         {0, 4, true},
         {},
         {{1, 1}, {2, -2}, {3, 0}, {0, 4}}},
        {"the empty value", "% BaseDouble 0\n<  >\n", {0, 0, false}, {}, {}},
        {"an inverse section after a square matrix is never read",
         "% BaseDoubleMatrix 1,  1\n< 2 >\n% BaseDoubleInverted 2\n< 0.5 >\n",
         {1, 1, false},
         {2},
         {}},
        {"a vector line needs no line end", "% BaseDouble 2\n< 5, 7 >", {0, 2, false}, {5, 7}, {}},
        {"CR LF line ends", "% BaseDoubleMatrix 1,  2\r\n< 1, 2 >\r\n", {1, 2, false}, {1, 2}, {}},
        // Undetected: a row closed early, an empty element; what was not read is 0.
        {"a row closed early", "% BaseDouble 3\n< 1, 2 >\n", {0, 3, false}, {1, 2, 0}, {}},
        {"an empty element", "% BaseDouble 3\n< 1, , 3 >\n", {0, 3, false}, {1, 0, 0}, {}},
        {"a malformed element",
         "% BaseComplexDouble 2\n< 1 +xi, 2 +2i >\n",
         {0, 2, true},
         {},
         {{1, 0}, {0, 0}}},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.label);
        writeFile("data.val", c.text);
        // A new object per case, so no earlier case's elements can show through.
        ClValMatrix m(1, 0, "", 0);
        // Given without its suffix: the reader opens "data.val" by way of addValSuffix.
        EXPECT_TRUE(readValueFile(m, "data"));
        expectShape(m, c.shape);
        EXPECT_EQ(realsOf(m), c.reals);
        EXPECT_EQ(complexesOf(m), c.complexes);
    }
}

// A round trip through the engine's own printer. The complex matrix is read under a name that
// already ends in ".val", and the real vector under a bare name.
TEST(ValueMatrixReader, ReadsWhatTheEngineWrites) {
    ScopedWorkDir dir("vqVal");
    const std::vector<TyCplx> values = {{0.1, -0.2},  {1e20, 1e-300}, {-2.5e-300, 0},
                                        {-0.0, -0.0}, {123.456, 7},   {1.0 / 3, -1.0 / 7}};
    ClTerm term("");
    setComplexMatrix(term, 2, 3, values);
    // The engine writes to the name as given, so the suffix is spelled out here.
    term.m_strVarName = "c.val";
    term.printTerm(false);
    ClValMatrix m(1, 0, "", 0);
    ASSERT_TRUE(readValueFile(m, "c.val"));
    expectShape(m, {2, 3, true});
    std::vector<TyCplx> expected = values;
    // Sixteen digits in the file.
    expected[5] = {0.3333333333333333, -0.1428571428571428};
    EXPECT_EQ(complexesOf(m), expected);

    // The same object is read into a second time: the new header must replace the shape, and the
    // complex array left by the first read must be emptied.
    setRealVector(term, {1, -2, 3.25});
    term.m_strVarName = "r.val";
    term.printTerm(false);
    ASSERT_TRUE(readValueFile(m, "r"));
    expectShape(m, {0, 3, false});
    EXPECT_EQ(realsOf(m), (std::vector<double>{1, -2, 3.25}));
    EXPECT_EQ(m.m_vlrCplxDb.size(), 0u);
}

// Each read runs in a child process, so a reader that ended the program could not take the test
// with it. "0 10" means the read returned false and m_sztRow and m_sztColumn still hold 1 and 0,
// as the object was built.
TEST(ValueMatrixReader, UnopenableFileLeavesTheObjectAsItWas) {
    ScopedWorkDir dir("vqVal");
    // A directory opens and fails at its first read; so does this process's own memory at
    // address 0 (a read error). Without read permission the open fails, except for root.
    std::filesystem::create_directory("dir.val");
    std::filesystem::create_symlink("/proc/self/mem", "memory.val");
    writeFile("locked.val", "% BaseComplexDoubleMatrix 1,  1\n< 1 +1i >\n");
    std::filesystem::permissions("locked.val", std::filesystem::perms::none);
    std::vector<const char*> names = {"none", "dir", "memory"};
    // A root process would open the locked file anyway, so that case only applies to other users.
    if (geteuid() != 0) names.push_back("locked");
    for (const char* name : names) {
        SCOPED_TRACE(name);
        ChildOutcome outcome = runInChild([name] {
            ClValMatrix m(1, 0, "", 0);
            std::cout << readValueFile(m, name) << " " << m.m_sztRow << m.m_sztColumn;
        });
        EXPECT_FALSE(outcome.blSignaled);
        EXPECT_EQ(outcome.strStdout, "0 10");
    }
}

// Each text must end the program through the reader's assertion with exactly this message. A
// header without a line end fails here, while a vector row without one is accepted. Of the size
// bounds, 10000001 elements in one count are refused, and so are 4000 x 4000 = 16000000 in total,
// although each count alone is small.
TEST(ValueMatrixReader, FailuresEndTheProgram) {
    ScopedWorkDir dir("vqVal");
    const struct {
        const char* label;
        const char* text;
        std::string message;
    } kCases[] = {
        {"no header", "#g caption\n< 1 >\n", "There is no value property string at data.val"},
        {"empty file", "", "There is no value property string at data.val"},
        {"header without a line end", "% BaseDouble 1",
         "There is no value property string at data.val"},
        {"variant header", "% BaseVarDoubleMatrix 1, 1\n< 1 >\n",
         "There is an unsuported property string at '% BaseVarDoubleMatrix 1, 1'"},
        {"variant vector header", "% BaseVarDouble 1\n< 1 >\n",
         "There is an unsuported property string at '% BaseVarDouble 1'"},
        {"no blank after the mark", "%BaseDouble 1\n< 1 >\n",
         "There is an unsuported property string at '%BaseDouble 1'"},
        {"matrix without a final line end",
         "% BaseComplexDoubleMatrix 2,  3\n"
         "< 1 +2i, 3 +4i, 5 +6i >\n< 1 +2i, 3 +4i, 5 +6i >",
         "We diged up file end, reading real matrix data.val file."},
        {"matrix rows missing", "% BaseDoubleMatrix 3,  2\n< 1, 2 >\n< 3, 4 >\n",
         "Reading value fileline, we digged up line end, "},
        {"empty line between rows", "% BaseDoubleMatrix 2,  2\n< 1, 2 >\n\n< 3, 4 >\n",
         "Reading value fileline, we digged up line end, "},
        {"empty line after the header", "% BaseDouble 1\n\n< 1 >\n",
         "Reading value fileline, we digged up line end, "},
        {"row cut short", "% BaseDouble 3\n< 1, 2\n",
         "Reading value fileline, we digged up line end, "},
        // 26 characters an element and 6 more: the first row is cut at 31 characters, and
        // the next line then reads as empty.
        {"row longer than its buffer",
         "% BaseDoubleMatrix 2,  1\n<                                   1 >\n< 2 >\n",
         "Reading value fileline, we digged up line end, "},
        {"letters for a count", "% BaseDoubleMatrix x,  3\n",
         "There is an unreadable size at '% BaseDoubleMatrix x,  3'"},
        {"no row length", "% BaseComplexDoubleMatrix 2\n",
         "There is an unreadable size at '% BaseComplexDoubleMatrix 2'"},
        {"no count", "% BaseDouble\n< 1 >\n", "There is an unreadable size at '% BaseDouble'"},
        {"negative count", "% BaseComplexDouble -3\n",
         "There is an unreadable size at '% BaseComplexDouble -3'"},
        {"too many elements", "% BaseComplexDouble 10000001\n",
         "There is a too large size at '% BaseComplexDouble 10000001'"},
        {"too many in total", "% BaseDoubleMatrix 4000,  4000\n",
         "There is a too large size at '% BaseDoubleMatrix 4000,  4000'"},
        {"a count beyond every integer", "% BaseDoubleMatrix 1,  99999999999999999999999\n",
         "There is a too large size at '% BaseDoubleMatrix 1,  99999999999999999999999'"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.label);
        writeFile("data.val", c.text);
        // The object is built inside the checked block, so its construction and the failing read
        // happen in the same run.
        EXPECT_QASSERT(
            {
                ClValMatrix m(1, 0, "", 0);
                readValueFile(m, "data.val");
            },
            "vqVal", c.message);
    }
}

// The same values go into the object and into an engine term. Each shape step changes both, so the
// two files written afterwards must match byte for byte.
TEST(ValueMatrixReader, WriterWritesWhatTheEngineWrites) {
    ScopedWorkDir dir("vqVal");
    ClValMatrix m(1, 0, "", 0);
    ClTerm term("");
    const std::vector<TyCplx> values = {{1, 2},      {-0.0, -3}, {1e-5, 1e20},
                                        {0.1, -0.0}, {2, 0},     {-1, 1}};
    // Two lines of three make six complex elements, which the loop fills by index.
    setShape(m, true, 2, 3);
    for (size_t k = 0; k < values.size(); ++k) m.m_vlrCplxDb[k] = values[k];
    setComplexMatrix(term, 2, 3, values);
    const struct {
        const char* name;
        std::function<void()> shape;
    } kShapes[] = {
        {"complex matrix", [] {}},
        {"real vector",
         [&] {
             // Sized as one line of four and then set to column 0, the form the reader gives a
             // vector. Without that the writer would see a matrix.
             setShape(m, false, 1, 4);
             m.m_sztColumn = 0;
             m.m_vlrDb[0] = 1.5;
             m.m_vlrDb[1] = -0.0;
             m.m_vlrDb[2] = 1.0 / 3;
             // A number with more digits than a double holds exactly; the viewer's writer must
             // render it with the same digits as the engine.
             m.m_vlrDb[3] = 12345678901234567.0;
             setRealVector(term, {1.5, -0.0, 1.0 / 3, 12345678901234567.0});
         }},
        {"empty value",
         [&] {
             // The empty value is compared against the engine's empty vector.
             resetValue(m);
             setRealVector(term, {});
         }},
    };
    for (const auto& s : kShapes) {
        SCOPED_TRACE(s.name);
        s.shape();
        // "mine" is written as "mine.val", the same suffix rule the reader uses.
        ASSERT_TRUE(writeValueFile(m, "mine"));
        term.m_strVarName = "engine.val";
        term.printTerm(false);
        flushFileTexts();  // the engine holds rewrites of a file in memory
        EXPECT_EQ(readFile("mine.val"), readFile("engine.val"));
        ClValMatrix back(1, 0, "", 0);
        ASSERT_TRUE(readValueFile(back, "mine"));
        // Reading the written file back must give the shape it was written from.
        expectShape(back, {m.m_sztColumn, m.m_sztRow, m.m_blCmplx});
    }
    // A file that cannot be created ends the program, and the message names the path with its
    // suffix added.
    EXPECT_QASSERT(writeValueFile(m, "no_such_dir/m"), "vqVal",
                   "\"vq\" can't open file:no_such_dir/m.val");
}
