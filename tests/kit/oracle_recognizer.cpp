// Test kit: the oracle recognizer (see oracle_recognizer.h). Boxes are
// compared with the truth's ink boxes by rectangle areas in dots
// (inclusive corners); the current oracle is one static pointer because the
// call table holds a plain function.
#include "tests/kit/oracle_recognizer.h"

#include <algorithm>
#include <cstdint>

#include "kanji/char/classifier/classifier.h"
#include "kanji/common/recovery/fatal_error.h"

namespace testkit {
namespace {

// Takes over the recognizer entry of the call table and answers from known glyph boxes. Recognize
// reaches the newest oracle through this pointer and hands the box to Answer, which records the
// call, then tries the planned fatal exit, the scripts, and last the score by overlap. Oracles can
// nest: each saves the entry and pointer it found, so they must be destroyed in reverse order of
// creation.
OracleRecognizer* current = nullptr;

constexpr uint16_t kDefaultLookAlike = 0x9363;  // 田
constexpr uint16_t kSecondLookAlike = 0x9752;   // 由, for 田 itself

// Pairs that a recognizer confuses; either member gives the other.
constexpr uint16_t kLookAlikes[][2] = {
    {0x88EA, 0x815B},  // 一 ー
    {0x8CFB, 0x838D},  // 口 ロ
    {0x97CD, 0x834A},  // 力 カ
    {0x975B, 0x835E},  // 夕 タ
    {0x93F1, 0x836A},  // 二 ニ
    {0x8D48, 0x8347},  // 工 エ
    {0x824F, 0x826E},  // ０ Ｏ
    {0x8250, 0x828C},  // １ ｌ
    {0x82D6, 0x8377},  // へ ヘ
};

uint16_t LookAlike(uint16_t code) {
    for (const auto& pair : kLookAlikes) {
        if (pair[0] == code) return pair[1];
        if (pair[1] == code) return pair[0];
    }
    // Codes outside the table share one look-alike, which needs its own substitute so that the
    // second candidate never equals the first.
    return code == kDefaultLookAlike ? kSecondLookAlike : kDefaultLookAlike;
}

int64_t Area(const _OTBOX& b) {
    // Crossed corners mean an empty box. Overlap relies on this: columns 0 to 4 and 8 to 9 meet in
    // 8 to 4, which counts as 0.
    if (b.x2 < b.x1 || b.y2 < b.y1) return 0;
    return static_cast<int64_t>(b.x2 - b.x1 + 1) * (b.y2 - b.y1 + 1);
}

int64_t Overlap(const _OTBOX& a, const _OTBOX& b) {
    const _OTBOX common{std::max(a.x1, b.x1), std::max(a.y1, b.y1), std::min(a.x2, b.x2), std::min(a.y2, b.y2)};
    return Area(common);
}

bool SameCorners(const _OTBOX& a, const _OTBOX& b) {
    return a.x1 == b.x1 && a.y1 == b.y1 && a.x2 == b.x2 && a.y2 == b.y2;
}

// Rewrites every candidate slot, blanking those beyond the list, so nothing stays from an earlier
// answer; flags other than the settled one are kept.
void Fill(_ZOK_CandInf* record, const std::vector<ZOK_NOMINEE>& candidates, bool settled) {
    for (int i = 0; i < kCandidateCount; ++i)
        record->nominee[i] = i < static_cast<int>(candidates.size()) ? candidates[i] : ZOK_NOMINEE{};
    record->flags = settled ? static_cast<uint16_t>(record->flags | kFlagSettled)
                            : static_cast<uint16_t>(record->flags & ~kFlagSettled);
}

}  // namespace

OracleRecognizer::OracleRecognizer(const std::vector<zokglyphs::GlyphTruth>& truth)
    : previous_(csCalls.recognize), previousOracle_(current) {
    SetTruth(truth);
    current = this;
    csCalls.recognize = &OracleRecognizer::Recognize;
}

OracleRecognizer::~OracleRecognizer() {
    csCalls.recognize = previous_;
    current = previousOracle_;
}

// Replaces the glyphs alone; scripts, the call count and the recorded boxes carry over.
void OracleRecognizer::SetTruth(const std::vector<zokglyphs::GlyphTruth>& truth) {
    glyphs_.clear();
    for (const zokglyphs::GlyphTruth& t : truth) {
        glyphs_.push_back({t.code, _OTBOX{static_cast<int16_t>(t.box.x1), static_cast<int16_t>(t.box.y1),
                                          static_cast<int16_t>(t.box.x2), static_cast<int16_t>(t.box.y2)}});
    }
}

void OracleRecognizer::Script(const OracleScript& script) { scripts_.push_back(script); }

void OracleRecognizer::FatalAt(int call, int code) {
    fatalCall_ = call;
    fatalCode_ = code;
}

int OracleRecognizer::Score(const _OTBOX& box, _ZOK_CandInf* record) const {
    if (!record || Area(box) == 0) return kOracleRefused;
    const int64_t area = Area(box);
    double bestIoU = 0.0;
    const OracleGlyph* best = nullptr;
    const OracleGlyph* container = nullptr;
    int overlapping = 0;
    for (const OracleGlyph& g : glyphs_) {
        const int64_t common = Overlap(box, g.box);
        if (common == 0) continue;
        ++overlapping;
        // Shared area over joint area: a 10 x 10 box inside a 10 x 12 glyph gives 100 / (100 + 120
        // - 100) = 0.83, below 0.85, so it scores as a fragment although it lies wholly inside.
        const double iou = static_cast<double>(common) / static_cast<double>(area + Area(g.box) - common);
        if (iou > bestIoU) bestIoU = iou, best = &g;
        if (static_cast<double>(common) >= kOracleInsideShare * static_cast<double>(area) && !container)
            container = &g;
    }
    if (overlapping == 0) return kOracleRefused;
    // Must come before the container test, since a well-fitting box usually also lies mostly
    // inside its glyph.
    if (best && bestIoU >= kOracleExactIoU) {
        Fill(record, {{best->code, kOracleExactDistance, 0}, {LookAlike(best->code), kOracleLookAlikeDistance, 0}},
             true);
    } else if (container) {
        const bool bar = box.y2 - box.y1 + 1 >= 2 * (box.x2 - box.x1 + 1);
        Fill(record, {{bar ? kOracleBarCode : kOracleStrokeCode, kOracleFragmentDistance, 0}}, false);
    } else {
        // A box over three glyphs gets 980 + 20 * 2 = 1020. A poor fit on a single glyph also ends
        // here, at 980.
        const int distance = kOracleMergeDistance + kOracleMergeStep * (overlapping - 1);
        Fill(record, {{kOracleMergeCode, static_cast<uint16_t>(std::min(distance, 0xFFFF)), 0}}, false);
    }
    return 0;
}

int OracleRecognizer::Answer(const _OTBOX& box, _ZOK_CandInf* record) {
    ++calls_;
    boxes_.push_back(box);
    // The call is counted and its box recorded before the jump; a fatalCall_ of 0 turns this off.
    if (fatalCall_ > 0 && calls_ == fatalCall_) return CsFatalJump(fatalCode_);
    for (const OracleScript& s : scripts_) {
        // The first script with these exact corners wins, so a later one for the same box has no
        // effect.
        if (!SameCorners(s.box, box)) continue;
        // Returning before Fill leaves the record untouched on a scripted refusal.
        if (s.result != 0) return s.result;
        Fill(record, std::vector<ZOK_NOMINEE>(s.candidates.begin(),
                                              s.candidates.begin() + std::min<size_t>(s.candidates.size(),
                                                                                      kCandidateCount)),
             s.settled);
        return 0;
    }
    return Score(box, record);
}

int OracleRecognizer::Recognize(_ZOK_CandInf* record, const ZOK_IMAGE* /*image*/, _OTBOX** box, int /*lineSize*/,
                                int /*charSize*/, int /*centreOffset*/, int* confidence, int* second) {
    // Calls turned away here never reach Answer, so they are not counted.
    if (!current || !record || !box || !*box) return kOracleRefused;
    const int result = current->Answer(**box, record);
    if (result != 0) return result;
    // Fragments and merges have one candidate, so the second score comes from a blank slot.
    if (confidence) *confidence = Confidence(record->nominee[0].score, record->nominee[1].score);
    if (second) *second = 0;
    return 0;
}

}  // namespace testkit
