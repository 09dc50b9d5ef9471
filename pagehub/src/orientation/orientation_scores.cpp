// The measures of the orientation search (see orientation_scores.h). A
// line's thickness is the extent across the writing direction of its
// scoring characters; characters much longer than that along the line are
// pieces of figures or joined boxes and would only blur the score.
#include "pagehub/src/orientation/orientation_scores.h"

#include <algorithm>
#include <cstdint>

#include "kanji/common/candidates/cand_inf.h"
#include "pagehub/src/orientation/rotate_state.h"
#include "platform/basis/records/region_record.h"
#include "kanji/common/codes/kanji_codes.h"

namespace {
constexpr uint16_t kLineEnd = 10;
constexpr uint16_t kSpace = 32;
constexpr uint16_t kFullWidthSpace = 0x8140;
constexpr uint16_t kFirstScoringCode = 0x824F;  // full-width digit zero
constexpr uint16_t kLastKanaCode = 0x8396;      // last katakana
constexpr uint16_t kExcludedKanji = 0x88EA;     // a kanji that reads as a long bar
constexpr int kFewestSampleCharacters = 5;
constexpr int kVertical = 1;

bool IsScoringCode(uint16_t code) {
    return (code >= kFirstScoringCode && code <= kLastKanaCode) || (code >= kFirstKanjiCode && code != kExcludedKanji);
}

// Start and size of a character across and along the writing direction.
int AcrossStart(const _ZOK_CandInf& c, int direction) { return direction == kVertical ? c.rect.x : c.rect.y; }
int AcrossSize(const _ZOK_CandInf& c, int direction) { return direction == kVertical ? c.rect.width : c.rect.height; }
int AlongSize(const _ZOK_CandInf& c, int direction) { return direction == kVertical ? c.rect.height : c.rect.width; }

struct Edges {
    int left, top, right, bottom;  // inclusive
};

Edges EdgesOf(const ZOK_RECT& r) { return Edges{r.x, r.y, r.x + r.width - 1, r.y + r.height - 1}; }
}  // namespace

void CalcLineRecogScore(const _ZOK_CandInf* chain, int direction, int* score, int* count) {
    if (score == nullptr || count == nullptr) return;
    long sum = 0;
    int characters = 0;
    const _ZOK_CandInf* line = chain;
    while (line != nullptr) {
        const _ZOK_CandInf* end = line;
        while (end != nullptr && end->nominee[0].code != kLineEnd) end = end->next;
        int start = 0, last = 0;
        bool any = false;
        for (const _ZOK_CandInf* c = line; c != end; c = c->next) {
            if (!IsScoringCode(c->nominee[0].code)) continue;
            const int s = AcrossStart(*c, direction), e = s + AcrossSize(*c, direction) - 1;
            start = any ? std::min(start, s) : s;
            last = any ? std::max(last, e) : e;
            any = true;
        }
        const int thickness = last - start + 1;
        for (const _ZOK_CandInf* c = line; c != end; c = c->next) {
            const uint16_t code = c->nominee[0].code;
            if (code != kSpace && code != kFullWidthSpace) ++characters;
            if (!IsScoringCode(code) || AlongSize(*c, direction) >= 2 * thickness) continue;
            sum += c->nominee[0].score;
            ++*count;
        }
        line = end != nullptr ? end->next : nullptr;
    }
    if (characters < kFewestSampleCharacters) {
        *count = 0;
        *score = kNoScore;
        return;
    }
    *score = *count != 0 ? static_cast<int>(sum / *count) : kNoScore;
}

int OverlapsOtherRegion(const _ZOK_REGN* region, const _ZOK_REGN* list) {
    if (region == nullptr || region->rects == nullptr) return 0;
    const Edges r = EdgesOf(region->rects[0]);
    for (const _ZOK_REGN* other = list; other != nullptr; other = other->next) {
        if (other == region || other->rects == nullptr) continue;
        const Edges s = EdgesOf(other->rects[0]);
        const bool overlap = std::max(r.left, s.left) < std::min(r.right, s.right) &&
                             std::max(r.top, s.top) < std::min(r.bottom, s.bottom);
        if (!overlap) continue;
        const bool inside = s.left > r.left && s.top > r.top && s.right < r.right && s.bottom < r.bottom;
        if (inside || other->type != region->type) return 1;
    }
    return 0;
}
