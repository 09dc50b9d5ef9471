// Per-code corrections of the classifier: the adjustments of the eigen
// distance for look-alike prone codes, the penalties of unlikely first
// codes, the bonuses of punctuation, and the list of codes never settled.
// Distances move in u16 steps that saturate at 0xFFFF and at 0.
#include <algorithm>
#include <iterator>
#include <initializer_list>

#include "kanji/char/classifier/classifier.h"

namespace {
// Both shifts go through ShiftAll to the whole candidate list, not just the first entry, so short
// of saturation or an early stop the order and the gaps within a record stay as they were. Only
// comparisons with fixed limits change.
constexpr int kPenalty = 800;
constexpr int kBonus = 100;
// A record whose first distance is 0x7FFF is left as it is by ShiftAll, for penalties and bonuses
// alike.
constexpr uint16_t kStopDistance = 0x7FFF;
constexpr uint16_t kFirstUnsettledKanji = 0x989F;  // level-2 kanji are never settled

struct CodeRange {
    uint16_t first, last;
};
// Both ends of a range count, so a single code is written as a range with equal ends. The scan is
// linear, which costs little because it runs only while the adjustment table is being filled.
bool InRanges(uint16_t code, std::initializer_list<CodeRange> ranges) {
    for (const CodeRange& r : ranges)
        if (code >= r.first && code <= r.last) return true;
    return false;
}
// Cells are indices into the 49-cell mesh, seven to a row: column is the index modulo 7, row the
// index divided by 7. One non-zero cell is enough for false.
bool AllZero(const uint8_t* mesh, std::initializer_list<int> cells) {
    for (int c : cells)
        if (mesh[c] != 0) return false;
    return true;
}

bool PlusHundred(uint16_t c) {
    return InRanges(c, {{0x814C, 0x814C}, {0x8152, 0x8156}, {0x8159, 0x8159}, {0x8161, 0x8161}, {0x817D, 0x817D},
                        {0x8187, 0x8187}, {0x818C, 0x818C}, {0x818E, 0x818E}, {0x8190, 0x8191}, {0x81B8, 0x81B9},
                        {0x81CA, 0x81CA}, {0x81DF, 0x81DF}, {0x81E5, 0x81E5}, {0x81E7, 0x81E8}, {0x81F5, 0x81F6},
                        {0x83A1, 0x83A1}, {0x83A6, 0x83A6}, {0x83AE, 0x83AE}, {0x83B3, 0x83B3}, {0x83B5, 0x83B6},
                        {0x83BF, 0x83BF}, {0x83C1, 0x83C6}, {0x83CC, 0x83CC}, {0x83CE, 0x83D0}, {0x83D4, 0x83D6},
                        {0x86A0, 0x86A1}, {0x86A7, 0x86A9}, {0x86AB, 0x86AB}, {0x86B4, 0x86B5}, {0x87A0, 0x87A0},
                        {0x87A2, 0x87A2}, {0x87A4, 0x87A7}});
}
bool PlusThirty(uint16_t c) {
    // The search is linear and does not depend on the order of the codes.
    static constexpr uint16_t kCodes[] = {0x816B, 0x816C, 0x816F, 0x8170, 0x8171, 0x8183, 0x8197, 0x81BE, 0x8270,
                                          0x8286, 0x8287, 0x88E8, 0x8954, 0x895B, 0x89BE, 0x8A6B, 0x8E4E, 0x8E60,
                                          0x8EA3, 0x8EC3, 0x8FA6, 0x92A8, 0x9442, 0x99D5, 0x9BB3, 0x9BC6, 0x9C9F,
                                          0x9CF0, 0xE0DB, 0xE46E, 0xE581, 0xE885, 0xE944};
    return std::find(std::begin(kCodes), std::end(kCodes), c) != std::end(kCodes);
}

// Adds `delta` to each of the ten distances in order, saturating, and
// stops before a step when the first distance reads the stop value (or 0
// for a bonus).
void ShiftAll(_ZOK_CandInf* record, int delta) {
    for (int i = 0; i < kCandidateCount; ++i) {
        // Read anew on each pass because the first pass changes it. A first distance of 31967 plus
        // 800 becomes 0x7FFF, so the other nine stay unshifted; a bonus on a first distance of 60
        // makes it 0 and stops the same way.
        const uint16_t first = record->nominee[0].score;
        if (first == kStopDistance || (delta < 0 && first == 0)) return;
        // Computed in int so the clamp sees the true sum: 65000 + 800 is 65800 and becomes 65535,
        // where 16-bit arithmetic would wrap to 264.
        const int v = record->nominee[i].score + delta;
        record->nominee[i].score = static_cast<uint16_t>(std::clamp(v, 0, 0xFFFF));
    }
}
}  // namespace

