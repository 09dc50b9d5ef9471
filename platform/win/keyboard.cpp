// No keyboard is read on this platform; the log level comes from ZOK_LOG_LEVEL.
#include "platform/win/keyboard.h"

ZOK_API int ZokGetLogLevelFromKeys() { return -1; }
