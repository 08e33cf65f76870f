// tests/durnap/durnapProgram_test.cpp
// durnap as a whole program: value files written here and by vantor, byte for byte; its
// output drawn by a real gnuplot.
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "support/childRun.h"
#include "support/files.h"
#include "support/pixels.h"
#include "support/workDir.h"

namespace {

const std::string kDurnap = std::string(VQ_BIN_DIR) + "/durnap";
const std::string kVantor = std::string(VQ_BIN_DIR) + "/vantor";

ChildOutcome runDurnap(const ScopedWorkDir& dir, const std::vector<std::string>& args) {
    return runProgram(kDurnap, args, dir.path());
}

}  // namespace

TEST(Durnap, ValueFilesBecomeBlocksOfPoints) {
    const struct {
        const char* label;
        const char* file;
        const char* out;
    } kCases[] = {
        {"real vector", "% BaseDouble 2\n< 1.5, 2 >\n", "0    1.5    0\n1    2    0\n\n\n"},
        {"complex vector with captions",
         "#g first title\n#g\n#gx\n% BaseComplexDouble 2\n< 1 +2i, 0.5 -0.25i >\n",
         " first title\n\nx\n0    1    2\n1    0.5    -0.25\n\n\n"},
        {"matrix: one block a row, the index from 0 in each",
         "% BaseDoubleMatrix 2,  3\n< 1, 2, 3 >\n< 4, 5, 6 >\n",
         "0    1    0\n1    2    0\n2    3    0\n\n\n0    4    0\n1    5    0\n2    6    0\n\n\n"},
        {"header, comments, empty lines and lines beginning with a blank are skipped",
         "# comment\n\n% BaseDouble 1\n < 7 >\n#\n< 8 >\n", "0    8    0\n\n\n"},
        {"CR LF line ends", "#g t\r\n% BaseDouble 1\r\n< 3 >\r\n", " t\n0    3    0\n\n\n"},
        {"last line without a line end", "% BaseDouble 1\n< 3 >", "0    3    0\n\n\n"},
        {"a file without data lines", "% BaseDouble 0\n", ""},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.label);
        ScopedWorkDir dir("durnap");
        writeFile("data.val", c.file);
        const ChildOutcome outcome = runDurnap(dir, {"data.val", "ignored"});
        EXPECT_FALSE(outcome.blSignaled) << outcome.strStdout;
        EXPECT_EQ(outcome.inExitStatus, 0);
        EXPECT_EQ(outcome.strStdout, c.out);
    }
}

TEST(Durnap, MissingArgumentOrFileEndsWithStatus0) {
    ScopedWorkDir dir("durnap");
    writeFile("data.val", "% BaseDouble 1\n< 3 >\n");
    const struct {
        std::vector<std::string> args;
        const char* out;
    } kCases[] = {
        {{}, "argv[1] dosen't exist\n"},
        // The name is taken as it stands: no ".val" is added.
        {{"data"}, "file:data error.\n"},
        {{"none.val"}, "file:none.val error.\n"},
        // A directory and a read error (durnap's own memory at address 0) count as unopenable.
        {{"dir.val"}, "file:dir.val error.\n"},
        {{"memory.val"}, "file:memory.val error.\n"},
    };
    std::filesystem::create_directory("dir.val");
    std::filesystem::create_symlink("/proc/self/mem", "memory.val");
    for (const auto& c : kCases) {
        const ChildOutcome outcome = runDurnap(dir, c.args);
        EXPECT_FALSE(outcome.blSignaled);
        EXPECT_EQ(outcome.inExitStatus, 0);
        EXPECT_EQ(outcome.strStdout, c.out);
    }
}

// The report follows the index and the four blanks of the element's line; rows written before
// stay written.
TEST(Durnap, MalformedRowEndsAbnormallyAfterTheRowsBefore) {
    const struct {
        const char* label;
        const char* file;
        const char* before;
        const char* message;
    } kCases[] = {
        {"empty row", "% BaseDouble 1\n< 1 >\n<  >\n", "0    1    0\n\n\n0    ",
         "Abnomal data format: "},
        {"row without room for its frame", "% BaseDouble 1\n< 1 >\n< >\n", "0    1    0\n\n\n0    ",
         "Abnomal data format:"},
        {"lone opening bracket", "<\n", "0    ", "Abnomal data format:"},
        {"opening bracket and one more", "<7\n", "0    ", "Abnomal data format:"},
        {"second element", "% BaseDouble 2\n< 1, 2x >\n", "0    1    0\n1    ",
         "Abnomal data format:x"},
        {"comma before the frame's end", "% BaseDouble 1\n< 1, >\n", "0    1    0\n1    ",
         "Abnomal data format:"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.label);
        ScopedWorkDir dir("durnap");
        writeFile("data.val", c.file);
        const ChildOutcome outcome = runDurnap(dir, {"data.val"});
        EXPECT_TRUE(outcome.blSignaled);
        const std::string before = c.before;
        ASSERT_EQ(outcome.strStdout.substr(0, before.size()), before);
        EXPECT_TRUE(isQAssertLine(outcome.strStdout.substr(before.size()), "durnap", c.message));
    }
}

