// The colour-filter probes: the front end binarises a colour page in
// several ways and keeps the version under which text reads best.
// ZOK2GetColorFilterRect finds on one version a text region to test with
// and scores it; ZOK2CalcFilterWeight scores another version of that
// region against the first one's count. Both run with the probe settings
// of the parameter object (no language post-processing, segmentation
// variant 0, probe mode on) for their whole time, and leave the character
// class at all classes (0xFF00).
#pragma once
#include <cstdint>

#include "platform/basis/records/zok_records.h"
#include "platform/export.h"

constexpr uint32_t kProbeClassWord = 0xFF00;  // every class
constexpr int kProbeMinRegionSide = 30;       // dots: smaller text regions are not tried

// 0 with the first usable text region's first rectangle, its type (0
// horizontal, 1 vertical), its weight and its counted characters; 1 when
// layout fails or no region scores; 2 for bad arguments.
ZOK_API int ZOK2GetColorFilterRect(ZOK_IMAGE* image, ZOK_RECT* rect, int16_t* type, int* weight, int* count);
// Reads the whole image in direction `type` and weighs it against
// `reference` counted characters: 0 (the weight is 10000 when the reading
// fails); 2 for bad arguments.
ZOK_API int ZOK2CalcFilterWeight(const ZOK_IMAGE* image, int16_t type, int reference, int* weight);

// The probe settings of the parameter object for the lifetime of the
// object; every snapshot taken since its start is undone at its end.
class ProbeSettings {
public:
    ProbeSettings();
    ~ProbeSettings();
    ProbeSettings(const ProbeSettings&) = delete;
    ProbeSettings& operator=(const ProbeSettings&) = delete;

private:
    int held_;
};
