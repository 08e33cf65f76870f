// engine/items.cpp
// loopCommand: cuts the first top-level comma-separated item off a text.
#define QO_SOURCE_NAME "vqMtrx"
#include "engine/vqMtrx.h"

#define VQ_NOT_YET(what) qAssert(false, what " is not available yet.")

std::string loopCommand(std::string&) { VQ_NOT_YET("loopCommand"); return std::string(); }
