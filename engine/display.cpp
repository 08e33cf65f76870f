// engine/display.cpp
// Console text of one element: display precision, snapping, zero suppression.
#define QO_SOURCE_NAME "vqMtrx"
#include "engine/vqMtrx.h"

#define VQ_NOT_YET(what) qAssert(false, what " is not available yet.")

void ClTerm::formatDisplayElement(int) { VQ_NOT_YET("formatDisplayElement"); }
