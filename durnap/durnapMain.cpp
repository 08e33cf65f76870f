// durnap/durnapMain.cpp
// durnap FILE: the value file's data rows as plotting data on standard output; status 0.
#define QO_SOURCE_NAME "durnap"
#include <iostream>

#include "durnap/durnap.h"

int main(int argc, char* argv[]) {
    if (argc < 2) {
        std::cout << "argv[1] dosen't exist" << std::endl;
        return 0;
    }
    printPlotData(argv[1]);
    return 0;
}
