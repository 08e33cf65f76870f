// tests/utility/hugeBlocks_test.cpp
// The programs' allocation functions: blocks of 4 MB and more on 2 MB bounds with the huge-page
// advice, smaller ones the C library's own, all of them freed through free.
#include <gtest/gtest.h>
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <new>
#include <sstream>
#include <string>
#include <vector>

namespace {

const size_t kMegabyte = size_t(1) << 20;
const size_t kHugeBlock = 4 * kMegabyte;

// Every block of 1 MB and more gets a mapping of its own, freed back to the kernel at once:
// a fixed threshold also stops the C library from raising it after each large free, which
// would put later blocks into its heap, among pages that earlier advice has marked.
class HugeBlocks : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_EQ(mallopt(M_MMAP_THRESHOLD, static_cast<int>(kMegabyte)), 1); }
};

// The "VmFlags:" line of the mapping that holds pAg, or "" when no mapping holds it.
std::string mappingFlags(const void* pAg) {
    std::ifstream clMapsAt("/proc/self/smaps");
    const uintptr_t uAt = reinterpret_cast<uintptr_t>(pAg);
    std::string strLineAt;
    bool blInsideAt = false;
    while (std::getline(clMapsAt, strLineAt)) {
        uintptr_t uStartAt = 0, uEndAt = 0;
        char chDashAt = 0;
        std::istringstream issAt(strLineAt);
        if (issAt >> std::hex >> uStartAt >> chDashAt >> uEndAt && chDashAt == '-') {
            blInsideAt = uStartAt <= uAt && uAt < uEndAt;
            continue;
        }
        if (blInsideAt && strLineAt.rfind("VmFlags:", 0) == 0) return strLineAt + " ";
    }
    return "";
}

// "hg": the mapping was advised MADV_HUGEPAGE. A kernel built without huge pages refuses the
// advice, and then no mapping carries the flag.
bool advisedHuge(const void* pAg) { return mappingFlags(pAg).find(" hg ") != std::string::npos; }
bool kernelTakesHugePageAdvice() { return std::filesystem::exists("/sys/kernel/mm/transparent_hugepage"); }

bool pageMapped(const void* pAg) {
    const uintptr_t uPageAt = reinterpret_cast<uintptr_t>(pAg) & ~uintptr_t(4095);
    unsigned char uchAt = 0;
    return mincore(reinterpret_cast<void*>(uPageAt), 1, &uchAt) == 0 || errno != ENOMEM;
}

size_t mappedByMalloc() { return mallinfo2().hblkhd; }

TEST_F(HugeBlocks, LargeBlocksSitOnHugePageBoundsAskForHugePagesAndGoBackThroughFree) {
    for (size_t sztBytesAt : {kHugeBlock, 8 * kMegabyte + 24, 40 * kMegabyte}) {
        SCOPED_TRACE(sztBytesAt);
        const size_t sztMappedBeforeAt = mappedByMalloc();
        char* pChAt = new char[sztBytesAt];
        EXPECT_EQ(reinterpret_cast<uintptr_t>(pChAt) % (2 * kMegabyte), 0u);
        EXPECT_EQ(advisedHuge(pChAt), kernelTakesHugePageAdvice()) << mappingFlags(pChAt);
        // The C library's block: it knows its size, and counts its mapping among its own.
        EXPECT_GE(malloc_usable_size(pChAt), sztBytesAt);
        EXPECT_GE(mappedByMalloc(), sztMappedBeforeAt + sztBytesAt);
        delete[] pChAt;
        EXPECT_EQ(mappedByMalloc(), sztMappedBeforeAt);
        EXPECT_FALSE(pageMapped(pChAt));
    }
    for (size_t sztBytesAt : {kHugeBlock, 5 * kMegabyte}) {
        SCOPED_TRACE(sztBytesAt);
        const size_t sztMappedBeforeAt = mappedByMalloc();
        void* pAt = ::operator new(sztBytesAt);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(pAt) % (2 * kMegabyte), 0u);
        EXPECT_EQ(advisedHuge(pAt), kernelTakesHugePageAdvice()) << mappingFlags(pAt);
        ::operator delete(pAt, sztBytesAt);
        EXPECT_EQ(mappedByMalloc(), sztMappedBeforeAt);
        for (void* pNothrowAt : {::operator new(sztBytesAt, std::nothrow), ::operator new[](sztBytesAt, std::nothrow)}) {
            ASSERT_NE(pNothrowAt, nullptr);
            EXPECT_EQ(reinterpret_cast<uintptr_t>(pNothrowAt) % (2 * kMegabyte), 0u);
            EXPECT_EQ(advisedHuge(pNothrowAt), kernelTakesHugePageAdvice()) << mappingFlags(pNothrowAt);
            ::operator delete(pNothrowAt, std::nothrow);
        }
        EXPECT_EQ(mappedByMalloc(), sztMappedBeforeAt);
    }
}

