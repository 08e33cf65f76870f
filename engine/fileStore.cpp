// engine/fileStore.cpp
// The one store of the working directory's files: the latest text of each file the engine
// rewrote, held in memory, read back from there and written out before anyone else looks.
#define QO_SOURCE_NAME "vqMtrx"
#include "engine/fileStore.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <iostream>
#include <sstream>
#include <unordered_map>
#include <vector>

#include "engine/vqMtrx.h"

// A rewrite is held only when this process has already put that file on disk, with a text at
// least as long, since the store last forgot its files: that write proved the name writable
// (directory, permissions, file-size limit), so a held rewrite fails later only when
// something outside this process changes the disk meanwhile. A name with a directory part is
// never held: another spelling of it could name a held file.
//
// Every flush writes the held texts out, each atomically, in the order of their last writes,
// and a write that goes to disk at once (a longer text, a long value, a name with a directory
// part, a first write) sends every held text out before it. So the files on disk show one
// moment of the run, however the process ends; only a kill inside a flush, while its files
// take their new names one by one, finds those whose last writes came first already newer.
// The flushes that let another program look (flushFileTexts, a child process, every end of
// the program) also forget what was proven: a child may have changed any file, so each is
// read from disk and proven afresh afterwards.

namespace {

typedef std::chrono::steady_clock TyClock;

// What the store may hold at once, texts and names; past it everything goes out.
const size_t cSztHeldTotalMaxGlb = 1 << 20;
// A map node with its entry, counted for every name the store remembers.
const size_t cSztEntryCostGlb = 64;
// A held text older than this goes out at the next store operation, so a killed process
// loses about a second of rewrites at most.
const TyClock::duration cDurHeldAgeMaxGlb = std::chrono::seconds(1);

bool hasDirectoryPart(const std::string& crStrNameAg) {
    return crStrNameAg.find('/') != std::string::npos;
}

struct StEntry {
    std::shared_ptr<const std::string> m_pStrText;  // null: the file on disk is the latest
    size_t m_sztProven = 0;                         // longest text this process put on disk
    unsigned long long m_ullWriteOrder = 0;
};

class ClFileStore {
public:
    std::shared_ptr<const std::string> heldText(const std::string& crStrNameAg);
    bool mayHold(const std::string& crStrNameAg, size_t sztSizeAg) const;
    bool hold(const std::string& crStrNameAg, std::string& rStrTextAg);  // moves it when held
    void beforeDiskWrite();
    void noteDiskWrite(const std::string& crStrNameAg, size_t sztSizeAg);
    void flush(bool blForgetAg);
    // Writes arriving later, from the destructors of globals, go to disk at once.
    void end() {
        m_blEnded = true;
        flush(true);
    }

private:
    void ensureEndHandlers();

