// Keyboard state at load: there is none here, so the log level comes from
// the environment variable ZOK_LOG_LEVEL instead of held keys.
#pragma once
#include "platform/export.h"

// The integer in ZOK_LOG_LEVEL (optionally signed, nothing else around it);
// -1 (no level) when it is unset, empty, not a number or out of range.
ZOK_API int ZokGetLogLevelFromKeys();
