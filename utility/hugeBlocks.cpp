// utility/hugeBlocks.cpp
// The programs' allocation functions: large blocks are asked for on huge pages.
// A fresh 4 KB page costs about ten microseconds to fault in on the machines this runs on, and
// a 1000 x 1000 matrix is two thousand of them; on 2 MB pages it is four. The kernel hands out
// huge pages only to memory that asks for them, so every block this large asks.
#include <sys/mman.h>

#include <cstdlib>
#include <new>

#include "utility/addressSanitizer.h"

// The sanitizer's own allocation functions stay in place, with their checks.
#if !VQ_ADDRESS_SANITIZER

namespace {

const std::size_t kHugePage = std::size_t(2) << 20;
// Below two huge pages the aligned block would mostly fall back to small pages anyway.
const std::size_t kHugeBlock = 2 * kHugePage;

void* allocateBlock(std::size_t sztBytesAg) {
    if (sztBytesAg < kHugeBlock) return std::malloc(sztBytesAg == 0 ? 1 : sztBytesAg);
    void* pAt = nullptr;
    if (posix_memalign(&pAt, kHugePage, sztBytesAg) != 0) return nullptr;
    const std::size_t sztPageAt = 4096;
    // Advice only: where it is refused the block still works on small pages.
    madvise(pAt, (sztBytesAg + sztPageAt - 1) / sztPageAt * sztPageAt, MADV_HUGEPAGE);
    return pAt;
}

void* allocateOrThrow(std::size_t sztBytesAg) {
    for (;;) {
        if (void* pAt = allocateBlock(sztBytesAg)) return pAt;
        std::new_handler pFnHandlerAt = std::get_new_handler();
        if (pFnHandlerAt == nullptr) throw std::bad_alloc();
        pFnHandlerAt();
    }
}

}  // namespace

void* operator new(std::size_t sztBytesAg) { return allocateOrThrow(sztBytesAg); }
void* operator new[](std::size_t sztBytesAg) { return allocateOrThrow(sztBytesAg); }
void* operator new(std::size_t sztBytesAg, const std::nothrow_t&) noexcept {
    try {
        return allocateOrThrow(sztBytesAg);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t sztBytesAg, const std::nothrow_t&) noexcept {
    try {
        return allocateOrThrow(sztBytesAg);
    } catch (...) {
        return nullptr;
    }
}
void operator delete(void* pAg) noexcept { std::free(pAg); }
void operator delete[](void* pAg) noexcept { std::free(pAg); }
void operator delete(void* pAg, std::size_t) noexcept { std::free(pAg); }
void operator delete[](void* pAg, std::size_t) noexcept { std::free(pAg); }
void operator delete(void* pAg, const std::nothrow_t&) noexcept { std::free(pAg); }
void operator delete[](void* pAg, const std::nothrow_t&) noexcept { std::free(pAg); }

#endif
