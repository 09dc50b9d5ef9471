// User-defined characters: normalisation of the host's codes, the enable
// bytes of the known ones, the list of the unknown ones, and the check.
#include "kanji/char/userdict/user_define_chars.h"

#include "kanji/common/setup/category_services.h"
#include "kanji/char/userdict/user_dict.h"
#include "kanji/char/classifier/classifier.h"
#include "kanji/common/recovery/export_guard.h"
#include "kanji/common/setup/settings.h"
#include "platform/basis/process/debug_log.h"
#include "platform/basis/process/memory.h"

uint16_t* UserDefineCodes = nullptr;
int UserDefineCodeCount = 0;
int UserDefineCodeCapacity = 0;

namespace {
constexpr const char* kSource = "char/userdef";
constexpr uint16_t kFirstCode = 0x8141;
constexpr uint16_t kLastCode = 0xFCFF;
constexpr int kGrowEntries = 50;
// Negative, so it cannot be mistaken for 0 or for the 1-based position of a code.
constexpr int kNoRoom = -1;

struct CodeMap {
    uint16_t code;
    uint16_t first, second;  // second 0: one code
};
// Codes that the dictionary holds under other codes.
constexpr CodeMap kCodeMaps[] = {
    {0x828D, 0x828D, 0x86AA},  // m
    {0x8755, 0x87A0, 0}, {0x8756, 0x87A1, 0}, {0x8757, 0x87A2, 0},                          // II III IV
    {0x8759, 0x87A4, 0}, {0x875A, 0x87A5, 0}, {0x875B, 0x87A6, 0}, {0x875C, 0x87A7, 0},     // VI - IX
    {0x876F, 0x86A7, 0x86A8},                                                                  // mm
    {0x8770, 0x86A9, 0}, {0x8771, 0x86AB, 0}, {0x8772, 0x86B4, 0}, {0x8773, 0x86B5, 0},     // cm km mg kg
    {0x8775, 0x86A0, 0x86A1},                                                                  // square metre
    {0x878A, 0x866B, 0}, {0x878B, 0x866D, 0}, {0x878C, 0x8679, 0},                          // company marks
};
// Twenty consecutive codes move down by one shift: 0x8740 becomes 0x859F and 0x8753 becomes
// 0x85B2.
constexpr uint16_t kCircledFirst = 0x8740, kCircledLast = 0x8753, kCircledShift = 0x1A1;

// Holds just the small kana whose large form is the next code, since the caller adds 1: 0x829F
// gives 0x82A0. Others need their own mapping, as 0x8395 and 0x8396 have.
bool IsSmallKana(uint16_t code) {
    switch (code) {
        case 0x829F: case 0x82A1: case 0x82A3: case 0x82A5: case 0x82A7:
        case 0x82C1: case 0x82E1: case 0x82E3: case 0x82E5: case 0x82EC:
        case 0x8340: case 0x8342: case 0x8344: case 0x8346: case 0x8348:
        case 0x8362: case 0x8383: case 0x8385: case 0x8387: case 0x838E:
            return true;
        default:
            return false;
    }
}

// The host's codes are stored first byte high.
uint16_t BigEndianCode(const uint16_t* slot) {
    // Reading single bytes gives the same code on any host byte order: the bytes 82 A0 yield
    // 0x82A0.
    const auto* b = reinterpret_cast<const uint8_t*>(slot);
    return static_cast<uint16_t>((b[0] << 8) | b[1]);
}

// A plain numeric comparison; the lower bound leaves out 0x8140, the full-width space.
bool InRange(uint16_t code) { return code >= kFirstCode && code <= kLastCode; }

bool AddUserDefineCode(uint16_t code) {
    // The search keeps the list free of duplicates, so a repeated code succeeds without using a
    // slot.
    for (int i = 0; i < UserDefineCodeCount; ++i)
        if (UserDefineCodes[i] == code) return true;
    if (UserDefineCodeCount == UserDefineCodeCapacity) {
        const int capacity = UserDefineCodeCapacity + kGrowEntries;
        // The globals change only after the call succeeds, so on failure the old block is still
        // owned and can be freed. The first growth passes a null block.
        void* grown = ZOK2MemReAlloc(UserDefineCodes, static_cast<size_t>(capacity) * sizeof(uint16_t));
        if (!grown) return false;
        UserDefineCodes = static_cast<uint16_t*>(grown);
        UserDefineCodeCapacity = capacity;
    }
    UserDefineCodes[UserDefineCodeCount++] = code;
    return true;
}
}  // namespace

