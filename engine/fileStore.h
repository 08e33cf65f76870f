// engine/fileStore.h
// The engine's side of its file store, for the value reader and writer: held texts as they
// are read, value texts as they are written.
#ifndef VQ_ENGINE_FILESTORE_H
#define VQ_ENGINE_FILESTORE_H

#include <memory>
#include <streambuf>
#include <string>

#include "engine/replacementFile.h"

namespace vqfile {

// The text this process last wrote to the file and still holds, or null: then the file on
// disk is the latest. The text stays valid for the holder also when the file is rewritten
// or the store flushed meanwhile, as an opened file does.
std::shared_ptr<const std::string> heldText(const std::string& crStrNameAg);

// Reads a held text in place.
class ClTextStreambuf : public std::streambuf {
public:
    explicit ClTextStreambuf(const std::string& crStrTextAg) {
        char* pchAt = const_cast<char*>(crStrTextAg.data());  // the get area is only read
        setg(pchAt, pchAt, pchAt + crStrTextAg.size());
    }
};

// A value's text on its way to its file, built piece by piece. A short text becomes the held
// text of its file when the store may hold it; a long one goes to disk in chunks as it grows,
// so the text of a large value is never held whole.
class ClValueText {
public:
    explicit ClValueText(const std::string& crStrNameAg) : m_crStrName(crStrNameAg) {}
    ClValueText(const ClValueText&) = delete;
    ClValueText& operator=(const ClValueText&) = delete;

    std::string& text() { return m_strText; }
    // Called as the text grows; false when its file cannot be written. An open file is still
    // good between its writes, so only a full chunk or the first overflow needs a look.
    bool spillIfLong() {
        if (m_strText.size() < (m_pClFile == nullptr ? cSztHeldValueMaxStt : cSztChunkStt)) return true;
        return spill();
    }
    // The whole text is in the file, or held for it; false when the file cannot be written.
    bool commit();

    static const size_t cSztHeldValueMaxStt = 64 << 10;

private:
    static const size_t cSztChunkStt = 1 << 20;
    bool openFile();
    bool spill();

    const std::string& m_crStrName;
    std::string m_strText;
    std::unique_ptr<ClReplacementFile> m_pClFile;
    size_t m_sztWritten = 0;
};

}  // namespace vqfile

#endif
