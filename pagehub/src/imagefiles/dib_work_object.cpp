// The DIB work object (see dib_work_object.h). Loading copies the caller's
// block (converting or expanding it), turning hands over to the quarter-turn
// routines, and rotating maps every destination pixel back into the source.
#include "pagehub/src/imagefiles/dib_work_object.h"

#include <cmath>
#include <cstring>

#include "pagehub/src/imagefiles/dib_turns.h"
#include "pagehub/src/imagefiles/image_readers.h"
#include "platform/basis/process/memory.h"

namespace {
// Pi / 180, because std::cos and std::sin take radians.
constexpr double kRadiansPerDegree = 0.017453292519943295;
constexpr int kTurnClockwise = 1;
constexpr int kTurnHalf = 2;
constexpr int kTurnCounterClockwise = 3;

// Half away from zero: add 0.5 when positive, subtract 0.5 when zero or
// negative, then truncate.
int64_t RoundAway(double v) { return static_cast<int64_t>(v > 0 ? v + 0.5 : v - 0.5); }

int64_t FloorHalf(int64_t size) { return size / 2; }  // sizes are positive

// Writes one destination pixel, either a copy of the source pixel or 0. Below 8 bits a byte holds
// several pixels, so the write merges into the byte and leaves its neighbours as they are. The
// value is copied raw, so with a colour table it is an index and both tables must agree. When
// `inside` is false, srcRow is not read.
void MovePixel(const uint8_t* srcRow, int64_t sx, uint8_t* dstRow, int64_t dx, unsigned bits, bool inside) {
    switch (bits) {
        case 1: {
            // The leftmost pixel is the highest bit: dx = 10 gives byte 1, mask 0x20.
            const uint8_t mask = static_cast<uint8_t>(0x80u >> (dx % 8));
            const bool set = inside && (srcRow[sx / 8] & (0x80u >> (sx % 8))) != 0;
            dstRow[dx / 8] = set ? dstRow[dx / 8] | mask : dstRow[dx / 8] & static_cast<uint8_t>(~mask);
            break;
        }
        case 4: {
            // Even columns sit in the high four bits, odd ones in the low four: sx = 5 reads the
            // low half of byte 2.
            const uint8_t v = inside ? ((sx % 2 == 0) ? srcRow[sx / 2] >> 4 : srcRow[sx / 2] & 0x0F) : 0;
            uint8_t& b = dstRow[dx / 2];
            b = (dx % 2 == 0) ? static_cast<uint8_t>((b & 0x0F) | v << 4) : static_cast<uint8_t>((b & 0xF0) | v);
            break;
        }
        case 8:
        case 16:
        case 24: {
            const size_t n = bits / 8;
            if (inside) {
                std::memcpy(dstRow + n * static_cast<size_t>(dx), srcRow + n * static_cast<size_t>(sx), n);
            } else {
                std::memset(dstRow + n * static_cast<size_t>(dx), 0, n);
            }
            break;
        }
        default:
            break;
    }
}
}  // namespace

// Walks the destination, not the source, so that every pixel gets exactly one value and rotation
// leaves no holes. The scales divide, hence the refusal of 0; a scale of 2 doubles the picture.
// The offsets shift the picture's centre right and up in the destination. The two blocks must be
// distinct, since source pixels are read while the destination is being written.
void RotateDIBByAngle(const BITMAPINFOHEADER* source, BITMAPINFOHEADER* dest, double scaleX, double scaleY,
                      double degrees, double offsetX, double offsetY) {
    if (source == nullptr || dest == nullptr || source->biBitCount != dest->biBitCount || scaleX == 0 ||
        scaleY == 0)
        return;
    const double radians = degrees * kRadiansPerDegree;
    const double c = std::cos(radians), s = std::sin(radians);
    const int64_t sw = source->biWidth, sh = source->biHeight, dw = dest->biWidth, dh = dest->biHeight;
    const unsigned bits = source->biBitCount;
    const uint64_t srcRowBytes = GetDIBRowBytes(sw, bits), dstRowBytes = GetDIBRowBytes(dw, bits);
    const uint8_t* src = GetDIBBits(source);
    uint8_t* dst = GetDIBBits(dest);
    for (int64_t r = 0; r < dh; ++r) {
        const double y = static_cast<double>(r - FloorHalf(dh)) - offsetY;
        uint8_t* dstRow = dst + dstRowBytes * static_cast<uint64_t>(r);
        for (int64_t k = 0; k < dw; ++k) {
            const double x = static_cast<double>(k - FloorHalf(dw)) - offsetX;
            // Rows count from the bottom, so positive angles turn clockwise. For 5 x 5 dots at 90
            // degrees, row 2, column 4 has x = 2, y = 0 and reads column 2, row 4: the top middle
            // lands at the right middle.
            const int64_t sx = RoundAway((x * c - y * s) / scaleX) + FloorHalf(sw);
            const int64_t sy = RoundAway((x * s + y * c) / scaleY) + FloorHalf(sh);
            const bool inside = sx >= 0 && sx < sw && sy >= 0 && sy < sh;
            // Outside the source the pointer stays at the first row, so no address beyond the
            // block is formed.
            const uint8_t* srcRow = inside ? src + srcRowBytes * static_cast<uint64_t>(sy) : src;
            MovePixel(srcRow, inside ? sx : 0, dstRow, k, bits, inside);
        }
    }
}

// Takes ownership of `dib`, which must not be null, and frees the block held before. The
// comparison keeps a block that is handed in again from being freed.
void CDibImage::Take(BITMAPINFOHEADER* dib) {
    if (dib_ != nullptr && dib_ != dib) ZOK2MemFree(dib_);
    dib_ = dib;
    width_ = dib->biWidth;
    height_ = dib->biHeight;
}

