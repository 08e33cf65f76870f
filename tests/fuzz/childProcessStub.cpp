// tests/fuzz/childProcessStub.cpp
// Takes the runner's place in the fuzz targets: a "~" call never starts a process there. The
// stand-in acts as a called program would, chosen by the first letter of the program's name.
#include <cstring>
#include <string>

#include "engine/vqMtrx.h"

// "f...": exits with status 1. "n...": exits with status 0 and writes nothing. Any other name
// writes its word count as the result.
bool ExecuteChildProcess(const char* pchCommandLineAg, int inBufferSizeAg) {
    if (pchCommandLineAg == nullptr || inBufferSizeAg <= 0) return false;
    const size_t sztLengthAt = strnlen(pchCommandLineAg, static_cast<size_t>(inBufferSizeAg));
    if (sztLengthAt >= static_cast<size_t>(inBufferSizeAg) || sztLengthAt == 0) return false;
    const std::string strLineAt(pchCommandLineAg, sztLengthAt);
    if (strLineAt[0] == 'f') return false;
    if (strLineAt[0] == 'n') return true;
    double dbWordsAt = 0;
    for (size_t i = 0; i < strLineAt.size(); ++i) {
        if (strLineAt[i] != ' ' && (i == 0 || strLineAt[i - 1] == ' ')) dbWordsAt += 1;
    }
    ClTerm clResultAt("_rs.val");
    clResultAt.m_vlrDb.resize(1, dbWordsAt);
    clResultAt.printTerm(false);
    return true;
}

int ChildProcessDepth() { return 0; }
