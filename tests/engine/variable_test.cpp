// tests/engine/variable_test.cpp
// Variable references: names, computed names, extensions, index, temporaries before files.
#include "engine/vqMtrx.h"

#include <gtest/gtest.h>

#include <limits.h>
#include <stdlib.h>
#include <unistd.h>

#include <fstream>
#include <vector>

#include "support/childRun.h"
#include "support/workDir.h"

namespace {

// Every case runs in a fresh working directory holding the value files it reads.
class VariableTerm : public ::testing::Test {
protected:
    // The scope lives through the whole test and holds the temporaries k, v and w that SetUp
    // declares.
    ClTmpVar m_clScope;
    ScopedWorkDir m_clWorkDir{"vq-variable"};

    // Each file starts with a header giving its kind and count, followed by rows in "< ... >".
    // w.val exists beside the temporary w so that reading 70 instead of 1, 2, 3 shows the
    // temporary winning.
    void SetUp() override {
        const std::string kOne = "% BaseDouble 1\n";
        writeFile("x.val", "% BaseDouble 3\n< 1, 2, 3 >\n");
        writeFile("x.dat", kOne + "< 9 >\n");
        writeFile("x.val+1", kOne + "< 8 >\n");
        writeFile("x.val[2]", kOne + "< 7 >\n");
        writeFile("a'.val", kOne + "< 4 >\n");
        writeFile("x_1'.val", kOne + "< 5 >\n");
        writeFile("_.val", kOne + "< 6 >\n");
        writeFile("\x83\x9F.val", kOne + "< 21 >\n");
        writeFile("\x83\xD6.val", kOne + "< 22 >\n");
        writeFile("a.val", kOne + "< 3 >\n");
        writeFile("p{1}.val", kOne + "< 31 >\n");
        writeFile("q{-1}.val", kOne + "< 32 >\n");
        writeFile("a{2,3}.val", kOne + "< 33 >\n");
        writeFile("a{5}.val", "% BaseDouble 3\n< 50, 51, 52 >\n");
        writeFile("m.val", "% BaseDoubleMatrix 2,  2\n< 1, 2 >\n< 3, 4 >\n");
        writeFile("w.val", "% BaseDouble 3\n< 1, 2, 3 >\n");
        setTemporary("k", {2});
        setTemporary("v", {0, 5});
        setTemporary("w", {70});
    }