// The engine writes these files; durnap's reading of them must give back every digit.
TEST(Durnap, ReadsWhatVantorWrites) {
    const struct {
        const char* label;
        std::pair<const char*, const char*> input;
        const char* argument;
        const char* result;  // "_rs.val", to be sure of the texts durnap reads
        const char* out;
    } kCases[] = {
        {"identity",
         {nullptr, nullptr},
         "[[2]]",
         "% BaseDoubleMatrix 2,  2\n< 1, 0 >\n< 0, 1 >\n",
         "0    1    0\n1    0    0\n\n\n0    0    0\n1    1    0\n\n\n"},
        {"sixteen digits and three exponent digits",
         {"n.val", "% BaseDoubleMatrix 2,  2\n< 0, 3.333333333333333e-6 >\n< 0, 0 >\n"},
         "n",
         "% BaseDoubleMatrix 2,  2\n< 1, 3.333333333333333e-006 >\n< 0, 1 >\n",
         "0    1    0\n1    3.333333333333333e-006    0\n\n\n0    0    0\n1    1    0\n\n\n"},
        {"complex",
         {"c.val", "% BaseComplexDoubleMatrix 2,  2\n< 0 +0i, 0 -2i >\n< 0 +0i, 0 +0i >\n"},
         "c",
         "% BaseComplexDoubleMatrix 2,  2\n< 1 +0i, 0 -2i >\n< 0 +0i, 1 +0i >\n",
         "0    1    0\n1    0    -2\n\n\n0    0    0\n1    1    0\n\n\n"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.label);
        ScopedWorkDir dir("durnap");
        if (c.input.first != nullptr) writeFile(c.input.first, c.input.second);
        const ChildOutcome vantor = runProgram(kVantor, {c.argument}, dir.path());
        ASSERT_EQ(vantor.inExitStatus, 0) << vantor.strStdout;
        EXPECT_EQ(readFile("_rs.val"), c.result);
        const ChildOutcome outcome = runDurnap(dir, {"_rs.val"});
        EXPECT_FALSE(outcome.blSignaled) << outcome.strStdout;
        EXPECT_EQ(outcome.inExitStatus, 0);
        EXPECT_EQ(outcome.strStdout, c.out);
    }
}

// durnap's output drawn by gnuplot, as a user draws a value: each row of the matrix is a block of
// its own (gnuplot's index), and every point lands on the picture where its index and value put
// it, in its block's colour, with nothing drawn anywhere else. The plot fills the whole picture
// on fixed ranges, so data point (x, y) is at pixel ((x + 0.5) / 3 * 319, 239 - y / 4 * 239).
TEST(Durnap, GnuplotDrawsTheOutput) {
    const std::string gnuplot = findOnPath("gnuplot");
    const std::string convert = findOnPath("convert");
    ASSERT_FALSE(gnuplot.empty()) << "gnuplot is missing: run scripts/setup.sh";
    ASSERT_FALSE(convert.empty()) << "ImageMagick is missing: run scripts/setup.sh";
    ScopedWorkDir dir("durnap");
    writeFile("m.val", "% BaseDoubleMatrix 2,  3\n< 1, 2, 3 >\n< 3, 1, 2 >\n");
    const int kWidth = 320, kHeight = 240;
    const std::string script =
        "set -o pipefail; '" + kDurnap + "' m.val > points.txt && '" + gnuplot +
        "' -e \"set terminal png size " + std::to_string(kWidth) + "," + std::to_string(kHeight) +
        "; set output 'plot.png'; "
        "set lmargin at screen 0; set rmargin at screen 1; set tmargin at screen 1; set bmargin at screen 0; "
        "unset border; unset tics; unset key; set xrange [-0.5:2.5]; set yrange [0:4]; "
        "plot 'points.txt' index 0 using 1:2 with points pointtype 5 pointsize 1 linecolor rgb '#ff0000', "
        "'' index 1 using 1:2 with points pointtype 5 pointsize 1 linecolor rgb '#0000ff'\"";
    const ChildOutcome plot = runProgram("/bin/bash", {"-c", script}, dir.path());
    EXPECT_EQ(plot.inExitStatus, 0);
    EXPECT_EQ(plot.strStderr, "");
    const ChildOutcome ppm = runProgram(convert, {"plot.png", "ppm:-"}, dir.path());
    RgbImage image;
    ASSERT_TRUE(parsePpm(ppm.strStdout, image)) << ppm.strStderr;
    ASSERT_EQ(image.width, kWidth);
    ASSERT_EQ(image.height, kHeight);
    const TyRgb kRed{255, 0, 0}, kBlue{0, 0, 255}, kWhite{255, 255, 255};
    const struct {
        double x, y;
        TyRgb colour;
    } kPoints[] = {{0, 1, kRed}, {1, 2, kRed}, {2, 3, kRed}, {0, 3, kBlue}, {1, 1, kBlue}, {2, 2, kBlue}};
    std::vector<std::pair<int, int>> centres;
    for (const auto& p : kPoints) {
        const int cx = static_cast<int>(std::lround((p.x + 0.5) / 3 * (kWidth - 1)));
        const int cy = static_cast<int>(std::lround((kHeight - 1) - p.y / 4 * (kHeight - 1)));
        centres.emplace_back(cx, cy);
        // The middle of the point's square, a pixel of rounding either way.
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                EXPECT_EQ(image.at(cx + dx, cy + dy), p.colour) << "point " << p.x << "," << p.y << " at pixel "
                                                                << cx + dx << "," << cy + dy;
    }
    // Away from the points (a point's square is seven pixels wide) the picture is background.
    int strayPixels = 0;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            bool nearPoint = false;
            for (const auto& c : centres) nearPoint |= std::abs(x - c.first) <= 5 && std::abs(y - c.second) <= 5;
            if (!nearPoint && image.at(x, y) != kWhite) ++strayPixels;
        }
    }
    EXPECT_EQ(strayPixels, 0);
}
