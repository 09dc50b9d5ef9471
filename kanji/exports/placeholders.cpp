// Placeholders for engine functions that the front end binds but whose
// subsystems are not built yet: binding needs every name of the shared list.
// A placeholder logs a line that names it, writes nothing through its
// arguments and returns the front end's not-bound value for its entry (17
// for a status, null, 0 or 0.0 otherwise, or nothing). ZOKPlaceholderNames
// lists them, null-ended; the export test prints the list and checks that no
// placeholder sits in an area's export list. Every engine function of the
// shared list is built now, so the list is empty.
#include "kanji/common/setup/kanji_entries.h"
#include "platform/export.h"

// The declarations from the shared list: a placeholder of another type does
// not compile.
ZOK_KANJI_ENTRIES(ZOK_KANJI_DECLARE)

ZOK_API const char* const ZOKPlaceholderNames[] = {nullptr};
