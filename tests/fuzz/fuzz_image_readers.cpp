// Fuzz targets of the front end's file readers, chosen at build time:
// ZOK_FUZZ_BMP the BMP reader (the input is a whole .bmp file, read from
// memory through fmemopen), ZOK_FUZZ_JPEG the JPEG reader (likewise), and
// ZOK_FUZZ_BLK the box-list file reader (the input written to a file and
// loaded onto a small page). The engine's DIB allocator is stood in by a
// block of the same layout, so the run-length and bit-field roads run too.
// Any crash, overrun, leak or hang is a bug; every result is acceptable.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "pagehub/include/pagehub.h"
#include "pagehub/src/imagefiles/image_readers.h"
#include "pagehub/src/binding/kanji_binding.h"
#include "platform/basis/process/memory.h"

namespace {
// The engine's ZOK2CreateDIBArea: a 40-byte header, a table of 2^bits
// entries below 16 bits (entry 0 white, entry 1 black), then the rows.
uint8_t* CreateDIBAreaStandIn(unsigned width, unsigned height, unsigned bits) {
    const uint64_t row = GetDIBRowBytes(width, bits);
    const uint32_t entries = bits < 16 ? 1u << bits : 0;
    auto* block = static_cast<uint8_t*>(ZOK2MemCalloc(1, 40 + entries * 4 + row * height));
    if (block == nullptr) return nullptr;
    auto* h = reinterpret_cast<BITMAPINFOHEADER*>(block);
    h->biSize = 40, h->biWidth = static_cast<int32_t>(width), h->biHeight = static_cast<int32_t>(height);
    h->biPlanes = 1, h->biBitCount = static_cast<uint16_t>(bits), h->biSizeImage = static_cast<uint32_t>(row * height);
    if (entries >= 2) std::memset(block + 40, 0xFF, 3);
    return block;
}

#if !defined(ZOK_FUZZ_BLK)
// Only the image readers hand back a DIB to touch.
void Touch(const BITMAPINFOHEADER* dib) {
    if (dib == nullptr) return;
    // Read the last byte of the rows so that a short block shows.
    const uint64_t bytes = GetDIBRowBytes(dib->biWidth, dib->biBitCount) * static_cast<uint64_t>(dib->biHeight);
    volatile uint8_t sink = GetDIBBits(dib)[bytes - 1];
    (void)sink;
}
#endif
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    g_kanji.ZOK2CreateDIBArea = CreateDIBAreaStandIn;
#if defined(ZOK_FUZZ_BLK)
    static uint8_t pageBlock[40 + 24 * 8] = {};  // 8 x 8 dots at 24 bits
    auto* page = reinterpret_cast<BITMAPINFOHEADER*>(pageBlock);
    page->biSize = 40, page->biWidth = 8, page->biHeight = 8, page->biPlanes = 1, page->biBitCount = 24;
    static const std::string path = "/tmp/fuzz_blk_" + std::to_string(getpid());
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return 0;
    std::fwrite(data, 1, size, file);
    std::fclose(file);
    if (ZOKSetOriginalImage(page, 300, 300) == 0) ZOKLoadBlkFile(path.c_str());
    ZOKSetOriginalImage(nullptr, 0, 0);
    unlink(path.c_str());
#else
    if (size == 0) return 0;
    FILE* file = fmemopen(const_cast<uint8_t*>(data), size, "rb");
    if (file == nullptr) return 0;
    DibResolution resolution{};
#if defined(ZOK_FUZZ_JPEG)
    BITMAPINFOHEADER* dib = ReadJpegFile(file, &resolution);
#else
    BITMAPINFOHEADER* dib = ReadBmpFile(file, &resolution);
#endif
    std::fclose(file);
    Touch(dib);
    ZOK2MemFree(dib);
#endif
    return 0;
}
