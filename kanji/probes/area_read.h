// Reading a whole area for a probe: the stepped area road from cursor 0 to
// the end, or the outside Latin-script recognizer when the caller asks for
// it and it is ready. The probes score only the final chain (the whole
// area); the chains of earlier steps stay the engine's.
#pragma once
#include "kanji/common/candidates/cand_inf.h"
#include "platform/basis/records/zok_records.h"

constexpr int kProbeAreaKind = 1;

// The area road until the cursor is -1: 0 with the final chain in *out, or
// the failing step's status with *out null (its chain freed).
int ReadAreaToEnd(const ZOK_IMAGE* image, ZOK_RECT* rect, int direction, _ZOK_CandInf** out);

// The newspaper road: the Latin-script recognizer when `direction` is not
// 1, `latin` is non-zero and the recognizer is ready; else ReadAreaToEnd.
// Same results.
int ReadFilteredArea(const ZOK_IMAGE* image, ZOK_RECT* rect, int direction, int latin, _ZOK_CandInf** out);

// Raises the engine's colour-step counter for its lifetime, so that area
// recognition skips the colour step (and the host's colour callback).
class ColourStepSkip {
public:
    explicit ColourStepSkip(bool on = true);
    ~ColourStepSkip();
    ColourStepSkip(const ColourStepSkip&) = delete;
    ColourStepSkip& operator=(const ColourStepSkip&) = delete;

private:
    bool on_;
};