// Builds and stamps the copy completely before Take, so each failure return leaves the object's
// old DIB in place.
bool CDibImage::Load(const BITMAPINFOHEADER* dib, const DibResolution& resolution) {
    if (dib == nullptr || dib->biWidth <= 0 || dib->biHeight <= 0 || dib->biWidth > kMaxDibSide ||
        dib->biHeight > kMaxDibSide)
        return false;
    BITMAPINFOHEADER* copy = nullptr;
    // ConvertDIBTo24Bit makes a new block for these two depths but returns the source itself for
    // others; calling it more widely would make the object own the caller's block.
    if (dib->biBitCount == 16 || dib->biBitCount == 32) {
        copy = ConvertDIBTo24Bit(const_cast<BITMAPINFOHEADER*>(dib));
        if (copy == nullptr) return false;
    } else {
        // Counts full pixel rows, not coded bytes, so a run-length source also gets room for its
        // expanded pixels.
        const uint64_t bytes = DibBlockBytes(dib);
        copy = static_cast<BITMAPINFOHEADER*>(ZOK2MemAlloc(bytes));
        if (copy == nullptr) return false;
        if (dib->biCompression == kCompressionNone) {
            std::memcpy(copy, dib, bytes);
        } else {
            const uint64_t head = uint64_t{dib->biSize} + GetDIBPaletteSize(dib);
            std::memcpy(copy, dib, head);
            // Run-length data may skip pixels or end early; those dots keep the 0 set here.
            std::memset(reinterpret_cast<uint8_t*>(copy) + head, 0, bytes - head);
            const auto* data = reinterpret_cast<const uint8_t*>(dib) + head;
            // ExpandRLE picks the coding from the copy's biCompression, so that field is reset
            // only afterwards. Compressions other than the two run-length ones return 0 and the
            // load fails.
            if (ExpandRLE(copy, data, dib->biSizeImage) == 0) {
                ZOK2MemFree(copy);
                return false;
            }
            copy->biCompression = kCompressionNone;
            copy->biSizeImage = 0;
        }
    }
    int xDpi = resolution.x, yDpi = resolution.y;
    if (resolution.unit == kResolutionUnitCentimetre) {
        // 118 dots per centimetre become 11800 pixels per metre.
        copy->biXPelsPerMeter = DotsPerCentimetreToPelsPerMeter(resolution.x);
        copy->biYPelsPerMeter = DotsPerCentimetreToPelsPerMeter(resolution.y);
        xDpi = DotsPerCentimetreToDpi(resolution.x);
        yDpi = DotsPerCentimetreToDpi(resolution.y);
    } else {
        copy->biXPelsPerMeter = DpiToPelsPerMeter(resolution.x);
        copy->biYPelsPerMeter = DpiToPelsPerMeter(resolution.y);
    }
    Take(copy);
    xDpi_ = xDpi;
    yDpi_ = yDpi;
    bitCount_ = copy->biBitCount;
    return true;
}

// The turn routines leave their source untouched, so a null result costs nothing: the old DIB is
// freed only in Take, once the turned one exists.
bool CDibImage::Turn(int kind) {
    if (dib_ == nullptr) return false;
    BITMAPINFOHEADER* turned = nullptr;
    switch (kind) {
        case kTurnClockwise:
            turned = TurnDIBClockwise(dib_);
            break;
        case kTurnHalf:
            turned = TurnDIB180(dib_);
            break;
        case kTurnCounterClockwise:
            turned = TurnDIBCounterClockwise(dib_);
            break;
        default:
            return false;
    }
    if (turned == nullptr) return false;
    Take(turned);
    return true;
}

bool CDibImage::Rotate(double degrees) {
    if (dib_ == nullptr) return false;
    // Load admits sides of 1 to 32767, so the 16-bit casts lose nothing.
    BITMAPINFOHEADER* rotated = CreateDIB(static_cast<uint16_t>(width_), static_cast<uint16_t>(height_),
                                          dib_->biBitCount);
    if (rotated == nullptr) return false;
    // Copies the smaller of the two table sizes, so neither block is overrun; entries beyond it
    // keep what CreateDIB set. Each table is found through its own biSize, as the source header
    // may be longer than 40 bytes. Corners left empty by the rotation get index 0, thus the
    // source's first colour, or black at 24 bits.
    const uint32_t room = GetDIBPaletteSize(rotated), have = GetDIBPaletteSize(dib_);
    std::memcpy(reinterpret_cast<uint8_t*>(rotated) + rotated->biSize,
                reinterpret_cast<const uint8_t*>(dib_) + dib_->biSize, have < room ? have : room);
    RotateDIBByAngle(dib_, rotated, 1.0, 1.0, degrees, 0.0, 0.0);
    Take(rotated);
    return true;
}

// The caller owns the returned block, which stays valid after the object is turned, reloaded or
// destroyed.
BITMAPINFOHEADER* CDibImage::CopyOut() const {
    if (dib_ == nullptr) return nullptr;
    const uint64_t bytes = DibBlockBytes(dib_);
    auto* copy = static_cast<BITMAPINFOHEADER*>(ZOK2MemAlloc(bytes));
    if (copy != nullptr) std::memcpy(copy, dib_, bytes);
    return copy;
}

void CDibImage::Release() {
    ZOK2MemFree(dib_);
    // Without this reset, the destructor would free the same block again after an explicit
    // Release.
    dib_ = nullptr;
    width_ = height_ = 0;
}
