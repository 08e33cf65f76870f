// linalg/workspace.cpp
// Per-thread work blocks (huge pages where the kernel grants them) and the store of spare arrays.
#include "linalg/workspace.h"

#include <sys/mman.h>

#include <cstdint>
#include <new>
#include <utility>
#include <vector>

#include "utility/addressSanitizer.h"

namespace {

const bool kExactBlocksGlb = VQ_ADDRESS_SANITIZER;

const size_t kHugePage = size_t(2) << 20;

// The sanitizer build sizes every block exactly and from the checked heap, so that a read past
// the requested size is reported instead of landing in the rest of a larger block.
struct StBlock {
    void* m_pBase = nullptr;  // what was mapped or allocated
    void* m_pData = nullptr;
    size_t m_sztBytes = 0;
    size_t m_sztMapped = 0;   // 0 when allocated with new

    void release() {
        if (m_sztMapped != 0)
            munmap(m_pBase, m_sztMapped);
        else if (m_pBase != nullptr)
            ::operator delete(m_pBase, std::align_val_t(64));
        *this = StBlock();
    }

    void reserve(size_t sztBytesAg) {
        release();
        if (!kExactBlocksGlb && sztBytesAg >= kHugePage) {
            const size_t sztRoundAt = (sztBytesAg + kHugePage - 1) / kHugePage * kHugePage;
            const size_t sztMapAt = sztRoundAt + kHugePage;
            void* pAt = mmap(nullptr, sztMapAt, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
            if (pAt != MAP_FAILED) {
                const uintptr_t uAt = (reinterpret_cast<uintptr_t>(pAt) + kHugePage - 1) & ~(kHugePage - 1);
                m_pBase = pAt;
                m_sztMapped = sztMapAt;
                m_pData = reinterpret_cast<void*>(uAt);
                m_sztBytes = sztRoundAt;
                madvise(m_pData, sztRoundAt, MADV_HUGEPAGE);  // advice only: 4 KB pages still work
                return;
            }
        }
        m_pBase = ::operator new(sztBytesAg == 0 ? 1 : sztBytesAg, std::align_val_t(64));
        m_pData = m_pBase;
        m_sztBytes = sztBytesAg;
    }
};

struct StWorkspace {
    StBlock m_aBlock[qoLinalg::kWorkSlots];
    ~StWorkspace() {
        for (StBlock& rBlockAt : m_aBlock) rBlockAt.release();
    }
};

thread_local StWorkspace clWorkspaceStt;

// Three arrays per decomposition: T, U and L.
const size_t kSpares = 3;

template <class T>
std::vector<std::valarray<T>>& spares() {
    static thread_local std::vector<std::valarray<T>> vlrSparesStt;
    return vlrSparesStt;
}

template <class T>
void takeSpare(std::valarray<T>& rVlrAg, size_t sztSizeAg) {
    std::vector<std::valarray<T>>& rSparesAt = spares<T>();
    for (size_t i = rSparesAt.size(); i-- > 0;) {
        if (rSparesAt[i].size() == sztSizeAg) {
            rVlrAg.swap(rSparesAt[i]);
            rSparesAt.erase(rSparesAt.begin() + static_cast<std::ptrdiff_t>(i));
            return;
        }
    }
}

// Without a spare the new storage is made holding the values: a zero fill first would be a
// second pass over a whole matrix.
template <class T>
void takeFilled(std::valarray<T>& rVlrAg, size_t sztSizeAg, const T& crFillAg) {
    takeSpare(rVlrAg, sztSizeAg);
    rVlrAg.resize(sztSizeAg, crFillAg);  // keeps storage of the right size
}

template <class T>
void takeCopied(std::valarray<T>& rVlrAg, const std::valarray<T>& crVlrSourceAg) {
    takeSpare(rVlrAg, crVlrSourceAg.size());
    rVlrAg = crVlrSourceAg;  // copies in place at equal sizes, else into new storage
}

template <class T>
void giveTo(std::valarray<T>& rVlrAg) {
    if (rVlrAg.size() == 0) return;
    std::vector<std::valarray<T>>& rSparesAt = spares<T>();
    if (rSparesAt.size() == kSpares) rSparesAt.erase(rSparesAt.begin());  // the oldest goes
    rSparesAt.emplace_back();
    rSparesAt.back().swap(rVlrAg);
}

}  // namespace

namespace qoLinalg {

void* workBytes(int inSlotAg, size_t sztBytesAg) {
    StBlock& rBlockAt = clWorkspaceStt.m_aBlock[inSlotAg];
    const bool blRefitAt = kExactBlocksGlb ? rBlockAt.m_sztBytes != sztBytesAg || rBlockAt.m_pData == nullptr
                                           : rBlockAt.m_sztBytes < sztBytesAg || rBlockAt.m_pData == nullptr;
    if (blRefitAt) rBlockAt.reserve(sztBytesAg);
    return rBlockAt.m_pData;
}

void takeArray(std::valarray<double>& rVlrAg, size_t sztSizeAg, double dbFillAg) {
    takeFilled(rVlrAg, sztSizeAg, dbFillAg);
}
void takeArray(std::valarray<std::complex<double>>& rVlrAg, size_t sztSizeAg, const std::complex<double>& crFillAg) {
    takeFilled(rVlrAg, sztSizeAg, crFillAg);
}
void takeCopy(std::valarray<double>& rVlrAg, const std::valarray<double>& crVlrSourceAg) {
    takeCopied(rVlrAg, crVlrSourceAg);
}
void takeCopy(std::valarray<std::complex<double>>& rVlrAg, const std::valarray<std::complex<double>>& crVlrSourceAg) {
    takeCopied(rVlrAg, crVlrSourceAg);
}
void giveArray(std::valarray<double>& rVlrAg) { giveTo(rVlrAg); }
void giveArray(std::valarray<std::complex<double>>& rVlrAg) { giveTo(rVlrAg); }

}  // namespace qoLinalg
