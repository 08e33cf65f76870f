// tests/utility/regular_test.cpp
// Pattern compiling, leftmost-longest search, results around the match and group extraction.
#define QO_SOURCE_NAME "regular"
#include "utility/qreg.h"

#include <functional>
#include <random>
#include <regex>

#include "support/childRun.h"

using qo::ClRegularString;

namespace {

// The message of the ClRglError that fn throws, or a marker when it throws none.
std::string rglErrorOf(const std::function<void()>& fn) {
    try {
        fn();
    } catch (qo::ClRglError* pErrorAt) {
        // Errors are thrown as pointers: the catcher owns the object, copies its message and
        // deletes it.
        std::string strAt = pErrorAt->m_strMessage;
        delete pErrorAt;
        return strAt;
    }
    return "<no error>";
}

struct MatchCase {
    const char* pattern;
    // 0 compares case exactly and 1 folds case, as "e" against "E" shows in the table.
    int mode;
    const char* subject;
    const char* matched;   // nullptr: no match
    // The text before and after the match. Without a match, before holds the whole subject and
    // after is empty.
    const char* before;
    const char* after;
};

// The match is leftmost, then longest at that start: "bcd|ab" on "abcd" gives "ab", and "a|ab" on
// "abc" gives "ab". An empty match counts as none: "a*" on "bbb" fails, "a*" on "baa" gives "aa"
// at offset 1, and "^" alone never matches. `x takes up to four hex digits, so `x00411 is 'A' then
// '1'. `x with no digits is a literal "x". Back quote and backslash both escape. '.' also matches
// '\n'. "[]" matches nothing and "[^]" matches anything.
const MatchCase kMatches[] = {
    {"ab", 0, "xaby", "ab", "x", "y"},
    {"a*", 0, "bbb", nullptr, "bbb", ""},
    {"a*", 0, "baa", "aa", "b", ""},
    {"bcd|ab", 0, "abcd", "ab", "", "cd"},
    {"a|ab", 0, "abc", "ab", "", "c"},
    {"^ab", 0, "xab", nullptr, "xab", ""},
    {"^ab", 0, "abx", "ab", "", "x"},
    {"a$", 0, "aba", "a", "ab", ""},
    {"ab?$", 0, "xaab", "ab", "xa", ""},
    {"aab?$", 0, "aax", nullptr, "aax", ""},
    {"aab?$", 0, "xaa", "aa", "x", ""},
    {"^", 0, "abc", nullptr, "abc", ""},
    {"a|", 0, "xa", "a", "x", ""},
    {"a|", 0, "x", nullptr, "x", ""},
    {"x(a|)b", 0, "xb", "xb", "", ""},
    {"x(a|)b", 0, "xab", "xab", "", ""},
    {"(a?b)+", 0, "bb", "b", "", "b"},
    {"(a?b)+", 0, "babb", "bab", "", "b"},
    {"(ab|b)+", 0, "bb", "bb", "", ""},
    {"e", 1, "E", "E", "", ""},
    {"[a-c]", 1, "B", "B", "", ""},
    {"ab", 1, "xaBy", "aB", "x", "y"},
    {"e", 0, "E", nullptr, "E", ""},
    {"[a-c]", 5, "B", nullptr, "B", ""},
    {"\\d+", 1, "AB12", "12", "AB", ""},
    {"[!-/]+", 1, "a!/A", "!/", "a", "A"},
    {"[^`d]+", 0, "12ab3", "ab", "12", "3"},
    {"[`w]+", 0, "-a_1-", "a_1", "-", "-"},
    {"\\s+", 0, "a \t\r\nb", " \t\r\n", "a", "b"},
    {"`S+", 0, "  ab ", "ab", "  ", " "},
    {"`(", 0, "f(x)", "(", "f", "x)"},
    {"`x41", 0, "zA", "A", "z", ""},
    {"`xg", 0, "axg", "xg", "a", ""},
    {"`x00411", 0, "A1A", "A1", "", "A"},
    {"[`x41-`x43]+", 0, "xABCD", "ABC", "x", "D"},
    {"[-a]+", 0, "b-a-", "-a-", "b", ""},
    {"[a-]+", 0, "b-a", "-a", "b", ""},
    {"[a^]+", 0, "x^a", "^a", "x", ""},
    {"[]", 0, "abc", nullptr, "abc", ""},
    {"[^]+", 0, "abc", "abc", "", ""},
    {"[[a]]+", 0, "x[a]", "[a]", "x", ""},
    {"{x}", 0, "a{x}", "{x}", "a", ""},
    {"a.c", 0, "xa\ncy", "a\nc", "x", "y"},
    {"(a\\)b)", 0, "a)b", "a)b", "", ""},
    // The escape character is the back quote or the backslash, alike everywhere.
    {"a``b\\\\c", 0, "a`b\\c", "a`b\\c", "", ""},
};

}  // namespace

