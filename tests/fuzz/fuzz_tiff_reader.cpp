// Fuzz target of the TIFF reader: the input is taken as a TIFF file (pages
// 1 and 2 are read from memory), as an MMR code and as a T.4 strip. Any
// crash, overrun, leak or hang is a bug; every result is acceptable.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "kanji/imagelib/fax/fax_decode.h"
#include "kanji/imagelib/fax/mmr_codec.h"
#include "kanji/imagelib/tiff/tiff_reader.h"
#include "kanji/imagelib/tiff/tiff_source.h"
#include "platform/basis/process/memory.h"

namespace {
constexpr int kCodeRows = 64;  // rows of the scratch image the raw decoders write into
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    MemoryTiffSource source(data, size);
    for (int16_t page = 1; page <= 2; ++page) {
        ZOK_IMAGE image{};
        ZOK_IMGEXTRA extra{};
        extra.pageNumber = page;
        if (ReadTiffPage(source, &image, &extra) == kTiffOk) {
            // Touch the last row so that a short buffer shows.
            volatile uint8_t sink = image.data[static_cast<size_t>(image.height - 1) * image.bytesPerRow];
            (void)sink;
            ZOK2MemFree(image.data);
        }
    }
    if (size >= 2) {
        const int width = 1 + (data[0] | (data[1] & 0x0F) << 8);  // 1 to 4096 dots
        const int stride = (width + 15) / 16 * 16;
        std::vector<uint8_t> rows(static_cast<size_t>(stride) / 8 * kCodeRows);
        DecodeMMR(data + 2, size - 2, width, rows.data(), stride, kCodeRows, 0, 0);

        const FaxStrip strip{2, size - 2};
        int16_t bytesPerRow = 0;
        int error = 0;
        const int type = 1 + (data[1] >> 4) % 3;
        uint8_t* fax = DecodeFaxImage(source, &strip, 1, 0, static_cast<int16_t>(width), kCodeRows, type,
                                      data[1] & 0x80, &bytesPerRow, &error);
        ZOK2MemFree(fax);
    }
    return 0;
}