    std::unordered_map<std::string, StEntry> m_mapEntry;
    size_t m_sztBytes = 0;
    size_t m_sztHeld = 0;
    unsigned long long m_ullWrites = 0;
    TyClock::time_point m_tpOldest;
    bool m_blFlushing = false;
    bool m_blEnded = false;
    bool m_blHandlersSet = false;
};

// Never destroyed, so the flush at the end finds it whatever order globals die in.
ClFileStore& store() {
    static ClFileStore* const pClStoreStt = new ClFileStore;
    return *pClStoreStt;
}

void flushAtExit() { store().end(); }

// An exception that nothing catches ends the program here: the console lines written so far
// and the files first, then the end the runtime would have made.
[[noreturn]] void flushThenTerminate();
// Set before main, so lines written before the first held text are not lost either.
const std::terminate_handler pfnPreviousTerminateGlb = std::set_terminate(&flushThenTerminate);

[[noreturn]] void flushThenTerminate() {
    static bool blFlushedStt = false;
    if (!blFlushedStt) {
        blFlushedStt = true;
        std::cout.flush();
        try {
            store().end();
        } catch (...) {
        }
    }
    if (pfnPreviousTerminateGlb != nullptr) pfnPreviousTerminateGlb();
    std::abort();
}

std::shared_ptr<const std::string> ClFileStore::heldText(const std::string& crStrNameAg) {
    if (hasDirectoryPart(crStrNameAg)) {
        flush(false);
        return nullptr;
    }
    if (m_sztHeld == 0) return nullptr;
    if (TyClock::now() - m_tpOldest >= cDurHeldAgeMaxGlb) {
        flush(false);
        return nullptr;
    }
    const auto itrAt = m_mapEntry.find(crStrNameAg);
    return itrAt == m_mapEntry.end() ? nullptr : itrAt->second.m_pStrText;
}

bool ClFileStore::mayHold(const std::string& crStrNameAg, size_t sztSizeAg) const {
    if (m_blEnded || m_blFlushing || hasDirectoryPart(crStrNameAg)) return false;
    const auto itrAt = m_mapEntry.find(crStrNameAg);
    return itrAt != m_mapEntry.end() && sztSizeAg <= itrAt->second.m_sztProven;
}

bool ClFileStore::hold(const std::string& crStrNameAg, std::string& rStrTextAg) {
    if (!mayHold(crStrNameAg, rStrTextAg.size())) return false;
    ensureEndHandlers();
    const TyClock::time_point tpNowAt = TyClock::now();
    StEntry& rStAt = m_mapEntry.find(crStrNameAg)->second;
    if (rStAt.m_pStrText != nullptr) {
        m_sztBytes -= rStAt.m_pStrText->size();
    } else if (m_sztHeld++ == 0) {
        m_tpOldest = tpNowAt;
    }
    m_sztBytes += rStrTextAg.size();
    rStAt.m_pStrText = std::make_shared<const std::string>(std::move(rStrTextAg));
    rStAt.m_ullWriteOrder = ++m_ullWrites;
    if (m_sztBytes > cSztHeldTotalMaxGlb) {
        flush(true);
    } else if (tpNowAt - m_tpOldest >= cDurHeldAgeMaxGlb) {
        flush(false);
    }
    return true;
}

// Also for a name with a directory part, which could be another spelling of a held name.
void ClFileStore::beforeDiskWrite() {
    if (m_sztHeld > 0) flush(false);
}

void ClFileStore::noteDiskWrite(const std::string& crStrNameAg, size_t sztSizeAg) {
    if (m_blEnded || hasDirectoryPart(crStrNameAg)) return;
    const auto prAt = m_mapEntry.try_emplace(crStrNameAg);
    if (prAt.second) m_sztBytes += crStrNameAg.size() + cSztEntryCostGlb;
    StEntry& rStAt = prAt.first->second;
    if (rStAt.m_pStrText != nullptr) {
        m_sztBytes -= rStAt.m_pStrText->size();
        rStAt.m_pStrText.reset();
        --m_sztHeld;
    }
    rStAt.m_sztProven = std::max(rStAt.m_sztProven, sztSizeAg);
    if (m_sztBytes > cSztHeldTotalMaxGlb) {
        flush(true);
    } else if (m_sztHeld > 0 && TyClock::now() - m_tpOldest >= cDurHeldAgeMaxGlb) {
        flush(false);
    }
}

// Every held text is tried, also after one has failed; the failure is reported once all
// are out, so one unwritable file costs no other its latest value.
void ClFileStore::flush(bool blForgetAg) {
    if (m_blFlushing) return;
    struct StOut {
        unsigned long long m_ullOrder;
        std::string m_strName;
        std::shared_ptr<const std::string> m_pStrText;
    };
    std::vector<StOut> vecStOutAt;
    vecStOutAt.reserve(m_sztHeld);
    for (auto& rPrAt : m_mapEntry) {
        StEntry& rStAt = rPrAt.second;
        if (rStAt.m_pStrText == nullptr) continue;
        m_sztBytes -= rStAt.m_pStrText->size();
        vecStOutAt.push_back({rStAt.m_ullWriteOrder, rPrAt.first, std::move(rStAt.m_pStrText)});
        rStAt.m_pStrText.reset();
    }
    m_sztHeld = 0;
    if (blForgetAg) {
        m_mapEntry.clear();
        m_sztBytes = 0;
    }
    if (vecStOutAt.empty()) return;

    m_blFlushing = true;
    std::sort(vecStOutAt.begin(), vecStOutAt.end(),
              [](const StOut& crLeftAg, const StOut& crRightAg) {
                  return crLeftAg.m_ullOrder < crRightAg.m_ullOrder;
              });
    std::string strFailedAt;
    for (const StOut& crStAt : vecStOutAt) {
        vqfile::ClReplacementFile clFileAt(crStAt.m_strName);
        clFileAt.write(*crStAt.m_pStrText);
        if (!clFileAt.commit() && strFailedAt.empty()) strFailedAt = crStAt.m_strName;
    }
    m_blFlushing = false;
    qAssert(strFailedAt.empty(), "\"vq\" can't open file:" + strFailedAt);
}

// Set with the first held text: a process that holds nothing has nothing to flush.
void ClFileStore::ensureEndHandlers() {
    if (m_blHandlersSet) return;
    m_blHandlersSet = true;
    qo::setHeldOutputFlush(&flushFileTexts);
    std::atexit(&flushAtExit);
}

}  // namespace

