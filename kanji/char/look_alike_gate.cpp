// The gate of look-alike verification. No rule is implemented yet, so the
// record passes through unchanged (the recognition entry already calls it
// at the right step).
#include "kanji/char/look_alike_gate.h"

void VerifyLookAlikes(_ZOK_CandInf* record, int lineSize) {
    (void)record;
    (void)lineSize;
}