TEST(RegularString, MatchBeforeAfterSubject) {
    for (const MatchCase& crCaseAt : kMatches) {
        SCOPED_TRACE(std::string(crCaseAt.pattern) + " on " + crCaseAt.subject);
        ClRegularString qrgAt(crCaseAt.pattern, crCaseAt.mode);
        const bool blFoundAt = qrgAt.Match(crCaseAt.subject);
        EXPECT_EQ(blFoundAt, crCaseAt.matched != nullptr);
        // Without a match, % 0 gives "".
        EXPECT_EQ(qrgAt % 0, crCaseAt.matched ? crCaseAt.matched : "");
        EXPECT_EQ(static_cast<const std::string&>(qrgAt), qrgAt % 0);
        // % selects text by number: 0 is the match, -1 the text before it, -2 the text after it
        // and -3 the whole subject. Positive numbers are groups.
        EXPECT_EQ(qrgAt % -1, crCaseAt.before);
        EXPECT_EQ(qrgAt % -2, crCaseAt.after);
        EXPECT_EQ(qrgAt % -3, crCaseAt.subject);
    }
}

struct GroupCase {
    const char* pattern;
    int mode;
    const char* subject;
    std::vector<std::string> groups;  // groups 1, 2, ...
};

TEST(RegularString, GroupExtraction) {
    // Groups are numbered by their opening bracket, so "((a)b)c" gives "ab" then "a". A group that
    // takes no part gives "". A repeated group yields its last repetition, so "(a|b)+" on "abba"
    // gives the final "a".
    const GroupCase kGroups[] = {
        {"(a+)(a*)b", 0, "aaab", {"aaa", ""}},
        {"([0-9]+)`.([0-9]+)", 0, "a12.345b", {"12", "345"}},
        {"(a)(b)?c", 0, "ac", {"a", ""}},
        {"(ab?|c)x", 0, "ax", {"a"}},
        {"(a)*[ab]?(ab)", 0, "abab", {"", "ab"}},
        {"x(a|)b", 0, "xab", {"a"}},
        {"x(a|)b", 0, "xb", {""}},
        {"((a)b)c", 0, "zabc", {"ab", "a"}},
        {"(a|b)+", 0, "abba", {"a"}},
    };
    for (const GroupCase& crCaseAt : kGroups) {
        SCOPED_TRACE(std::string(crCaseAt.pattern) + " on " + crCaseAt.subject);
        ClRegularString qrgAt(crCaseAt.pattern, crCaseAt.mode);
        ASSERT_TRUE(qrgAt.Match(crCaseAt.subject));
        for (size_t sztAt = 0; sztAt < crCaseAt.groups.size(); ++sztAt) {
            // Groups start at 1, so vector index 0 is group 1.
            EXPECT_EQ(qrgAt % static_cast<int>(sztAt + 1), crCaseAt.groups[sztAt]) << "group " << sztAt + 1;
        }
    }
}

// The constructor throws these errors. An empty alternative is refused at the front or in the
// middle, but a trailing one is accepted (see "a|" below). An empty group and a reversed or
// Perl-class range end are refused too. The message omits a leading ^, a trailing $ and a group's
// outer brackets.
TEST(RegularString, CompileErrors) {
    const struct {
        const char* pattern;
        const char* message;
    } kErrors[] = {
        {"a**", "Abnormal +?*|$^` character in a**"},
        {"a)", "Abnormal ) or ] character"},
        {"a]", "Abnormal ) or ] character"},
        {"|a", "Abnormal +?*|$^` character in |a"},
        {"a||b", "Abnormal +?*|$^` character in a||b"},
        {"*", "Abnormal +?*|$^` character in *"},
        {"(a", "(a:Parentic Bracket is not paired"},
        {"x(a(b)", "x(a(b):Parentic Bracket is not paired"},
        {"x()", "Parentic Bracket has no character"},
        {"[a", "Square Bracket is not paired"},
        {"[z-a]", "z is greater than a"},
        {"[a-`d]", "range second is Perl dDsSwW:a-`d"},
        {"[a-\\W]", "range second is Perl dDsSwW:a-\\W"},
        // The anchors are taken off before the text goes into a message.
        {"^a**$", "Abnormal +?*|$^` character in a**"},
        {"(^a|b^)", "Abnormal +?*|$^` character in a|b^"},
        // An unescaped ")" inside a class ends the group at it.
        {"([)])", "Square Bracket is not paired"},
    };
    for (const auto& crCaseAt : kErrors) {
        // The object is built and dropped inside the lambda, so only the constructor's throw is
        // observed.
        EXPECT_EQ(rglErrorOf([&] { ClRegularString qrgAt(crCaseAt.pattern, 0); }), crCaseAt.message)
            << crCaseAt.pattern;
    }
    EXPECT_EQ(rglErrorOf([] { ClRegularString qrgAt("a|", 0); }), "<no error>");
    // An empty pattern compiles; it fails only when Match is called on it.
    EXPECT_EQ(rglErrorOf([] { ClRegularString qrgAt("", 0); }), "<no error>");
}

