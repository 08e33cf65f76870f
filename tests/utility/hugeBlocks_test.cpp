// tests/utility/hugeBlocks_test.cpp
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <limits>
#include <new>
#include <sstream>
#include <string>

namespace {

// The "THPeligible" line of the mapping that holds pAg, or "" when there is none.
std::string hugePageEligibility(const void* pAg) {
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
        if (blInsideAt && strLineAt.rfind("THPeligible:", 0) == 0) return strLineAt;
    }
    return "";
}

bool hugePagesOffered() {
    std::ifstream clModeAt("/sys/kernel/mm/transparent_hugepage/enabled");
    std::string strModeAt;
    std::getline(clModeAt, strModeAt);
    return !strModeAt.empty() && strModeAt.find("[never]") == std::string::npos;
}

TEST(HugeBlocks, LargeBlocksSitOnHugePageBoundsAndAskForHugePages) {
    const size_t kMegabyte = size_t(1) << 20;
    for (size_t sztBytesAt : {4 * kMegabyte, 8 * kMegabyte + 24, 40 * kMegabyte}) {
        char* pChAt = new char[sztBytesAt];
        EXPECT_EQ(reinterpret_cast<uintptr_t>(pChAt) % (2 * kMegabyte), 0u) << sztBytesAt;
        std::memset(pChAt, 7, sztBytesAt);
        EXPECT_EQ(pChAt[sztBytesAt - 1], 7);
        // Where the kernel offers no huge pages at all, the advice makes no block eligible.
        const std::string strEligibleAt = hugePageEligibility(pChAt);
        ASSERT_FALSE(strEligibleAt.empty()) << sztBytesAt;
        EXPECT_EQ(strEligibleAt.back(), hugePagesOffered() ? '1' : '0') << strEligibleAt;
        delete[] pChAt;
    }
    // Small blocks are the C library's as they are.
    int* pInAt = new int(5);
    EXPECT_EQ(*pInAt, 5);
    delete pInAt;
    char* pChEmptyAt = new char[0];
    EXPECT_NE(pChEmptyAt, nullptr);
    delete[] pChEmptyAt;
}

int inHandlerCallsGlb = 0;

TEST(HugeBlocks, FailuresThrowReturnNullAndCallTheHandler) {
    const size_t sztTooMuchAt = std::numeric_limits<size_t>::max() / 2;
    EXPECT_THROW(static_cast<void>(::operator new(sztTooMuchAt)), std::bad_alloc);
    EXPECT_THROW(static_cast<void>(::operator new[](sztTooMuchAt)), std::bad_alloc);
    EXPECT_EQ(::operator new(sztTooMuchAt, std::nothrow), nullptr);
    EXPECT_EQ(::operator new[](sztTooMuchAt, std::nothrow), nullptr);
    // A handler that gives up after two calls: the allocation is tried again after each.
    std::set_new_handler([] {
        if (++inHandlerCallsGlb == 2) std::set_new_handler(nullptr);
    });
    EXPECT_THROW(static_cast<void>(::operator new(sztTooMuchAt)), std::bad_alloc);
    EXPECT_EQ(inHandlerCallsGlb, 2);
}

}  // namespace
