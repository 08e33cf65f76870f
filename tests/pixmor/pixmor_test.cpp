// tests/pixmor/pixmor_test.cpp
// pixmor as a whole program: its command line and messages, then real windows on a virtual
// X display of its own, read back through screenshots and driven by key presses.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/childRun.h"
#include "support/files.h"
#include "support/pixels.h"
#include "support/workDir.h"

namespace {

const std::string kPixmor = std::string(VQ_BIN_DIR) + "/pixmor";

// A complex matrix file from rows of element texts.
std::string matrixFile(const std::vector<std::vector<std::string>>& rows) {
    std::string text = "% BaseComplexDoubleMatrix " + std::to_string(rows.size()) + ",  " +
                       std::to_string(rows.front().size()) + "\n";
    for (const auto& row : rows) {
        text += "< ";
        for (size_t j = 0; j < row.size(); ++j) text += (j > 0 ? ", " : "") + row[j];
        text += " >\n";
    }
    return text;
}

}  // namespace

// ---- command line: every case here ends before a window is opened ---------------------------

TEST(PixmorCommandLine, MessagesAndExitStatus) {
    ScopedWorkDir dir("pixmor");
    writeFile("real.val", "% BaseDoubleMatrix 1,  2\n< 1, 2 >\n");
    writeFile("vector.val", "% BaseComplexDouble 2\n< 1 +1i, 2 +2i >\n");
    writeFile("empty.val", "% BaseComplexDoubleMatrix 0,  3\n");
    const struct {
        std::vector<std::string> args;
        const char* out;
    } kCases[] = {
        {{},
         "2005.08.07 ver1.0a\nPlesae type in \"pixmor fileName -max:Num -limit:ratio [-abs] "
         "[-max?]\"\n"},
        // Before anything is read: neither file exists.
        {{"a", "b"}, "You set double filen names.\n"},
        {{"-max?", "a", "-abs", "b", "c"}, "You set double filen names.\n"},
        {{"real"}, "real is not complex matrix.\n"},
        {{"vector.val"}, "vector.val is not complex matrix.\n"},
        {{"empty"}, "empty is not complex matrix.\n"},
        {{"none", "-max?"}, "none is not complex matrix.\n"},
        // The line names the first argument, also when it is an option; ".val" is tried.
        {{"-max:2", "-abs"}, "-max:2 is not complex matrix.\n"},
    };
    for (const auto& c : kCases) {
        const ChildOutcome outcome = runProgram(kPixmor, c.args, dir.path());
        EXPECT_FALSE(outcome.blSignaled) << outcome.strStdout;
        EXPECT_EQ(outcome.inExitStatus, 1);
        EXPECT_EQ(outcome.strStdout, c.out);
    }
}

// A file that opens but cannot be read is no complex matrix either; it used to spin forever.
TEST(PixmorCommandLine, UnreadableFileIsNoComplexMatrix) {
    ScopedWorkDir dir("pixmor");
    std::filesystem::create_directory("d.val");
    // pixmor's own memory at address 0: a read error.
    std::filesystem::create_symlink("/proc/self/mem", "memory.val");
    writeFile("locked.val", matrixFile({{"1 +1i"}}));
    std::filesystem::permissions("locked.val", std::filesystem::perms::none);
    std::vector<std::string> names = {"d", "d.val", "memory"};
    // root reads the file regardless of its permissions.
    if (geteuid() != 0) names.push_back("locked");
    for (const std::string& name : names) {
        const ChildOutcome outcome = runProgram(kPixmor, {name, "-max?"}, dir.path());
        EXPECT_FALSE(outcome.blSignaled) << outcome.strStdout;
        EXPECT_EQ(outcome.inExitStatus, 1);
        EXPECT_EQ(outcome.strStdout, name + " is not complex matrix.\n");
    }
}

