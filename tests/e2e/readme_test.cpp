// tests/e2e/readme_test.cpp
// Every "$" example of README.md, run as a reader would run it: each console block in an
// empty directory of its own, with the built programs on PATH and installed under $HOME/.local.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/childRun.h"
#include "support/environment.h"
#include "support/workDir.h"

namespace {

struct Command {
    std::string strLine;      // without the "$ "
    std::string strExpected;  // every line it prints, each with its line end
};

struct Example {
    int inLine;  // of its opening fence in README.md
    std::vector<Command> vecCommands;
};

// A block opens with "```console" and closes with "```"; inside it a line beginning "$ " is a
// command and the lines up to the next command are what it prints.
std::vector<Example> readExamples(const std::string& crStrPathAg) {
    std::ifstream clInAt(crStrPathAg);
    std::vector<Example> vecAt;
    std::string strLineAt;
    bool blInsideAt = false;
    for (int inLineAt = 1; std::getline(clInAt, strLineAt); ++inLineAt) {
        if (!blInsideAt) {
            if (strLineAt == "```console") {
                blInsideAt = true;
                vecAt.push_back(Example{inLineAt, {}});
            }
            continue;
        }
        if (strLineAt == "```") {
            blInsideAt = false;
            continue;
        }
        std::vector<Command>& rVecAt = vecAt.back().vecCommands;
        if (strLineAt.compare(0, 2, "$ ") == 0) {
            rVecAt.push_back(Command{strLineAt.substr(2), ""});
        } else if (!rVecAt.empty()) {
            rVecAt.back().strExpected += strLineAt + "\n";
        }
    }
    return vecAt;
}

}  // namespace

TEST(Readme, EveryConsoleExamplePrintsWhatItShows) {
    const std::vector<Example> vecExamples = readExamples(std::string(VQ_SOURCE_DIR) + "/README.md");
    ASSERT_GE(vecExamples.size(), 5u);

    ScopedWorkDir clHomeAt("vq-readme-home");
    const ChildOutcome clInstallAt =
        runProgram(VQ_CMAKE_COMMAND, {"--install", VQ_BUILD_DIR, "--prefix", clHomeAt.path() + "/.local"},
                   clHomeAt.path());
    ASSERT_EQ(clInstallAt.inExitStatus, 0) << clInstallAt.strStdout << clInstallAt.strStderr;
    const ScopedEnvironmentVariable clPathAt("PATH", std::string(VQ_BIN_DIR) + ":/usr/bin:/bin");
    const ScopedEnvironmentVariable clHomeVariableAt("HOME", clHomeAt.path());

    for (const Example& crExampleAt : vecExamples) {
        ScopedWorkDir clDirAt("vq-readme");
        for (const Command& crCommandAt : crExampleAt.vecCommands) {
            SCOPED_TRACE("README.md:" + std::to_string(crExampleAt.inLine) + ": " + crCommandAt.strLine);
            // What the reader sees in a terminal: both streams, in the order they come.
            const ChildOutcome clRunAt =
                runProgram("/bin/sh", {"-c", "exec 2>&1; " + crCommandAt.strLine}, clDirAt.path());
            EXPECT_EQ(clRunAt.strStdout, crCommandAt.strExpected);
        }
    }
}
