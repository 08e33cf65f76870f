// tesdal/tesdal.cpp
// The suite's minimal program: reads nothing, prints nothing, ends with status 1.
#include "tesdal/binaryText.h"

int returnOne(char*) { return 1; }

int main() {
    char achBufferAt[16];
    achBufferAt[15] = 'A';
    writeBinaryText(15, achBufferAt, sizeof achBufferAt - 1);
    return returnOne(&achBufferAt[15]);
}
