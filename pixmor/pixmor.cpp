// pixmor/pixmor.cpp
// pixmor FILE [options]: a complex matrix as a colour image in a GLUT window; 'r' shows the
// reciprocal values, 'q' quits.
#define QO_SOURCE_NAME "pixmor"
#include <GL/glut.h>

#include <complex>
#include <cstdlib>
#include <iostream>
#include <new>
#include <sstream>
#include <string>

#include "pixmor/qoRGB.h"
#include "pixmor/vqVal.h"
#include "utility/qcommon.h"

// The GLUT display and keyboard callbacks take no user data, so the matrix, the image size, the
// pixel buffer and the reciprocal switch live here for them to share. The constructor's arguments
// do not matter, since reading the file resets the matrix.
ClValMatrix clValMatrixGlb(1, 0, "", 0);
unsigned dataColumns = 0;
unsigned imageWidth = 0;
unsigned imageHeight = 0;
unsigned char* pixelBuffer = nullptr;
bool reciprocalMode = false;

namespace {

// Narrower matrices are padded with white to this width.
const unsigned cUinMinWidthGlb = 100;

// With -abs, dbMaxValue and dbLimitValue are absolute magnitudes; otherwise they are factors
// applied to the largest magnitude in the matrix. blRecognised becomes true once any known option
// is seen; unknown options are silently skipped.
struct StViewerOptions {
    double dbMaxValue = 1.0;
    double dbLimitValue = 10.0;
    bool blAbs = false;
    bool blAskMax = false;
    bool blRecognised = false;
    std::string strFileName;
};

bool startsWith(const std::string& crStrAg, const char* pchPrefixAg) {
    return crStrAg.compare(0, std::char_traits<char>::length(pchPrefixAg), pchPrefixAg) == 0;
}

// The number after the option's ":"; one that does not parse leaves the value as it was.
void readOptionNumber(const std::string& crStrArgAg, double& rDbAg) {
    std::istringstream clInAt(crStrArgAg.substr(crStrArgAg.find(':') + 1));
    double dbAt = 0.0;
    if (clInAt >> dbAt) rDbAg = dbAt;
}

// Ends the program with status 1 at a second file name.
void parseArgument(const std::string& crStrArgAg, StViewerOptions& rOptionsAg) {
    if (crStrArgAg.empty() || crStrArgAg[0] != '-') {
        if (!rOptionsAg.strFileName.empty()) {
            std::cout << "You set double filen names." << std::endl;
            std::exit(1);
        }
        rOptionsAg.strFileName = addValSuffix(crStrArgAg);
        return;
    }
    // The matches are prefix tests, so any argument beginning with "-abs" sets blAbs.
    if (startsWith(crStrArgAg, "-max:")) {
        readOptionNumber(crStrArgAg, rOptionsAg.dbMaxValue);
    } else if (startsWith(crStrArgAg, "-limit:")) {
        readOptionNumber(crStrArgAg, rOptionsAg.dbLimitValue);
    } else if (startsWith(crStrArgAg, "-abs")) {
        rOptionsAg.blAbs = true;
    } else if (startsWith(crStrArgAg, "-max?")) {
        rOptionsAg.blAskMax = true;
    } else {
        return;
    }
    rOptionsAg.blRecognised = true;
}

// SetMax also sets the limit to ten times its argument, so it must come before SetLimit. For
// example, with a largest magnitude of 4, "-max:0.5 -limit:3" gives a maximum of 2 and a limit of
// 6; with no options, the maximum is 4 and the limit is 40.
void setColourScale(const StViewerOptions& crOptionsAg, double dbLargestAg) {
    if (!crOptionsAg.blRecognised) {
        ClRgbPixel::SetMax(dbLargestAg);
    } else if (crOptionsAg.blAbs) {
        ClRgbPixel::SetMax(crOptionsAg.dbMaxValue);
        ClRgbPixel::SetLimit(crOptionsAg.dbLimitValue);
        std::cout << "ratio:false dbMax:" << crOptionsAg.dbMaxValue
                  << "  limit:" << crOptionsAg.dbLimitValue << std::endl;
    } else {
        const double dbMaxAt = dbLargestAg * crOptionsAg.dbMaxValue;
        ClRgbPixel::SetMax(dbMaxAt);
        ClRgbPixel::SetLimit(dbMaxAt * crOptionsAg.dbLimitValue);
    }
}

// Rows bottom first, so the first matrix line is the window's top row.
void fillImage() {
    unsigned char* pUchAt = pixelBuffer;
    for (unsigned j = 0; j < imageHeight; ++j) {
        for (unsigned c = 0; c < imageWidth; ++c, pUchAt += 3) {
            // White padding appears only when the matrix is narrower than the minimum width, in
            // columns past its data.
            if (dataColumns < cUinMinWidthGlb && c >= dataColumns) {
                pUchAt[0] = pUchAt[1] = pUchAt[2] = 255;
                continue;
            }
            // glDrawPixels fills the image from the bottom row upward, so buffer row j = 0 takes
            // the last matrix line.
            const std::complex<double> cplxAt =
                clValMatrixGlb
                    .m_vlrCplxDb[static_cast<size_t>(imageHeight - 1 - j) * dataColumns + c];
            ClRgbPixel clPixelAt(0.0);
            if (!reciprocalMode) {
                clPixelAt.setValue(cplxAt);
            } else if (cplxAt == 0.0) {
                clPixelAt.setValue(std::complex<double>(ClRgbPixel::GetLimit(), 0.0));
            } else {
                // The reciprocal is taken as max² / z, so a magnitude equal to the maximum stays
                // unchanged; with a maximum of 2, a value of 4 is drawn as 1.
                clPixelAt.setValue(ClRgbPixel::GetMax() * ClRgbPixel::GetMax() / cplxAt);
            }
            clPixelAt.computeColour();
            pUchAt[0] = static_cast<unsigned char>(clPixelAt.m_inRed & 0xFF);
            pUchAt[1] = static_cast<unsigned char>(clPixelAt.m_inGreen & 0xFF);
            pUchAt[2] = static_cast<unsigned char>(clPixelAt.m_inBlue & 0xFF);
        }
    }
}

void display() {
    glClear(GL_COLOR_BUFFER_BIT);
    // Under GL's default identity projection, (-1, -1) is the window's bottom-left corner.
    glRasterPos2i(-1, -1);
    // Rows are 3 * imageWidth bytes without padding.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glDrawPixels(static_cast<GLsizei>(imageWidth), static_cast<GLsizei>(imageHeight), GL_RGB,
                 GL_UNSIGNED_BYTE, pixelBuffer);
    glFlush();
}

