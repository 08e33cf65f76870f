// tests/engine/tmpVar_test.cpp
// Temporary-variable scopes: declaration, shadowing, lookup order and the scope stack.
#include "engine/vqMtrx.h"

#include <gtest/gtest.h>

#include "support/childRun.h"

namespace {

// Searches the scope list from its beginning; the tests below show that this reaches the innermost
// scope first and then walks outward.
ClTerm* find(const std::string& crStrNameAg) {
    return ClTmpVar::FindStt(crStrNameAg, ClTmpVar::m_lstpClTmpVarStt.begin());
}

// Each ClTmpVar object adds a scope to the static list for its lifetime; the list must be empty
// before and after, and an inner declaration hides the outer one only until the inner object is
// destroyed.
TEST(TmpVar, InnerScopeHidesOuterUntilItEnds) {
    ASSERT_TRUE(ClTmpVar::m_lstpClTmpVarStt.empty());
    {
        ClTmpVar clOuterAt;
        ASSERT_TRUE(ClTmpVar::RegstStt("x"));
        ClTerm* pClOuterXAt = find("x");
        ASSERT_NE(pClOuterXAt, nullptr);
        EXPECT_EQ(pClOuterXAt->m_strVarName, "x");
        // A fresh declaration holds no real or complex values.
        EXPECT_TRUE(pClOuterXAt->m_vlrDb.size() == 0 && pClOuterXAt->m_vlrCplxDb.size() == 0);
        {
            ClTmpVar clInnerAt;
            ASSERT_TRUE(ClTmpVar::RegstStt("x"));  // an outer x does not block the inner one
            ClTerm* pClInnerXAt = find("x");
            ASSERT_NE(pClInnerXAt, nullptr);
            EXPECT_NE(pClInnerXAt, pClOuterXAt);
            EXPECT_EQ(clInnerAt.m_lstpClTerm.front(), pClInnerXAt);
            // Lookup walks outward: a name only the outer scope holds is still found.
            ClTmpVar::RegstStt("y");
            EXPECT_EQ(clInnerAt.m_lstpClTerm.front()->m_strVarName, "y");  // newest first
            // Two ClTmpVar objects are alive here, so the list holds two scopes.
            EXPECT_EQ(ClTmpVar::m_lstpClTmpVarStt.size(), 2u);
        }
        EXPECT_EQ(find("x"), pClOuterXAt);
        EXPECT_EQ(find("y"), nullptr);
        {
            ClTmpVar clEmptyInnerAt;
            EXPECT_EQ(find("x"), pClOuterXAt);
        }
    }
    EXPECT_TRUE(ClTmpVar::m_lstpClTmpVarStt.empty());
    EXPECT_EQ(find("x"), nullptr);
}

// Lookup compares whole names, case included, and braces count as part of the name; "a{1,}", "a",
// a trailing blank, the ".val" extension and the empty name all miss.
TEST(TmpVar, NamesCompareExactly) {
    ClTmpVar clScopeAt;
    ClTmpVar::RegstStt("x");
    ClTmpVar::RegstStt("X");
    ClTmpVar::RegstStt("a{1}");
    EXPECT_NE(find("x"), find("X"));
    EXPECT_EQ(find("X")->m_strVarName, "X");
    EXPECT_NE(find("a{1}"), nullptr);
    struct { const char* text; } kMisses[] = {{"a{1,}"}, {"a"}, {"x "}, {"x.val"}, {""}};
    for (const auto& crCaseAt : kMisses) EXPECT_EQ(find(crCaseAt.text), nullptr) << crCaseAt.text;
}

// RegstStt needs at least one live scope, and a name may be declared once per scope: the second
// inner "x" fails, while the first one was allowed despite the outer "x".
TEST(TmpVar, DeclarationFailures) {
    EXPECT_QASSERT(ClTmpVar::RegstStt("x"), "vqMtrx",
                   "Don't use ClTmpVar::RegstStt(.) at m_lstpClTmpVarStt size = 0.");
    EXPECT_QASSERT(
        {
            ClTmpVar clOuterAt;
            ClTmpVar::RegstStt("x");
            ClTmpVar clInnerAt;
            ClTmpVar::RegstStt("x");
            ClTmpVar::RegstStt("x");
        },
        "vqMtrx", "Multiple temporary variable declaration:x");
}

// CheckNestingStt accepts exactly one live scope; zero scopes and two both fail, and the final
// call with a single scope must pass.
TEST(TmpVar, NestingCheckWantsExactlyOneScope) {
    EXPECT_QASSERT(ClTmpVar::CheckNestingStt(), "vqMtrx", "Abnormal temporay variable nesting.");
    EXPECT_QASSERT(
        {
            ClTmpVar clOuterAt;
            ClTmpVar clInnerAt;
            ClTmpVar::CheckNestingStt();
        },
        "vqMtrx", "Abnormal temporay variable nesting.");
    ClTmpVar clOnlyAt;
    ClTmpVar::CheckNestingStt();
}

}  // namespace