TEST(PixmorCommandLine, LargestMagnitudeAndItsPosition) {
    ScopedWorkDir dir("pixmor");
    // Index 7 and 8 share the largest magnitude; the first wins. Lines of length 3.
    writeFile("m.val", matrixFile({{"1 +0i", "0 +1i", "-2 +0i"},
                                   {"0 +0i", "3 +0i", "0 -4i"},
                                   {"1 +1i", "3 +4i", "-5 +0i"}}));
    writeFile("s.val", matrixFile({{"1 +1i"}}));
    writeFile(".val", matrixFile({{"0 +0i", "0 -2i"}}));
    const struct {
        std::vector<std::string> args;
        const char* out;
    } kCases[] = {
        {{"m", "-max?"}, "Maximum:5 Column:2 Row:1\n"},
        {{"-max?", "m.val", "-abs", "-limit:3"}, "Maximum:5 Column:2 Row:1\n"},
        {{"s", "-max?"}, "Maximum:1.41421 Column:0 Row:0\n"},
        {{"-max?"}, "Maximum:2 Column:0 Row:1\n"},
    };
    for (const auto& c : kCases) {
        const ChildOutcome outcome = runProgram(kPixmor, c.args, dir.path());
        EXPECT_FALSE(outcome.blSignaled);
        EXPECT_EQ(outcome.inExitStatus, 0);
        EXPECT_EQ(outcome.strStdout, c.out);
    }
}

TEST(PixmorCommandLine, ReaderFailureEndsAbnormally) {
    ScopedWorkDir dir("pixmor");
    writeFile("v.val", "% BaseVarDoubleMatrix 1, 1\n< 1 >\n");
    const ChildOutcome outcome = runProgram(kPixmor, {"v"}, dir.path());
    EXPECT_TRUE(outcome.blSignaled);
    EXPECT_TRUE(
        isQAssertLine(outcome.strStdout, "vqVal",
                      "There is an unsuported property string at '% BaseVarDoubleMatrix 1, 1'"));
}

// ---- windows ----------------------------------------------------------------------------

