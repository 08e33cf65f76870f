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
    // The runner writes out the held value files first: the child reads the argument files
    // from disk, not from anything this process holds.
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

void executeTileExtention(std::string_view& rSvTextAg) {
    const StCallText stCallAt =
        cutCallText(rSvTextAg, "Abnormal mathematical fucntion: ~", "executeTileExtention");
    const std::string_view svEntityAt = stCallAt.m_svArguments;
    if (!svEntityAt.empty() && svEntityAt[0] == '\'') {
        qAssert(svEntityAt.size() > 2 && svEntityAt.back() == '\'',
                "Now we support only '.....' argment in tilda user function argment");
        std::string strWordsAt(svEntityAt.substr(1, svEntityAt.size() - 2));
        trimBlank(strWordsAt);
        const std::string strCommandLineAt = stCallAt.m_strName + " " + strWordsAt;
        runChild(strCommandLineAt, strCommandLineAt, true);
        return;
    }
    const int inCountAt =
        executeArgumentStatements(svEntityAt, "_arg", "=",
                                  "vq detect blank argment at executeTileExtention(.) for ",
                                  stCallAt.m_svCall, "executeTileExtention");
    std::string strCommandLineAt = stCallAt.m_strName;
    for (int i = 1; i <= inCountAt; ++i) strCommandLineAt += " _arg" + std::to_string(i);
    runChild(strCommandLineAt, stCallAt.m_strName + "( " + std::string(svEntityAt) + " )", false);
}

void detectTildeTerm(std::string_view& rSvResidualAg, ClTerm& rClTermAg) {
    rSvResidualAg.remove_prefix(1);
    qAssert(ChildProcessDepth() < cInMaxChildDepthGlb,
            "External program calls nest deeper than " + std::to_string(cInMaxChildDepthGlb) +
                " programs at ~" + std::string(rSvResidualAg));
    ClTerm clEmptyAt("_rs.val");
    clEmptyAt.printTerm(false);
    executeTileExtention(rSvResidualAg);
    std::string_view svResultAt = "_rs";
    detectVariableTerm(svResultAt, rClTermAg);
}
