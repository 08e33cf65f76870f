// engine/display.cpp
// Console text of one element: display precision, snapping, zero suppression.
#define QO_SOURCE_NAME "vqMtrx"
#include "engine/vqMtrx.h"

#include <cmath>
#include <string_view>

#include "engine/numberText.h"

namespace {

void snapToUnit(double& rDbAg, double dbToleranceAg) {
    if (std::fabs(rDbAg - 1) < dbToleranceAg) {
        rDbAg = 1;
    } else if (std::fabs(rDbAg + 1) < dbToleranceAg) {
        rDbAg = -1;
    }
}

void suppressSmall(double& rDbAg) {
    if (std::fabs(rDbAg) < zeroSuppressValue) rDbAg = 0;
}

// The compact a+bi form: a part that is 0 is left out, and a unit imaginary part is just "i".
void appendComplexText(std::string& rStrAg, double dbReAg, double dbImAg) {
    if (dbImAg == 0) {
        if (dbReAg == 0) {
            rStrAg += '0';
        } else {
            vqtext::appendGeneral(rStrAg, dbReAg, printDigits);
        }
        return;
    }
    if (dbImAg > 0) {
        if (dbReAg != 0) {
            vqtext::appendGeneral(rStrAg, dbReAg, printDigits);
            rStrAg += '+';
        }
        if (dbImAg != 1) vqtext::appendGeneral(rStrAg, dbImAg, printDigits);
        rStrAg += 'i';
        return;
    }
    if (dbReAg != 0) vqtext::appendGeneral(rStrAg, dbReAg, printDigits);
    if (dbImAg == -1) {
        rStrAg += "-i";
        return;
    }
    vqtext::appendGeneral(rStrAg, dbImAg, printDigits);
    rStrAg += 'i';
}

// The same power for every element of a value: it is computed once per precision.
double snapTolerance() {
    static int inDigitsStt = 0;
    static double dbToleranceStt = 0;
    if (inDigitsStt != printDigits) {
        inDigitsStt = printDigits;
        dbToleranceStt = std::pow(10.0, -printDigits);
    }
    return dbToleranceStt;
}

}  // namespace

void ClTerm::formatDisplayElement(int inIndexAg) {
    if (!isConsoleEcho()) return;
    const size_t sztAt = static_cast<size_t>(inIndexAg);
    const double dbToleranceAt = snapTolerance();
    std::string& strAt = m_lstStrElement.openText();
    if (m_blCmplx) {
        double dbReAt = m_vlrCplxDb[sztAt].real();
        double dbImAt = m_vlrCplxDb[sztAt].imag();
        if (std::fabs(dbImAt) < dbToleranceAt * std::fabs(dbReAt)) {
            dbImAt = 0;
        } else if (std::fabs(dbReAt) < dbToleranceAt * std::fabs(dbImAt)) {
            dbReAt = 0;
        }
        snapToUnit(dbReAt, dbToleranceAt);
        snapToUnit(dbImAt, dbToleranceAt);
        // Complex values suppress from half the size on: each element shows two numbers.
        const double dbLengthAt = m_pTcVqMtrxCplxDb == nullptr
                                      ? static_cast<double>(m_vlrCplxDb.size())
                                      : static_cast<double>(m_pTcVqMtrxCplxDb->m_sztRow);
        if (dbLengthAt > zeroSuppressSize / 2) {
            suppressSmall(dbImAt);
            suppressSmall(dbReAt);
        }
        appendComplexText(strAt, dbReAt, dbImAt);
    } else {
        double dbAt = m_vlrDb[sztAt];
        snapToUnit(dbAt, dbToleranceAt);
        const double dbLengthAt = m_pTcVqMtrxDb == nullptr
                                      ? static_cast<double>(m_vlrDb.size())
                                      : static_cast<double>(m_pTcVqMtrxDb->m_sztRow);
        if (dbLengthAt > zeroSuppressSize) suppressSmall(dbAt);
        vqtext::appendGeneral(strAt, dbAt, printDigits);
    }
    // A negative zero shows as 0 but keeps the width of its two characters.
    const std::string_view svTextAt = m_lstStrElement.openedText();
    if (svTextAt.size() > m_sztElementWidth) m_sztElementWidth = svTextAt.size();
    if (svTextAt == "-0") m_lstStrElement.dropFirstOpened();
    m_lstStrElement.closeText();
}
