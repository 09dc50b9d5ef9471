// The page check (see page_check.h).
#include "pagehub/src/page/page_check.h"

#include <cstdint>

#include "pagehub/src/page/page_context.h"
#include "pagehub/src/binding/status_codes.h"
#include "platform/basis/images/dib_access.h"
#include "platform/basis/records/dib_header.h"

namespace {
constexpr uint32_t kUncompressed = 0;
}  // namespace

int CheckDIBHeader(const BITMAPINFOHEADER* dib) {
    if (dib == nullptr || dib->biSize != kInfoHeaderBytes) return kStatusBadPage;
    if (dib->biWidth <= 0 || dib->biWidth > kMaxPageSide) return kStatusBadPage;
    // A negative height, which marks a top-down DIB, is refused here too.
    if (dib->biHeight <= 0 || dib->biHeight > kMaxPageSide) return kStatusBadPage;
    const unsigned bits = dib->biBitCount;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24) return kStatusBadPage;
    if (dib->biCompression != kUncompressed) return kStatusBadPage;
    if (!DIBPaletteCountFits(dib)) return kStatusBadPage;
    // Rows are padded to 32 bits: 10 pixels of 24 bits give (240 + 31) / 32 = 8 words, or 32
    // bytes, so 5 rows take 160. The 64-bit operands keep the product from wrapping.
    const uint64_t imageBytes = static_cast<uint64_t>(dib->biHeight) * ((static_cast<uint64_t>(dib->biWidth) * bits + 31) / 32) * 4;
    // An uncompressed DIB may leave its size at 0; any other value must match exactly.
    if (dib->biSizeImage != 0 && dib->biSizeImage != imageBytes) return kStatusBadPage;
    return kStatusOk;
}

int CheckPageResolution(int xdpi, int ydpi) {
    // Zero or a negative value passes without the range test, each axis on its own.
    const bool x = xdpi <= 0 || ResolutionInRange(xdpi);
    const bool y = ydpi <= 0 || ResolutionInRange(ydpi);
    return x && y ? kStatusOk : kStatusBadArgument;
}

bool BoxOnPage(int64_t x, int64_t y, int64_t width, int64_t height) {
    const BITMAPINFOHEADER* page = g_page.colourPage;
    if (page == nullptr) return false;
    // A box may touch the far edge: on a page 100 wide, x 90 with width 10 passes and width 11
    // fails.
    return x >= 0 && y >= 0 && width > 0 && height > 0 && x < page->biWidth && y < page->biHeight &&
           x + width <= page->biWidth && y + height <= page->biHeight;
}
