// Decorated forwarding wrappers of engine start-up and shut-down.
#include "kanji/engine/engine_start.h"

ZOK_API int TerminateKanjiRecogWrapper() ZOK_DECORATED("_ZOKTerminateKanjiRecog$0");
ZOK_API int TerminateKanjiRecogWrapper() {
    try {
        return ZOK2TerminateKanjiRecog();
    } catch (...) {
        return 1;
    }
}