TEST(RegularString, ResultRequestErrors) {
    ClRegularString qrgAt("(a)(b)(c)", 0);
    ASSERT_TRUE(qrgAt.Match("abc"));
    EXPECT_EQ(qrgAt % 3, "c");
    // Three groups: 4 is one too many and -4 is below the lowest special value, -3. Both throw
    // instead of returning text.
    EXPECT_EQ(rglErrorOf([&] { qrgAt % 4; }), "4 is bigger than ClParenticRgl vector size");
    EXPECT_EQ(rglErrorOf([&] { qrgAt % -4; }), "-4 is less than -3.");
    ClRegularString qrgEmptyAt("", 0);
    EXPECT_EQ(rglErrorOf([&] { qrgEmptyAt.Match("abc"); }), "No Regular Expression string");
    ClRegularString qrgNoMatchAt("(x)", 0);
    qrgNoMatchAt.Match("abc");
    // After a failed search, even group 0 has no position, and both accessors throw.
    EXPECT_EQ(rglErrorOf([&] { qrgNoMatchAt.GetGroupBegin(1); }), "There is no matched strings!");
    EXPECT_EQ(rglErrorOf([&] { qrgNoMatchAt.GetGroupEnd(0); }), "There is no matched strings!");
}

TEST(RegularString, SameSubjectIsNotSearchedAgain) {
    ClRegularString qrgAt("(a)|(b)", 0);
    // The subject is compared with the previous one and, when equal, the search is skipped. A new
    // object already holds "", so nothing is searched here.
    EXPECT_FALSE(qrgAt.Match(""));  // a new object holds the empty subject already
    EXPECT_EQ(qrgAt % -1, "");
    ASSERT_TRUE(qrgAt.Match("xa"));
    EXPECT_EQ(qrgAt % 1, "a");
    // An equal string built anew also counts as the same subject: the earlier result and groups
    // stay.
    EXPECT_TRUE(qrgAt.Match(std::string("xa")));
    EXPECT_EQ(qrgAt % 1, "a");
    EXPECT_EQ(qrgAt % -1, "x");
    EXPECT_FALSE(qrgAt.Match(""));  // searched this time: before and after are empty
    EXPECT_EQ(qrgAt % -1, "");
    EXPECT_EQ(qrgAt % -2, "");
    EXPECT_EQ(qrgAt % -3, "");
}

TEST(RegularString, SubjectMayBeOwnResult) {
    ClRegularString qrgAt("[0-9]+", 0);
    // Each call searches the text after the previous match: "a1b22c333" gives "1" with after
    // "b22c333", then "22" with after "c333", then "333" with before "c".
    ASSERT_TRUE(MatchPattern("a1b22c333", qrgAt) != "");
    EXPECT_EQ(qrgAt % 0, "1");
    EXPECT_EQ(MatchPattern(qrgAt % -2, qrgAt) % 0, "22");
    EXPECT_EQ(qrgAt % -1, "b");
    EXPECT_EQ(MatchPattern(qrgAt % -2, qrgAt) % 0, "333");
    // % -3 is "c333" again, equal to the current subject, so no new search runs and the match
    // stays "333".
    EXPECT_EQ(MatchPattern(qrgAt % -3, qrgAt) % 0, "333");  // the same text: kept as it was
    EXPECT_EQ(qrgAt % -1, "c");
    // Searching the match text "333" itself finds it at offset 0, so before is empty.
    EXPECT_EQ(MatchPattern(qrgAt % 0, qrgAt) % -1, "");
}

TEST(RegularString, GroupAfterFailedSearchWritesNotice) {
    ChildOutcome outcomeAt = runInChild([] {
        ClRegularString qrgAt("(x)", 0);
        qrgAt.Match("abc");
        // A group asked for after a failed search writes a notice to stdout and gives "", while
        // GetGroupBegin throws in the same state.
        const std::string strGroupAt = qrgAt % 1;
        std::cout << "[" << strGroupAt << "]" << std::endl;
    });
    EXPECT_FALSE(outcomeAt.blSignaled);
    EXPECT_EQ(outcomeAt.strStdout,
              "Regular Pattern match by qrgstr::% is not detected \n    for \"abc\"\n\n[]\n");
}

TEST(RegularString, UnusedGroupGivesEmptyTextWithoutNotice) {
    ChildOutcome outcomeAt = runInChild([] {
        ClRegularString qrgAt("(a)|(b)", 0);
        qrgAt.Match("b");
        const std::string strFirstAt = qrgAt % 1;
        // A group that took no part gives "" each time and writes no notice.
        const std::string strAgainAt = qrgAt % 1;
        const std::string strSecondAt = qrgAt % 2;
        std::cout << "[" << strFirstAt << "][" << strAgainAt << "][" << strSecondAt << "]" << std::endl;
    });
    EXPECT_EQ(outcomeAt.strStdout, "[][][b]\n");
}

