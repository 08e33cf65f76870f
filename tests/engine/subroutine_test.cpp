// tests/engine/subroutine_test.cpp
// The "@" call: parameters, the return value, scopes seen by the command file, failures.
#include "engine/vqMtrx.h"

#include <fstream>
#include <sstream>

#include "support/childRun.h"
#include "support/workDir.h"

namespace {

void writeFile(const std::string& crStrNameAg, const std::string& crStrTextAg) {
    std::ofstream(crStrNameAg, std::ios::binary) << crStrTextAg;
}

// The value as a short text: real scalars and vectors as their elements joined by ",".
std::string valueText(const ClTerm& crClTermAg) {
    std::ostringstream clOut;
    if (crClTermAg.m_blCmplx) {
        for (size_t i = 0; i < crClTermAg.m_vlrCplxDb.size(); ++i)
            clOut << (i ? "," : "") << crClTermAg.m_vlrCplxDb[i];
    } else {
        for (size_t i = 0; i < crClTermAg.m_vlrDb.size(); ++i)
            clOut << (i ? "," : "") << crClTermAg.m_vlrDb[i];
    }
    return clOut.str();
}

std::string evaluate(const std::string& crStrTextAg) {
    ClTerm clAt("");
    calculateExpression(crStrTextAg, clAt);
    return valueText(clAt);
}

struct FailureCase {
    const char* text;
    std::string message;
};

}  // namespace

TEST(Subroutine, MalformedCallsFailBeforeAnythingRuns) {
    ScopedWorkDir clDir("vq-at");
    const FailureCase kCases[] = {
        {"@3", "Abnormal subroutine name: @3"},
        {"@ f (1)", "Abnormal subroutine name: @ f (1)"},
        {"@f", "Abnormal subroutine name: @f"},
        {"@2+f(1)", "Abnormal subroutine name: @2+f(1)"},
        {"@f(1", "We can't find paired (...) at (1 in executeAtFile(.)."},
        {"1+@ f((1)+2", "We can't find paired (...) at ((1)+2 in executeAtFile(.)."},
        {"@f(,1)", "vq detect blank parameter at executeAtFile(.) for f(,1)"},
        {"@ f( ,1)+2", "vq detect blank parameter at executeAtFile(.) for f( ,1)+2"},
    };
    for (const FailureCase& c : kCases) {
        SCOPED_TRACE(c.text);
        EXPECT_QASSERT(evaluate(c.text), "vqMtrx", c.message);
    }
}
