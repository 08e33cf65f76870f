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
    StSeriesSpread stSpreadAt;
    matrixExponential(pTcVqMtrxAg, &stSpreadAt);
    // Standard output and the result stay as they are: the word goes to standard error.
    const std::string strWarningAt = cancellationWarning(stSpreadAt);
    if (!strWarningAt.empty()) std::cerr << strWarningAt << std::endl;
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc < 2) {
        std::cout << "usage: vantor expression" << std::endl;
        return 2;
    }
    // The large allocations report their own size; this is for any other that fails.
    const bool blAllocatedAt = qo::allocates([&] {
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
    });
    qAssert(blAllocatedAt, "Out of memory: an allocation of unknown size failed.");
    return 0;
}