namespace {

// What AdjustDistanceByCode does for a code, looked up in a table of all
// 65536 codes made once from the lists above (the full search asks for
// every category of every box).
enum class Adjustment : uint8_t {
    kNone,
    kPlusHundred,
    kPlusThirty,
    kWhenFlat,          // + 100 when the aspect is below 100 %
    kWhenTall,          // + 100 when the aspect is 350 % or more
    kWhenCellsEmpty,    // + 100 when mesh cells 42 and 43 are empty
    kWhenColumnEmpty,   // + 100 when the middle mesh column is empty
    kMinusFifteen,
    kMinusTwenty,
    kPlusTwoHundred,
};

// A code gets exactly one kind and the first match wins: the + 100 list, then the + 30 list, then
// the switch. Conditions on aspect or mesh cannot be settled here, so they are returned as kinds
// for AdjustDistanceByCode to test per box.
Adjustment AdjustmentOf(uint16_t code) {
    if (PlusHundred(code)) return Adjustment::kPlusHundred;
    if (PlusThirty(code)) return Adjustment::kPlusThirty;
    switch (code) {
        case 0x8149: case 0x8162: case 0x8250: case 0x8268: case 0x8289: case 0x828A: case 0x828C:
            return Adjustment::kWhenFlat;
        case 0x8292:
            return Adjustment::kWhenTall;
        case 0x816E:
            return Adjustment::kWhenCellsEmpty;
        case 0x82B5: case 0x82B6: case 0x8352: case 0x8353: case 0x835C: case 0x835D: case 0x8364:
        case 0x836D: case 0x8372: case 0x8375: case 0x93F1:
            return Adjustment::kWhenColumnEmpty;
        case 0x82B1: case 0x82B7: case 0x82CC: case 0x82EA: case 0x97BC:
            return Adjustment::kMinusFifteen;
        case 0x8363:
            return Adjustment::kMinusTwenty;
        case 0x83C7: case 0x83CB: case 0x83D1: case 0x83D2: case 0x98A6:
            return Adjustment::kPlusTwoHundred;
        default:
            return Adjustment::kNone;
    }
}

// One byte for each 16-bit code, 64 KiB in all, so a lookup by uint16_t needs no bounds check.
struct AdjustmentTable {
    Adjustment kind[0x10000];
    AdjustmentTable() {
        // The counter is wider than the code because a uint16_t would wrap from 0xFFFF to 0 and
        // the loop would not end.
        for (uint32_t c = 0; c < 0x10000; ++c) kind[c] = AdjustmentOf(static_cast<uint16_t>(c));
    }
};

}  // namespace

// The result is not limited here and may be negative: a distance of 10 with the minus 15 kind
// gives -5. FineDistanceOf passes it through LimitDistance, which turns that into 0. The mesh is
// read only for the two kinds that test empty cells.
int32_t AdjustDistanceByCode(uint16_t code, int32_t distance, const uint8_t* mesh, int aspect) {
    // Built on the first call, under the language's guarantee of a single initialisation across
    // threads, and only read afterwards.
    static const AdjustmentTable table;
    switch (table.kind[code]) {
        case Adjustment::kNone: return distance;
        case Adjustment::kPlusHundred: return distance + 100;
        case Adjustment::kPlusThirty: return distance + 30;
        case Adjustment::kWhenFlat: return aspect < 100 ? distance + 100 : distance;
        case Adjustment::kWhenTall: return aspect >= 350 ? distance + 100 : distance;
        // Cells 42 and 43 are the first two of the last row.
        case Adjustment::kWhenCellsEmpty: return AllZero(mesh, {42, 43}) ? distance + 100 : distance;
        case Adjustment::kWhenColumnEmpty:
            return AllZero(mesh, {3, 10, 17, 24, 31, 38, 45}) ? distance + 100 : distance;
        case Adjustment::kMinusFifteen: return distance - 15;
        case Adjustment::kMinusTwenty: return distance - 20;
        case Adjustment::kPlusTwoHundred: return distance + 200;
    }
    return distance;
}

// Only the first candidate's code decides; the others merely move along with it. The tests read
// the box's shape and mesh, never the distances, so calling this twice can add the penalty twice.
void PenaliseUnlikely(_ZOK_CandInf* record, const uint8_t* mesh, int aspect, int adjusted, int vertical) {
    if (!record || !mesh) return;
    const uint16_t code = record->nominee[0].code;
    bool penalise = false;
    switch (code) {
        case 0x814C: case 0x8152: case 0x8153: case 0x8154: case 0x8155: case 0x8156: case 0x8159:
        case 0x818C: case 0x83D0: case 0x8187: case 0x81E4: case 0x81E5:
            penalise = true;
            break;
        case 0x8161:
            penalise = adjusted < 200;
            break;
        case 0x8176: case 0x8269:
            // The middle three cells of the last row.
            penalise = AllZero(mesh, {44, 45, 46});
            break;
        case 0x8267:
            // Ink in any one of these nine cells spares the candidate.
            penalise = AllZero(mesh, {16, 17, 23, 24, 25, 28, 30, 31, 32});
            break;
        case 0x83AE:
            // Cells 3 and 45 are the two ends of the middle column, in the first and last rows.
            penalise = mesh[3] < 15 || mesh[45] != 0;
            break;
        case 0x83AC: case 0x8D48: case 0x8E4F: case 0x93F1:
            // In vertical text the aspect alone decides and the mesh is not consulted. Otherwise
            // only 0x93F1 and 0x8D48 have a test, and the other two codes pass without penalty.
            if (vertical == 1) {
                penalise = aspect > 100;
            } else if (code == 0x93F1) {
                // Both outer columns must be strictly heavier in the last row than in the first;
                // equal values on either side bring the penalty.
                penalise = !(mesh[0] < mesh[42] && mesh[6] < mesh[48]);
            } else if (code == 0x8D48) {
                penalise = AllZero(mesh, {23, 24, 25});
            }
            break;
        default:
            break;
    }
    if (penalise) ShiftAll(record, kPenalty);
}

