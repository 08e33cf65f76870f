// engine/callName.cpp
// The call-name pattern that the "!", "~" and "@" call readers share, in exact case.
#define QO_SOURCE_NAME "vqMtrx"
#include "engine/vqMtrx.h"

qo::ClRegularString qrgFunctionNameTermStt("([A-Za-z][A-Za-z_0-9`.]*)`(", 0);
