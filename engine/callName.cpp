// engine/callName.cpp
// The call-name pattern shared by the "!", "~" and "@" calls: a name directly followed by "(".
#define QO_SOURCE_NAME "vqMtrx"
#include "engine/vqMtrx.h"

qo::ClRegularString qrgFunctionNameTermStt("([A-Za-z][A-Za-z_0-9`.]*)`(", 0);
