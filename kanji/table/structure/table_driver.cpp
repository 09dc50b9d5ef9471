// The driver of table structure recognition: the work area, the first skew
// estimate from the border lines, the size check, the labelling of the
// table's components, the character size, the shrink of the rectangle to
// the components' ink (with the skew estimate taken again on the ink's box
// when the caller's rectangle showed no border), then rule-line extraction and line connection with
// the cells. Every failure leaves through the error exit; the entry frees
// what was built.
#include "kanji/imagelib/image/label.h"
#include "kanji/table/structure/border_skew.h"
#include "kanji/table/rules/rule_lines.h"
#include "kanji/table/structure/table_error.h"
#include "kanji/table/structure/table_params.h"
#include "kanji/table/structure/table_recog.h"
#include "kanji/table/structure/table_work.h"

void (*g_tableAfterExtractionHook)() = nullptr;

namespace {

constexpr int kCharMaxSidePct = 80;  // charMax stays below this share of each table side

// The bounding box of the components, into `ink` when it is not empty; the
// rectangle becomes it when the switch allows.
void ShrinkToInk(ZOK_RECT* rect, const _OUTBOX* list, ZOK_RECT* ink) {
    int x1 = rect->x + rect->width, y1 = rect->y + rect->height, x2 = 0, y2 = 0;
    for (const _OUTBOX* b = list; b != nullptr; b = b->next) {
        if (b->x1 < x1) x1 = b->x1;
        if (b->y1 < y1) y1 = b->y1;
        if (b->x2 > x2) x2 = b->x2;
        if (b->y2 > y2) y2 = b->y2;
    }
    if (x1 < x2 && y1 < y2)
        *ink = ZOK_RECT{static_cast<int16_t>(x1), static_cast<int16_t>(y1), static_cast<int16_t>(x2 - x1 + 1),
                        static_cast<int16_t>(y2 - y1 + 1)};
    if (g_tableRectChangeFlag != 0 && x1 < x2 && y1 < y2) {
        rect->x = static_cast<int16_t>(x1);
        rect->y = static_cast<int16_t>(y1);
        rect->width = static_cast<int16_t>(x2 - x1 + 1);
        rect->height = static_cast<int16_t>(y2 - y1 + 1);
    }
}

}  // namespace

void TBF_RecogStructure(const ZOK_IMAGE* image, ZOK_RECT* rect, ZOK_TABLECTL* table) {
    if (image == nullptr || rect == nullptr || table == nullptr) TBF_ErrorExit(kTableErrNoMemory);
    if (TBF_AllocWorkArea() != 0) TBF_ErrorExit(kTableErrNoMemory);
    const ZOK_RECT rect0 = *rect;
    float border = TBF_EstimateBorderSkew(rect, image);
    float skew = border == kTableNoBorderSkew ? 0.0f : -border;
    if (rect->width >= kTableSideMax || rect->height >= kTableSideMax) {
        TBF_FreeWorkArea();
        TBF_ErrorExit(kTableErrTooLarge);
    }
    _OUTBOX* list = nullptr;
    if (Ocr2GetRect(image->data, static_cast<int16_t>(image->bytesPerRow / 2), rect->x, rect->y, rect->width,
                    rect->height, &list) == 0)
        TBF_ErrorExit(kTableErrNoMemory);
    table->charSizeInTable = TBF_EstimateCharSize(list);
    int widthCap = rect->width * kCharMaxSidePct / 100;
    if (widthCap < g_tableParams.charMax) g_tableParams.charMax = static_cast<int16_t>(widthCap);
    int heightCap = rect->height * kCharMaxSidePct / 100;
    if (heightCap < g_tableParams.charMax) g_tableParams.charMax = static_cast<int16_t>(heightCap);
    ZOK_RECT ink = *rect;
    ShrinkToInk(rect, list, &ink);
    // The border probes start at the rectangle's edges and reach no more than
    // their first probe's height in (width / 28 + 30 rows, at most 150): a
    // rectangle with a wider margin around the table finds no border, and
    // the table would be taken as level. The estimate is then taken again
    // on the ink's bounding box.
    if (border == kTableNoBorderSkew && (ink.x != rect0.x || ink.y != rect0.y || ink.width != rect0.width ||
                                         ink.height != rect0.height)) {
        border = TBF_EstimateBorderSkew(&ink, image);
        skew = border == kTableNoBorderSkew ? 0.0f : -border;
    }
    table->x0 = rect->x;
    table->y0 = rect->y;
    table->xl = rect->width;
    table->yl = rect->height;
    TBF_ExtractRuleLines(table, g_tableWork.strips, image, rect, &skew, &g_tableWork, list);
    if (g_tableAfterExtractionHook != nullptr) g_tableAfterExtractionHook();
    TBF_ConnectLines(table, image, rect, &skew);
    TBF_FreeWorkArea();
}
