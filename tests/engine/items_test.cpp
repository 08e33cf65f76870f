// tests/engine/items_test.cpp
// loopCommand: top-level items, bracket groups kept whole, remainders, the unpaired failure.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/vqMtrx.h"
#include "support/childRun.h"

namespace {

// Each loopCommand call returns the next item and shortens strAg. Collection stops once the rest
// is empty, so "a," gives only {"a"}, while ",a" gives an empty first item.
std::vector<std::string> cutAll(std::string strAg) {
    std::vector<std::string> vctAt;
    while (!strAg.empty()) vctAt.push_back(loopCommand(strAg));
    return vctAt;
}

}  // namespace

// The cases show the following. Commas split only at the top level, so commas inside (), <>, [] or
// {} stay in the item. A blank run right after a closed group is dropped ("f(a,b) + 1" gives
// "f(a,b)+ 1"). Leading blanks go, but trailing blanks in an item stay ("a  "). A closer after an
// odd run of backslashes does not close its group. A closer with no opener is an ordinary
// character.
TEST(LoopCommand, CutsTopLevelItems) {
    struct Case { std::string text; std::vector<std::string> items; };
    const Case kCases[] = {
        {"a, <1,2>, (3,4)", {"a", "<1,2>", "(3,4)"}},
        {"f(a,b), c", {"f(a,b)", "c"}},
        {"f(a,b) + 1", {"f(a,b)+ 1"}},
        {"f(a,b)\t\n+ 1, x", {"f(a,b)+ 1", "x"}},
        {"  a  ,b  ", {"a  ", "b"}},
        {"a,,b", {"a", "", "b"}},
        {",a", {"", "a"}},
        {"a,", {"a"}},
        {"a, ,b", {"a", "", "b"}},
        {"[1,2]{3,(4,5)}, x", {"[1,2]{3,(4,5)}", "x"}},
        {"(a\\),b),c", {"(a\\),b)", "c"}},
        {"<a|b>, <<1,2 @t|t>>, [i,j]", {"<a|b>", "<<1,2 @t|t>>", "[i,j]"}},
        {"(x) (y), z", {"(x)(y)", "z"}},
        // 0x81 0x5B is one character; its second byte is no "[".
        {"x\x81\x5b,y", {"x\x81\x5b", "y"}},
        {"\x83\x9f(1,2),\x83\xa0", {"\x83\x9f(1,2)", "\x83\xa0"}},
        {"a,\x83", {"a", "\x83"}},  // a lone lead byte at the end
        {"a>b), c", {"a>b)", "c"}},  // closers alone are plain characters
    };
    for (const Case& c : kCases) EXPECT_EQ(cutAll(c.text), c.items) << c.text;
}

// After a call, the rest has its blanks trimmed at both ends. A text that is all blanks gives an
// empty item and an empty rest.
TEST(LoopCommand, LeavesTheTrimmedRest) {
    struct Case { std::string text; std::string item; std::string rest; };
    const Case kCases[] = {
        {"a, <1,2>, (3,4) ", "a", "<1,2>, (3,4)"},
        {" \t\n", "", ""},
        {"", "", ""},
        {"x ,\n y , z", "x ", "y , z"},
        {"(1,2)  ", "(1,2)", ""},
    };
    for (const Case& c : kCases) {
        std::string strAt = c.text;
        EXPECT_EQ(loopCommand(strAt), c.item) << c.text;
        EXPECT_EQ(strAt, c.rest) << c.text;
    }
}

// The message names the bracket pair that found no partner and quotes the text it failed on. A
// closer escaped by a backslash leaves its opener unpaired.
TEST(LoopCommand, UnpairedOpenerFails) {
    struct Case { std::string text; std::string message; };
    const Case kCases[] = {
        {"<1,2", "We can't find paired <...> at <1,2 in loopCommand()"},
        {" x(1,2 ", "We can't find paired (...) at x(1,2 in loopCommand()"},
        {"(1)[2", "We can't find paired [...] at [2 in loopCommand()"},
        {"(a\\)", "We can't find paired (...) at (a\\) in loopCommand()"},
        {"{\x83", "We can't find paired {...} at {\x83 in loopCommand()"},
        {"(\x81)", "We can't find paired (...) at (\x81) in loopCommand()"},
    };
    for (const Case& c : kCases) {
        EXPECT_QASSERT(
            {
                std::string strAt = c.text;
                loopCommand(strAt);
            },
            "vqMtrx", c.message);
    }
    // The second call reaches the broken group.
    EXPECT_QASSERT(
        {
            std::string strAt = "a, (b";
            loopCommand(strAt);
            loopCommand(strAt);
        },
        "vqMtrx", "We can't find paired (...) at (b in loopCommand()");
}
