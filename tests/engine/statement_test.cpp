// tests/engine/statement_test.cpp
// executeStatement: targets, number sums, temporaries, indexed stores, hex print, failures.
#include "engine/vqMtrx.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "support/childRun.h"
#include "support/workDir.h"

namespace {

// Ordered pairs of file name and exact content, used both to prepare files and to list the bytes
// expected afterwards.
typedef std::vector<std::pair<std::string, std::string>> TyFiles;  // name, bytes

// Builds the exact bytes of a one-value real file; "7" gives "% BaseDouble 1\n< 7 >\n".
std::string scalarFile(const std::string& crStrAg) { return "% BaseDouble 1\n< " + crStrAg + " >\n"; }

const std::string kSeven = scalarFile("7");

// Only the files listed in after are checked, so other files a statement writes go unnoticed.
struct FileCase {
    TyFiles before;
    std::string statement;
    TyFiles after;  // these files with exactly these bytes
};

class Statement : public ::testing::Test {
protected:
    ScopedWorkDir m_clWorkDir{"vq-statement"};
};

TEST_F(Statement, WritesItsTargetFile) {
    // A statement without "=" writes _dt.val. Blank-separated numbers are summed ("1 2 3" gives
    // 6), and "_dt5" adds 5 to the stored 7, giving 12. Brace indices are evaluated and cut toward
    // zero ({1+1,3} becomes {2,3}, {-1.5} becomes {-1}). One complex element turns the whole
    // vector complex, and [[2,3]] makes a 2×3 zero matrix.
    const FileCase kCases[] = {
        {{}, "3+4", {{"_dt.val", scalarFile("7")}}},
        {{}, "=5", {{"_dt.val", scalarFile("5")}}},
        {{}, "1 2 3", {{"_dt.val", scalarFile("6")}}},
        {{}, "a = 1 2", {{"a.val", scalarFile("3")}}},
        {{}, " a\t=\t-1", {{"a.val", scalarFile("-1")}}},
        {{}, "a.val = 3", {{"a.val", scalarFile("3")}}},
        {{}, "b'` = 2", {{"b'`.val", scalarFile("2")}}},
        {{{"_dt.val", kSeven}}, "_dt 1", {{"_dt.val", scalarFile("8")}}},
        {{{"_dt.val", kSeven}}, "_dt5", {{"_dt.val", scalarFile("12")}}},
        {{{"_dt.val", kSeven}}, "1 2 _dt", {{"_dt.val", scalarFile("10")}}},
        // The numbers are summed first, then the file value: (1. + .2) + 7.
        {{{"_dt.val", kSeven}}, "_dt1..2", {{"_dt.val", scalarFile("8.199999999999999")}}},
        // A bare _dt is a variable: the value is written back without its captions.
        {{{"_dt.val", "#g caption\n" + kSeven}}, "_dt", {{"_dt.val", kSeven}}},
        {{{"_dt.val", kSeven}}, "_dt+1+2", {{"_dt.val", scalarFile("10")}}},
        {{}, "i{1} = 2", {{"i{1}.val", scalarFile("2")}}},
        {{}, "a{1+1,3} = 5", {{"a{2,3}.val", scalarFile("5")}}},
        {{}, "a{-1.5} = 1", {{"a{-1}.val", scalarFile("1")}}},
        {{{"v.val", "% BaseDouble 3\n< 1, 2, 3 >\n"}}, "v[1] = 5",
         {{"v.val", "% BaseDouble 3\n< 1, 5, 3 >\n"}}},
        {{{"v.val", "% BaseDouble 3\n< 1, 2, 3 >\n"}}, "v[0] = 1 +2i",
         {{"v.val", "% BaseComplexDouble 3\n< 1 +2i, 2 +0i, 3 +0i >\n"}}},
        {{{"m.val", "% BaseDoubleMatrix 2,  2\n< 0, 0 >\n< 0, 0 >\n"}}, "m[0,1] = 3",
         {{"m.val", "% BaseDoubleMatrix 2,  2\n< 0, 3 >\n< 0, 0 >\n"}}},
        {{}, "m = [[2,3]]", {{"m.val", "% BaseDoubleMatrix 2,  3\n< 0, 0, 0 >\n< 0, 0, 0 >\n"}}},
    };
    // The files of each case are removed after it, so the next case starts without them; _dt.val
    // in particular must not carry a sum over.
    for (const FileCase& c : kCases) {
        SCOPED_TRACE(c.statement);
        for (const auto& f : c.before) writeFile(f.first, f.second);
        ClTerm clResultAt("");
        executeStatement(c.statement, clResultAt);
        for (const auto& f : c.after) EXPECT_EQ(readFile(f.first), f.second) << f.first;
        for (const auto& f : c.after) std::remove(f.first.c_str());
        for (const auto& f : c.before) std::remove(f.first.c_str());
    }
}

TEST_F(Statement, ResultHoldsTheRightSide) {
    // The name given at construction survives the statement: executeStatement fills only the value
    // parts of the result.
    ClTerm clResultAt("keeps its name");
    executeStatement("m = [[2]]", clResultAt);
    ASSERT_NE(clResultAt.m_pTcVqMtrxDb, nullptr);
    EXPECT_EQ(clResultAt.m_strVarName, "keeps its name");
    // An indexed store into a complex value turns the result complex too.
    writeFile("c.val", "% BaseComplexDouble 2\n< 1 +1i, 2 +0i >\n");
    executeStatement("c[1] = 4", clResultAt);
    ASSERT_TRUE(clResultAt.m_blCmplx);
    EXPECT_EQ(clResultAt.m_vlrCplxDb[0], TyCplx(4, 0));
    // An option statement leaves the result as it was.
    executeStatement("/p 7", clResultAt);
    EXPECT_EQ(printDigits, 7);
    // Reset by hand because this fixture has no TearDown for the engine globals.
    printDigits = 6;
    ASSERT_TRUE(clResultAt.m_blCmplx);
    EXPECT_EQ(clResultAt.m_vlrCplxDb.size(), 1u);
}

TEST_F(Statement, TemporariesAreStoredWithoutFiles) {
    // ClTmpVar objects nest as scopes. The inner x@ shadows the outer one, and a store without "@"
    // goes to the innermost x (1+1 = 2, then ×10 = 20), not to a file. Once the inner scope ends,
    // the outer x is still 1.
    ClTmpVar clOuterAt;
    ClTerm clResultAt("");
    executeStatement("x@ = 1", clResultAt);
    {
        ClTmpVar clInnerAt;
        // The right side is evaluated before the new temporary exists: it reads the outer x.
        executeStatement("x@ = x + 1", clResultAt);
        executeStatement("x = x * 10", clResultAt);
        ClTerm* pClInnerAt = ClTmpVar::FindStt("x", ClTmpVar::m_lstpClTmpVarStt.begin());
        ASSERT_EQ(pClInnerAt->m_vlrDb.size(), 1u);
        EXPECT_EQ(pClInnerAt->m_vlrDb[0], 20);
        executeStatement("v@ = <1,2,3>", clResultAt);
        executeStatement("v[2] = 9", clResultAt);
        ClTerm* pClVectorAt = ClTmpVar::FindStt("v", ClTmpVar::m_lstpClTmpVarStt.begin());
        ASSERT_EQ(pClVectorAt->m_vlrDb.size(), 3u);
        EXPECT_EQ(pClVectorAt->m_vlrDb[2], 9);
        // An indexed store into a temporary keeps it a plain vector named "v", with m_inSize still
        // 0.
        EXPECT_EQ(pClVectorAt->m_inSize, 0);
        EXPECT_EQ(pClVectorAt->m_strVarName, "v");
    }
    ClTerm* pClOuterAt = ClTmpVar::FindStt("x", ClTmpVar::m_lstpClTmpVarStt.begin());
    EXPECT_EQ(pClOuterAt->m_vlrDb[0], 1);
    EXPECT_FALSE(fileExists("x.val"));
    EXPECT_FALSE(fileExists("v.val"));
    EXPECT_FALSE(fileExists("_dt.val"));
}

// The new "#g" line goes after the leading "#g" lines and before any other line; in the last case
// it lands between "#gx" and "#". Empty parentheses give "#g ", and the file always ends with one
// more newline than before.
TEST_F(Statement, CaptionStatementInsertsAfterTheCaptions) {
    const FileCase kCases[] = {
        {{{"_dt.val", "#g old\n" + kSeven}}, "!print( first plot )",
         {{"_dt.val", "#g old\n#g first plot\n" + kSeven + "\n"}}},
        {{{"a.val", kSeven}}, "a = !print(title)", {{"a.val", "#g title\n" + kSeven + "\n"}}},
        {{{"a{2}.val", "% BaseDouble 1\n< 7 >"}}, "a{1+1} = !print(x)",
         {{"a{2}.val", "#g x\n% BaseDouble 1\n< 7 >\n"}}},
        {{{"a.val", "#gx\n#\n" + kSeven}}, "a@ = !print()", {{"a.val", "#gx\n#g \n#\n" + kSeven + "\n"}}},
    };
    for (const FileCase& c : kCases) {
        SCOPED_TRACE(c.statement);
        for (const auto& f : c.before) writeFile(f.first, f.second);
        ClTerm clResultAt("");
        // Given two values first, so the size-0 check shows that a caption statement empties the
        // result.
        clResultAt.m_vlrDb.resize(2);
        executeStatement(c.statement, clResultAt);
        EXPECT_EQ(clResultAt.m_vlrDb.size(), 0u);
        for (const auto& f : c.after) EXPECT_EQ(readFile(f.first), f.second) << f.first;
    }
}

TEST_F(Statement, HexadecimalPrintIsWrittenEvenWhenSilent) {
    const ChildOutcome outcome = runInChild([]() {
        ClTerm clResultAt("");
        // 1024 + 16 + 0b11110101 (245) = 1285, printed as 0x505; the underscore inside the binary
        // literal is skipped. -1 prints as 0xffffffff, and 3.9 and -3.9 are cut toward zero, to 3
        // and -3 (0xfffffffd).
        executeStatement("0x=1024+0x10+0b1111_0101", clResultAt);
        executeStatement("0x = 255", clResultAt);
        executeStatement("/s", clResultAt);
        executeStatement("0x = -1", clResultAt);
        executeStatement("0x = 3.9", clResultAt);
        executeStatement("0x = -3.9", clResultAt);
        // Printing 26 gives "1a", which shows that the hex flag is left set on std::cout after the
        // statements.
        std::cout << 26 << '\n';  // the mode stays on the stream
    });
    EXPECT_FALSE(outcome.blSignaled);
    EXPECT_EQ(outcome.strStdout, "0x505\n0xff\n0xffffffff\n0x3\n0xfffffffd\n1a\n");
    EXPECT_FALSE(fileExists("_dt.val"));
}

TEST_F(Statement, EchoesStatementAndValueOnlyWhileEchoIsOn) {
    writeFile("_dt.val", kSeven);
    const ChildOutcome outcome = runInChild([]() {
        ClTerm clResultAt("");
        // Output starts held, so this statement prints nothing; after outputHeld is cleared, each
        // statement and its value are echoed until "/s". a = 4 is silent but still written, as the
        // file check shows.
        executeStatement("a = 1", clResultAt);  // output held: nothing
        outputHeld = false;
        executeStatement("a = 3", clResultAt);
        executeStatement("!print(p)", clResultAt);
        executeStatement("/s", clResultAt);
        executeStatement("a = 4", clResultAt);
    });
    EXPECT_FALSE(outcome.blSignaled);
    EXPECT_EQ(outcome.strStdout,
              " vq command argment: a = 3\n< 3 >\n vq command argment: !print(p)\n#g p\n"
              " vq command argment: /s\n");
    EXPECT_EQ(readFile("a.val"), scalarFile("4"));
}

// blScope creates a scope in which x is registered, so the "x = !print(t)" row sees x as a
// temporary.
struct FailureCase {
    TyFiles files;
    bool blScope;
    std::string statement;
    std::string message;
};

// Each failure must leave the prepared files byte for byte as they were and must never create
// a.val; both are checked after every case.
TEST_F(Statement, FailuresKeepTheTargetFile) {
    const std::string kVector = "% BaseDouble 2\n< 1, 2 >\n";
    const FailureCase kCases[] = {
        {{}, false, "", "There is no expression."},
        {{}, false, "a = ", "There is no right side expression."},
        {{}, false, "1..2", "Right side expression include .. string at 1..2"},
        {{}, false, "a{1+i} = 5", "Abnormal Curly Brace variable:a{1+i} = 5"},
        {{}, false, "a{3e+10} = 5", "Abnormal Curly Brace variable:a{3e+10} = 5"},
        {{}, false, "i = 2", "You don't use 'i' variable name because 'i' indicates pure imaginary number."},
        {{}, true, "y[0]@ = 1", "Temporary value declaration cant use square bracket:y[0]@ = 1"},
        {{}, false, "x@ = 1", "Don't use ClTmpVar::RegstStt(.) at m_lstpClTmpVarStt size = 0."},
        {{}, false, "0x = 1 +2i", "0x = hex value operation requests real scalar value."},
        {{}, false, "0x = <1,2>", "0x = hex value operation requests real scalar value."},
        {{}, false, "0x = 3e+9", "0x = hex value operation requests int range value."},
        {{{"s.val", kSeven}}, false, "s[0] = 1", "s.val is not Matirx or Vector and there is  [..] term."},
        {{{"_dt.val", kVector}}, false, "_dt 1", "_dt.val variable is not real simple value at addSimpley(.)."},
        {{}, false, "_dt 1", "We can't find file:_dt.val at ConvertFileToValue(.)."},
        {{{"_dt.val", kSeven}}, false, "_dt.", "Right side number sum can't read a number at ."},
        {{}, false, "1 . 2", "Right side number sum can't read a number at 1 . 2"},
        {{{"a.val", kVector}}, false, "a[1] = !print(x)", "Dont use left side brackt:a[1] = at !print(.) command"},
        {{{"a.val", kVector}}, false, "a = !print(x", "!print(.) last character is not ')' at !print(x"},
        {{}, false, "!print(x)", "At !print(...) vq can't find the variable file:_dt.val"},
        {{}, true, "x = !print(t)", "Dont use !print(...) for temporary variable:x"},
        {{}, false, "a{i} = !print(t)", "Abnormal Curly Brace variable:a{i} = !print(t)"},
    };
    for (const FailureCase& c : kCases) {
        SCOPED_TRACE(c.statement);
        for (const auto& f : c.files) writeFile(f.first, f.second);
        EXPECT_QASSERT(
            {
                ClTmpVar* pClScopeAt = nullptr;
                if (c.blScope) {
                    pClScopeAt = new ClTmpVar;
                    // Registers x in the new scope before the statement runs, which is what makes
                    // x a temporary for the !print row.
                    ClTmpVar::RegstStt("x");
                }
                ClTerm clResultAt("");
                executeStatement(c.statement, clResultAt);
                delete pClScopeAt;
            },
            "vqMtrx", c.message);
        for (const auto& f : c.files) EXPECT_EQ(readFile(f.first), f.second) << f.first;
        for (const auto& f : c.files) std::remove(f.first.c_str());
        EXPECT_FALSE(fileExists("a.val"));
    }
}

// addSimpley sums numbers that follow one another: "1.2.3" reads 1.2 and then .3, and an empty
// text gives 0. The final true also adds _dt.val's value: 1 + 4 = 5, and the 1×1 matrix comes back
// as a plain value without a matrix view.
TEST_F(Statement, NumberSumsReadNumberAfterNumber) {
    struct {
        const char* text;
        double sum;
    } kSums[] = {{"1 2 3", 6}, {" 1.2.3 ", 1.2 + .3}, {"\t.5\t.25", 0.75}, {"", 0}, {"0.1 0.2", 0.1 + 0.2}};
    for (const auto& c : kSums) {
        std::string strAt = c.text;
        ClTerm clAt("");
        // Set to true first, so the check below shows that addSimpley clears it.
        clAt.m_blCmplx = true;
        addSimpley(clAt, strAt, false);
        ASSERT_FALSE(clAt.m_blCmplx);
        ASSERT_EQ(clAt.m_vlrDb.size(), 1u);
        EXPECT_EQ(clAt.m_vlrDb[0], c.sum) << c.text;
    }
    writeFile("_dt.val", "% BaseDoubleMatrix 1,  1\n< 4 >\n");
    std::string strAt = "1";
    ClTerm clAt("");
    addSimpley(clAt, strAt, true);
    EXPECT_EQ(clAt.m_vlrDb[0], 5);
    EXPECT_EQ(clAt.m_pTcVqMtrxDb, nullptr);
}

}  // namespace
