// Snapping and grouping of ink colours (see colour_groups.h).
//
// Grouping: the seed is the first representative; further representatives
// are chosen farthest-point first (the member farthest from every
// representative so far, the first on ties) until 8 exist or every member
// coincides with one. Each member joins its nearest representative (the
// lowest on ties), whose channel sums and 32-bit member count grow. The
// representatives are then joined by single linkage at an L1 distance of 60
// or less, each group takes the mean of its members, snapped, and every
// member gets its group's colour.
#include "pagehub/src/colours/colour_groups.h"

#include <cstdlib>

#include "pagehub/src/colours/colour_pixels.h"
#include "platform/basis/process/memory.h"

namespace {
constexpr int kGreyChannelSpread = 32;  // a grey's channels differ pairwise by less
constexpr int kDarkGreyBelow = 104;     // a grey darker than this is black ink
constexpr int kLightGreyAbove = 152;    // reversed: a grey lighter than this is white ink
constexpr double kChannelDominance = 1.3;
constexpr int kFaintLightBelow = 64;    // reversed: a weak channel below this goes to 0
constexpr int kStrongDarkAbove = 192;   // a strong channel above this goes to 255

// One channel X judged against the other two channels as measured.
int SnapChannel(int x, int y, int z, bool reversed) {
    if (reversed) {
        if (x > kChannelDominance * y || x > kChannelDominance * z) return kChannelMax;
        return x < kFaintLightBelow ? 0 : x;
    }
    if (y > kChannelDominance * x || z > kChannelDominance * x) return 0;
    return x > kStrongDarkAbove ? kChannelMax : x;
}

struct Representative {
    int32_t colour;
    uint64_t red, green, blue;
    uint32_t members;
};

struct Group {
    int reps[kMaxColourGroups];
    int size;
};

int Nearest(const Representative* reps, int count, int32_t colour, int* distance) {
    int best = 0;
    int bestDistance = ColourDistance(reps[0].colour, colour);
    for (int i = 1; i < count; ++i) {
        const int d = ColourDistance(reps[i].colour, colour);
        if (d < bestDistance) {
            best = i;
            bestDistance = d;
        }
    }
    if (distance != nullptr) *distance = bestDistance;
    return best;
}

int ChooseRepresentatives(int32_t* const* members, size_t count, int32_t seed, Representative* reps) {
    reps[0] = Representative{seed, 0, 0, 0, 0};
    int n = 1;
    while (n < kMaxColourGroups) {
        int farthest = 0;
        size_t chosen = count;
        for (size_t m = 0; m < count; ++m) {
            int d = 0;
            Nearest(reps, n, *members[m], &d);
            if (d > farthest) {
                farthest = d;
                chosen = m;
            }
        }
        if (chosen == count) break;
        reps[n++] = Representative{*members[chosen], 0, 0, 0, 0};
    }
    return n;
}

bool GroupsTouch(const Group& a, const Group& b, const Representative* reps) {
    for (int i = 0; i < a.size; ++i) {
        for (int j = 0; j < b.size; ++j) {
            if (ColourDistance(reps[a.reps[i]].colour, reps[b.reps[j]].colour) <= kGroupJoinDistance) return true;
        }
    }
    return false;
}

int JoinGroups(const Representative* reps, int repCount, Group* groups) {
    int n = repCount;
    for (int i = 0; i < n; ++i) groups[i] = Group{{i}, 1};
    bool merged = true;
    while (merged) {
        merged = false;
        for (int i = 0; i < n && !merged; ++i) {
            for (int j = i + 1; j < n && !merged; ++j) {
                if (!GroupsTouch(groups[i], groups[j], reps)) continue;
                for (int k = 0; k < groups[j].size; ++k) groups[i].reps[groups[i].size++] = groups[j].reps[k];
                groups[j] = groups[n - 1];
                --n;
                merged = true;
            }
        }
    }
    return n;
}

int32_t GroupColour(const Group& g, const Representative* reps, int reversed) {
    uint64_t red = 0, green = 0, blue = 0, members = 0;
    for (int k = 0; k < g.size; ++k) {
        const Representative& r = reps[g.reps[k]];
        red += r.red;
        green += r.green;
        blue += r.blue;
        members += r.members;
    }
    if (members != 0) {
        red /= members;
        green /= members;
        blue /= members;
    }
    int32_t snapped = 0;
    SnapColor(static_cast<int>(red), static_cast<int>(green), static_cast<int>(blue), &snapped, reversed);
    return snapped;
}
}  // namespace

void SnapColor(int red, int green, int blue, int32_t* out, int reversed) {
    if (out == nullptr) return;
    const int r = red & 0xFF, g = green & 0xFF, b = blue & 0xFF;
    if (std::abs(r - g) < kGreyChannelSpread && std::abs(r - b) < kGreyChannelSpread &&
        std::abs(g - b) < kGreyChannelSpread) {
        const int mean = (r + g + b) / 3;
        if (reversed && mean > kLightGreyAbove) {
            *out = kColourWhite;
            return;
        }
        if (!reversed && mean < kDarkGreyBelow) {
            *out = kColourBlack;
            return;
        }
    }
    const bool light = reversed != 0;
    *out = ColourValue(SnapChannel(r, g, b, light), SnapChannel(g, r, b, light), SnapChannel(b, r, g, light));
}

int ColourDistance(int32_t a, int32_t b) {
    return std::abs(ColourRed(a) - ColourRed(b)) + std::abs(ColourGreen(a) - ColourGreen(b)) +
           std::abs(ColourBlue(a) - ColourBlue(b));
}

int GroupColours(int32_t* const* members, size_t count, int32_t seed, int reversed) {
    if (members == nullptr && count != 0) return 0;
    Representative reps[kMaxColourGroups];
    const int repCount = ChooseRepresentatives(members, count, seed, reps);
    // Which representative each member joined.
    auto* joined = static_cast<uint8_t*>(ZOK2MemAlloc(count == 0 ? 1 : count));
    if (joined == nullptr) return 1;
    for (size_t m = 0; m < count; ++m) {
        const int32_t c = *members[m];
        const int r = Nearest(reps, repCount, c, nullptr);
        joined[m] = static_cast<uint8_t>(r);
        reps[r].red += static_cast<uint64_t>(ColourRed(c));
        reps[r].green += static_cast<uint64_t>(ColourGreen(c));
        reps[r].blue += static_cast<uint64_t>(ColourBlue(c));
        ++reps[r].members;
    }
    Group groups[kMaxColourGroups];
    const int groupCount = JoinGroups(reps, repCount, groups);
    int32_t repColour[kMaxColourGroups] = {};
    for (int g = 0; g < groupCount; ++g) {
        const int32_t colour = GroupColour(groups[g], reps, reversed);
        for (int k = 0; k < groups[g].size; ++k) repColour[groups[g].reps[k]] = colour;
    }
    for (size_t m = 0; m < count; ++m) *members[m] = repColour[joined[m]];
    ZOK2MemFree(joined);
    return 0;
}
