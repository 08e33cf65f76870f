// vantor/vantor.cpp
// Matrix exponential of the square matrix that the one argument evaluates to.
#define QO_SOURCE_NAME "vantor"
#include "engine/vqMtrx.h"

int main() { return 0; }
