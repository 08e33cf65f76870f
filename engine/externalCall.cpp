// engine/externalCall.cpp
// The "~" call: another program run over value files, its result read back from "_rs".
#define QO_SOURCE_NAME "vqMtrx"
#include "engine/vqMtrx.h"

#include "engine/callText.h"

namespace {

// A chain of programs that start each other again is one process per level; the depth that
// every child inherits ends it long before processes pile up.
const int cInMaxChildDepthGlb = 16;

void runChild(const std::string& crStrCommandLineAg, const std::string& crStrShownAg,
              bool blQuotedAg) {
    // The child reads the argument files from disk, not from anything this process holds.
    flushFileTexts();
    const bool blSucceededAt =
        ExecuteChildProcess(crStrCommandLineAg.c_str(), static_cast<int>(crStrCommandLineAg.size()) + 1);
    if (blQuotedAg) {
        qAssert(blSucceededAt, "ExecuteChildProcess( " + crStrShownAg +
                                   " ) error. Child process may return not 0 code.");
    } else {
        qAssert(blSucceededAt, "ExecuteChildProcess " + crStrShownAg +
                                   " error. Child process may return not 0 code.");
    }
}

}  // namespace

void executeTileExtention(std::string& rStrTextAg) {
    const std::string strGivenAt = rStrTextAg;
    std::string strNameAt;
    const bool blNamedAt = readCallName(rStrTextAg, strNameAt);
    qAssert(blNamedAt, "Abnormal mathematical fucntion: ~" + strGivenAt);
    const std::string strCallAt = rStrTextAg;
    rStrTextAg.erase(0, strNameAt.size());
    std::string strEntityAt;
    const bool blPairedAt = cutCallArguments(rStrTextAg, strEntityAt);
    qAssert(blPairedAt, "We can't find paired (...) at " + rStrTextAg + " in executeTileExtention(.).");

    if (!strEntityAt.empty() && strEntityAt[0] == '\'') {
        qAssert(strEntityAt.size() > 2 && strEntityAt.back() == '\'',
                "Now we support only '.....' argment in tilda user function argment");
        std::string strWordsAt = strEntityAt.substr(1, strEntityAt.size() - 2);
        trimBlank(strWordsAt);
        const std::string strCommandLineAt = strNameAt + " " + strWordsAt;
        runChild(strCommandLineAt, strCommandLineAt, true);
        return;
    }
    const int inCountAt = executeArgumentStatements(
        strEntityAt, "_arg", "=", "vq detect blank argment at executeTileExtention(.) for ", strCallAt);
    std::string strCommandLineAt = strNameAt;
    for (int i = 1; i <= inCountAt; ++i) strCommandLineAt += " _arg" + std::to_string(i);
    runChild(strCommandLineAt, strNameAt + "( " + strEntityAt + " )", false);
}

void detectTildeTerm(std::string& rStrResidualAg, ClTerm& rClTermAg) {
    rStrResidualAg.erase(0, 1);
    qAssert(ChildProcessDepth() < cInMaxChildDepthGlb,
            "External program calls nest deeper than " + std::to_string(cInMaxChildDepthGlb) +
                " programs at ~" + rStrResidualAg);
    ClTerm clEmptyAt("_rs.val");
    clEmptyAt.printTerm(false);
    executeTileExtention(rStrResidualAg);
    std::string strResultAt = "_rs";
    detectVariableTerm(strResultAt, rClTermAg);
}