void keyboard(unsigned char uchKeyAg, int, int) {
    if (uchKeyAg == 'r') {
        // Each press rebuilds the whole buffer, then redraws the window at once.
        reciprocalMode = !reciprocalMode;
        fillImage();
        display();
    } else if (uchKeyAg == 'q') {
        std::exit(0);
    }
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc < 2) {
        std::cout << "2005.08.07 ver1.0a" << std::endl;
        std::cout << "Plesae type in \"pixmor fileName -max:Num -limit:ratio [-abs] [-max?]\""
                  << std::endl;
        return 1;
    }
    StViewerOptions stOptionsAt;
    // Arguments are applied in order, so a later -max: or -limit: replaces an earlier one.
    for (int i = 1; i < argc; ++i) parseArgument(argv[i], stOptionsAt);

    // The return value is not kept; instead, the check below refuses an unopenable file (the
    // arrays stay empty), a real file (no complex array) and a vector file (zero lines).
    readValueFile(clValMatrixGlb, stOptionsAt.strFileName.c_str());
    if (clValMatrixGlb.m_vlrCplxDb.size() == 0 || clValMatrixGlb.m_sztColumn == 0) {
        std::cout << argv[1] << " is not complex matrix." << std::endl;
        return 1;
    }

    double dbLargestAt = 0.0;
    size_t sztLargestAt = 0;
    // The strict comparison keeps the first index among equal magnitudes; for an all-zero matrix
    // the largest stays 0 at index 0.
    for (size_t k = 0; k < clValMatrixGlb.m_vlrCplxDb.size(); ++k) {
        const double dbAbsAt = std::abs(clValMatrixGlb.m_vlrCplxDb[k]);
        if (dbAbsAt > dbLargestAt) {
            dbLargestAt = dbAbsAt;
            sztLargestAt = k;
        }
    }
    if (stOptionsAt.blAskMax) {
        // The index is split by elements per line: with 3 per line, index 7 prints Column:2 Row:1.
        std::cout << "Maximum:" << dbLargestAt
                  << " Column:" << sztLargestAt / clValMatrixGlb.m_sztRow
                  << " Row:" << sztLargestAt % clValMatrixGlb.m_sztRow << std::endl;
        // With -max?, the program only prints the maximum and exits; no window is opened.
        return 0;
    }
    setColourScale(stOptionsAt, dbLargestAt);

    // The image width comes from the elements per line (m_sztRow), and the height from the number
    // of lines (m_sztColumn).
    dataColumns = static_cast<unsigned>(clValMatrixGlb.m_sztRow);
    imageWidth = dataColumns < cUinMinWidthGlb ? cUinMinWidthGlb : dataColumns;
    imageHeight = static_cast<unsigned>(clValMatrixGlb.m_sztColumn);
    // A matrix of one column is drawn 100 pixels wide: the image can be far larger than it.
    const size_t sztPixelBytesAt = static_cast<size_t>(imageWidth) * 3 * imageHeight;
    // The nothrow form returns nullptr instead of throwing, which the check on the next line
    // reports.
    pixelBuffer = new (std::nothrow) unsigned char[sztPixelBytesAt];
    qAssert(pixelBuffer != nullptr, qo::outOfMemoryText("the image", sztPixelBytesAt));
    fillImage();

    // The viewer's own arguments are not handed to GLUT.
    char achProgramNameAt[] = "damie";
    char* apchArgvAt[] = {achProgramNameAt, nullptr};
    int inArgcAt = 1;
    glutInit(&inArgcAt, apchArgvAt);
    glutInitWindowSize(static_cast<int>(imageWidth), static_cast<int>(imageHeight));
    // The window is single-buffered, so display needs only glFlush, not a buffer swap.
    glutInitDisplayMode(GLUT_RGB | GLUT_SINGLE);
    glutCreateWindow("pixmor");
    glutDisplayFunc(display);
    glutKeyboardFunc(keyboard);
    glutMainLoop();
    delete[] pixelBuffer;
    return 0;
}
