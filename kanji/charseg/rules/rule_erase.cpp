// Erasing a rule stroke found by the stroke test, and writing the erased
// dots back.
//
// The stroke starts at the densest measured row (column) and grows away
// from the box edge while the next row (column) holds a fully black block
// and keeps more than a set share of the current total; rows (columns)
// beyond the measured quarter are measured as the growth reaches them. A
// stroke thicker than half the box is left alone. Every row from the edge
// to the stroke's end is cleared over the blocks that hold the stroke, by
// whole bytes; each range is recorded in backUpIndex before its first byte
// is cleared and its end is moved on after every byte, so a range cut short
// by the byte limit is written back whole up to where it stopped.
#include "kanji/charseg/rules/rule_hist.h"
#include "kanji/charseg/rules/rule_strokes.h"
#include "kanji/charseg/memory/work_memory.h"
#include "kanji/imagelib/image/byte_tables.h"

namespace {

constexpr int kPercent = 100;
constexpr int kGrowShareH = 50;  // least share of the current total, in percent
constexpr int kGrowShareV = 60;

bool Usable(const _BSBOX* box, const ZOK_IMAGE* image) {
    return box != nullptr && image != nullptr && image->data != nullptr && box->x1 >= 0 && box->y1 >= 0 &&
           box->x1 <= box->x2 && box->y1 <= box->y2 && box->x2 < image->width && box->y2 < image->height;
}

// The densest of totalHist[0..last], ties to the later index.
int Densest(int last) {
    int best = 0;
    for (int i = 1; i <= last; ++i)
        if (totalHist[i] >= totalHist[best]) best = i;
    return best;
}

bool Grows(int next, int current, int share) {
    return totalHist[next] * kPercent > totalHist[current] * share && totalHist[next] <= totalHist[current];
}

// The blocks from the start of the run of non-empty blocks holding the first
// fully black block to the end of the run holding the last one; false when
// no block is fully black. cell(b) reads block b of 0..last.
template <typename Cell>
bool StrokeBlocks(int last, Cell cell, int* from, int* to) {
    int first = -1, final = -1;
    for (int b = 0; b <= last; ++b)
        if (cell(b) == kRuleBlockPercentFull) {
            if (first < 0) first = b;
            final = b;
        }
    if (first < 0) return false;
    while (first > 0 && cell(first - 1) > 0) --first;
    while (final < last && cell(final + 1) > 0) ++final;
    *from = first;
    *to = final;
    return true;
}

}  // namespace

int CsSaveAndClear(ZOK_IMAGE* image, int row, int firstByte, int lastByte) {
    if (image == nullptr || image->data == nullptr || row < 0 || row >= image->height || firstByte < 0 ||
        lastByte >= image->bytesPerRow || firstByte > lastByte)
        return kEraseDone;
    uint8_t* bytes = image->data + row * image->bytesPerRow;
    csBackUpIndex* entry = nullptr;
    for (int b = firstByte; b <= lastByte; ++b) {
        if (entry == nullptr && csBackUpIndexLast + 1 >= kBackUpIndexEntries) return kEraseRangesFull;
        if (csBackUpImageLast + 1 >= kBackUpImageBytes) return kEraseBytesFull;
        if (entry == nullptr) {
            entry = &backUpIndex[++csBackUpIndexLast];
            entry->firstByte = static_cast<int16_t>(b);
            entry->firstRow = static_cast<int16_t>(row);
            entry->firstIndex = static_cast<int16_t>(csBackUpImageLast + 1);
        }
        backUpImage[++csBackUpImageLast] = bytes[b];
        bytes[b] = 0;
        entry->lastByte = static_cast<int16_t>(b);
        entry->lastRow = static_cast<int16_t>(row);
        entry->lastIndex = static_cast<int16_t>(csBackUpImageLast);
    }
    return kEraseDone;
}

void CsRestoreErased(ZOK_IMAGE* image) {
    if (image != nullptr && image->data != nullptr && backUpIndex != nullptr && backUpImage != nullptr) {
        for (int e = 0; e <= csBackUpIndexLast; ++e) {
            const csBackUpIndex& range = backUpIndex[e];
            uint8_t* bytes = image->data + range.firstRow * image->bytesPerRow + range.firstByte;
            for (int k = range.firstIndex; k <= range.lastIndex; ++k) bytes[k - range.firstIndex] = backUpImage[k];
        }
    }
    csBackUpIndexLast = -1;
    csBackUpImageLast = -1;
}

int CsEraseRuleH(const _BSBOX* box, ZOK_IMAGE* image) {
    if (!Usable(box, image)) return kEraseTooThick;
    const int start = Densest(histGyou);
    int end = start;
    int measured = histGyou;
    const int lastRetsu = histRetsu;
    while (end + 1 < kRuleHistSide && box->y2 - (end + 1) >= box->y1) {
        const int next = end + 1;
        if (next > measured) {
            if (CsRowBlockPercents(box, image, next) < 0) break;
            measured = next;
        }
        if (!CsRowHasFullBlock(next) || !Grows(next, end, kGrowShareH)) break;
        end = next;
    }
    histRetsu = lastRetsu;
    if (end - start + 1 > (box->y2 - box->y1) / 2) return kEraseTooThick;

    const int width = box->x2 - box->x1 + 1;
    const int count = histRetsu + 1;
    for (int r = 0; r <= end; ++r) {
        int from = 0, to = 0;
        if (!StrokeBlocks(histRetsu, [r](int b) { return csRuleHist[r][b]; }, &from, &to)) continue;
        int x1 = 0, x2 = 0, ignored = 0;
        CsRuleBlockSpan(from, count, width, histBlock, &x1, &ignored);
        CsRuleBlockSpan(to, count, width, histBlock, &ignored, &x2);
        const int result = CsSaveAndClear(image, box->y2 - r, (box->x1 + x1) / kBitsPerByte,
                                          (box->x1 + x2) / kBitsPerByte);
        if (result == kEraseRangesFull) {
            CsRestoreErased(image);
            return kEraseRangesFull;
        }
        if (result == kEraseBytesFull) return kEraseBytesFull;
    }
    return kEraseDone;
}

int CsEraseRuleV(const _BSBOX* box, ZOK_IMAGE* image) {
    if (!Usable(box, image)) return kEraseTooThick;
    const int start = Densest(histRetsu);
    int end = start;
    while (end + 1 < kRuleHistSide && box->x2 - (end + 1) >= box->x1) {
        const int next = end + 1;
        if (next > histRetsu) {
            CsColumnBlockPercents(box, image, next);
            histRetsu = next;
        }
        if (!CsColumnHasFullBlock(next) || !Grows(next, end, kGrowShareV)) break;
        end = next;
    }
    if (end - start + 1 > (box->x2 - box->x1) / 2) return kEraseTooThick;

    const int height = box->y2 - box->y1 + 1;
    const int count = histGyou + 1;
    const int firstByte = (box->x2 - end) / kBitsPerByte;
    const int lastByte = box->x2 / kBitsPerByte;
    for (int b = 0; b < count; ++b) {
        int y1 = 0, y2 = 0;
        CsRuleBlockSpan(b, count, height, histBlock, &y1, &y2);
        for (int y = box->y1 + y1; y <= box->y1 + y2; ++y) {
            const int result = CsSaveAndClear(image, y, firstByte, lastByte);
            if (result == kEraseRangesFull) {
                CsRestoreErased(image);
                return kEraseRangesFull;
            }
            if (result == kEraseBytesFull) return kEraseBytesFull;
        }
    }
    return kEraseDone;
}
