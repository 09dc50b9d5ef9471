// The extra-code table: dictionary categories that stand for variants of
// other codes (circled numbers, digit variants, bracketed kanji, unit
// symbols, Roman numerals) and the codes they are reported as. A condition
// on a category means the code is mapped only while that category is
// enabled; digit variants map only when the digit itself may be output.
#include "kanji/common/setup/category_services.h"
#include "kanji/char/entry/recog_entry.h"

namespace {
struct ExtCode {
    uint16_t code;
    uint16_t reported;
    int requiredCategory;  // -1: none
};
constexpr ExtCode kExtCodes[] = {
    {0x866B, 0x878A, -1},   {0x866C, 0x8E91, 1559}, {0x866D, 0x878B, -1},   {0x866F, 0x8BA6, 1016},
    {0x8670, 0x8EA9, 1583}, {0x8672, 0x96BC, 3106}, {0x8673, 0x8DE0, 1450}, {0x8674, 0x8ED0, 1622},
    {0x8679, 0x878C, -1},   {0x867A, 0x8CC4, 1234}, {0x868A, 0x8DD5, 1439}, {0x86A0, 0x8775, -1},
    {0x86A1, 0x8775, -1},   {0x86A7, 0x876F, -1},   {0x86A8, 0x876F, -1},   {0x86A9, 0x8770, -1},
    {0x86AA, 0x828D, 190},  {0x86AB, 0x8771, -1},   {0x86B4, 0x8772, -1},   {0x86B5, 0x8773, -1},
    {0x87A0, 0x8755, -1},   {0x87A1, 0x8756, -1},   {0x87A2, 0x8757, -1},   {0x87A4, 0x8759, -1},
    {0x87A5, 0x875A, -1},   {0x87A6, 0x875B, -1},   {0x87A7, 0x875C, -1},
};
constexpr uint16_t kCircledFirst = 0x859F, kCircledLast = 0x85B2, kCircledShift = 0x1A1;
constexpr uint16_t kDigitVariantFirst = 0x8640, kDigitVariantLast = 0x8648, kDigitVariantShift = 0x3F0;

bool CategoryEnabled(int index) {
    return CategoryEnable && index >= 0 && index < kMaxCategories && CategoryEnable[index] != 0;
}

uint16_t Reported(uint16_t code) {
    if (code >= kCircledFirst && code <= kCircledLast) return static_cast<uint16_t>(code + kCircledShift);
    if (code >= kDigitVariantFirst && code <= kDigitVariantLast) {
        const uint16_t digit = static_cast<uint16_t>(code - kDigitVariantShift);
        return IsCodeEnabled(digit) ? digit : code;
    }
    for (const ExtCode& e : kExtCodes) {
        if (e.code != code) continue;
        return e.requiredCategory < 0 || CategoryEnabled(e.requiredCategory) ? e.reported : code;
    }
    return code;
}
}  // namespace

void MapExtCodes(_ZOK_CandInf* record) {
    if (!record) return;
    for (int i = 0; i < kCandidateCount && record->nominee[i].code != 0; ++i)
        record->nominee[i].code = Reported(record->nominee[i].code);
}