TEST(RegularString, GroupPositionsAndOffsets) {
    ClRegularString qrgAt("(b+)(c)?", 0);
    ASSERT_TRUE(qrgAt.Match("abbd"));
    // GetGroupBegin and GetGroupEnd return iterators into the held subject, so they are measured
    // against (% -3).begin(): "bb" spans 1 to 3 in "abbd".
    EXPECT_EQ(qrgAt.GetGroupBegin(0) - (qrgAt % -3).begin(), 1);
    EXPECT_EQ(qrgAt.GetGroupEnd(0) - (qrgAt % -3).begin(), 3);
    EXPECT_EQ(std::string(qrgAt.GetGroupBegin(1), qrgAt.GetGroupEnd(1)), "bb");
    EXPECT_EQ(qrgAt.GetSztMatchedBegin(0), 1u);
    EXPECT_EQ(qrgAt.GetMatchedSize(0), 2u);
    EXPECT_EQ(qrgAt.GetSztMatchedBegin(1), 1u);
    EXPECT_EQ(qrgAt.GetMatchedSize(1), 2u);
    // The optional group that matched nothing has size 0 and start npos.
    EXPECT_EQ(qrgAt.GetMatchedSize(2), 0u);
    EXPECT_EQ(qrgAt.GetSztMatchedBegin(2), std::string::npos);
}

TEST(RegularString, OffsetChecks) {
    // A negative index, or any query before a first Match, fails a qAssert reported under the
    // source name "regular".
    EXPECT_QASSERT(ClRegularString("a", 0).GetSztMatchedBegin(-1), "regular",
                   "Parameter of GetSztMatchedBegin(.) is negative.");
    EXPECT_QASSERT(ClRegularString("a", 0).GetMatchedSize(-1), "regular",
                   "Parameter of GetMatchedSize(.) is negative.");
    EXPECT_QASSERT(ClRegularString("a", 0).GetMatchedSize(0), "regular", "There is no checked string.");
    EXPECT_QASSERT(ClRegularString("a", 0).GetSztMatchedBegin(0), "regular", "There is no checked string.");
}

TEST(RegularString, SetPatternStartsOverWithExactCase) {
    ClRegularString qrgAt("a", 1);
    ASSERT_TRUE(qrgAt.Match("xA"));
    // SetPattern drops the previous result at once: % 0 is "" before any new search.
    qrgAt.SetPattern("(b)");
    EXPECT_EQ(qrgAt % 0, "");
    EXPECT_TRUE(qrgAt.Match("xA b"));  // searched again although the subject has not changed
    EXPECT_EQ(qrgAt % 1, "b");
    // SetPattern and SetPatternAndSelf go back to exact case, whatever mode the constructor was
    // given.
    EXPECT_FALSE(qrgAt.SetPatternAndSelf("B").Match("b"));  // the constructor's mode is gone
    qrgAt.SetIgnoreCase(true);
    // SetIgnoreCase does not force a new search, so the unchanged subject "b" keeps its failed
    // result.
    EXPECT_FALSE(qrgAt.Match("b"));  // same subject: the old result stays
    EXPECT_TRUE(qrgAt.Match("ab"));
    // SetPattern throws the same compile errors as the constructor.
    EXPECT_EQ(rglErrorOf([&] { qrgAt.SetPattern("(("); }), "((:Parentic Bracket is not paired");
}

// Two-byte characters: whole characters everywhere, never split, never a second byte alone.
TEST(RegularString, ShiftJisCharacters) {
    const std::string strAlphaAt = "\x83\x9F";  // Greek capital alpha
    ClRegularString qrgAlphaAt(strAlphaAt, 0);
    // 0x81 is a lead byte, so it pairs with 0x83, and 0x9F stands alone after them. No alpha
    // starts on a character boundary.
    EXPECT_FALSE(qrgAlphaAt.Match("\x81\x83\x9F"));  // 0x81 0x83 is one character, then 0x9F
    EXPECT_TRUE(qrgAlphaAt.Match("a\x83\x9F"));
    EXPECT_EQ(qrgAlphaAt % -1, "a");
    ClRegularString qrgSecondAt("\x9F", 0);
    // The pattern's lone 0x9F never matches the second byte of a two-byte character.
    EXPECT_FALSE(qrgSecondAt.Match(strAlphaAt));
    ClRegularString qrgDotAt("a.", 0);
    EXPECT_TRUE(qrgDotAt.Match("xa\x83\x9Fz"));
    // '.' takes the whole two-byte character, so the match is three bytes.
    EXPECT_EQ(qrgDotAt % 0, "a\x83\x9F");
    ClRegularString qrgHexAt("`x839F+", 0);
    // `x839F is one character with code 0x839F, and + repeats it. The next character, 0x83A0,
    // differs and ends the match.
    EXPECT_TRUE(qrgHexAt.Match("\x83\x9F\x83\x9F\x83\xA0"));
    EXPECT_EQ(qrgHexAt % 0, "\x83\x9F\x83\x9F");
    // A class range between two-byte codes: 0x83A0 and 0x83B6 fall inside 0x839F to 0x83B6, and
    // 0x83BF does not.
    ClRegularString qrgRangeAt("[\x83\x9F-\x83\xB6]+", 1);
    EXPECT_TRUE(qrgRangeAt.Match("a\x83\xA0\x83\xB6\x83\xBF"));
    EXPECT_EQ(qrgRangeAt % 0, "\x83\xA0\x83\xB6");
    // A lead byte at the very end is a character of its own and ends the text.
    ClRegularString qrgTailAt("a.$", 0);
    EXPECT_TRUE(qrgTailAt.Match(std::string("xa\x83")));
    EXPECT_EQ(qrgTailAt % 0, "a\x83");
    ClRegularString qrgLoneAt("\x83", 0);  // the pattern's own final lead byte: code 0x8300
    EXPECT_TRUE(qrgLoneAt.Match(std::string("b\x83")));
    // Here 0x83 pairs with 0x9F into 0x839F, which differs from the pattern's 0x8300.
    EXPECT_FALSE(qrgLoneAt.Match(std::string("\x83\x9F")));
}

