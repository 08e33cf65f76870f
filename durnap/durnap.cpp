// durnap/durnap.cpp
// Plotting data from value files: captions passed through, one line per element, rows as blocks.
#define QO_SOURCE_NAME "durnap"
#include "durnap/durnap.h"

#include <iostream>
#include <sstream>

#include "engine/numberText.h"

qo::ClRegularString qrgScientificNumericTermStt(
    "([+-]?[0-9]+(`.[0-9]*|(`.[0-9]+)?e[+-]?[0-9]+)?)?(i?)", 1);

namespace {

const int cInPlotDigitsGlb = 16;

// The matched number as a stream reads it. A match without a number (a lone "i") has nothing
// to read: it is refused like text without a number.
double readMatchedNumber(const std::string& crStrElementAg) {
    const std::string& crStrNumberAt = qrgScientificNumericTermStt % 1;
    qAssert(!crStrNumberAt.empty(), "Abnomal data format:" + crStrElementAg);
    double dbAt = 0.0;
    std::istringstream(crStrNumberAt) >> dbAt;
    return dbAt;
}

// The value files' number text, but a negative zero keeps its sign here.
void appendPlotNumber(std::string& rStrOutAg, double dbAg) {
    vqtext::appendGeneral(rStrOutAg, dbAg, cInPlotDigitsGlb);
}

}  // namespace

void printPlotElement(std::string& rStrElementAg) {
    qAssert(MatchPattern(rStrElementAg, qrgScientificNumericTermStt) != "",
            "Abnomal data format:" + rStrElementAg);
    const double dbRealAt = readMatchedNumber(rStrElementAg);
    std::string strOutAt;
    if ((qrgScientificNumericTermStt % 4) == "i") {
        rStrElementAg = qrgScientificNumericTermStt % -2;
        qAssert(rStrElementAg.empty(), "Abnomal data format:" + rStrElementAg);
        strOutAt = "0    ";
        appendPlotNumber(strOutAt, dbRealAt);
        std::cout << strOutAt;
        return;
    }
    rStrElementAg = qrgScientificNumericTermStt % -2;
    appendPlotNumber(strOutAt, dbRealAt);
    if (rStrElementAg.empty()) {
        std::cout << strOutAt << "    0";
        return;
    }
    qAssert(MatchPattern(rStrElementAg, qrgScientificNumericTermStt) != "",
            "Abnomal data format:" + rStrElementAg);
    qAssert((qrgScientificNumericTermStt % 4) == "i",
            "Abnomal complex number data format:" + rStrElementAg);
    const double dbImaginaryAt = readMatchedNumber(rStrElementAg);
    rStrElementAg = qrgScientificNumericTermStt % -2;
    qAssert(rStrElementAg.empty(), "Abnomal string after complex number data:" + rStrElementAg);
    strOutAt += "    ";
    appendPlotNumber(strOutAt, dbImaginaryAt);
    std::cout << strOutAt;
}

namespace {

// The text between "<" and the closing " >"; a line too short to hold that frame holds an
// empty text, which the element printer refuses.
std::string rowText(const std::string& crStrLineAg) {
    if (crStrLineAg.size() < 3) return std::string();
    return crStrLineAg.substr(1, crStrLineAg.size() - 3);
}

void printPlotRow(const std::string& crStrLineAg) {
    std::istringstream clRowAt(rowText(crStrLineAg));
    std::string strElementAt;
    for (int inIndexAt = 0; !clRowAt.eof(); ++inIndexAt) {
        std::cout << inIndexAt << "    ";
        std::getline(clRowAt, strElementAt, ',');
        printPlotElement(strElementAt);
        std::cout << '\n';
    }
    std::cout << "\n\n";
}

}  // namespace

void printPlotData(const std::string& crStrFileNameAg) {
    qo::ClLineReader clReaderAt(crStrFileNameAg);
    std::string strLineAt;
    while (clReaderAt.isOpened() && clReaderAt.getLine(strLineAt) != 0) {
        if (strLineAt.size() >= 2 && strLineAt.compare(0, 2, "#g") == 0) {
            std::cout << strLineAt.substr(2) << '\n';
            continue;
        }
        // The header, comments and empty lines.
        if (strLineAt.empty() || strLineAt[0] != '<') continue;
        printPlotRow(strLineAt);
    }
    std::cout.flush();
}
