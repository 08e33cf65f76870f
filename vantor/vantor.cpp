// vantor/vantor.cpp
// Matrix exponential of the square matrix that the one argument evaluates to, into "_rs.val".
#define QO_SOURCE_NAME "vantor"
#include "engine/vqMtrx.h"

#include <iostream>
#include <string>

#include "vantor/matrixExponential.h"

namespace {

// Shape checks of the evaluated argument, then the exponential in place on its own view.
template <class T>
void exponentiateTerm(TcVqMtrx<T>* pTcVqMtrxAg, const std::string& crStrArgumentAg) {
    qAssert(pTcVqMtrxAg != nullptr, "Given vq argment:" + crStrArgumentAg + " is not matrix value.");
    qAssert(pTcVqMtrxAg->m_sztRow == pTcVqMtrxAg->m_sztColumn,
            "Given vq argment:" + crStrArgumentAg + " is not square matrix.");
    matrixExponential(pTcVqMtrxAg);
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc < 2) {
        std::cout << "usage: vantor expression" << std::endl;
        return 2;
    }
    const std::string strArgumentAt(argv[1]);

    ClTerm clTermMtAt("");
    calculateExpression(strArgumentAt, clTermMtAt);
    if (clTermMtAt.m_blCmplx) {
        exponentiateTerm(clTermMtAt.m_pTcVqMtrxCplxDb, strArgumentAt);
    } else {
        exponentiateTerm(clTermMtAt.m_pTcVqMtrxDb, strArgumentAt);
    }

    outputHeld = false;
    clTermMtAt.m_strVarName = "_rs.val";
    clTermMtAt.printTerm(true);
    std::cout << std::endl;
    return 0;
}
