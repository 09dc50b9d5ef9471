// The bucket conditions, in the order the tables are tried.
#include "kanji/char/classifier/size_buckets.h"

namespace {
// Horizontal thresholds (percent).
constexpr int kLowHeight = 40, kFullHeight = 60;
constexpr int kFlatAspect = 30;
constexpr int kSmallHighCentre = 83, kSmallLowCentre = 16;
constexpr int kMarkHighCentre = 66, kMarkLowCentre = 25;
constexpr int kMidTallAspect = 230, kMidFlatAspect = 46, kMidLowCentre = 33;
constexpr int kFullThinAspect = 800, kFullFlatAspect = 60;
// Vertical thresholds (percent).
constexpr int kVLowHeight = 40, kVMidHeight = 55;
constexpr int kVFlatAspect = 25, kVHighCentre = 83, kVMidCentreLow = 45, kVMidCentreHigh = 55;
constexpr int kVLowCentre = 30, kVNarrowSmall = 40, kVTallSmall = 350;
constexpr int kVMidTall = 230, kVMidFlat = 66, kVNarrowMid = 55;
constexpr int kVFullThin = 800, kVFullTall = 200, kVFullFlat = 60;
}  // namespace

int HorizontalBucket(int hP, int aA, int cP) {
    if (hP < kLowHeight) {
        // The comparisons are strict, so a centre on a threshold falls to the lower band: with hP
        // 39 and aA 29, cP 84 gives bucket 0, 83 gives 1 and 16 gives 2.
        if (aA < kFlatAspect) return cP > kSmallHighCentre ? 0 : (cP > kSmallLowCentre ? 1 : 2);
        return cP > kMarkHighCentre ? 3 : (cP > kMarkLowCentre ? 4 : 5);
    }
    if (hP < kFullHeight) {
        if (aA > kMidTallAspect) return 6;
        if (aA < kMidFlatAspect) return 7;
        return cP > kMarkHighCentre ? 8 : (cP > kMidLowCentre ? 9 : 10);
    }
    // The 800 test must come before the 230 test, because an aspect of 900 passes both and would
    // otherwise land in 12.
    if (aA > kFullThinAspect) return 11;
    if (aA > kMidTallAspect) return 12;
    if (aA < kFullFlatAspect) return 13;
    return 14;
}

int VerticalBucket(int hP, int aA, int cP, int wP) {
    if (hP < kVLowHeight) {
        if (aA < kVFlatAspect) return 0;
        if (cP > kVHighCentre) return 1;
        // Centres of 31 to 44 and 56 to 83 match neither this band nor the low one, so the aspect
        // alone chooses 4 or 5 for them. So it does for low centres wider than 40.
        if (cP >= kVMidCentreLow && cP <= kVMidCentreHigh) return 2;
        if (cP <= kVLowCentre && wP <= kVNarrowSmall) return 3;
        if (aA > kVTallSmall) return 4;
        return 5;
    }
    // Full height starts at 55 here but at 60 horizontally: hP 57 is still in the middle group
    // there.
    if (hP < kVMidHeight) {
        if (aA > kVMidTall) return 6;
        if (aA < kVMidFlat) return 7;
        if (cP > kVHighCentre) return 8;
        if (cP <= kVLowCentre && wP <= kVNarrowMid) return 9;
        return 10;
    }
    if (aA > kVFullThin) return 11;
    if (aA > kVFullTall) return 12;
    if (aA < kVFullFlat) return 13;
    // Aspects of 60 to 200, both included, reach the broad bucket.
    return 14;
}
