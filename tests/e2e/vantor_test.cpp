// tests/e2e/vantor_test.cpp
// vantor as a whole program in a fresh working directory: exit status, echo, bytes of "_rs.val".
#include <cmath>
#include <complex>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "support/childRun.h"
#include "support/files.h"
#include "support/workDir.h"

namespace {

typedef std::complex<double> TyCplx;
typedef std::vector<std::pair<std::string, std::string>> TyFiles;  // name, content

const std::string kVantor = std::string(VQ_BIN_DIR) + "/vantor";

void writeFiles(const TyFiles& files) {
    for (const auto& f : files) writeFile(f.first, f.second);
}

ChildOutcome runVantor(const ScopedWorkDir& dir, const std::vector<std::string>& args) {
    return runProgram(kVantor, args, dir.path());
}

// ---- value files written and read by the tests themselves -----------------------------------

std::string number17(double x) {
    // %.17g writes enough significant digits for any double to read back as the same value; 0.1
    // becomes "0.10000000000000001".
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.17g", x);
    return buf;
}

std::string complexText(const TyCplx& z) {
    // A negative imaginary part brings its own minus after the blank, any other gets " +": (1,-2)
    // gives "1 -2i" and (0,2) gives "0 +2i", the form the value files in these cases use.
    return number17(z.real()) + (z.imag() < 0 ? " " : " +") + number17(z.imag()) + "i";
}

// A value file for an n x n matrix, rows of elements at full precision.
std::string matrixFile(const std::vector<TyCplx>& m, size_t n, bool blCmplx) {
    // The header has two blanks after its comma, the form parseMatrixFile requires.
    std::string s = std::string(blCmplx ? "% BaseComplexDoubleMatrix " : "% BaseDoubleMatrix ") +
                    std::to_string(n) + ",  " + std::to_string(n) + "\n";
    for (size_t i = 0; i < n; ++i) {
        s += "< ";
        for (size_t j = 0; j < n; ++j) {
            if (j > 0) s += ", ";
            // A real file gets only the real parts; the imaginary parts are dropped.
            s += blCmplx ? complexText(m[i * n + j]) : number17(m[i * n + j].real());
        }
        s += " >\n";
    }
    return s;
}

// One matrix as parseMatrixFile finds it: every element is held complex, with a zero imaginary
// part for a real file.
struct ParsedMatrix {
    bool blCmplx = false;
    size_t rows = 0, length = 0;
    std::vector<TyCplx> elements;
};

// Reads a result file of the writer's one matrix form: header, then "< a, b, ... >" rows.
::testing::AssertionResult parseMatrixFile(const std::string& text, ParsedMatrix& out) {
    std::istringstream in(text);
    std::string header;
    std::getline(in, header);
    const std::string kReal = "% BaseDoubleMatrix ", kCmplx = "% BaseComplexDoubleMatrix ";
    std::string dims;
    // The header's prefix decides the element form; anything else, such as a vector header, fails.
    if (header.compare(0, kReal.size(), kReal) == 0) {
        dims = header.substr(kReal.size());
    } else if (header.compare(0, kCmplx.size(), kCmplx) == 0) {
        out.blCmplx = true;
        dims = header.substr(kCmplx.size());
    } else {
        return ::testing::AssertionFailure() << "no matrix header: " << header;
    }
    // rows and length are split at a comma followed by two blanks, so a header with one blank is
    // refused.
    const size_t comma = dims.find(",  ");
    if (comma == std::string::npos) return ::testing::AssertionFailure() << "header " << header;
    out.rows = std::stoul(dims.substr(0, comma));
    out.length = std::stoul(dims.substr(comma + 3));
    std::string line;
    for (size_t i = 0; i < out.rows; ++i) {
        // Each row needs "< " at the start and " >" at the end, which takes at least 4 characters.
        if (!std::getline(in, line) || line.size() < 4 || line.compare(0, 2, "< ") != 0 ||
            line.compare(line.size() - 2, 2, " >") != 0)
            return ::testing::AssertionFailure() << "row " << i << ": " << line;
        // The appended separator lets the loop split every element, the last too, on ", ": "< 1, 2
        // >" gives the body "1, 2, " and the elements 1 and 2.
        std::string body = line.substr(2, line.size() - 4) + ", ";
        size_t from = 0, to;
        size_t count = 0;
        while ((to = body.find(", ", from)) != std::string::npos) {
            const std::string e = body.substr(from, to - from);
            from = to + 2;
            ++count;
            if (!out.blCmplx) {
                out.elements.emplace_back(std::strtod(e.c_str(), nullptr), 0.0);
                continue;
            }
            // A complex element is split at its first blank and must end in i: "0.5 -2i" gives 0.5
            // and -2, and "1 +2i" gives 1 and +2, which strtod reads as 2.
            const size_t blank = e.find(' ');
            if (blank == std::string::npos || e.back() != 'i')
                return ::testing::AssertionFailure() << "complex element " << e;
            // The length drops the blank and the trailing i.
            const std::string im = e.substr(blank + 1, e.size() - blank - 2);
            out.elements.emplace_back(std::strtod(e.substr(0, blank).c_str(), nullptr),
                                      std::strtod(im.c_str(), nullptr));
        }
        // A row with more or fewer elements than the header's length fails.
        if (count != out.length) return ::testing::AssertionFailure() << "row " << i << ": " << line;
    }
    // Nothing may follow the last row, not even an empty line or an inverse section.
    if (std::getline(in, line)) return ::testing::AssertionFailure() << "extra line " << line;
    return ::testing::AssertionSuccess();
}

// ---- exact results --------------------------------------------------------------------------

const std::string kNil2 = "% BaseDoubleMatrix 2,  2\n< 0, 1 >\n< 0, 0 >\n";

// One run expected to succeed, with every byte of its outcome known.
struct ExactCase {
    const char* label;
    TyFiles files;
    std::vector<std::string> args;
    std::string result;  // the bytes of "_rs.val"
    std::string echo;    // the whole standard output
};

// Every result here is a finite sum (zero or nilpotent arguments), so each digit is known.
const std::vector<ExactCase>& exactCases() {
    // Built once, on the first call. The 4x4 case traces as I + N + N^2/2 + N^3/6: at [0][3], N
    // gives 3, N^2 gives 2*(-2) + (-1)*7 = -11, halved to -5.5, and N^3 gives N^2[0][2]*7 = 10*7 =
    // 70, divided by 6; the sum 9.166666666666666 is written with 16 digits and echoed with 6,
    // columns padded to the widest entry.
    static const std::vector<ExactCase> kCases = {
        {"zero 2x2", {}, {"[[2]]"},
         "% BaseDoubleMatrix 2,  2\n< 1, 0 >\n< 0, 1 >\n", "< 1, 0 >\n< 0, 1 >\n\n"},
        {"zero 1x1 stays a matrix", {}, {"[[1]]"},
         "% BaseDoubleMatrix 1,  1\n< 1 >\n", "< 1 >\n\n"},
        {"shift 2x2", {{"n.val", kNil2}}, {"n"},
         "% BaseDoubleMatrix 2,  2\n< 1, 1 >\n< 0, 1 >\n", "< 1, 1 >\n< 0, 1 >\n\n"},
        {"nilpotent 4x4 shows 16 digits",
         {{"n4.val", "% BaseDoubleMatrix 4,  4\n< 0, 2, -1, 3 >\n< 0, 0, 5, -2 >\n"
                     "< 0, 0, 0, 7 >\n< 0, 0, 0, 0 >\n"}},
         {"n4"},
         "% BaseDoubleMatrix 4,  4\n< 1, 2, 4, 9.166666666666666 >\n< 0, 1, 5, 15.5 >\n"
         "< 0, 0, 1, 7 >\n< 0, 0, 0, 1 >\n",
         "<       1,       2,       4, 9.16667 >\n<       0,       1,       5,    15.5 >\n"
         "<       0,       0,       1,       7 >\n<       0,       0,       0,       1 >\n\n"},
        {"complex nilpotent",
         {{"c.val", "% BaseComplexDoubleMatrix 2,  2\n< 0 +0i, 0 +2i >\n< 0 +0i, 0 +0i >\n"}},
         {"c"},
         "% BaseComplexDoubleMatrix 2,  2\n< 1 +0i, 0 +2i >\n< 0 +0i, 1 +0i >\n",
         "<  1, 2i >\n<  0,  1 >\n\n"},
        {"file with captions, comments and an inverse section",
         {{"m.val", "#g first caption\n#g second caption\n# a comment line\n\n"
                    "% BaseDoubleMatrix 3,  3   # header comment\n"
                    "< 0, 1, 2 >\n# between rows\n< 0, 0, 3 >  # behind a row\n\n< 0, 0, 0 >\n"
                    "% BaseDoubleInverted 0\n"}},
         {"m"},
         "% BaseDoubleMatrix 3,  3\n< 1, 1, 3.5 >\n< 0, 1, 3 >\n< 0, 0, 1 >\n",
         "<   1,   1, 3.5 >\n<   0,   1,   3 >\n<   0,   0,   1 >\n\n"},
        {"unary minus", {{"n.val", kNil2}}, {"-n"},
         "% BaseDoubleMatrix 2,  2\n< 1, -1 >\n< 0, 1 >\n", "<  1, -1 >\n<  0,  1 >\n\n"},
        {"inner product as coefficient",
         {{"n.val", kNil2}, {"a.val", "% BaseDouble 2\n< 1, 2 >\n"},
          {"b.val", "% BaseDouble 2\n< 3, 4 >\n"}},
         {"<a|b>*n"},
         "% BaseDoubleMatrix 2,  2\n< 1, 11 >\n< 0, 1 >\n", "<  1, 11 >\n<  0,  1 >\n\n"},
        {"inner product with a middle matrix, blanks in the argument",
         {{"n.val", kNil2}, {"a.val", "% BaseDouble 2\n< 1, 2 >\n"},
          {"b.val", "% BaseDouble 2\n< 3, 4 >\n"}},
         {"<a|n|b> * n"},
         "% BaseDoubleMatrix 2,  2\n< 1, 4 >\n< 0, 1 >\n", "< 1, 4 >\n< 0, 1 >\n\n"},
        {"complex inner product as coefficient",
         {{"n.val", kNil2}, {"p.val", "% BaseComplexDouble 2\n< 0 +1i, 0 +0i >\n"},
          {"q.val", "% BaseDouble 2\n< 1, 0 >\n"}},
         {"<p|q>*n"},
         "% BaseComplexDoubleMatrix 2,  2\n< 1 +0i, 0 -1i >\n< 0 +0i, 1 +0i >\n",
         "<  1, -i >\n<  0,  1 >\n\n"},
        {"index as coefficient",
         {{"n.val", kNil2}, {"v.val", "% BaseDouble 3\n< 5, 7, 9 >\n"}},
         {"v[1]*n"},
         "% BaseDoubleMatrix 2,  2\n< 1, 7 >\n< 0, 1 >\n", "< 1, 7 >\n< 0, 1 >\n\n"},
        {"matrix element index as coefficient",
         {{"n.val", kNil2}, {"w.val", "% BaseDoubleMatrix 2,  2\n< 1, 2 >\n< 3, 4 >\n"}},
         {"w[1,0]*n"},
         "% BaseDoubleMatrix 2,  2\n< 1, 3 >\n< 0, 1 >\n", "< 1, 3 >\n< 0, 1 >\n\n"},
        {"called as a ~ program: _arg1 read, _arg2 ignored", {{"_arg1.val", kNil2}},
         {"_arg1", "_arg2"},
         "% BaseDoubleMatrix 2,  2\n< 1, 1 >\n< 0, 1 >\n", "< 1, 1 >\n< 0, 1 >\n\n"},
        {"overflow settles on infinity", {{"big.val", "% BaseDoubleMatrix 1,  1\n< 800 >\n"}},
         {"big"}, "% BaseDoubleMatrix 1,  1\n< inf >\n", "< inf >\n\n"},
    };
    return kCases;
}

// The coefficient cases rest on exp(cN) = I + cN for the shift N: <a|b> = 1*3 + 2*4 = 11, <a|n|b>
// = (1,2)·(n b) = (1,2)·(4,0) = 4, and the expected -i for <p|q> is conj(i)*1.
TEST(Vantor, ExactResultsAndEcho) {
    for (const ExactCase& c : exactCases()) {
        SCOPED_TRACE(c.label);
        ScopedWorkDir dir("vantor-e2e");
        writeFiles(c.files);
        // A stale result must be replaced whole, never appended to.
        writeFile("_rs.val", "% BaseDouble 1\n< 12345 >\n# stale\n# stale\n# stale\n");
        const ChildOutcome outcome = runVantor(dir, c.args);
        EXPECT_FALSE(outcome.blSignaled) << outcome.strStdout << outcome.strStderr;
        EXPECT_EQ(outcome.inExitStatus, 0);
        EXPECT_EQ(outcome.strStdout, c.echo);
        EXPECT_EQ(readFile("_rs.val"), c.result);
    }
}

// The engine's "~" term starts vantor itself: the inner run writes exp(n) to "_rs.val" and echoes
// it, the outer run reads that back as the value of the term and exponentiates it again.
TEST(Vantor, RunsItselfThroughTheExternalProgramTerm) {
    // n is the shift N, so the inner run gives I + N; the outer run takes that as its matrix and
    // gives exp(I + N) = e(I + N), whose elements are e or 0, as echoed.
    ScopedWorkDir dir("vantor-e2e");
    writeFile("n.val", kNil2);
    const ChildOutcome outcome = runVantor(dir, {"~vantor(n)"});
    EXPECT_FALSE(outcome.blSignaled) << outcome.strStdout;
    EXPECT_EQ(outcome.inExitStatus, 0);
    EXPECT_EQ(outcome.strStdout,
              "< 1, 1 >\n< 0, 1 >\n\n< 2.71828, 2.71828 >\n<       0, 2.71828 >\n\n");
    EXPECT_EQ(readFile("_rs.val"),
              "% BaseDoubleMatrix 2,  2\n< 2.718281828459046, 2.718281828459046 >\n"
              "< 0, 2.718281828459046 >\n");
    // After the run _arg1.val holds n's bytes, the file name under which the "~ program" case
    // reads its argument.
    EXPECT_EQ(readFile("_arg1.val"), kNil2);
}

// ---- failures -------------------------------------------------------------------------------

struct FailureCase {
    TyFiles files;
    std::string argument;
    const char* source;
    std::string message;
};

TEST(Vantor, FailuresEndAbnormallyBeforeAnyResultIsWritten) {
    // A 2 x 3 complex matrix: a matrix, but not square.
    const std::string kRow3 = "% BaseComplexDoubleMatrix 2,  3\n< 0 +0i, 0 +0i, 0 +0i >\n"
                              "< 0 +0i, 0 +0i, 0 +0i >\n";
    const FailureCase kCases[] = {
        {{}, "3", "vantor", "Given vq argment:3 is not matrix value."},
        {{}, "<1,2>", "vantor", "Given vq argment:<1,2> is not matrix value."},
        {{}, "[[2,3]]", "vantor", "Given vq argment:[[2,3]] is not square matrix."},
        {{}, "1 +2i", "vantor", "Given vq argment:1 +2i is not matrix value."},
        {{{"v.val", "% BaseDouble 3\n< 5, 7, 9 >\n"}}, "v", "vantor",
         "Given vq argment:v is not matrix value."},
        {{{"c.val", "% BaseComplexDouble 2\n< 0 +1i, 2 >\n"}}, "c", "vantor",
         "Given vq argment:c is not matrix value."},
        {{{"r.val", kRow3}}, "r", "vantor", "Given vq argment:r is not square matrix."},
        // A row of a matrix reads as a vector, not as a 1 x n matrix.
        {{{"n.val", kNil2}}, "n[0,*]", "vantor", "Given vq argment:n[0,*] is not matrix value."},
        // An alternating series that overflows meets inf - inf and never settles.
        {{{"d.val", "% BaseDoubleMatrix 1,  1\n< -800 >\n"}}, "d", "vantor", "Don't converge!."},
        {{}, "nosuch", "vqMtrx", "We can't find file:nosuch.val at ConvertFileToValue(.)."},
        {{}, "(1+2", "vqMtrx", "We find not paired bracket in (1+2"},
        // An empty argument is an argument: the engine refuses the empty expression.
        {{}, "", "vqMtrx", "We detect size 0 term string."},
    };
    // Each case has its own directory, so the absence of _rs.val afterwards shows the failing run
    // wrote none.
    for (const FailureCase& c : kCases) {
        SCOPED_TRACE(c.argument);
        ScopedWorkDir dir("vantor-e2e");
        writeFiles(c.files);
        const ChildOutcome outcome = runVantor(dir, {c.argument});
        // Failures end by a signal; the exit status is printed only to help read a failure of this
        // check.
        EXPECT_TRUE(outcome.blSignaled) << "exit status " << outcome.inExitStatus;
        EXPECT_TRUE(isQAssertLine(outcome.strStdout, c.source, c.message));
        EXPECT_FALSE(fileExists("_rs.val"));
    }
}

// With no argument vantor exits normally with status 2 and writes no result, unlike the signalled
// failures above.
TEST(Vantor, WithoutArgumentPrintsUsageAndExitsWithStatus2) {
    ScopedWorkDir dir("vantor-e2e");
    const ChildOutcome outcome = runVantor(dir, {});
    EXPECT_FALSE(outcome.blSignaled);
    EXPECT_EQ(outcome.inExitStatus, 2);
    EXPECT_EQ(outcome.strStdout, "usage: vantor expression\n");
    EXPECT_FALSE(fileExists("_rs.val"));
}

// ---- results against an independent computation --------------------------------------------

void expectNear(const ParsedMatrix& got, const std::vector<TyCplx>& want, double tolerance) {
    // The tolerance is absolute for elements of magnitude up to 1 and relative above: with 1e-13,
    // a wanted 20 allows 2e-12 and a wanted 0 allows 1e-13. The size check returns early, before
    // any index could run past got.
    ASSERT_EQ(got.elements.size(), want.size());
    for (size_t k = 0; k < want.size(); ++k) {
        const double bound = tolerance * std::max(1.0, std::abs(want[k]));
        EXPECT_LE(std::abs(got.elements[k] - want[k]), bound)
            << "element " << k << ": got " << got.elements[k] << ", want " << want[k];
    }
}

// Writes m as m.val, runs vantor on argument and parses _rs.val; the checks are EXPECTs, so the
// parsed matrix is returned even when one fails, and it must have the input's element form and
// order n.
ParsedMatrix runOnMatrix(const std::vector<TyCplx>& m, size_t n, bool blCmplx,
                         const std::string& argument = "m") {
    ScopedWorkDir dir("vantor-e2e");
    writeFile("m.val", matrixFile(m, n, blCmplx));
    const ChildOutcome outcome = runVantor(dir, {argument});
    ParsedMatrix parsed;
    EXPECT_FALSE(outcome.blSignaled) << outcome.strStdout;
    EXPECT_EQ(outcome.inExitStatus, 0);
    EXPECT_TRUE(parseMatrixFile(readFile("_rs.val"), parsed));
    EXPECT_EQ(parsed.blCmplx, blCmplx);
    EXPECT_EQ(parsed.rows, n);
    EXPECT_EQ(parsed.length, n);
    return parsed;
}

// exp of a 2 x 2 block whose exponential is known in closed form.
struct Block {
    std::vector<TyCplx> m;    // row by row
    std::vector<TyCplx> exp;  // row by row
};

// [[a,b],[b,a]] is aI + bJ with J the swap and J^2 = I, so exp is e^a (cosh b I + sinh b J).
Block symmetricBlock(double a, double b) {  // eigenvalues a +- b
    const double e = std::exp(a);
    return {{a, b, b, a},
            {e * std::cosh(b), e * std::sinh(b), e * std::sinh(b), e * std::cosh(b)}};
}

Block rotationBlock(TyCplx t) {  // [[0,-t],[t,0]]: cos and sin, for complex t too
    return {{0.0, -t, t, 0.0}, {std::cos(t), -std::sin(t), std::sin(t), std::cos(t)}};
}

// [[a,b],[conj b,a]] is aI + K with K^2 = |b|^2 I, so exp is e^a (cosh r I + sinh r K / r); b must
// not be 0, since r divides.
Block hermitianBlock(double a, TyCplx b) {  // eigenvalues a +- |b|
    const double r = std::abs(b), e = std::exp(a);
    return {{a, b, std::conj(b), a},
            {e * std::cosh(r), e * b / r * std::sinh(r), e * std::conj(b) / r * std::sinh(r),
             e * std::cosh(r)}};
}

// A block-diagonal matrix with its rows and columns permuted the same way: exp commutes with the
// permutation, so exp(M)[i][j] = exp(B)[p[i]][p[j]].
void buildPermutedBlocks(const std::vector<Block>& blocks, const std::vector<size_t>& p,
                         std::vector<TyCplx>& m, std::vector<TyCplx>& e) {
    // Blocks go down the diagonal, block k at rows and columns 2k and 2k + 1; all else is zero, so
    // exp of the whole is the blocks' exps in the same places.
    const size_t n = 2 * blocks.size();
    std::vector<TyCplx> bm(n * n, 0.0), be(n * n, 0.0);
    for (size_t k = 0; k < blocks.size(); ++k) {
        for (size_t r = 0; r < 2; ++r) {
            for (size_t c = 0; c < 2; ++c) {
                bm[(2 * k + r) * n + 2 * k + c] = blocks[k].m[r * 2 + c];
                be[(2 * k + r) * n + 2 * k + c] = blocks[k].exp[r * 2 + c];
            }
        }
    }
    m.assign(n * n, 0.0);
    e.assign(n * n, 0.0);
    for (size_t i = 0; i < n; ++i) {
        for (size_t j = 0; j < n; ++j) {
            // p must be a permutation of 0..n-1. In the real test p[0] = 5, so row 0 of m is
            // block-matrix row 5, the second row of the third block.
            m[i * n + j] = bm[p[i] * n + p[j]];
            e[i * n + j] = be[p[i] * n + p[j]];
        }
    }
}

TEST(Vantor, DiagonalMatrixGivesExpOfEachElement) {
    const double kDiagonal[] = {0.5, -1.25, 3.0, 0.0, -4.0, 2.5};
    const size_t n = 6;
    std::vector<TyCplx> m(n * n, 0.0), want(n * n, 0.0);
    for (size_t i = 0; i < n; ++i) {
        m[i * n + i] = kDiagonal[i];
        want[i * n + i] = std::exp(kDiagonal[i]);
    }
    const ParsedMatrix got = runOnMatrix(m, n, false);
    expectNear(got, want, 1e-13);
    for (size_t k = 0; k < n * n; ++k) {
        // k % (n + 1) == 0 picks the diagonal indices 0, 7, 14, ... for n = 6; every other element
        // must come out exactly 0, not merely near it.
        if (k % (n + 1) != 0) {
            EXPECT_EQ(got.elements[k], TyCplx(0.0)) << k;  // exactly zero
        }
    }
}

TEST(Vantor, RealBlocksWithKnownExponentials) {
    std::vector<TyCplx> m, want;
    // Four 2 x 2 blocks make an 8 x 8 matrix; the permutation covers 0..7.
    buildPermutedBlocks({symmetricBlock(0.5, -1.5), rotationBlock(2.5), symmetricBlock(-1, 0.75),
                         rotationBlock(-0.6)},
                        {5, 2, 7, 0, 3, 6, 1, 4}, m, want);
    expectNear(runOnMatrix(m, 8, false), want, 1e-13);
}

TEST(Vantor, ComplexBlocksWithKnownExponentials) {
    std::vector<TyCplx> m, want;
    // A diagonal block whose exp is the exp of each diagonal element.
    const Block diagonal = {{TyCplx(0, 1.2), 0.0, 0.0, TyCplx(2, -1)},
                            {std::exp(TyCplx(0, 1.2)), 0.0, 0.0, std::exp(TyCplx(2, -1))}};
    buildPermutedBlocks({rotationBlock(TyCplx(0.7, 0.3)), hermitianBlock(-0.5, TyCplx(0.6, 0.8)),
                         diagonal},
                        {3, 0, 4, 1, 5, 2}, m, want);
    expectNear(runOnMatrix(m, 6, true), want, 1e-13);
}

// exp(M) exp(-M) = I holds for any M; checked on a random matrix of norm about 1.
TEST(Vantor, ExponentialOfMinusMIsTheInverse) {
    const size_t n = 12;
    std::mt19937_64 gen(42);
    std::uniform_real_distribution<double> dist(-1.0, 1.0);
    std::vector<TyCplx> m(n * n);
    // Dividing by 4 keeps each element in [-0.25, 0.25].
    for (auto& e : m) e = dist(gen) / 4;
    const ParsedMatrix plus = runOnMatrix(m, n, false, "m");
    // The same m.val, negated by the expression "-m".
    const ParsedMatrix minus = runOnMatrix(m, n, false, "-m");
    ASSERT_EQ(plus.elements.size(), n * n);
    ASSERT_EQ(minus.elements.size(), n * n);
    std::vector<TyCplx> product(n * n, 0.0), identity(n * n, 0.0);
    for (size_t i = 0; i < n; ++i) {
        identity[i * n + i] = 1.0;
        for (size_t j = 0; j < n; ++j) {
            for (size_t t = 0; t < n; ++t)
                product[i * n + j] += plus.elements[i * n + t] * minus.elements[t * n + j];
        }
    }
    // The product is wrapped in a ParsedMatrix only to reuse expectNear; against the identity each
    // bound is the absolute 1e-13.
    ParsedMatrix parsedProduct;
    parsedProduct.elements = product;
    expectNear(parsedProduct, identity, 1e-13);
}

// A unipotent matrix read with its inverse section: exp(I + N) = e exp(N), N nilpotent.
TEST(Vantor, UnipotentMatrixWithInverseSection) {
    ScopedWorkDir dir("vantor-e2e");
    // u = I + N with N's entries 1, 2, 3 above the diagonal; N^2 holds only 1*3 = 3 at [0][2], so
    // exp(N) has 2 + 3/2 = 3.5 there and exp(u) = e exp(N). The inverse section is I - N + N^2,
    // which is (I + N)^-1.
    writeFile("u.val",
              "#g unipotent\n% BaseDoubleMatrix 3,  3\n< 1, 1, 2 >\n< 0, 1, 3 >\n< 0, 0, 1 >\n"
              "% BaseDoubleInverted 1\n< 1, -1, 1 >\n< 0, 1, -3 >\n< 0, 0, 1 >\n");
    const ChildOutcome outcome = runVantor(dir, {"u"});
    EXPECT_EQ(outcome.inExitStatus, 0) << outcome.strStdout;
    ParsedMatrix got;
    ASSERT_TRUE(parseMatrixFile(readFile("_rs.val"), got));
    const double e = std::exp(1.0);
    expectNear(got, {e, e, 3.5 * e, 0.0, e, 3 * e, 0.0, 0.0, e}, 1e-14);
}

}  // namespace
