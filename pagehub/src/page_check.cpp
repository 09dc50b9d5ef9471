// The page check (see page_check.h).
#include "pagehub/src/page_check.h"

#include <cstdint>

#include "pagehub/src/status_codes.h"

namespace {
// The size must match exactly, so the longer header variants fail the check.
constexpr uint32_t kInfoHeaderBytes = 40;
constexpr uint32_t kUncompressed = 0;
}  // namespace

int CheckDIBHeader(const BITMAPINFOHEADER* dib) {
    if (dib == nullptr || dib->biSize != kInfoHeaderBytes) return kStatusBadPage;
    if (dib->biWidth < 0 || dib->biWidth > kMaxPageSide) return kStatusBadPage;
    // Top-down bitmaps, with their negative height, fail here. Unlike the height, a width of 0
    // passes.
    if (dib->biHeight <= 0 || dib->biHeight > kMaxPageSide) return kStatusBadPage;
    const unsigned bits = dib->biBitCount;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24) return kStatusBadPage;
    if (dib->biCompression != kUncompressed) return kStatusBadPage;
    // A 1-bit row of 10 dots takes 4 bytes, so 100 rows need 400. A stored size of 0 is accepted
    // as unstated.
    const uint64_t imageBytes = static_cast<uint64_t>(dib->biHeight) * ((static_cast<uint64_t>(dib->biWidth) * bits + 31) / 32) * 4;
    if (dib->biSizeImage != 0 && dib->biSizeImage != imageBytes) return kStatusBadPage;
    return kStatusOk;
}