    // Declares the name in the innermost scope and fills its real values; the name must not
    // already exist in that scope.
    static void setTemporary(const std::string& crStrNameAg, std::vector<double> vecAg) {
        ClTmpVar::RegstStt(crStrNameAg);
        ClTerm* pClAt = ClTmpVar::FindStt(crStrNameAg, ClTmpVar::m_lstpClTmpVarStt.begin());
        pClAt->m_vlrDb = std::valarray<double>(vecAg.data(), vecAg.size());
    }
};

// residual is the part of the text that detectVariableTerm leaves unread.
struct RefCase {
    std::string text;
    std::vector<double> expected;
    std::string residual;
    std::string name;  // the term's name afterwards
};

TEST_F(VariableTerm, ReadsOneReference) {
    const RefCase kCases[] = {
        {"x", {1, 2, 3}, "", "x.val"},
        {"x*2", {1, 2, 3}, "*2", "x.val"},
        {"x.dat", {9}, "", "x.dat"},
        {"x.val+1", {8}, "", "x.val+1"},    // an extension runs to the end of the text
        {"x.val[2]", {7}, "", "x.val[2]"},  // the bracket belongs to the file name
        {"x[1]", {2}, "", "x.val"},
        {"x[ 1 ] + 2", {2}, "+ 2", "x.val"},
        {"x[v[1]-4]", {2}, "", "x.val"},    // nested brackets pair
        {"x [1]", {1, 2, 3}, "[1]", "x.val"},
        {"x[]", {1, 2, 3}, "", "x.val"},
        {"x[ ]", {1, 2, 3}, "", "x.val"},
        {"a'b", {4}, "b", "a'.val"},
        {"x_1'", {5}, "", "x_1'.val"},
        {"_", {6}, "", "_.val"},
        {"\x83\x9F", {21}, "", "\x83\x9F.val"},
        {"\x83\xD6", {22}, "", "\x83\xD6.val"},
        {"\x83\x9F\x83\xA0", {21}, "\x83\xA0", "\x83\x9F.val"},  // Greek letters lead only
        {"a{}", {3}, "{}", "a.val"},
        {"a{b{1}}", {3}, "{b{1}}", "a.val"},
        {"p{1.9}", {31}, "", "p{1}.val"},
        {"q{-1.5}", {32}, "", "q{-1}.val"},
        {"a{k,k+1}", {33}, "", "a{2,3}.val"},
        {"a{v[1]}[2] - 1", {52}, "- 1", "a{5}.val"},  // the braces' own reference came between
        {"m[1,*]", {3, 4}, "", "m.val"},
        {"w", {70}, "", ""},      // a temporary shadows its file; the name is not copied
        {"w.val", {70}, "", ""},  // also when written with the extension
    };
    for (const RefCase& crCaseAt : kCases) {
        SCOPED_TRACE(crCaseAt.text);
        std::string_view svResidualAt = crCaseAt.text;
        ClTerm clTermAt("");
        detectVariableTerm(svResidualAt, clTermAt);
        EXPECT_EQ(svResidualAt, crCaseAt.residual);
        EXPECT_EQ(std::vector<double>(std::begin(clTermAt.m_vlrDb), std::end(clTermAt.m_vlrDb)),
                  crCaseAt.expected);
        EXPECT_EQ(clTermAt.m_strVarName, crCaseAt.name);
    }
}

// The header "BaseDoubleMatrix 2, 2" yields a 2 x 2 view rather than a plain vector.
TEST_F(VariableTerm, AMatrixFileKeepsItsShape) {
    std::string_view svResidualAt = "m";
    ClTerm clTermAt("");
    detectVariableTerm(svResidualAt, clTermAt);
    ASSERT_NE(clTermAt.m_pTcVqMtrxDb, nullptr);
    EXPECT_EQ(clTermAt.m_pTcVqMtrxDb->m_sztColumn, 2u);
    EXPECT_EQ(clTermAt.m_pTcVqMtrxDb->m_sztRow, 2u);
}

struct FailCase {
    std::string text;
    std::string message;
};

// Among the refusals: a complex value, the values 1e+300 and -3e+9, and a lone i are not accepted
// inside braces; x[3] is out of range for x's elements 0 to 2; and a two-index reference needs a
// matrix.
TEST_F(VariableTerm, Failures) {
    const FailCase kCases[] = {
        {"", "We detect size 0 term string."},
        {"%x", "We can't find variable term in rStrResidualAg:%x at detectVariableTerm(.):"},
        {"'a", "We can't find variable term in rStrResidualAg:'a at detectVariableTerm(.):"},
        {"a{0 +1i}", "Abnormal Curly Brace variable:a{0 +1i}"},
        {"a{1e+300}", "Abnormal Curly Brace variable:a{1e+300}"},
        {"a{k,-3e+9}+1", "Abnormal Curly Brace variable:a{k,-3e+9}"},
        {"a{i}", "Abnormal Curly Brace variable:a{i}"},  // a lone i is the imaginary unit
        {"x[1", "For '[', we can't detect ']' at .x[1"},
        {"x[v[1]", "For '[', we can't detect ']' at .x[v[1]"},
        {"x[3]", "x.val index goes beyond the valarray size."},
        {"x[1,1]", "Variable is not matrix:x.val"},
        {"w[1,1]", "Variable is not matrix:w"},  // a temporary is named by its own name
    };
    for (const FailCase& crCaseAt : kCases) {
        SCOPED_TRACE(crCaseAt.text);
        EXPECT_QASSERT(
            {
                std::string_view svResidualAt = crCaseAt.text;
                ClTerm clTermAt("");
                detectVariableTerm(svResidualAt, clTermAt);
            },
            "vqMtrx", crCaseAt.message);
    }
}

}  // namespace