TEST(RegularString, DumpWritesTheTree) {
    ChildOutcome outcomeAt = runInChild([] {
        ClRegularString qrgAt("a(b|.)*", 0);
        qrgAt.Dump();
    });
    // Each node prints its class, its text and its quantifier ("n" where none). "|" opens each
    // alternative of a group, and every level of nesting indents four more spaces.
    EXPECT_EQ(outcomeAt.strStdout,
              "ClRegularString::a(b|.)*\n"
              "    ClParenticRgl:\"a(b|.)*\" n\n"
              "        |\n"
              "        Cl1CharPrm:\"a\" n\n"
              "        ClParenticRgl:\"b|.\" *\n"
              "            |\n"
              "            Cl1CharPrm:\"b\" n\n"
              "            |\n"
              "            ClDotPrm:\".\" n\n");
}

// ---- The patterns that the engine and durnap build, on the texts they are given ----

namespace {

struct PatternCase {
    const char* subject;
    const char* matched;  // nullptr: no match
    const char* after;
    // Pairs of (group number, expected text). Only the groups listed are checked.
    std::vector<std::pair<int, std::string>> groups;
};

void checkPattern(ClRegularString& rQrgAg, const std::vector<PatternCase>& crCasesAg) {
    for (const PatternCase& crCaseAt : crCasesAg) {
        SCOPED_TRACE(crCaseAt.subject);
        // MatchPattern returns the object, which compares as its match text, so "" means no match.
        const bool blFoundAt = MatchPattern(crCaseAt.subject, rQrgAg) != "";
        ASSERT_EQ(blFoundAt, crCaseAt.matched != nullptr);
        // Without a match, after and the groups are not checked.
        if (!blFoundAt) continue;
        EXPECT_EQ(rQrgAg % 0, crCaseAt.matched);
        EXPECT_EQ(rQrgAg % -2, crCaseAt.after);
        for (const auto& crGroupAt : crCaseAt.groups) {
            EXPECT_EQ(rQrgAg % crGroupAt.first, crGroupAt.second) << "group " << crGroupAt.first;
        }
    }
}

}  // namespace

TEST(EnginePatterns, NumericLiterals) {
    // Mode 1 lets "0B" match. The match stops at the first byte outside [01_], so "0b102" gives
    // "0b10".
    ClRegularString qrgBinaryAt("^0b[01_]+", 1);
    checkPattern(qrgBinaryAt, {{"0b1_0_1", "0b1_0_1", "", {}},
                               {"0b101i", "0b101", "i", {}},
                               {"0B11+1", "0B11", "+1", {}},
                               {"0b102", "0b10", "2", {}},
                               {"x0b1", nullptr, "", {}}});
    ClRegularString qrgHexAt("^0x[0-9A-F]+", 1);
    // Mode 1 lets lowercase digits match [0-9A-F], so "0X1f*2" gives "0X1f".
    checkPattern(qrgHexAt, {{"0x1F", "0x1F", "", {}},
                            {"0X1f*2", "0X1f", "*2", {}},
                            {"0x123456789", "0x123456789", "", {}},
                            {"0x10i", "0x10", "i", {}},
                            {"0xg", nullptr, "", {}}});
    // The exponent needs a sign, so "1e5" fails, and a plain decimal fails too. Group 4 holds the
    // exponent digits. ".5e-3" takes the second alternative, filling groups 1 and 3.
    ClRegularString qrgExponentAt("^([0-9]+(`.[0-9]*)?|(`.[0-9]+)?)e[+-]([0-9]+)", 1);
    checkPattern(qrgExponentAt, {{"1e+5", "1e+5", "", {{4, "5"}}},
                                 {"1E-5", "1E-5", "", {{4, "5"}}},
                                 {"2.5e+1i", "2.5e+1", "i", {{1, "2.5"}, {4, "1"}}},
                                 {"1e+300", "1e+300", "", {{4, "300"}}},
                                 {"1e+301", "1e+301", "", {{4, "301"}}},
                                 {"1e-301*2", "1e-301", "*2", {{4, "301"}}},
                                 {"2.5e-400+1", "2.5e-400", "+1", {{4, "400"}}},
                                 {".5e-3", ".5e-3", "", {{1, ".5"}, {3, ".5"}, {4, "3"}}},
                                 {"1e5", nullptr, "", {}},
                                 {"1.5", nullptr, "", {}}});
    // The ^ binds every alternative: "x1" and "-.5" fail although "[`.]?[0-9]+" alone would find
    // "1" or ".5". "1.5.2" stops after one dot.
    ClRegularString qrgDecimalAt("^[+-]?[0-9]+(`.?[0-9]*)?|[`.]?[0-9]+", 0);
    checkPattern(qrgDecimalAt, {{"1.5.2", "1.5", ".2", {}},
                                {".5", ".5", "", {}},
                                {"-3", "-3", "", {}},
                                {"-1e+5", "-1", "e+5", {}},
                                {"2i3", "2", "i3", {}},
                                {"42abc", "42", "abc", {}},
                                {"x1", nullptr, "", {}},
                                {"-.5", nullptr, "", {}}});
}

