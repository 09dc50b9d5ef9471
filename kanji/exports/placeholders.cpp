// Placeholders for the engine functions that the front end binds but whose
// subsystems are not built yet: binding needs every name of the shared list.
// Each one logs a line that names it, writes nothing through its arguments
// and returns the front end's not-bound value for its entry (17 for a
// status, null, 0 or 0.0 otherwise, or nothing). ZOKPlaceholderNames lists
// them, null-ended. A subsystem that builds one of these deletes it here and
// adds it to its own export list.
#include "kanji/common/kanji_entries.h"
#include "platform/basis/debug_log.h"

// The declarations from the shared list: a placeholder of another type does
// not compile.
ZOK_KANJI_ENTRIES(ZOK_KANJI_DECLARE)

namespace {
constexpr const char* kSource = "exports/placeholders";
constexpr int kNotBound = 17;

void Note(const char* name) { ZOK_LOG(kSource, "%s: not built yet\n", name); }
}  // namespace

ZOK_API const char* const ZOKPlaceholderNames[] = {
    "ZOK2CellCharRecog", "ZOK2AppendTableLine", "ZOK2DeleteTableLine", nullptr};

int ZOK2CellCharRecog(const ZOK_IMAGE*, ZOK_Cell*, int, _ZOK_CandInf**) {
    Note("ZOK2CellCharRecog");
    return kNotBound;
}
int ZOK2AppendTableLine(ZOK_TABLECTL*, int16_t, int16_t, int16_t, int16_t) {
    Note("ZOK2AppendTableLine");
    return kNotBound;
}
int ZOK2DeleteTableLine(ZOK_TABLECTL*, int16_t, int16_t, int16_t, int16_t) {
    Note("ZOK2DeleteTableLine");
    return kNotBound;
}
