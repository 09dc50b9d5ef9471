// Blank lines and leading blanks of a recognised area. The engine hands
// back the lines of an area without the empty lines between them; from the
// font size and line pitch just measured, each gap between two lines (and
// between the area's edge and the first line) says how many lines are
// missing there, and that many line feeds go in before the line. With
// blanks wanted, the indent of each line becomes leading spaces as well.
//
// Inserted records come from the engine's allocator (ZOKCreateCandInf) and
// are cleared before they get their code, score level and flags, so that no
// stale field of the allocation reaches the host.
#include <algorithm>
#include <cstring>

#include "pagehub/include/pagehub.h"
#include "pagehub/src/fonts/font_rules.h"
#include "pagehub/src/fonts/font_size.h"
#include "pagehub/src/binding/status_codes.h"

namespace {

constexpr uint16_t kAsciiSpace = 0x20;
constexpr uint16_t kFlagsInsertedLineEnd = 0x8000;
constexpr uint16_t kFlagsInsertedSpace = 0xA000;
constexpr int16_t kScoreLevelInserted = -1;
constexpr double kCountRounding = 0.2;  // a gap 0.8 lines wide already holds a line
constexpr double kHalfWidth = 0.5;      // leading blanks are half-width

// A cleared record of the given code, linked in front of *link.
bool InsertRecord(_ZOK_CandInf** link, uint16_t code, uint16_t flags) {
    _ZOK_CandInf* record = ZOKCreateCandInf();
    if (record == nullptr) return false;
    const uint32_t stamp = record->stamp;  // marks the allocated block
    std::memset(record, 0, sizeof *record);
    record->stamp = stamp;
    record->nominee[0].code = code;
    record->scoreLevel = kScoreLevelInserted;
    record->flags = flags;
    record->next = *link;
    *link = record;
    return true;
}

bool InsertRecords(_ZOK_CandInf** link, int n, uint16_t code, uint16_t flags) {
    for (int i = 0; i < n; ++i)
        if (!InsertRecord(link, code, flags)) return false;
    return true;
}

// The link after the line feed that ends the line from `first`, or null
// when the chain ends first.
_ZOK_CandInf** NextLineLink(_ZOK_CandInf* first) {
    _ZOK_CandInf* r = first;
    while (r != nullptr && r->nominee[0].code != kLineEndCode) r = r->next;
    return r != nullptr ? &r->next : nullptr;
}

template <bool Vertical>
int InsertBlanks(_ZOK_CandInf** chain, const ZOK_RECT& area, int withSpaces) {
    if (chain == nullptr) return kStatusBadArgument;
    const FontEstimate& est = g_fontEstimate;
    int edge = Vertical ? area.x + area.width - 1 : area.y;
    bool firstLine = true;
    for (_ZOK_CandInf** link = chain; link != nullptr && *link != nullptr;) {
        int low = Vertical ? area.x + area.width : area.y + area.height;
        int high = -1;
        if (Vertical)
            GetColumnExtent(*link, area, &low, &high);
        else
            GetRowExtent(*link, area, &low, &high);
        if (high < low) break;
        _ZOK_CandInf* first = *link;
        if (withSpaces != 0 && first->nominee[0].code != kLineEndCode) {
            const int indent = Vertical ? first->rect.y - area.y - 1 : first->rect.x - area.x - 1;
            const int n = TruncToInt(indent / (est.fontSize * kHalfWidth + est.charPitch) + kCountRounding);
            if (!InsertRecords(link, n, kAsciiSpace, kFlagsInsertedSpace)) return kStatusFailure;
        }
        const int pitch = firstLine ? 0 : est.linePitch;
        const int blank = Vertical ? (edge - pitch) - high - 1 : (low - pitch) - edge - 1;
        const int n = TruncToInt(blank / (est.linePitch + est.fontSize) + kCountRounding);
        if (!InsertRecords(link, n, kLineEndCode, kFlagsInsertedLineEnd)) return kStatusFailure;
        edge = Vertical ? low : high;
        firstLine = false;
        link = NextLineLink(first);
    }
    return kStatusOk;
}

}  // namespace

void GetColumnExtent(const _ZOK_CandInf* first, const ZOK_RECT& area, int* left, int* right) {
    if (left == nullptr || right == nullptr) return;
    for (const _ZOK_CandInf* r = first; r != nullptr && r->nominee[0].code != kLineEndCode; r = r->next) {
        if (r->nominee[0].code == kSpaceCode) continue;
        const int s = LineShift(r->rect.y, area.y, g_fontEstimate.slope);
        *right = std::max(*right, r->rect.x + r->rect.width - 1 + s);
        *left = std::min(*left, r->rect.x + s);
    }
}

void GetRowExtent(const _ZOK_CandInf* first, const ZOK_RECT& area, int* top, int* bottom) {
    if (top == nullptr || bottom == nullptr) return;
    for (const _ZOK_CandInf* r = first; r != nullptr && r->nominee[0].code != kLineEndCode; r = r->next) {
        if (r->nominee[0].code == kSpaceCode) continue;
        const int s = LineShift(r->rect.x, area.x, g_fontEstimate.slope);
        *top = std::min(*top, r->rect.y - s);
        *bottom = std::max(*bottom, r->rect.y + r->rect.height - 1 - s);
    }
}

int InsertBlanksVertical(_ZOK_CandInf** chain, const ZOK_RECT& area, int withSpaces) {
    return InsertBlanks<true>(chain, area, withSpaces);
}

int InsertBlanksHorizontal(_ZOK_CandInf** chain, const ZOK_RECT& area, int withSpaces) {
    return InsertBlanks<false>(chain, area, withSpaces);
}
