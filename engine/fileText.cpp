// engine/fileText.cpp
// Whole-file reads and replacements of the working directory's files, for every engine part
// that reads or writes a file other than through the value reader and writer.
#define QO_SOURCE_NAME "vqMtrx"
#include "engine/vqMtrx.h"

#include <fstream>
#include <sstream>

#include "engine/replacementFile.h"

bool readFileText(const std::string& crStrNameAg, std::string& rStrTextAg) {
    std::ifstream clInAt(crStrNameAg, std::ios::in | std::ios::binary);
    if (!clInAt.is_open()) return false;
    std::ostringstream clTextAt;
    clTextAt << clInAt.rdbuf();
    rStrTextAg = clTextAt.str();
    return true;
}

bool replaceFileText(const std::string& crStrNameAg, const std::string& crStrTextAg) {
    vqfile::ClReplacementFile clFileAt(crStrNameAg);
    if (!clFileAt.good()) return false;
    clFileAt.buffer() = crStrTextAg;
    return clFileAt.commit();
}

void flushFileTexts() {}
