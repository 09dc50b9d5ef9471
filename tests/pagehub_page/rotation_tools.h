// Helpers of the rotation and orientation tests: rendered Japanese pages as
// DIBs at 1, 8 and 24 bits, a DIB written as PPM and a 1-bit image as PBM for
// netpbm's pamflip, and handlers that stand in for the engine double's
// allocating entries (a DIB block, candidate chains with chosen distances).
#pragma once
#include <cstring>
#include <string>
#include <vector>

#include "kanji/common/candidates/cand_inf.h"
#include "platform/basis/images/dib_access.h"
#include "platform/basis/images/dib_colour.h"
#include "platform/basis/process/memory.h"
#include "tests/kit/dib_builder.h"
#include "tests/kit/page_builder.h"
#include "tests/pagehub_page/image_tools.h"
#include "tools/glyphs/glyphs.h"
#include "tools/glyphs/page_setter.h"

namespace rotationtest {

// A rendered page of the text in a training face (the first by default;
// false when no Japanese face is installed).
inline bool RenderPage(const std::string& utf8, bool vertical, int dpi, testkit::Bitmap* out,
                       const zokglyphs::FontFace* face = nullptr) {
    if (zokglyphs::TrainingFonts().empty()) return false;
    zokglyphs::Renderer renderer;
    if (!renderer.Open(face != nullptr ? *face : zokglyphs::TrainingFonts()[0])) return false;
    zokglyphs::PageLayout layout;
    layout.vertical = vertical;
    layout.dpi = dpi;
    layout.pointSize = 12;
    layout.lineLength = dpi * 2;
    const zokglyphs::SetPage set = zokglyphs::SetText(renderer, utf8, layout);
    if (!set.ok) return false;
    testkit::Bitmap bits(set.Width(), set.Height());
    for (int y = 0; y < set.Height(); ++y)
        for (int x = 0; x < set.Width(); ++x) bits.Set(x, y, set.Ink(x, y));
    *out = std::move(bits);
    return true;
}

// The page as a DIB: 1 bit, 8 bits (ink and paper as two grey levels of a
// 256-entry table) or 24 bits (dark blue on cream).
inline testkit::DibBlock PageDib(const testkit::Bitmap& bits, int bitCount) {
    if (bitCount == 1) return testkit::OneBitDib(bits);
    if (bitCount == 24) return testkit::ColourDibOf(bits, testkit::Rgb{20, 20, 90}, testkit::Rgb{250, 245, 230});
    testkit::DibBlock dib(bits.width(), bits.height(), 8, 256);
    for (int i = 0; i < 256; ++i) {
        const uint8_t v = static_cast<uint8_t>(i);
        dib.SetPalette(i, testkit::Rgb{v, v, v});
    }
    for (int y = 0; y < bits.height(); ++y)
        for (int x = 0; x < bits.width(); ++x) dib.SetIndex(x, y, bits.Get(x, y) ? 30 : 235);
    return dib;
}

// The DIB's colours as a PPM file (rows from the top).
inline bool WriteDibAsPpm(const BITMAPINFOHEADER* dib, const std::string& path) {
    imagetest::Picture p{dib->biWidth, dib->biHeight, {}};
    p.rgb.resize(static_cast<size_t>(p.width) * p.height * 3);
    for (int y = 0; y < p.height; ++y) {
        for (int x = 0; x < p.width; ++x) {
            basis::Bgr c{};
            if (!basis::GetDIBColour(dib, x, y, &c)) return false;
            uint8_t* o = &p.rgb[(static_cast<size_t>(y) * p.width + x) * 3];
            o[0] = c.red, o[1] = c.green, o[2] = c.blue;
        }
    }
    return imagetest::WritePpm(path, p);
}

// A copy of a 1-bit image record's dots.
inline testkit::Bitmap DotsOf(const ZOK_IMAGE& image) {
    testkit::Bitmap bits(image.width, image.height);
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            bits.Set(x, y, (image.data[static_cast<size_t>(y) * image.bytesPerRow + x / 8] & (0x80 >> (x % 8))) != 0);
    return bits;
}

// The 1-bit image turned by pamflip with `flip` ("-cw", "-r180", "-ccw").
inline bool Pamflip(const ZOK_IMAGE& image, const std::string& flip, const std::string& dir, testkit::Bitmap* out) {
    const std::string in = dir + "/flip_in.pbm", turned = dir + "/flip_out.pbm";
    if (!testkit::WritePbm(in, DotsOf(image))) return false;
    if (testkit::RunCommand("pamflip " + flip + " " + in + " > " + turned) != 0) return false;
    return testkit::ReadPbm(turned, out);
}

// Stands in for the engine's ZOK2CreateDIBArea: header, colour table of
// 2^bits entries below 16 bits (entry 0 white, entry 1 black) and rows.
inline uint8_t* CreateDibArea(unsigned width, unsigned height, unsigned bitCount) {
    const uint32_t palette = bitCount < 16 ? (1u << bitCount) * 4 : 0;
    const uint64_t rows = GetDIBRowBytes(width, bitCount) * height;
    auto* block = static_cast<uint8_t*>(ZOK2MemCalloc(40 + palette + rows, 1));
    if (block == nullptr) return nullptr;
    auto* h = reinterpret_cast<BITMAPINFOHEADER*>(block);
    h->biSize = 40;
    h->biWidth = static_cast<int32_t>(width);
    h->biHeight = static_cast<int32_t>(height);
    h->biPlanes = 1;
    h->biBitCount = static_cast<uint16_t>(bitCount);
    h->biSizeImage = static_cast<uint32_t>(rows);
    if (palette != 0) std::memset(block + 40, 0xFF, 3);
    return block;
}

// A candidate chain of `scored` kanji of first-candidate distance `score`,
// then symbols up to `atLeast` characters, 20-dot boxes side by side on one
// line; allocated as the engine's are.
inline _ZOK_CandInf* MakeScoredChain(int scored, int score, int atLeast) {
    constexpr uint16_t kKanji = 0x88A0;
    constexpr uint16_t kSymbol = 0x8145;
    constexpr int16_t kBox = 20;
    _ZOK_CandInf* head = nullptr;
    _ZOK_CandInf** link = &head;
    const int total = scored > atLeast ? scored : atLeast;
    for (int i = 0; i < total; ++i) {
        auto* c = static_cast<_ZOK_CandInf*>(ZOK2MemCalloc(1, sizeof(_ZOK_CandInf)));
        if (c == nullptr) break;  // no memory: the chain so far
        c->rect = ZOK_RECT{static_cast<int16_t>(10 + i * kBox), 10, kBox, kBox};
        c->nominee[0].code = i < scored ? kKanji : kSymbol;
        c->nominee[0].score = static_cast<uint16_t>(score);
        *link = c;
        link = &c->next;
    }
    return head;
}

inline void FreeChainRecords(_ZOK_CandInf* chain) {
    while (chain != nullptr) {
        _ZOK_CandInf* next = chain->next;
        ZOK2MemFree(chain);
        chain = next;
    }
}

}  // namespace rotationtest
