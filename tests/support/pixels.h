// tests/support/pixels.h
// Pictures as RGB pixels, read from the binary PPM (P6) that image tools write, and the tools
// themselves found on the PATH.
#ifndef VQ_TESTS_PIXELS_H
#define VQ_TESTS_PIXELS_H

#include <unistd.h>

#include <array>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

typedef std::array<int, 3> TyRgb;

struct RgbImage {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> bytes;  // rows top first, three bytes a pixel

    TyRgb at(int x, int y) const {
        const size_t k =
            3 * (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x));
        return {bytes[k], bytes[k + 1], bytes[k + 2]};
    }
};

// Eight bits a channel only; comments in the header are not expected from the tools used.
inline bool parsePpm(const std::string& text, RgbImage& image) {
    std::istringstream in(text);
    std::string magic;
    int maxValue = 0;
    if (!(in >> magic >> image.width >> image.height >> maxValue) || magic != "P6" ||
        maxValue != 255)
        return false;
    in.get();  // the one blank after the header
    const size_t size = 3 * static_cast<size_t>(image.width) * static_cast<size_t>(image.height);
    const size_t offset = static_cast<size_t>(in.tellg());
    if (text.size() < offset + size) return false;
    image.bytes.assign(text.begin() + static_cast<std::ptrdiff_t>(offset),
                       text.begin() + static_cast<std::ptrdiff_t>(offset + size));
    return true;
}

// The full path of a program on the PATH, or the empty text.
inline std::string findOnPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::istringstream dirs(path == nullptr ? "/usr/bin:/bin" : path);
    for (std::string dir; std::getline(dirs, dir, ':');) {
        const std::string candidate = dir + "/" + name;
        if (!dir.empty() && access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return std::string();
}

#endif
