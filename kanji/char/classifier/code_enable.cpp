// Code enabling: a binary search of the code among the dictionary's
// categories and a read of its enable byte.
#include "kanji/common/setup/category_services.h"

#include "kanji/char/userdict/user_define_chars.h"
#include "kanji/common/setup/settings.h"

namespace {
constexpr uint16_t kMainClassBits = 0x3F00;
constexpr uint16_t kFirstCheckedCode = 0x8141;
constexpr uint16_t kLastCheckedCode = 0xFCFF;
constexpr uint16_t kNoCode = 0xFFFF;

// Small kana are judged as the large form that follows them in code order.
uint16_t LargeKanaOf(uint16_t code) {
    switch (code) {
        case 0x829F: case 0x82A1: case 0x82A3: case 0x82A5: case 0x82A7:
        case 0x82C1: case 0x82E1: case 0x82E3: case 0x82E5: case 0x82EC:
        case 0x8340: case 0x8342: case 0x8344: case 0x8346: case 0x8348:
        case 0x8362: case 0x8383: case 0x8385: case 0x8387: case 0x838E:
            return static_cast<uint16_t>(code + 1);
        case 0x8395: return 0x834A;  // small ka
        case 0x8396: return 0x8350;  // small ke
        default: return code;
    }
}
}  // namespace

bool IsUserDefineChar(uint16_t code) {
    for (int i = 0; i < UserDefineCodeCount; ++i)
        if (UserDefineCodes[i] == code) return true;
    return false;
}

int IsCodeEnabled(uint16_t code) {
    if (code < kFirstCheckedCode || code > kLastCheckedCode) return 0;
    if ((static_cast<uint16_t>(ZOKCharClass) & kMainClassBits) == kMainClassBits || IsUserDefineChar(code)) return 1;
    const int index = FindCategoryByCode(LargeKanaOf(code));
    if (index < 0 || !CategoryEnable) return 0;
    return CategoryEnable[index] != 0 ? 1 : 0;
}

void MoveCodeToFirst(_ZOK_CandInf* record, uint16_t code) {
    if (!record || code == kNoCode || !IsCodeEnabled(code)) return;
    int found = kCandidateCount - 1;  // absent: the tenth code is lost
    for (int i = 0; i < kCandidateCount; ++i) {
        if (record->nominee[i].code == code) {
            found = i;
            break;
        }
    }
    for (int i = found; i > 0; --i) record->nominee[i].code = record->nominee[i - 1].code;
    record->nominee[0].code = code;
}
