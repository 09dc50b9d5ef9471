// Making DIB blocks through the engine's allocator, and the size of a DIB
// block. The engine sets only parts of the pixel rows, so the rows are
// cleared here: every reader and turn starts from black (index 0) pixels.
#include <cstring>

#include "pagehub/src/imagefiles/dib_work.h"
#include "pagehub/src/binding/kanji_binding.h"

uint64_t DibBlockBytes(const BITMAPINFOHEADER* dib) {
    if (dib == nullptr) return 0;
    const int64_t height = dib->biHeight > 0 ? dib->biHeight : 0;
    return uint64_t{dib->biSize} + GetDIBPaletteSize(dib) +
           GetDIBRowBytes(dib->biWidth > 0 ? dib->biWidth : 0, dib->biBitCount) * static_cast<uint64_t>(height);
}

BITMAPINFOHEADER* CreateDIB(unsigned width, unsigned height, unsigned bitCount) {
    if (g_kanji.ZOK2CreateDIBArea == nullptr) return nullptr;
    if (width == 0 || height == 0 || width > kMaxDibSide || height > kMaxDibSide) return nullptr;
    auto* dib = reinterpret_cast<BITMAPINFOHEADER*>(g_kanji.ZOK2CreateDIBArea(width, height, bitCount));
    if (dib == nullptr) return nullptr;
    const uint64_t rows = GetDIBRowBytes(width, bitCount) * height;
    std::memset(GetDIBBits(dib), 0, rows);
    return dib;
}
