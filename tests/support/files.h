// tests/support/files.h
// Whole files written and read back byte for byte.
#ifndef VQ_TESTS_FILES_H
#define VQ_TESTS_FILES_H

#include <fstream>
#include <sstream>
#include <string>

inline void writeFile(const std::string& name, const std::string& text) {
    std::ofstream(name, std::ios::binary) << text;
}

// The empty text for a missing file.
inline std::string readFile(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

#endif
