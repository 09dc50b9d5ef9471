// The decorated forwarding wrapper of engine shut-down (start-up is exported
// under its plain name only).
#include "kanji/engine/engine_start.h"

ZOK_API int TerminateKanjiRecogWrapper() ZOK_DECORATED("_ZOKTerminateKanjiRecog$0");
ZOK_API int TerminateKanjiRecogWrapper() {
    try {
        return ZOK2TerminateKanjiRecog();
    } catch (...) {
        return 1;
    }
}
