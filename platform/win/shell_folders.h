// Shell folders in place of the Windows ones: the documents folder is $HOME,
// the Windows temporary folder is $TMPDIR or /tmp. Paths have no trailing '/'.
#pragma once
#include <string>
#include "platform/export.h"

// Empty when the folder is unknown.
ZOK_VISIBLE std::string ZokDocumentsFolder();
ZOK_VISIBLE std::string ZokTempFolder();
// Debug output in place of the Windows debugger channel: standard error.
ZOK_API void ZokOutputDebugString(const char* text);