TEST(EnginePatterns, DurnapElement) {
    // The whole pattern can match empty, but empty matches do not count, so the search moves to
    // the first non-empty one. That skips the blanks in " 1.5", turns "abc7" into "7" and ".5"
    // into "5". A sign must touch its digits, so " + 2i" gives "2i".
    ClRegularString qrgAt("([+-]?[0-9]+(`.[0-9]*|(`.[0-9]+)?e[+-]?[0-9]+)?)?(i?)", 1);
    checkPattern(qrgAt, {{" 1.5", "1.5", "", {{1, "1.5"}, {4, ""}}},
                         {"1 +2i", "1", " +2i", {{1, "1"}, {4, ""}}},
                         {" +2i", "+2i", "", {{1, "+2"}, {4, "i"}}},
                         {" 0.5 -0.25i", "0.5", " -0.25i", {{1, "0.5"}}},
                         {" -0.25i", "-0.25i", "", {{1, "-0.25"}, {4, "i"}}},
                         {"2i", "2i", "", {{1, "2"}, {4, "i"}}},
                         {"2I", "2I", "", {{1, "2"}, {4, "I"}}},
                         {" +2I", "+2I", "", {{1, "+2"}, {4, "I"}}},
                         {"1E5", "1E5", "", {{1, "1E5"}}},
                         {"-3.25e-2", "-3.25e-2", "", {{1, "-3.25e-2"}}},
                         {"1.5e3", "1.5e3", "", {{1, "1.5e3"}}},
                         {"abc7", "7", "", {{1, "7"}}},
                         {".5", "5", "", {{1, "5"}}},
                         {"1.5x", "1.5", "x", {{1, "1.5"}}},
                         {"x", nullptr, "", {}},
                         {" ", nullptr, "", {}},
                         {"1.5 2", "1.5", " 2", {}},
                         {" 2", "2", "", {{4, ""}}},
                         {"1 + 2i", "1", " + 2i", {}},
                         {" + 2i", "2i", "", {{1, "2"}, {4, "i"}}}});
}

TEST(EnginePatterns, VariableReference) {
    const std::string strPatternAt = std::string("^([") + "\x83\x9F" + "-" + "\x83\xB6" + "\x83\xBF" + "-" +
                                     "\x83\xD6" + "A-Za-z_][A-Za-z_0-9]*[_'``]*)({[^{}]+})?(`..*)?(`[)?";
    // The first class takes two-byte letters 0x839F to 0x83B6 and 0x83BF to 0x83D6 as well as
    // ASCII letters and "_". The doubled back quote is a literal one, allowed among the trailing
    // "_" and "'". Group 2 needs braces with non-empty content that has no braces, group 3 is a
    // dot with the rest of the text, and group 4 an adjacent "[".
    ClRegularString qrgAt(strPatternAt, 0);
    const std::string strAlphaAt = "\x83\x9F", strOmegaAt = "\x83\xD6";
    checkPattern(qrgAt, {{"x", "x", "", {{1, "x"}, {2, ""}, {3, ""}, {4, ""}}},
                         {"x.dat", "x.dat", "", {{1, "x"}, {3, ".dat"}}},
                         {"x.val+1", "x.val+1", "", {{1, "x"}, {3, ".val+1"}}},
                         {"x.val[2]", "x.val[2]", "", {{3, ".val[2]"}, {4, ""}}},
                         {"a'b", "a'", "b", {{1, "a'"}}},
                         {"x_1'", "x_1'", "", {{1, "x_1'"}}},
                         {"x`'*2", "x`'", "*2", {{1, "x`'"}}},
                         {"_", "_", "", {{1, "_"}}},
                         {"x [2]", "x", " [2]", {{4, ""}}},
                         {"x[v[1]]", "x[", "v[1]]", {{1, "x"}, {4, "["}}},
                         {"a{}", "a", "{}", {{2, ""}}},
                         {"a{b{1}}", "a", "{b{1}}", {{2, ""}}},
                         {"a{i,i+1}*2", "a{i,i+1}", "*2", {{1, "a"}, {2, "{i,i+1}"}}},
                         {"p{1.9}", "p{1.9}", "", {{2, "{1.9}"}}},
                         {"q{-1.5}.dat", "q{-1.5}.dat", "", {{1, "q"}, {2, "{-1.5}"}, {3, ".dat"}}},
                         {"a{v[1]}[2]", "a{v[1]}[", "2]", {{2, "{v[1]}"}, {4, "["}}},
                         {(strAlphaAt + "1+2").c_str(), (strAlphaAt + "1").c_str(), "+2", {{1, strAlphaAt + "1"}}},
                         {(strOmegaAt + strAlphaAt).c_str(), strOmegaAt.c_str(), strAlphaAt.c_str(), {}},
                         {"\x83\xB7", nullptr, "", {}},  // between the capital and the small range
                         {"1x", nullptr, "", {}},
                         {"'a", nullptr, "", {}}});
}

