// RotateDIB and SlopeDIB (see rotate_dib.h): a work object on the stack
// loads the DIB, turns or rotates it and hands out a copy; its destructor
// releases it on every way out.
#include "pagehub/src/orientation/rotate_dib.h"

#include "pagehub/src/imagefiles/dib_work.h"
#include "pagehub/src/imagefiles/dib_work_object.h"

BITMAPINFOHEADER* RotateDIB(const BITMAPINFOHEADER* dib, int xdpi, int ydpi, int index) {
    if (dib == nullptr) return nullptr;
    CDibImage work;
    if (!work.Load(dib, DibResolution{xdpi, ydpi, kDibUnitInch})) return nullptr;
    if (index != kTurnIndexNone && !work.Turn(index)) return nullptr;
    BITMAPINFOHEADER* out = work.CopyOut();
    work.Release();
    return out;
}

BITMAPINFOHEADER* SlopeDIB(const BITMAPINFOHEADER* dib, int xdpi, int ydpi, double angle) {
    if (dib == nullptr) return nullptr;
    const float single = static_cast<float>(angle);
    CDibImage work;
    if (!work.Load(dib, DibResolution{xdpi, ydpi, kDibUnitInch})) return nullptr;
    if (single != 0.0f && !work.Rotate(static_cast<double>(single))) return nullptr;
    BITMAPINFOHEADER* out = work.CopyOut();
    work.Release();
    return out;
}
