// utility/lineReader.cpp
// Hands out the lines of a named text file with a running line count.
#define QO_SOURCE_NAME "regular"
#include "utility/qreg.h"

namespace qo {

ClLineReader::ClLineReader(const std::string& crStrNameAg)
    : m_ifstream(crStrNameAg.c_str(), std::ios::in), m_inLineCount(0), m_blOpened(false) {
    m_blOpened = m_ifstream.good();
    // A directory opens like a file and fails at its first read: it counts as unopenable.
    if (m_blOpened) {
        m_ifstream.peek();
        m_blOpened = !m_ifstream.bad();
        if (m_blOpened) m_ifstream.clear();
    }
    if (!m_blOpened) std::cout << "file:" << crStrNameAg << " error." << std::endl;
}

ClLineReader::~ClLineReader() { m_ifstream.close(); }

bool ClLineReader::isOpened() const { return m_blOpened; }

int ClLineReader::getLine(std::string& rStrLineAg) {
    // Only a read that runs into the end sets the end flag, so a final line feed yields one more,
    // empty line. A read error ends the lines as the end does.
    if (!m_blOpened || !m_ifstream.good()) return 0;
    std::getline(m_ifstream, rStrLineAg, '\n');
    // Text mode keeps the carriage return of a CR LF line end here; its users read the line's last
    // characters as data.
    if (!rStrLineAg.empty() && rStrLineAg.back() == '\r') rStrLineAg.pop_back();
    return ++m_inLineCount;
}

}  // namespace qo
