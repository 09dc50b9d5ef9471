// ZOKPlaceholderNames: the functions of the shared list that a placeholder
// (a body that only logs its name and returns the front end's not-bound
// value) stands in for, null-ended. Every function of the list is built, so
// the list is empty; the export test prints it and checks that no name on
// it sits in an area's export list.
#include "kanji/common/setup/kanji_entries.h"
#include "platform/export.h"

// The declarations from the shared list, so that a placeholder added here
// must have its entry's type.
ZOK_KANJI_ENTRIES(ZOK_KANJI_DECLARE)

ZOK_API const char* const ZOKPlaceholderNames[] = {nullptr};