void FavourPunctuation(_ZOK_CandInf* record, int adjusted) {
    if (!record) return;
    const uint16_t code = record->nominee[0].code;
    // Held as int so that a second distance below the first gives a negative gap, which earns no
    // bonus. With 700 and 950 the gap of 250 is enough for 0x8142 but not for 0x8141.
    const int d1 = record->nominee[0].score, d2 = record->nominee[1].score;
    const int w = record->rect.width, h = record->rect.height;
    bool favour = false;
    switch (code) {
        case 0x8141: favour = d2 - d1 > 300; break;
        case 0x8142: favour = d2 - d1 > 100; break;
        case 0x8143: favour = w <= 5 && h <= 8; break;
        case 0x8144: favour = w <= 5 && h <= 5 && d1 > 900; break;
        case 0x815B: case 0x815C: case 0x815D: case 0x817C: case 0x88EA: favour = adjusted < 30; break;
        case 0x82C9: case 0x9AA4: favour = d1 < 850; break;
        default: break;
    }
    if (favour) ShiftAll(record, -kBonus);
}

bool IsUnsettledCode(uint16_t code) {
    static constexpr uint16_t kCodes[] = {
        0x815C, 0x815E, 0x8164, 0x817C, 0x817D, 0x82A0, 0x82A2, 0x82A4, 0x82A6, 0x82A8, 0x82C2,
        0x82E2, 0x82E4, 0x82E6, 0x82ED, 0x8341, 0x8343, 0x8345, 0x8347, 0x8349, 0x834A, 0x8363,
        0x8368, 0x836E, 0x8384, 0x8386, 0x8388, 0x838F, 0x83C7, 0x8950, 0x89B6, 0x8A4C, 0x8AD4,
        0x8B7B, 0x8C81, 0x8D48, 0x8E4F, 0x906C, 0x93FC, 0x96BB, 0x96E2, 0x96FB, 0x97CD};
    // The list needs only codes below 0x989F, since everything from there up is already covered by
    // the comparison.
    return code >= kFirstUnsettledKanji || std::find(std::begin(kCodes), std::end(kCodes), code) != std::end(kCodes);
}

// Sets the flag but does not clear it. Running this after MarkCloseCall could set again the flag
// that function has just removed.
void MarkSettled(_ZOK_CandInf* record) {
    if (record && record->nominee[0].code != 0 && !IsUnsettledCode(record->nominee[0].code))
        record->flags |= kFlagSettled;
}

int Confidence(uint16_t d1, uint16_t d2) {
    constexpr int kSureDistance = 880, kGapDistance = 900;
    constexpr uint32_t kSureGap = 75;
    if (d1 <= kSureDistance) return 2;
    // Unsigned, so a second distance below the first wraps to a huge gap: 890 with 0 passes the
    // gap test and returns 2. For ordinary pairs, 890 with 966 gives 2 and 890 with 965 gives 1.
    const uint32_t gap = static_cast<uint32_t>(d2) - static_cast<uint32_t>(d1);
    return d1 <= kGapDistance && gap > kSureGap ? 2 : 1;
}

void MarkCloseCall(_ZOK_CandInf* record) {
    if (!record) return;
    // A first distance of 800 is a close call with a second of 839 (780 < 800) but not with 840
    // (800 is not below 800). A second distance of 0 is never one.
    const int64_t d1 = record->nominee[0].score, d2 = record->nominee[1].score;
    // (d2 - d1) / d1 at most 0.05 in single precision is exactly 20 (d2 - d1) < d1.
    if (d2 == 0 || 20 * (d2 - d1) >= d1) return;
    // The mask is applied to the unsigned form because 0x8000 is the sign bit of the signed field;
    // the other bits are kept.
    record->flags2 = static_cast<int16_t>(static_cast<uint16_t>(record->flags2) | 0x8000);
    record->flags = static_cast<uint16_t>(record->flags & ~kFlagSettled);
}
