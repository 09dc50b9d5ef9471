// Plain exported wrappers of the image operations: each forwards its
// arguments unchanged to the operation and returns its result. The exported
// names carry the byte size of the arguments ('@' spelt '$').
#include "kanji/char/rotate/rotate_auto.h"
#include "kanji/imagelib/image/image_records.h"
#include "kanji/imagelib/image/morphology.h"
#include "kanji/imagelib/image/noise.h"
#include "kanji/imagelib/image/reverse.h"

namespace imagelib_wrappers {

// The short C++ name lives in the namespace and stays apart from global functions; hosts link to
// the decorated name, whose 12 stands for three pointers of four bytes.
ZOK_VISIBLE int GetPartImage(ZOK_IMAGE* out, const ZOK_IMAGE* source, const ZOK_RECT* rect)
    ZOK_DECORATED("_ZokGetPartImage$12");

int GetPartImage(ZOK_IMAGE* out, const ZOK_IMAGE* source, const ZOK_RECT* rect) {
    // This target is spelt Zok2, while the other operations called here begin with ZOK2.
    return Zok2GetPartImage(out, source, rect);
}

ZOK_VISIBLE int ImageExpansion(ZOK_IMAGE* image, ZOK_RECT* rect, int n) ZOK_DECORATED("_ZOKImageExpansion$12");
int ImageExpansion(ZOK_IMAGE* image, ZOK_RECT* rect, int n) { return ZOK2ImageExpansion(image, rect, n); }

ZOK_VISIBLE int ImageContraction(ZOK_IMAGE* image, ZOK_RECT* rect, int passes) ZOK_DECORATED("_ZOKImageContraction$12");
int ImageContraction(ZOK_IMAGE* image, ZOK_RECT* rect, int passes) { return ZOK2ImageContraction(image, rect, passes); }

// Two pointers make the suffix 8.
ZOK_VISIBLE int ImageReverse(ZOK_IMAGE* image, ZOK_RECT* rect) ZOK_DECORATED("_ZOKImageReverse$8");
int ImageReverse(ZOK_IMAGE* image, ZOK_RECT* rect) { return ZOK2ImageReverse(image, rect); }

ZOK_VISIBLE int ImageReverseForSironuki(ZOK_IMAGE* image, ZOK_RECT* rect) ZOK_DECORATED("_ZOKImageReverseForSironuki$8");
// The three reversal wrappers share one signature, so a call to the wrong target would compile
// unnoticed; each name must be matched with its own operation.
int ImageReverseForSironuki(ZOK_IMAGE* image, ZOK_RECT* rect) { return ZOK2ImageReverseForSironuki(image, rect); }

ZOK_VISIBLE int ImageReverseForTopic(ZOK_IMAGE* image, ZOK_RECT* rect) ZOK_DECORATED("_ZOKImageReverseForTopic$8");
int ImageReverseForTopic(ZOK_IMAGE* image, ZOK_RECT* rect) { return ZOK2ImageReverseForTopic(image, rect); }

// The 16-bit size still counts as four bytes in the suffix, as a full argument slot: 4 + 4 + 4 =
// 12.
ZOK_VISIBLE int ClearNoise(ZOK_IMAGE* image, ZOK_RECT* rect, int16_t size) ZOK_DECORATED("_ZOKClearNoise$12");
int ClearNoise(ZOK_IMAGE* image, ZOK_RECT* rect, int16_t size) { return ZOK2ClearNoise(image, rect, size); }

// Neither rotation wrapper returns a value, so a host learns nothing here about how the set-up
// went.
ZOK_VISIBLE void InitRotateAuto(int probe) ZOK_DECORATED("_ZOKInitRotateAuto$4");
void InitRotateAuto(int probe) { ZOK2InitRotateAuto(probe); }

ZOK_VISIBLE void TermRotateAuto() ZOK_DECORATED("_ZOKTermRotateAuto$0");
void TermRotateAuto() { ZOK2TermRotateAuto(); }

}  // namespace imagelib_wrappers
