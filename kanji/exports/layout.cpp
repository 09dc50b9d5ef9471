// Plain exported wrappers of layout: each forwards its arguments unchanged
// and returns the result. The exported names carry the byte size of the
// arguments ('@' spelt '$').
#include "kanji/layout/layout_recog.h"
#include "kanji/layout/layout_settings.h"

namespace layout_wrappers {

ZOK_VISIBLE int LayoutRecog(const ZOK_IMAGE* image, ZOK_RECT* rect, _ZOK_REGN** out)
    ZOK_DECORATED("_ZOKLayoutRecog$12");
int LayoutRecog(const ZOK_IMAGE* image, ZOK_RECT* rect, _ZOK_REGN** out) { return ZOK2LayoutRecog(image, rect, out); }

ZOK_VISIBLE void LayoutSetResolution(int32_t dpi) ZOK_DECORATED("_ZOKLayoutSetResolution$4");
void LayoutSetResolution(int32_t dpi) { ZOK2LayoutSetResolution(dpi); }

ZOK_VISIBLE int32_t LayoutGetResolution() ZOK_DECORATED("_ZOKLayoutGetResolution$0");
int32_t LayoutGetResolution() { return ZOK2LayoutGetResolution(); }

}  // namespace layout_wrappers

// The ruby-mode setting has no effect (like the engine's other one-argument
// empty operations).
ZOK_API void ZOKSetRubyModeWrapper(int ignored) ZOK_DECORATED("_ZOKSetRubyMode$4");
void ZOKSetRubyModeWrapper(int) {}
