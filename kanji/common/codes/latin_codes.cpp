// The Latin code classes as tables of code ranges, each range inclusive.
#include "kanji/common/codes/latin_codes.h"

namespace {
// Sorts Shift-JIS codes into the classes that Latin runs and sideways text are tested for. Each
// public function scans constant tables of inclusive ranges through InRanges, so the answer
// depends on the code alone and no state is kept. A code outside the tables gives 0.
struct CodeRange {
    uint16_t first, last;
};

// N is deduced from the array, so a table can grow without a count to update. The scan is linear
// and the ranges need no order.
template <int N>
bool InRanges(const CodeRange (&ranges)[N], uint16_t code) {
    for (const CodeRange& r : ranges)
        if (code >= r.first && code <= r.last) return true;
    return false;
}

constexpr CodeRange kLatinLike[] = {
    {0x8143, 0x8144},  // ，．
    {0x8147, 0x8147},  // ；
    {0x814C, 0x8151},  // ´｀¨＾￣＿
    {0x8154, 0x8154},  // ゝ
    {0x815B, 0x815F},  // ー―‐／＼
    {0x8162, 0x8162},  // ｜
    {0x8164, 0x8164},  // ‥
    {0x8166, 0x8166},  // ’
    {0x8169, 0x816A},  // （）
    {0x816F, 0x8170},  // ｛｝
    {0x817B, 0x817C},  // ＋－
    {0x8181, 0x8181},  // ＝
    {0x8183, 0x8184},  // ＜＞
    {0x8190, 0x8190},  // ＄
    {0x8193, 0x8197},  // ％＃＆＊＠
    {0x819B, 0x819C},  // ○●
    {0x81A1, 0x81A1},  // ■
    {0x824F, 0x8258},  // full-width digits
    {0x8260, 0x8279},  // capitals
    {0x8281, 0x829A},  // small letters
    {0x836D, 0x836D},  // ノ
};

// Both class tables lie wholly inside kLatinLike, so a code with a nonzero class is also
// Latin-like. The reverse does not hold: 0x8147 is Latin-like but has class 0.
constexpr CodeRange kLatinClassPunctDigits[] = {
    {0x8143, 0x8144}, {0x815E, 0x815E}, {0x817C, 0x817C}, {0x824F, 0x8258}};
constexpr CodeRange kLatinClassLetters[] = {{0x8260, 0x8279}, {0x8281, 0x829A}};

constexpr CodeRange kSidewaysPunct[] = {
    {0x8141, 0x8145},  // 、。，．・
    {0x814A, 0x8151},  // ゛゜´｀¨＾￣＿
    {0x815C, 0x815D},  // ―‐
    {0x8169, 0x816A},  // （）
    {0x816D, 0x8170},  // ［］｛｝
    {0x818B, 0x818B},  // °
};

constexpr int kClassPunctDigit = 2;
constexpr int kClassLetter = 1;
}  // namespace

int IsLatinLikeCode(uint16_t code) { return InRanges(kLatinLike, code) ? 1 : 0; }

int LatinCodeClass(uint16_t code) {
    if (InRanges(kLatinClassPunctDigits, code)) return kClassPunctDigit;
    if (InRanges(kLatinClassLetters, code)) return kClassLetter;
    return 0;
}

int IsSidewaysPunct(uint16_t code) { return InRanges(kSidewaysPunct, code) ? 1 : 0; }