TEST(EnginePatterns, CallName) {
    // The name must start with a letter and touch its "(": "prog (x)" fails. The search is not
    // anchored, so "1abc(x)" and "_f(x)" match further in.
    ClRegularString qrgAt("([A-Za-z][A-Za-z_0-9`.]*)`(", 0);
    checkPattern(qrgAt, {{"vantor(M)", "vantor(", "M)", {{1, "vantor"}}},
                         {" prog( )", "prog(", " )", {{1, "prog"}}},
                         {"prog()", "prog(", ")", {{1, "prog"}}},
                         {"tool.exe(x)", "tool.exe(", "x)", {{1, "tool.exe"}}},
                         {"f_2(a, g(b))", "f_2(", "a, g(b))", {{1, "f_2"}}},
                         {"1abc(x)", "abc(", "x)", {{1, "abc"}}},
                         {"prog (x)", nullptr, "", {}},
                         {"_f(x)", "f(", "x)", {{1, "f"}}}});
}

// ---- Against an independent leftmost-longest matcher, and arbitrary input ----

namespace {

// A random pattern in both syntaxes: ours and the POSIX extended one. Groups take at most "?":
// a repeated group is outside what the two agree on (a further repetition never skips a
// leading optional element here).
void randomPattern(std::mt19937& rRngAg, int inDepthAg, std::string& rStrOwnAg, std::string& rStrPosixAg) {
    // A uniform draw from 0 to inCountAg - 1.
    auto pick = [&](int inCountAg) { return std::uniform_int_distribution<int>(0, inCountAg - 1)(rRngAg); };
    // Only nested levels may draw two alternatives, one time in three.
    const int inAlternativesAt = inDepthAg > 0 && pick(3) == 0 ? 2 : 1;
    for (int inAltAt = 0; inAltAt < inAlternativesAt; ++inAltAt) {
        if (inAltAt > 0) {
            rStrOwnAg += '|';
            rStrPosixAg += '|';
        }
        const int inElementsAt = 1 + pick(3);
        for (int inElAt = 0; inElAt < inElementsAt; ++inElAt) {
            static const char* const kOwn[] = {"a", "b", ".", "[ab]", "[^a]", "`d", "\\d", "1", "[a-b]"};
            // Parallel to kOwn, index by index: both digit escapes become [0-9].
            static const char* const kPosix[] = {"a", "b", ".", "[ab]", "[^a]", "[0-9]", "[0-9]", "1", "[a-b]"};
            // Kind 9, a nested group, can be drawn only while depth remains, so the recursion ends
            // at depth 0.
            const int inKindAt = pick(inDepthAg > 0 ? 10 : 9);
            std::string strOwnAt, strPosixAt;
            int inQuantifierAt = pick(4);
            if (inKindAt < 9) {
                strOwnAt = kOwn[inKindAt];
                strPosixAt = kPosix[inKindAt];
            } else {
                randomPattern(rRngAg, inDepthAg - 1, strOwnAt, strPosixAt);
                strOwnAt = "(" + strOwnAt + ")";
                strPosixAt = "(" + strPosixAt + ")";
                // A drawn "*" (1) or "+" (3) on a group becomes "?" (2).
                if (inQuantifierAt != 0) inQuantifierAt = 2;
            }
            static const char* const kQuantifiers[] = {"", "*", "?", "+"};
            rStrOwnAg += strOwnAt + kQuantifiers[inQuantifierAt];
            rStrPosixAg += strPosixAt + kQuantifiers[inQuantifierAt];
        }
    }
}

}  // namespace

