// Drawing the inferred lines and having the engine recognise the table
// again. The box sides (flag kSegFlagBoxSide) of the segment lists are drawn
// one dot wide into a fresh copy image of the page; the engine's table
// recognition then runs on that copy into a new record, with
// g_tableRebuildMode set so that the table colours know a rebuilt table.
// The host's table is replaced only when the rebuild succeeds: on any
// failure it stays as it was.
//
// The swap moves the new tree into the host's record and leaves the new
// record's block empty. Every table block, emptied or not, is freed by the
// engine's ZOK2FreeTableInf, which also clears the engine's current table
// and the segment pool's owner when they name that block; afterwards the
// host's record is the current table and the pool's owner, so that the
// cell calls that follow read it.
#include <algorithm>
#include <cstring>

#include "pagehub/include/pagehub.h"
#include "pagehub/src/binding/guard.h"
#include "pagehub/src/binding/kanji_binding.h"
#include "pagehub/src/lineadd/line_add.h"
#include "pagehub/src/page/page_context.h"
#include "pagehub/src/page/page_prepare.h"
#include "pagehub/src/binding/status_codes.h"
#include "pagehub/src/colours/table_colours.h"
#include "platform/basis/process/memory.h"

namespace {
constexpr int kCopyModeTables = 0;
constexpr int kBitsPerByte = 8;
constexpr unsigned kTopBit = 0x80u;

void SetDot(ZOK_IMAGE* image, int x, int y) {
    image->data[static_cast<size_t>(y) * image->bytesPerRow + x / kBitsPerByte] |=
        static_cast<uint8_t>(kTopBit >> (x % kBitsPerByte));
}

void DrawSegments(ZOK_IMAGE* image, const SegmentList& list, bool horizontal) {
    const int w = image->width, h = image->height;
    if (w <= 0 || h <= 0) return;
    for (int g = 0; g < list.count; ++g) {
        const SegmentGroup& group = list.groups[g];
        for (int s = 0; s < group.count; ++s) {
            const LineSegment& seg = group.segments[s];
            if ((seg.flags & kSegFlagBoxSide) == 0) continue;
            if (horizontal) {
                const int y = std::min<int>(group.coord, h - 1);
                const int from = std::min<int>(seg.start, w - 1), to = std::min<int>(seg.end, w - 1);
                if (from == to || y < 0) continue;
                for (int x = std::max(0, std::min(from, to)); x <= std::max(from, to); ++x) SetDot(image, x, y);
            } else {
                const int x = std::min<int>(group.coord, w - 1);
                const int from = std::min<int>(seg.start, h - 1), to = std::min<int>(seg.end, h - 1);
                if (from >= to || x < 0) continue;
                for (int y = std::max(0, from); y <= to; ++y) SetDot(image, x, y);
            }
        }
    }
}

// Frees a table block whose tree has been moved elsewhere: emptied, it goes
// through the engine's table free like every other table block.
void FreeMovedTable(ZOK_TABLECTL* block) {
    std::memset(block, 0, sizeof *block);
    ZOKFreeTableInf(block);
}

// The host's record becomes the table the engine's cell calls and segment
// pool work on.
void MakeCurrent(ZOK_TABLECTL* table) {
    if (g_kanji.ZOK2TBF_SetHyoptr != nullptr) g_kanji.ZOK2TBF_SetHyoptr(table);
    if (g_kanji.ZOK2SetTablePtr != nullptr) g_kanji.ZOK2SetTablePtr(table);
}

// Steps 3 and 4: the rebuild into a new record, then the swap.
int Rebuild(LineAddContext* c) {
    if (g_kanji.ZOK2TableStructureRecog == nullptr) {
        SetLineAddMessage(c, "関数ポインタが NULL です");
        return kStatusNotBound;
    }
    ZOK_RECT rect{static_cast<int16_t>(c->left), static_cast<int16_t>(c->top),
                  static_cast<int16_t>(c->right - c->left), static_cast<int16_t>(c->bottom - c->top)};
    ZOK_TABLECTL* fresh = nullptr;
    PutBackOnCrash(&g_tableRebuildMode, 0);
    g_tableRebuildMode = 1;
    int status = g_kanji.ZOK2TableStructureRecog(&g_page.copyImage, &rect, &fresh);
    g_tableRebuildMode = 0;
    if (status != kStatusOk || fresh == nullptr) {
        if (fresh != nullptr) ZOKFreeTableInf(fresh);
        MakeCurrent(c->table);
        return status != kStatusOk ? status : kStatusFailure;
    }
    // The old tree goes through a block of its own, since the free takes
    // the record's block with it.
    auto* old = static_cast<ZOK_TABLECTL*>(ZOK2MemAlloc(sizeof(ZOK_TABLECTL)));
    if (old == nullptr) {
        SetLineAddMessage(c, "メモリ不足です");
        ZOKFreeTableInf(fresh);
        MakeCurrent(c->table);
        return kStatusFailure;
    }
    std::memcpy(old, c->table, sizeof *old);
    status = ZOKFreeTableInf(old);
    if (status != kStatusOk) {
        FreeMovedTable(old);
        ZOKFreeTableInf(fresh);
        MakeCurrent(c->table);
        return status;
    }
    std::memcpy(c->table, fresh, sizeof *fresh);
    MakeCurrent(c->table);
    FreeMovedTable(fresh);
    return kStatusOk;
}
}  // namespace

int DrawSegmentsAndRebuild(LineAddContext* c, SegmentList* horizontal, SegmentList* vertical) {
    // A copy held from an earlier call would carry that call's state: the
    // lines go into a fresh one.
    FreeImage(&g_page.copyImage);
    int status = SetCurrentImage(kCopyModeTables, nullptr, &g_page.copyImage);
    if (status != kStatusOk) {
        SetLineAddMessage(c, "コピー画像の取得に失敗しました");
    } else {
        DrawSegments(&g_page.copyImage, *horizontal, true);
        DrawSegments(&g_page.copyImage, *vertical, false);
        status = Rebuild(c);
    }
    g_tableRebuildMode = 0;
    FreeImage(&g_page.copyImage);
    FreeSegmentList(horizontal);
    FreeSegmentList(vertical);
    return status;
}
