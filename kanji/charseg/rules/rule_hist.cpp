// The block histogram of rule-stroke removal (see rule_hist.h): dot counts
// of one row or column span and the block percentages kept in csRuleHist.
#include "kanji/charseg/rules/rule_hist.h"

#include "kanji/charseg/memory/work_memory.h"
#include "kanji/imagelib/image/byte_tables.h"

namespace {

constexpr int kPercent = 100;

// Checks no bounds; x and y must lie inside the image.
bool Black(const ZOK_IMAGE* image, int x, int y) {
    return (image->data[y * image->bytesPerRow + x / kBitsPerByte] & ZOKBlackBit[x % kBitsPerByte]) != 0;
}

}  // namespace

// A rest of at least half a block becomes a block of its own, a smaller one joins the last. With
// blocks of 16, length 100 (rest 4) gives 6 and length 105 (rest 9) gives 7.
int CsRuleBlockCount(int length, int block) {
    if (length <= 0 || block <= 0) return 1;
    int count = length / block;
    const int rest = length % block;
    if (count == 0 || rest * 2 >= block) ++count;
    return count;
}

// The last block runs to the end of the length: for 100 dots in 6 blocks of 16 it covers 80 to 99,
// which is 20 dots.
void CsRuleBlockSpan(int b, int count, int length, int block, int* first, int* last) {
    *first = b * block;
    *last = b == count - 1 ? length - 1 : *first + block - 1;
}

int CsRowDots(const ZOK_IMAGE* image, int y, int x1, int x2) {
    if (image == nullptr || y < 0 || y >= image->height || x1 > x2) return 0;
    const uint8_t* row = image->data + y * image->bytesPerRow;
    const int firstByte = x1 / kBitsPerByte;
    const int lastByte = x2 / kBitsPerByte;
    int dots = 0;
    for (int b = firstByte; b <= lastByte; ++b) {
        uint8_t bits = row[b];
        // A span inside one byte gets both masks. Only y is checked above, so x1 and x2 must lie
        // within the row.
        if (b == firstByte) bits &= ZOKStMask[x1 % kBitsPerByte];
        if (b == lastByte) bits &= ZOKEdMask[x2 % kBitsPerByte];
        dots += ZOKBitCntTbl[bits];
    }
    return dots;
}

int CsColumnDots(const ZOK_IMAGE* image, int x, int y1, int y2) {
    if (image == nullptr || x < 0 || x >= image->width) return 0;
    int dots = 0;
    for (int y = y1 < 0 ? 0 : y1; y <= y2 && y < image->height; ++y) dots += Black(image, x, y) ? 1 : 0;
    return dots;
}

// The caller sets histBlock first. Index 0 is the bottom row, and -1 is returned before anything
// is written.
int CsRowBlockPercents(const _BSBOX* box, const ZOK_IMAGE* image, int index) {
    const int width = box->x2 - box->x1 + 1;
    const int count = CsRuleBlockCount(width, histBlock);
    if (count > kRuleHistSide || index < 0 || index >= kRuleHistSide) return -1;
    const int y = box->y2 - index;
    int sum = 0;
    for (int b = 0; b < count; ++b) {
        int first = 0, last = 0;
        CsRuleBlockSpan(b, count, width, histBlock, &first, &last);
        const int dots = CsRowDots(image, y, box->x1 + first, box->x1 + last);
        // Division rounds down, so only a wholly black block reaches 100: 15 of 16 dots give 93.
        csRuleHist[index][b] = static_cast<int16_t>(dots * kPercent / (last - first + 1));
        sum += csRuleHist[index][b];
    }
    histRetsu = count - 1;
    // The divisor is the last block index, so five full blocks give 500 / 4 = 125; a single block
    // would divide by 0 and keeps its own percentage.
    totalHist[index] = static_cast<int16_t>(histRetsu == 0 ? sum : sum * kPercent / (histRetsu * kPercent));
    return count;
}

// Unlike the row version, this takes the block count from histGyou, which must be set beforehand.
void CsColumnBlockPercents(const _BSBOX* box, const ZOK_IMAGE* image, int index) {
    if (index < 0 || index >= kRuleHistSide) return;
    const int height = box->y2 - box->y1 + 1;
    const int count = histGyou + 1;
    const int x = box->x2 - index;
    int sum = 0;
    for (int b = 0; b < count; ++b) {
        int first = 0, last = 0;
        CsRuleBlockSpan(b, count, height, histBlock, &first, &last);
        const int dots = CsColumnDots(image, x, box->y1 + first, box->y1 + last);
        csRuleHist[b][index] = static_cast<int16_t>(dots * kPercent / (last - first + 1));
        sum += csRuleHist[b][index];
    }
    totalHist[index] = static_cast<int16_t>(histGyou == 0 ? 0 : sum * kPercent / (histGyou * kPercent));
}

// Valid only for a row already measured, with histRetsu still that row's last block.
int CsRowHasFullBlock(int index) {
    for (int b = 0; b <= histRetsu; ++b)
        if (csRuleHist[index][b] == kRuleBlockPercentFull) return 1;
    return 0;
}

int CsColumnHasFullBlock(int index) {
    for (int b = 0; b <= histGyou; ++b)
        if (csRuleHist[b][index] == kRuleBlockPercentFull) return 1;
    return 0;
}