void FreeUserDefineCodes() {
    ZOK2MemFree(UserDefineCodes);
    // Pointer, count and capacity are cleared together, because AddUserDefineCode would otherwise
    // write into the freed block.
    UserDefineCodes = nullptr;
    UserDefineCodeCount = 0;
    UserDefineCodeCapacity = 0;
}

// out[1] is written only when 2 is returned, so callers must loop by the result. The range of the
// code is not checked here.
int NormalizeUserCode(uint16_t code, uint16_t out[2]) {
    if (IsSmallKana(code)) {
        out[0] = static_cast<uint16_t>(code + 1);
        return 1;
    }
    if (code == 0x8395 || code == 0x8396) {  // small ka, small ke
        out[0] = code == 0x8395 ? 0x834A : 0x8350;
        return 1;
    }
    if (code >= kCircledFirst && code <= kCircledLast) {
        out[0] = static_cast<uint16_t>(code - kCircledShift);
        return 1;
    }
    // 0x828D maps to itself and 0x86AA, so both forms are looked up; 0x8755 gives 0x87A0 alone.
    for (const CodeMap& m : kCodeMaps) {
        if (m.code != code) continue;
        out[0] = m.first;
        if (m.second == 0) return 1;
        out[1] = m.second;
        return 2;
    }
    out[0] = code;
    return 1;
}

ZOK_API int ZOK2SetUserDefineChar(uint16_t* codes, int count) {
    return udict::TracedExport(kSource, "ZOK2SetUserDefineChar", kNoRoom, [&]() -> int {
        ZOK_LOG(kSource, "ZOK2SetUserDefineChar(%d) 実行中…\n", count);
        if (!(static_cast<uint16_t>(ZOKCharClass) & kClassUserDefined) || !codes) return 0;
        // Past this point the old list is replaced, while the early return above leaves it as it
        // was. Category bytes enabled by earlier calls are not cleared.
        FreeUserDefineCodes();
        for (int i = 0; i < count; ++i) {
            uint16_t forms[2];
            const int n = NormalizeUserCode(BigEndianCode(&codes[i]), forms);
            for (int f = 0; f < n; ++f) {
                // Stops at once without undoing earlier codes: if the third is out of range, 3 is
                // returned and the first two stay in effect.
                if (!InRange(forms[f])) return i + 1;
                const int category = FindCategoryByCode(forms[f]);
                if (category >= 0) {
                    // A known code never goes into the list, even when there is no enable table.
                    if (CategoryEnable) CategoryEnable[category] = 1;
                } else if (!AddUserDefineCode(forms[f])) {
                    FreeUserDefineCodes();
                    ZOK_LOG(kSource, "ZOK2SetUserDefineChar: no memory for the list\n");
                    return kNoRoom;
                }
            }
        }
        // Reached only when every code was accepted. It gets the host's codes before
        // normalisation, and its result is ignored, so its refusal of more than 100 codes does not
        // change the status.
        ZOKSetSyosaiChar(codes, count);
        return 0;
    });
}

// Unlike the setter, this does not look at the user-defined class bit.
ZOK_API int ZOK2CheckUserDefineChar(uint16_t* codes, int count) {
    return udict::TracedExport(kSource, "ZOK2CheckUserDefineChar", kNoRoom, [&]() -> int {
        ZOK_LOG(kSource, "ZOK2CheckUserDefineChar(%d) 実行中…\n", count);
        if (!codes) return 0;
        for (int i = 0; i < count; ++i) {
            uint16_t forms[2];
            const int n = NormalizeUserCode(BigEndianCode(&codes[i]), forms);
            // Every form must be known: a code with two forms is reported if either one is
            // missing.
            for (int f = 0; f < n; ++f)
                if (!InRange(forms[f]) || FindCategoryByCode(forms[f]) < 0) return i + 1;
        }
        return 0;
    });
}
