// The hole test of a corner of the current box, for the voicing-mark test:
// a single enclosed white pocket is the ring of a semi-voicing mark (9);
// otherwise the one or two ink parts inside the corner are compared with the
// dictionary's voicing-mark and semi-voicing-mark categories (8 or 9).
//
// The page is never written: the sub-box is copied into a scratch image
// (inverted for the pocket count, or with the lower-left triangle cleared
// for voiced kana) and the copy is labelled.
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "kanji/common/setup/category_services.h"
#include "kanji/char/dict/dict_tables.h"
#include "kanji/char/features/features.h"
#include "kanji/char/entry/recog_box.h"
#include "kanji/char/lookalike/shape_measures.h"
#include "kanji/char/classifier/shortlist_search.h"
#include "kanji/imagelib/image/label.h"
#include "kanji/common/setup/settings.h"

namespace shape {
namespace {

constexpr int kVoicingMarkCategory = 9;
constexpr int kSemiVoicingCategory = 10;
constexpr int kMarkMargin = 25;       // distance margin in favour of the ring
constexpr int kSmallMarkMargin = 30;  // the same for marks of at most 9 x 9 dots
constexpr int kSmallMarkSide = 9;
// Distance of a part to the nearer mark category beyond which it is
// neither: a mark in the corner reads 1500-2700, one stroke of ゛ or a
// blot about 4000.
constexpr int kFarFromBothMarks = 3500;
constexpr int kUnclearGap = 350;  // and the two distances this close

struct Rect {
    int x1, y1, x2, y2;  // inclusive, page dots
};

// A scratch 1-bit copy of a w x h page area whose dots come from `dot`.
struct Scratch {
    int w, h, stride;
    std::vector<uint8_t> bits;
    template <typename Dot>
    Scratch(int width, int height, Dot dot) : w(width), h(height), stride((width + 15) / 16 * 2) {
        bits.assign(static_cast<size_t>(stride) * h, 0);
        for (int j = 0; j < h; ++j)
            for (int i = 0; i < w; ++i)
                if (dot(i, j)) bits[j * stride + (i >> 3)] |= static_cast<uint8_t>(0x80 >> (i & 7));
    }
    _OUTBOX* Label() {
        _OUTBOX* list = nullptr;
        if (!Ocr2GetRect(bits.data(), static_cast<int16_t>(stride / 2), 0, 0, static_cast<int16_t>(w),
                         static_cast<int16_t>(h), &list))
            return nullptr;
        return list;
    }
};

bool Inside(const _OUTBOX* b, int w, int h) { return b->x1 > 0 && b->x2 < w - 1 && b->y2 < h - 1; }

bool IsVoicedKana(uint16_t code) {
    static constexpr uint16_t kVoiced[] = {0x82CE, 0x82CF, 0x82D1, 0x82D2, 0x82D4, 0x82D5, 0x82D7,
                                           0x82D8, 0x82DA, 0x82DB, 0x836F, 0x8370, 0x8372, 0x8373,
                                           0x8375, 0x8376, 0x8378, 0x8379, 0x837B, 0x837C};
    for (uint16_t c : kVoiced)
        if (c == code) return true;
    return false;
}

// 9 when the part looks more like the semi-voicing mark than the voicing
// mark (within a margin), else 8; 99 without the dictionary.
int CompareMarkCategories(const Rect& r) {
    if (!MeanTable || !CategoryTable || CategoryCount <= kSemiVoicingCategory || !MeanTable[kVoicingMarkCategory] ||
        !MeanTable[kSemiVoicingCategory])
        return kNoDecision;
    const ZOK_IMAGE* img = RecogBox.image;
    const _OTBOX box{static_cast<int16_t>(r.x1), static_cast<int16_t>(r.y1), static_cast<int16_t>(r.x2),
                     static_cast<int16_t>(r.y2)};
    // A mesh of its own: the box's mesh stays for the rules that follow.
    uint8_t mesh[49];
    GetMeshFeat(img, &box, mesh);
    const int w = r.x2 - r.x1, h = r.y2 - r.y1;
    const int margin = (w <= kSmallMarkSide && h <= kSmallMarkSide) ? kSmallMarkMargin : kMarkMargin;
    const int d9 = FineDistanceOf(kVoicingMarkCategory, mesh, false);
    const int d10 = FineDistanceOf(kSemiVoicingCategory, mesh, false);
    // A part like neither mark (one stroke of ゛ in the corner, a scan's
    // blot) tells nothing: the margin in favour of the ring would decide,
    // so the classifier's reading stands.
    if (std::min(d9, d10) >= kFarFromBothMarks && std::abs(d9 - d10) < kUnclearGap) return kMarkUnclear;
    return d9 >= d10 - margin ? kVoiceSemi : kVoiceVoiced;
}

}  // namespace

int SubBoxHoleClass(int x, int y, int w, int h, const _ZOK_CandInf* record) {
    const ZOK_IMAGE* img = RecogBox.image;
    if (w <= 0 || h <= 0 || !img || !img->data || !record) return kNoDecision;
    LabelPoolScope pool;
    // Page position of the sub-box's first dot.
    const int px = RecogBox.left + x - 1, py = RecogBox.top + y - 1;

    // 1. White pockets enclosed inside the sub-box.
    // Dots off the page are not part of the inverted area (they stay white).
    auto onPage = [&](int i, int j) {
        return px + i >= 0 && py + j >= 0 && px + i < img->width && py + j < img->height;
    };
    Scratch inverted(w, h, [&](int i, int j) { return onPage(i, j) && !PixelInBox(x + i, y + j); });
    int pockets = 0;
    for (const _OUTBOX* b = inverted.Label(); b; b = b->next)
        if (Inside(b, w, h)) pockets += (b->x2 > b->x1 && b->y2 > b->y1) ? 1 : 2;
    if (pockets == 1) return kVoiceSemi;

    // 2. Ink parts inside the sub-box that are not specks.
    Scratch plain(w, h, [&](int i, int j) { return PixelInBox(x + i, y + j) != 0; });
    int parts = 0;
    Rect joined{0, 0, 0, 0};
    for (const _OUTBOX* b = plain.Label(); b; b = b->next) {
        if (!Inside(b, w, h)) continue;
        if (b->x2 - b->x1 + 1 < w / 3 && b->y2 - b->y1 + 1 < h / 3) continue;
        const Rect r{px + b->x1, py + b->y1, px + b->x2, py + b->y2};
        joined = parts == 0 ? r
                            : Rect{std::min(joined.x1, r.x1), std::min(joined.y1, r.y1), std::max(joined.x2, r.x2),
                                   std::max(joined.y2, r.y2)};
        ++parts;
    }
    // 3. One mark, or the two halves of one.
    if (parts == 1 || parts == 2) return CompareMarkCategories(joined);

    // 4. A voiced kana whose mark touches the letter: cut the lower-left
    // triangle away and take the first part left.
    if (IsVoicedKana(record->nominee[0].code)) {
        Scratch cut(w, h, [&](int i, int j) { return i >= (j * w) / h && PixelInBox(x + i, y + j) != 0; });
        const _OUTBOX* first = cut.Label();
        if (!first) return kNoDecision;
        return CompareMarkCategories(Rect{px + first->x1, py + first->y1, px + first->x2, py + first->y2});
    }
    return kNoDecision;
}

}  // namespace shape
