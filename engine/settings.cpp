// engine/settings.cpp
// The engine's process-wide settings and the option statements that change them.
#define QO_SOURCE_NAME "vqMtrx"
#include "engine/vqMtrx.h"

#define VQ_NOT_YET(what) qAssert(false, what " is not available yet.")

int printDigits = 6;
bool consoleOutput = true;
bool outputHeld = true;
double zeroSuppressValue = 0.0;
double zeroSuppressSize = 4.0;

bool isConsoleEcho() { return consoleOutput && !outputHeld; }
bool applyOptionStatement(const std::string&) { VQ_NOT_YET("applyOptionStatement"); return false; }