TEST(RegularString, AgreesWithPosixLeftmostLongest) {
    // A fixed seed makes every run draw the same patterns and subjects.
    std::mt19937 rngAt(20261215);
    auto pick = [&](int inCountAg) { return std::uniform_int_distribution<int>(0, inCountAg - 1)(rngAt); };
    for (int inPatternAt = 0; inPatternAt < 1500; ++inPatternAt) {
        std::string strOwnAt, strPosixAt;
        randomPattern(rngAt, 2, strOwnAt, strPosixAt);
        // The anchors go only into our pattern. The reference search honours them by limiting
        // which spans it tries.
        const bool blBeginAt = pick(4) == 0, blEndAt = pick(4) == 0;
        strOwnAt = (blBeginAt ? "^" : "") + strOwnAt + (blEndAt ? "$" : "");
        ClRegularString qrgAt(strOwnAt, 0);
        const std::regex rxAt(strPosixAt, std::regex::extended);
        for (int inSubjectAt = 0; inSubjectAt < 8; ++inSubjectAt) {
            std::string strSubjectAt;
            // Subjects of 0 to 6 characters, each drawn from 'a', 'b' and '1'.
            for (int inAt = pick(7); inAt > 0; --inAt) strSubjectAt += "ab1"[pick(3)];
            // The earliest start with a non-empty match, and its longest end.
            const int inSizeAt = static_cast<int>(strSubjectAt.size());
            int inBeginAt = -1, inEndAt = -1;
            // Starts rise and ends fall, so the first full match found is the leftmost start with
            // its longest end. The condition inJ > inI leaves out empty spans, as our engine does.
            // With ^, only start 0 is tried.
            for (int inI = 0; inI < inSizeAt && inBeginAt < 0 && !(blBeginAt && inI > 0); ++inI) {
                for (int inJ = inSizeAt; inJ > inI; --inJ) {
                    // With $, a span must reach the end of the subject.
                    if (blEndAt && inJ != inSizeAt) continue;
                    if (std::regex_match(strSubjectAt.substr(inI, inJ - inI), rxAt)) {
                        inBeginAt = inI;
                        inEndAt = inJ;
                        break;
                    }
                }
            }
            ASSERT_EQ(qrgAt.Match(strSubjectAt), inBeginAt >= 0) << strOwnAt << " on " << strSubjectAt;
            if (inBeginAt < 0) continue;
            ASSERT_EQ(qrgAt % -1, strSubjectAt.substr(0, inBeginAt)) << strOwnAt << " on " << strSubjectAt;
            ASSERT_EQ(qrgAt % 0, strSubjectAt.substr(inBeginAt, inEndAt - inBeginAt)) << strOwnAt << " on " << strSubjectAt;
        }
    }
}

// Any pattern either compiles or throws its error; any subject is searched and every result can
// be asked for, without reading outside the texts (the sanitizer build runs this too).
TEST(RegularString, ArbitraryPatternsAndSubjects) {
    std::mt19937 rngAt(7);
    auto pick = [&](int inCountAg) { return std::uniform_int_distribution<int>(0, inCountAg - 1)(rngAt); };
    // The pools mix metacharacters, both escape characters, hex-digit material and Shift-JIS
    // bytes, among them a lone lead byte.
    const std::string strPatternBytesAt = std::string("ab()[]|*+?^$`\\.-x4F1d{}") + "\x83\x9F\xE0";
    const std::string strSubjectBytesAt = std::string("ab()x.-1 F") + "\x83\x9F\xE0";
    int inCompiledAt = 0;
    for (int inPatternAt = 0; inPatternAt < 4000; ++inPatternAt) {
        std::string strPatternAt;
        for (int inAt = pick(10); inAt > 0; --inAt) strPatternAt += strPatternBytesAt[pick(static_cast<int>(strPatternBytesAt.size()))];
        ClRegularString* pQrgAt = nullptr;
        try {
            // Mode 0 or 1, drawn at random.
            pQrgAt = new ClRegularString(strPatternAt, pick(2));
        } catch (qo::ClRglError* pErrorAt) {
            // Every refused pattern must carry a message.
            EXPECT_FALSE(pErrorAt->m_strMessage.empty());
            delete pErrorAt;
            continue;
        }
        ++inCompiledAt;
        std::unique_ptr<ClRegularString> pOwnedAt(pQrgAt);
        // An empty pattern is not searched, since Match throws on it.
        for (int inSubjectAt = 0; inSubjectAt < 4 && !strPatternAt.empty(); ++inSubjectAt) {
            std::string strSubjectAt;
            for (int inAt = pick(9); inAt > 0; --inAt) strSubjectAt += strSubjectBytesAt[pick(static_cast<int>(strSubjectBytesAt.size()))];
            const bool blFoundAt = pQrgAt->Match(strSubjectAt);
            // The object's size is that of its match, which is non-empty exactly when a match was
            // found.
            EXPECT_EQ(pQrgAt->size() > 0, blFoundAt);
            // Before, match and after always rebuild the subject, even when nothing matched.
            EXPECT_EQ(*pQrgAt % -1 + *pQrgAt % 0 + *pQrgAt % -2, strSubjectAt) << strPatternAt;
            if (!blFoundAt) continue;
            // Groups are asked for in turn until % throws for a number past the last one.
            for (int inGroupAt = 1;; ++inGroupAt) {
                std::string strGroupAt;
                try {
                    strGroupAt = *pQrgAt % inGroupAt;
                } catch (qo::ClRglError* pErrorAt) {
                    delete pErrorAt;
                    break;
                }
                // A group's text lies within the match.
                EXPECT_NE((*pQrgAt % 0).find(strGroupAt), std::string::npos) << strPatternAt << " group " << inGroupAt;
                // GetMatchedSize agrees with the length of the group's text.
                EXPECT_EQ(pQrgAt->GetMatchedSize(inGroupAt), strGroupAt.size());
            }
        }
    }
    // Enough of the 4000 random patterns must compile for the search checks to run many times.
    EXPECT_GT(inCompiledAt, 500);
}
