// Keyboard state at load: there is none here, so the log level never comes
// from held keys (-1: no level from the keys).
#pragma once
#include "platform/export.h"

ZOK_API int ZokGetLogLevelFromKeys();