namespace {

using Clock = std::chrono::steady_clock;
// Generous: a loaded two-core machine starts a sanitized viewer and a software GL slowly.
const std::chrono::seconds kPatience(30);

void waitABit() { std::this_thread::sleep_for(std::chrono::milliseconds(40)); }

// An Xvfb of 24-bit depth on a display number it picks itself. It is stopped by its process
// id when the test ends, also on a failure; should the test process die first, the server
// gets SIGTERM from the kernel.
class VirtualDisplay {
public:
    VirtualDisplay() {
        const std::string xvfb = findOnPath("Xvfb");
        if (xvfb.empty()) return;
        int fds[2];
        if (pipe(fds) != 0) return;
        m_pid = fork();
        if (m_pid == 0) {
            prctl(PR_SET_PDEATHSIG, SIGTERM);
            close(fds[0]);
            const int null = open("/dev/null", O_WRONLY);
            dup2(null, 1);
            dup2(null, 2);
            const std::string fd = std::to_string(fds[1]);
            execl(xvfb.c_str(), "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "640x480x24",
                  "-nolisten", "tcp", "-noreset", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        std::string number;
        pollfd pfd{fds[0], POLLIN, 0};
        char ch = 0;
        const auto end = Clock::now() + kPatience;
        while (Clock::now() < end && poll(&pfd, 1, 200) >= 0) {
            if ((pfd.revents & (POLLIN | POLLHUP)) == 0) continue;
            if (read(fds[0], &ch, 1) != 1 || ch == '\n') break;
            number += ch;
        }
        close(fds[0]);
        if (!number.empty()) m_name = ":" + number;
    }
    ~VirtualDisplay() {
        if (m_pid <= 0) return;
        kill(m_pid, SIGTERM);
        waitpid(m_pid, nullptr, 0);
    }
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    const std::string& name() const { return m_name; }

private:
    pid_t m_pid = -1;
    std::string m_name;
};

// One viewer process, its output in files of the working directory. A viewer still running
// when the test ends is killed.
class Viewer {
public:
    Viewer(const std::vector<std::string>& args) {
        m_pid = fork();
        if (m_pid != 0) return;
        // The GL driver keeps allocations until exit that the leak checker would report as
        // the viewer's; the viewer alone runs without leak checking.
        const char* asan = std::getenv("ASAN_OPTIONS");
        setenv("ASAN_OPTIONS",
               ((asan != nullptr ? std::string(asan) + ":" : "") + "detect_leaks=0").c_str(), 1);
        const int out = open("viewer.out", O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = open("viewer.err", O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(out, 1);
        dup2(err, 2);
        std::vector<char*> argv{const_cast<char*>(kPixmor.c_str())};
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(kPixmor.c_str(), argv.data());
        _exit(127);
    }
    ~Viewer() {
        if (m_pid <= 0 || m_ended) return;
        kill(m_pid, SIGKILL);
        waitpid(m_pid, nullptr, 0);
    }
    Viewer(const Viewer&) = delete;
    Viewer& operator=(const Viewer&) = delete;

    // The exit status, or -1 when it did not end in time or ended by a signal.
    int waitForEnd() {
        const auto end = Clock::now() + kPatience;
        int status = 0;
        while (Clock::now() < end) {
            if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
                m_ended = true;
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            waitABit();
        }
        return -1;
    }
    bool running() { return !m_ended && waitpid(m_pid, nullptr, WNOHANG) == 0; }

private:
    pid_t m_pid = -1;
    bool m_ended = false;
};

const TyRgb kWhite{255, 255, 255};

// One matrix element: its text in the file, its colour, and its colour in the reciprocal view.
struct Element {
    const char* text;
    TyRgb colour;
    TyRgb reciprocal;
};

typedef std::vector<std::vector<Element>> TyGrid;

std::string gridFile(const TyGrid& grid) {
    std::vector<std::vector<std::string>> rows;
    for (const auto& line : grid) {
        rows.emplace_back();
        for (const Element& e : line) rows.back().push_back(e.text);
    }
    return matrixFile(rows);
}

// The first matrix line on top, padded with white to 100 columns.
RgbImage gridImage(const TyGrid& grid, bool reciprocal) {
    RgbImage image;
    const int length = static_cast<int>(grid.front().size());
    image.width = length < 100 ? 100 : length;
    image.height = static_cast<int>(grid.size());
    for (const auto& line : grid) {
        for (int x = 0; x < image.width; ++x) {
            const TyRgb c =
                x < length ? (reciprocal ? line[x].reciprocal : line[x].colour) : kWhite;
            image.bytes.insert(image.bytes.end(), c.begin(), c.end());
        }
    }
    return image;
}

class PixmorWindow : public ::testing::Test {
protected:
    void SetUp() override {
        m_xdotool = findOnPath("xdotool");
        m_import = findOnPath("import");
        ASSERT_FALSE(m_xdotool.empty() || m_import.empty() || findOnPath("Xvfb").empty())
            << "xvfb, xdotool or imagemagick is missing: run scripts/setup.sh";
        m_display.reset(new VirtualDisplay());
        ASSERT_FALSE(m_display->name().empty()) << "the virtual display did not start";
        setenv("DISPLAY", m_display->name().c_str(), 1);
    }
    void TearDown() override { m_display.reset(); }

    // The viewer's window id, once it is mapped.
    std::string findWindow(Viewer& viewer) {
        const auto end = Clock::now() + kPatience;
        while (Clock::now() < end && viewer.running()) {
            const ChildOutcome found =
                runProgram(m_xdotool, {"search", "--onlyvisible", "--name", "^pixmor$"}, "");
            const std::string id = found.strStdout.substr(0, found.strStdout.find('\n'));
            if (id.empty()) {
                waitABit();
                continue;
            }
            // Without a window manager the window stays where GLUT asks for none, one pixel
            // off the screen, and an off-screen part cannot be read back.
            runProgram(m_xdotool, {"windowmove", id, "0", "0"}, "");
            return id;
        }
        return std::string();
    }

    bool screenshot(const std::string& window, RgbImage& image) {
        const ChildOutcome shot =
            runProgram(m_import, {"-window", window, "-depth", "8", "ppm:-"}, "");
        return shot.inExitStatus == 0 && parsePpm(shot.strStdout, image);
    }

    // The window drawn as expected, waited for: the first picture may come before the drawing.
    ::testing::AssertionResult shows(const std::string& window, const RgbImage& expected) {
        const auto end = Clock::now() + kPatience;
        RgbImage image;
        std::string difference = "no screenshot";
        while (Clock::now() < end) {
            if (screenshot(window, image)) {
                difference = describeDifference(image, expected);
                if (difference.empty()) return ::testing::AssertionSuccess();
            }
            waitABit();
        }
        return ::testing::AssertionFailure() << difference;
    }

    void press(const std::string& window, const char* key) {
        runProgram(m_xdotool, {"key", "--window", window, key}, "");
    }

    static std::string describeDifference(const RgbImage& got, const RgbImage& want) {
        std::ostringstream out;
        if (got.width != want.width || got.height != want.height) {
            out << "window " << got.width << " x " << got.height << ", expected " << want.width
                << " x " << want.height;
            return out.str();
        }
        for (int y = 0; y < want.height; ++y) {
            for (int x = 0; x < want.width; ++x) {
                const TyRgb g = got.at(x, y), w = want.at(x, y);
                if (g == w) continue;
                out << "pixel (" << x << ", " << y << ") is (" << g[0] << ", " << g[1] << ", "
                    << g[2] << "), expected (" << w[0] << ", " << w[1] << ", " << w[2] << ")";
                return out.str();
            }
        }
        return std::string();
    }

    // Opens the viewer on the grid's file and waits for its picture; then, for each key, presses
    // it and waits for the picture it leads to (reciprocal or not); 'q' must then end the viewer
    // with status 0. Gives what the viewer wrote.
    std::string runScenario(const std::vector<std::string>& args, const TyGrid& grid,
                            const std::vector<std::pair<const char*, bool>>& keys = {}) {
        writeFile("m.val", gridFile(grid));
        Viewer viewer(args);
        const std::string window = findWindow(viewer);
        if (window.empty()) {
            ADD_FAILURE() << "no window; " << readFile("viewer.out") << readFile("viewer.err");
            return std::string();
        }
        EXPECT_TRUE(shows(window, gridImage(grid, false)));
        for (const auto& key : keys) {
            press(window, key.first);
            EXPECT_TRUE(shows(window, gridImage(grid, key.second))) << "after " << key.first;
        }
        press(window, "q");
        EXPECT_EQ(viewer.waitForEnd(), 0);
        return readFile("viewer.out");
    }

    std::string m_xdotool;
    std::string m_import;
    std::unique_ptr<VirtualDisplay> m_display;
};

// Colours with the scale of "-abs": maximum 1, limit 10.
const Element kOne{"1 +0i", {255, 0, 0}, {255, 0, 0}};
const Element kHalf{"0.5 +0i", {127, 0, 0}, {255, 255, 0}};
const Element kI{"0 +1i", {97, 235, 0}, {97, 0, 235}};
const Element kMinusI{"0 -1i", {97, 0, 235}, {97, 235, 0}};
const Element kMinusOne{"-1 +0i", {0, 180, 180}, {0, 180, 180}};
const Element kZero{"0 +0i", {0, 0, 0}, {255, 255, 0}};
const Element kTwo{"2 +0i", {255, 255, 0}, {127, 0, 0}};
const Element kMinusTwo{"-2 +0i", {120, 255, 120}, {0, 90, 90}};
const Element kMinusTwoI{"0 -2i", {255, 0, 255}, {48, 117, 0}};
const Element kMinusTwoMinusTwoI{"-2 -2i", {0, 255, 255}, {0, 88, 17}};
const Element kEleven{"11 +0i", kWhite, {23, 0, 0}};
const Element kTen{"10 +0i", {255, 255, 0}, {25, 0, 0}};

}  // namespace

TEST_F(PixmorWindow, PaddedToHundredColumnsFirstLineOnTopAndReciprocalView) {
    ScopedWorkDir dir("pixmor");
    const TyGrid grid = {{kOne, kI, kMinusOne, kZero},
                         {kTwo, kMinusTwo, kMinusTwoI, kMinusTwoMinusTwoI},
                         {kHalf, kMinusI, kEleven, kTen}};
    // Other keys are ignored; 'r' toggles.
    EXPECT_EQ(runScenario({"m", "-abs"}, grid, {{"r", true}, {"x", true}, {"r", false}}),
              "ratio:false dbMax:1  limit:10\n");
}

// 101 columns: rows of 303 bytes, which a four-byte unpack alignment would skew.
TEST_F(PixmorWindow, LineLengthNotAMultipleOfFourDrawsWithoutSkew) {
    ScopedWorkDir dir("pixmor");
    TyGrid grid;
    for (const Element& e : {kOne, kI, kMinusI, kHalf}) {
        grid.emplace_back(101, e);
        grid.back().front() = kMinusOne;
        grid.back().back() = kTwo;
    }
    runScenario({"-abs", "m.val"}, grid);
}

// Without options the largest magnitude (2 here) is full brightness and the limit ten times it;
// in the reciprocal view zero becomes the limit, over range, and the phase is mirrored.
TEST_F(PixmorWindow, DefaultScaleFromTheLargestMagnitude) {
    ScopedWorkDir dir("pixmor");
    const TyGrid grid = {{{"2 +0i", {255, 0, 0}, {255, 0, 0}},
                          {"1 +0i", {127, 0, 0}, {255, 255, 0}},
                          {"-2 +0i", {0, 180, 180}, {0, 180, 180}}},
                         {{"0 +0i", {0, 0, 0}, {255, 255, 0}},
                          {"0 +2i", {97, 235, 0}, {97, 0, 235}},
                          {"0 -2i", {97, 0, 235}, {97, 235, 0}}}};
    EXPECT_EQ(runScenario({"m"}, grid, {{"r", true}}), "");
}

TEST_F(PixmorWindow, RatioOptions) {
    const struct {
        std::vector<std::string> args;
        TyGrid grid;
    } kCases[] = {
        // Maximum 2 x 0.5, limit 1 x 4.
        {{"m", "-max:0.5", "-limit:4"},
         {{{"2 +0i", {255, 255, 0}, {}},
           {"1 +0i", {255, 0, 0}, {}},
           {"0.5 +0i", {127, 0, 0}, {}},
           {"-2 +0i", {120, 255, 120}, {}}}}},
        // Letters leave the factor at 1 but count as an option: maximum 2, limit 2 x 0.5.
        {{"-max:abc", "-limit:0.5", "m"},
         {{{"2 +0i", kWhite, {}},
           {"1 +0i", {127, 0, 0}, {}},
           {"1.5 +0i", kWhite, {}},
           {"0 +0i", {0, 0, 0}, {}}}}},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.args.front());
        ScopedWorkDir dir("pixmor");
        EXPECT_EQ(runScenario(c.args, c.grid), "");
    }
}

// The largest magnitude is 0: every element is black, also in the reciprocal view.
TEST_F(PixmorWindow, AllZeroMatrixIsBlack) {
    ScopedWorkDir dir("pixmor");
    const Element zero{"0 +0i", {0, 0, 0}, {0, 0, 0}};
    runScenario({"m"}, {{zero, zero}, {zero, zero}}, {{"r", true}});
}

// The README's example. With VQ_PIXMOR_PICTURE set to a file name the window is also saved
// there as a PNG: that is how the picture in docs/ is made.
TEST_F(PixmorWindow, ExampleWheel) {
    ScopedWorkDir dir("pixmor");
    writeFile("wheel.val", readFile(std::string(VQ_SOURCE_DIR) + "/examples/wheel.val"));
    Viewer viewer({"wheel", "-abs", "-limit:1.4"});
    const std::string window = findWindow(viewer);
    ASSERT_FALSE(window.empty()) << readFile("viewer.out") << readFile("viewer.err");
    // z = ((x - 60) + (40 - y) i) / 40 at pixel (x, y).
    RgbImage image;
    const auto end = Clock::now() + kPatience;
    do {
        ASSERT_TRUE(screenshot(window, image));
        if (image.at(100, 40) == TyRgb{255, 0, 0}) break;
        waitABit();
    } while (Clock::now() < end);
    ASSERT_EQ(image.width, 121);
    ASSERT_EQ(image.height, 81);
    EXPECT_EQ(image.at(60, 40), (TyRgb{0, 0, 0}));       // 0
    EXPECT_EQ(image.at(100, 40), (TyRgb{255, 0, 0}));    // 1
    EXPECT_EQ(image.at(80, 40), (TyRgb{127, 0, 0}));     // 0.5
    EXPECT_EQ(image.at(60, 0), (TyRgb{97, 235, 0}));     // i
    EXPECT_EQ(image.at(60, 80), (TyRgb{97, 0, 235}));    // -i
    EXPECT_EQ(image.at(20, 40), (TyRgb{0, 180, 180}));   // -1
    EXPECT_EQ(image.at(110, 40), (TyRgb{255, 255, 0}));  // 1.25, over range
    EXPECT_EQ(image.at(0, 0), kWhite);                   // -1.5 + i, beyond the limit
    const char* picture = std::getenv("VQ_PIXMOR_PICTURE");
    if (picture != nullptr) {
        EXPECT_EQ(runProgram(m_import, {"-window", window, std::string("png:") + picture}, "")
                      .inExitStatus,
                  0);
    }
    press(window, "q");
    EXPECT_EQ(viewer.waitForEnd(), 0);
}
