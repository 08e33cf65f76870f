// engine/settings.cpp
// The engine's process-wide settings and the option statements that change them.
#define QO_SOURCE_NAME "vqMtrx"
#include "engine/vqMtrx.h"

#include <sstream>

#include "engine/textRules.h"

using vqtext::startsWith;

// The accepted range is 1 to 16; applyPrecision puts back 6, with a warning, for anything outside
// it.
int printDigits = 6;
bool consoleOutput = true;
bool outputHeld = true;
double zeroSuppressValue = 0.0;
double zeroSuppressSize = 4.0;

// Echo needs consoleOutput on and output not held; /s and /ns change only the first of the two.
bool isConsoleEcho() { return consoleOutput && !outputHeld; }

namespace {

// substr throws std::out_of_range when the start passes the end. For example, "/p" with a count of
// 3 gives empty text, so the number read fails and the setting stays.
std::string textAfter(const std::string& crStrAg, size_t sztCountAg) {
    return crStrAg.size() > sztCountAg ? crStrAg.substr(sztCountAg) : std::string();
}

// A failed extraction stores 0 in its target; reading through a local keeps the setting as it
// was when no number stands in the text.
template <class T>
bool readNumber(std::istringstream& rIssAg, T& rTargetAg) {
    T tAt{};
    if (!(rIssAg >> tAt)) return false;
    rTargetAg = tAt;
    return true;
}

void applyPivot(const std::string& crStrStatementAg) {
    std::istringstream issAt(textAfter(crStrStatementAg, 4));
    readNumber(issAt, tinyPivot);
    // The negated test also catches zero and NaN. For example, "/pvt-1" reads -1 and falls back to
    // 1e-05. With no number in the text, the earlier pivot is kept and checked again.
    if (!(tinyPivot > 0)) {
        tinyPivot = 1e-05;
        std::cout << "Warning: " << crStrStatementAg
                  << " is abnormal. We don't use that value for the matrix inverse pivot."
                  << std::endl;
    }
}

void applyPrecision(const std::string& crStrStatementAg) {
    const size_t sztSkipAt = startsWith(crStrStatementAg, "/precision") ? 10 : 3;
    std::istringstream issAt(textAfter(crStrStatementAg, sztSkipAt));
    issAt.unsetf(std::ios_base::basefield);  // 0x.. hexadecimal, 0.. octal, else decimal
    readNumber(issAt, printDigits);
    // With the base field unset, "/precision 0x10" reads 16 and is kept, while "/precision 017"
    // reads as octal 15.
    if (printDigits < 1 || printDigits > 16) {
        printDigits = 6;
        std::cout << "Warning: " << crStrStatementAg << " is abnormal. We use default 6 precision."
                  << std::endl;
    }
}

void applyZeroSuppress(const std::string& crStrStatementAg) {
    std::istringstream issAt(textAfter(crStrStatementAg, 3));
    // The size is read only after a value was read and text remains: "/zs 1e-9 6" sets both, while
    // "/zs 1e-9" reaches the end of the stream and leaves the size as it was.
    if (readNumber(issAt, zeroSuppressValue) && !issAt.eof()) readNumber(issAt, zeroSuppressSize);
    if (zeroSuppressValue < 0) {
        zeroSuppressValue = 0.0;
        std::cout << "Warning: " << crStrStatementAg << " is abnormal. We don't use zero suppress."
                  << std::endl;
    }
    if (zeroSuppressSize < 0) {
        zeroSuppressSize = 4.0;
        std::cout << "Warning: " << crStrStatementAg
                  << " is abnormal. We set defualt degit 4 at zero supress" << std::endl;
    }
}

}  // namespace

bool applyOptionStatement(const std::string& crStrStatementAg) {
    // False means the text is no option, so a caller such as executeStatement goes on to treat it
    // as a statement.
    if (crStrStatementAg.empty() || crStrStatementAg[0] != '/') return false;
    if (crStrStatementAg == "/s" || crStrStatementAg == "/silent") {
        consoleOutput = false;
        return true;
    }
    if (crStrStatementAg == "/ns" || crStrStatementAg == "/notSilent") {
        consoleOutput = true;
        return true;
    }
    // "/pvt" must be tested before "/p", which it also starts with; in the other order, pivot
    // statements would set the precision.
    if (startsWith(crStrStatementAg, "/pvt")) {
        applyPivot(crStrStatementAg);
        return true;
    }
    if (startsWith(crStrStatementAg, "/p")) {
        applyPrecision(crStrStatementAg);
        return true;
    }
    if (startsWith(crStrStatementAg, "/zs")) {
        applyZeroSuppress(crStrStatementAg);
        return true;
    }
    return false;
}
