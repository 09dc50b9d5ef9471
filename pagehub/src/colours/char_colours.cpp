// Character colours (see char_colours.h). Each record's ink colour is
// measured over its rectangle; the colours of the chain are grouped and
// snapped together, so that one line's characters of one ink share one
// colour; line ends and spaces take the colour of the character before
// them. While the engine works on the twofold page, the chain's coordinates
// are brought to the page's scale for the measurement and back afterwards.
#include "pagehub/src/colours/char_colours.h"

#include "pagehub/src/colours/colour_groups.h"
#include "pagehub/src/colours/colour_pixels.h"
#include "pagehub/src/page/page_context.h"
#include "pagehub/src/colours/rect_colour.h"
#include "pagehub/src/page/scaling.h"
#include "platform/basis/process/debug_log.h"
#include "platform/basis/process/memory.h"

namespace {
constexpr const char* kSource = "pagehub/charcolour";
constexpr int kStatusEmptyChain = 2;
constexpr int kStatusNoMemory = 1;
constexpr int kWhiteSum = 3 * kChannelMax;
constexpr uint16_t kCodeLineEnd = 0x000A;
constexpr uint16_t kCodeSpace = 0x0020;
constexpr uint16_t kCodeFullWidthSpace = 0x8140;
constexpr uint16_t kCodeCrLf = 0x0D0A;

bool Scaled() { return g_page.enlargementOn != 0 && g_page.scaleCallbacks != 0; }

int32_t Fallback(int reversed) { return reversed ? kColourWhite : kColourBlack; }

int32_t MeasuredInk(const _ZOK_CandInf& c, int reversed) {
    int32_t colour = 0;
    if (GetRectColor(c.rect.x, c.rect.y, c.rect.width, c.rect.height, &colour, kKindInk) == -1)
        return Fallback(reversed);
    return colour;
}

bool IsSeparator(uint16_t code) {
    return code == kCodeLineEnd || code == kCodeSpace || code == kCodeFullWidthSpace || code == kCodeCrLf;
}

void ColourSeparators(_ZOK_CandInf* chain, int reversed) {
    int32_t previous = Fallback(reversed);
    for (_ZOK_CandInf* c = chain; c != nullptr; c = c->next) {
        if (IsSeparator(c->nominee[0].code))
            c->color = previous;
        else
            previous = c->color;
    }
}

// Measures, groups and fills the separators: 0 or 1 (memory).
int ColourChain(_ZOK_CandInf* chain, int reversed) {
    size_t count = 0;
    int32_t seed = kColourBlack;
    for (_ZOK_CandInf* c = chain; c != nullptr; c = c->next) {
        c->color = MeasuredInk(*c, reversed);
        if (ColourRed(c->color) + ColourGreen(c->color) + ColourBlue(c->color) < kWhiteSum) seed = c->color;
        ++count;
    }
    auto* members = static_cast<int32_t**>(ZOK2MemAlloc(count * sizeof(int32_t*)));
    if (members == nullptr) return kStatusNoMemory;
    size_t i = 0;
    for (_ZOK_CandInf* c = chain; c != nullptr; c = c->next) members[i++] = &c->color;
    const int grouped = GroupColours(members, count, seed, reversed);
    ZOK2MemFree(members);
    if (grouped != 0) return kStatusNoMemory;
    ColourSeparators(chain, reversed);
    return 0;
}
}  // namespace

int SetCharColors(_ZOK_CandInf** chain, int reversed) {
    ZOK_LOG(kSource, "\n");
    if (chain == nullptr || *chain == nullptr) {
        ZOK_LOG(kSource, "\n");
        return kStatusEmptyChain;
    }
    const bool scaled = Scaled();
    const int factor = g_page.enlargementFactor;
    if (scaled) ShrinkCandidates(*chain, factor);
    const int result = ColourChain(*chain, reversed);
    if (scaled) EnlargeCandidates(*chain, factor);
    ZOK_LOG(kSource, "\n");
    return result;
}

int SetCharColor(_ZOK_CandInf* cand, int reversed) {
    ZOK_LOG(kSource, "\n");
    if (cand == nullptr) {
        ZOK_LOG(kSource, "\n");
        return kStatusEmptyChain;
    }
    const bool scaled = Scaled();
    const int factor = g_page.enlargementFactor;
    if (scaled) ShrinkCandidates(cand, factor);
    const int32_t measured = MeasuredInk(*cand, reversed);
    if (scaled) EnlargeCandidates(cand, factor);
    SnapColor(ColourRed(measured), ColourGreen(measured), ColourBlue(measured), &cand->color, reversed);
    ZOK_LOG(kSource, "\n");
    return 0;
}