namespace vqfile {

std::shared_ptr<const std::string> heldText(const std::string& crStrNameAg) {
    return store().heldText(crStrNameAg);
}

bool ClValueText::openFile() {
    store().beforeDiskWrite();
    m_pClFile.reset(new ClReplacementFile(m_crStrName));
    m_strText.reserve(cSztChunkStt + 256);
    return m_pClFile->good();
}

// A failed write removes its temporary at once: the failure ends the program right after.
bool ClValueText::spill() {
    if (m_pClFile == nullptr && !openFile()) {
        m_pClFile.reset();
        return false;
    }
    if (m_strText.size() >= cSztChunkStt) {
        m_pClFile->write(m_strText);
        m_sztWritten += m_strText.size();
        m_strText.clear();
    }
    if (m_pClFile->good()) return true;
    m_pClFile.reset();
    return false;
}

bool ClValueText::commit() {
    if (m_pClFile == nullptr) {
        if (store().hold(m_crStrName, m_strText)) return true;
        if (!openFile()) {
            m_pClFile.reset();
            return false;
        }
    }
    m_pClFile->write(m_strText);
    const size_t sztSizeAt = m_sztWritten + m_strText.size();
    if (!m_pClFile->commit()) return false;
    store().noteDiskWrite(m_crStrName, sztSizeAt);
    return true;
}

}  // namespace vqfile

bool readFileText(const std::string& crStrNameAg, std::string& rStrTextAg) {
    const std::shared_ptr<const std::string> pStrHeldAt = store().heldText(crStrNameAg);
    if (pStrHeldAt != nullptr) {
        rStrTextAg = *pStrHeldAt;
        return true;
    }
    std::ifstream clInAt(crStrNameAg, std::ios::in | std::ios::binary);
    if (!clInAt.is_open()) return false;
    std::ostringstream clTextAt;
    clTextAt << clInAt.rdbuf();
    rStrTextAg = clTextAt.str();
    return true;
}

bool replaceFileText(const std::string& crStrNameAg, const std::string& crStrTextAg) {
    if (store().mayHold(crStrNameAg, crStrTextAg.size())) {
        std::string strTextAt(crStrTextAg);
        if (store().hold(crStrNameAg, strTextAt)) return true;
    }
    store().beforeDiskWrite();
    vqfile::ClReplacementFile clFileAt(crStrNameAg);
    clFileAt.write(crStrTextAg);
    if (!clFileAt.commit()) return false;
    store().noteDiskWrite(crStrNameAg, crStrTextAg.size());
    return true;
}

void flushFileTexts() { store().flush(true); }
