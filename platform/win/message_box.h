// Message boxes in place of the Windows dialog: one line on standard error,
// never blocking. Tests install a capture hook to see the messages.
#pragma once
#include "platform/export.h"

using ZokMessageBoxHook = void (*)(const char* text, const char* caption);

ZOK_API void ZokMessageBox(const char* text, const char* caption);
// Installs a hook that receives every message instead of standard error;
// null restores standard error. Returns the previous hook.
ZOK_API ZokMessageBoxHook ZokSetMessageBoxHook(ZokMessageBoxHook hook);
