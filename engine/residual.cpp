// engine/residual.cpp
// The readers on a std::string: each reads a view of the string, then cuts the string to what
// the view kept.
#define QO_SOURCE_NAME "vqMtrx"
#include "engine/vqMtrx.h"

// svAt is an lvalue std::string_view, so the call picks the view reader and never this wrapper,
// since a view can't bind to std::string&. The view borrows the string's characters, so nothing
// touches the string until keepView runs after the reader returns.
void detectFirstTerm(std::string& rStrResidualAg, ClTerm& rClTermAg) {
    std::string_view svAt(rStrResidualAg);
    detectFirstTerm(svAt, rClTermAg);
    keepView(rStrResidualAg, svAt);
}

void detectOperator(std::string& rStrResidualAg, std::string& rStrOperatorAg) {
    std::string_view svAt(rStrResidualAg);
    detectOperator(svAt, rStrOperatorAg);
    keepView(rStrResidualAg, svAt);
}

// Only the residual travels as a view; the operator and the next operator pass through to the view
// overload as the same objects.
void detectRightTerm(const std::string& crStrOperatorAg, ClTerm& rClTermAg,
                     std::string& rStrResidualAg, std::string& rStrNextOperatorAg) {
    std::string_view svAt(rStrResidualAg);
    detectRightTerm(crStrOperatorAg, rClTermAg, svAt, rStrNextOperatorAg);
    keepView(rStrResidualAg, svAt);
}

// keepView runs on either result before it is returned, so text the reader stepped over is gone
// from the string even when it reports false.
bool detectNumericTerm(std::string& rStrResidualAg, ClTerm& rClTermAg) {
    std::string_view svAt(rStrResidualAg);
    const bool blAt = detectNumericTerm(svAt, rClTermAg);
    keepView(rStrResidualAg, svAt);
    return blAt;
}

bool detectImaginaryUnit(std::string& rStrResidualAg) {
    std::string_view svAt(rStrResidualAg);
    const bool blAt = detectImaginaryUnit(svAt);
    keepView(rStrResidualAg, svAt);
    return blAt;
}

void detectBracketTerm(std::string& rStrResidualAg, ClTerm& rClTermAg) {
    std::string_view svAt(rStrResidualAg);
    detectBracketTerm(svAt, rClTermAg);
    keepView(rStrResidualAg, svAt);
}

void detectVariableTerm(std::string& rStrResidualAg, ClTerm& rClTermAg) {
    std::string_view svAt(rStrResidualAg);
    detectVariableTerm(svAt, rClTermAg);
    keepView(rStrResidualAg, svAt);
}

void processMathFnctn(ClTerm& rClTermAg, std::string& rStrResidualAg) {
    std::string_view svAt(rStrResidualAg);
    processMathFnctn(rClTermAg, svAt);
    keepView(rStrResidualAg, svAt);
}

void detectTildeTerm(std::string& rStrResidualAg, ClTerm& rClTermAg) {
    std::string_view svAt(rStrResidualAg);
    detectTildeTerm(svAt, rClTermAg);
    keepView(rStrResidualAg, svAt);
}

// The string is a text argument here rather than a residual, but the rule is the same: what the
// reader leaves in the view becomes the text.
void executeTileExtention(std::string& rStrTextAg) {
    std::string_view svAt(rStrTextAg);
    executeTileExtention(svAt);
    keepView(rStrTextAg, svAt);
}

void executeAtFile(std::string& rStrResidualAg) {
    std::string_view svAt(rStrResidualAg);
    executeAtFile(svAt);
    keepView(rStrResidualAg, svAt);
}

// The view reader steps over the leading character and hands the rest to executeAtFile, so the
// string keeps whatever text that call leaves behind.
void detectAtTerm(std::string& rStrResidualAg, ClTerm& rClTermAg) {
    std::string_view svAt(rStrResidualAg);
    detectAtTerm(svAt, rClTermAg);
    keepView(rStrResidualAg, svAt);
}
