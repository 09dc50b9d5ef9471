// Plain exported wrappers of character recognition: each forwards to one
// operation with the same arguments and result.
#include "kanji/char/classifier/classifier.h"
#include "kanji/char/features/features.h"
#include "kanji/char/features/page_facts.h"

// Gives four recognition operations a second exported name beside their own. Each wrapper is
// declared with its decorated name first and defined further down without it, so the two
// signatures must stay identical for the definition to take that name. The number after '$' counts
// four bytes per argument, pointers included: six arguments here make 24.
ZOK_API int ZOKGetMeshFeat49Wrapper(const ZOK_IMAGE* image, int x, int y, int width, int height, uint8_t* out)
    ZOK_DECORATED("_ZOKGetMeshFeat49$24");
ZOK_API int ZOKGetPeriFeat49Wrapper(const ZOK_IMAGE* image, int x, int y, int width, int height, uint8_t* out)
    ZOK_DECORATED("_ZOKGetPeriFeat49$24");
ZOK_API int ZOKJSetOriginalImageWrapper(const void* header, int first, int second)
    ZOK_DECORATED("_ZOKJSetOriginalImage$12");
// The single int makes the suffix 4; callers get no result back.
ZOK_API void ZOKSetSpeedModeWrapper(int mode) ZOK_DECORATED("_ZOKSetSpeedMode$4");

int ZOKGetMeshFeat49Wrapper(const ZOK_IMAGE* image, int x, int y, int width, int height, uint8_t* out) {
    return ZOK2GetMeshFeat49(image, x, y, width, height, out);
}
int ZOKGetPeriFeat49Wrapper(const ZOK_IMAGE* image, int x, int y, int width, int height, uint8_t* out) {
    return ZOK2GetPeriFeat49(image, x, y, width, height, out);
}
int ZOKJSetOriginalImageWrapper(const void* header, int first, int second) {
    return ZOK2JSetOriginalImage(header, first, second);
}
void ZOKSetSpeedModeWrapper(int mode) { ZOK2SetSpeedMode(mode); }