TEST_F(HugeBlocks, BlocksBelowFourMegabytesAreThePlainLibrarysOnes) {
    // One byte short of the bound: a mapping of its own (see the threshold above), not advised.
    char* pChAt = new char[kHugeBlock - 1];
    EXPECT_FALSE(mappingFlags(pChAt).empty());
    EXPECT_FALSE(advisedHuge(pChAt)) << mappingFlags(pChAt);
    delete[] pChAt;
    // Small blocks come from malloc and go back to free: the C library hands out a block just
    // freed of the same size next, whichever side freed it.
    struct {
        const char* label;
        void* (*pFnNew)(size_t);
        void (*pFnDelete)(void*, size_t);
    } const kForms[] = {
        {"new", [](size_t n) { return ::operator new(n); }, [](void* p, size_t) { ::operator delete(p); }},
        {"new[]", [](size_t n) { return ::operator new[](n); }, [](void* p, size_t) { ::operator delete[](p); }},
        {"sized delete", [](size_t n) { return ::operator new(n); }, [](void* p, size_t n) { ::operator delete(p, n); }},
        {"sized delete[]", [](size_t n) { return ::operator new[](n); },
         [](void* p, size_t n) { ::operator delete[](p, n); }},
        {"nothrow", [](size_t n) { return ::operator new(n, std::nothrow); },
         [](void* p, size_t) { ::operator delete(p, std::nothrow); }},
        {"nothrow[]", [](size_t n) { return ::operator new[](n, std::nothrow); },
         [](void* p, size_t) { ::operator delete[](p, std::nothrow); }},
    };
    for (const auto& f : kForms) {
        for (size_t sztBytesAt : {size_t(24), size_t(1000)}) {
            SCOPED_TRACE(std::string(f.label) + " " + std::to_string(sztBytesAt));
            void* pMallocAt = std::malloc(sztBytesAt);
            std::free(pMallocAt);
            void* pAt = f.pFnNew(sztBytesAt);
            EXPECT_EQ(pAt, pMallocAt);
            EXPECT_GE(malloc_usable_size(pAt), sztBytesAt);
            f.pFnDelete(pAt, sztBytesAt);
            void* pAgainAt = std::malloc(sztBytesAt);
            EXPECT_EQ(pAgainAt, pAt);
            std::free(pAgainAt);
        }
    }
    // An empty block is still a block of its own.
    char* pChEmptyAt = new char[0];
    char* pChEmpty2At = new char[0];
    EXPECT_NE(pChEmptyAt, nullptr);
    EXPECT_NE(pChEmptyAt, pChEmpty2At);
    delete[] pChEmpty2At;
    delete[] pChEmptyAt;
}

TEST_F(HugeBlocks, ContentsSurviveGrowthAcrossTheBoundAndBlocksDoNotOverlap) {
    // A vector grows by new and delete only: each step copies into a fresh block, from small
    // blocks to huge ones, and every element must come through.
    std::vector<uint64_t> vlrAt;
    size_t sztGrowthsAt = 0;
    const uint64_t* pOldAt = nullptr;
    for (uint64_t k = 0; k < 3 * kHugeBlock / sizeof(uint64_t); ++k) {
        vlrAt.push_back(k * 0x9E3779B97F4A7C15ull);
        if (vlrAt.data() != pOldAt) ++sztGrowthsAt, pOldAt = vlrAt.data();
    }
    EXPECT_GT(sztGrowthsAt, 20u);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(vlrAt.data()) % (2 * kMegabyte), 0u);
    for (uint64_t k = 0; k < vlrAt.size(); ++k) ASSERT_EQ(vlrAt[k], k * 0x9E3779B97F4A7C15ull) << k;
    // Blocks of every kind held at once, each filled to its last byte, keep their own bytes.
    const size_t kSizes[] = {1, 100, 4000, kMegabyte, kHugeBlock - 1, kHugeBlock, 6 * kMegabyte + 7, 24};
    std::vector<unsigned char*> vecPAt;
    for (size_t i = 0; i < sizeof kSizes / sizeof *kSizes; ++i) {
        vecPAt.push_back(new unsigned char[kSizes[i]]);
        std::memset(vecPAt.back(), static_cast<int>(0x11 * (i + 1)), kSizes[i]);
    }
    for (size_t i = 0; i < vecPAt.size(); ++i) {
        const unsigned char uchAt = static_cast<unsigned char>(0x11 * (i + 1));
        size_t sztWrongAt = 0;
        for (size_t b = 0; b < kSizes[i]; ++b) sztWrongAt += vecPAt[i][b] != uchAt;
        EXPECT_EQ(sztWrongAt, 0u) << "block of " << kSizes[i];
        delete[] vecPAt[i];
    }
}

int inHandlerCallsGlb = 0;

TEST_F(HugeBlocks, FailuresThrowReturnNullAndCallTheHandler) {
    const size_t sztTooMuchAt = std::numeric_limits<size_t>::max() / 2;
    EXPECT_THROW(static_cast<void>(::operator new(sztTooMuchAt)), std::bad_alloc);
    EXPECT_THROW(static_cast<void>(::operator new[](sztTooMuchAt)), std::bad_alloc);
    EXPECT_EQ(::operator new(sztTooMuchAt, std::nothrow), nullptr);
    EXPECT_EQ(::operator new[](sztTooMuchAt, std::nothrow), nullptr);
    // A handler that gives up after two calls: the allocation is tried again after each.
    inHandlerCallsGlb = 0;
    std::set_new_handler([] {
        if (++inHandlerCallsGlb == 2) std::set_new_handler(nullptr);
    });
    EXPECT_THROW(static_cast<void>(::operator new(sztTooMuchAt)), std::bad_alloc);
    EXPECT_EQ(inHandlerCallsGlb, 2);
}

}  // namespace
