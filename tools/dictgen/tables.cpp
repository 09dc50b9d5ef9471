// Construction of the built-in tables from the generator's samples.
//
// Size buckets: every training render is a glyph set on a line whose band
// is the em square, so its ink box gives the ratios the classifier computes
// (height and width against the line size, aspect, centre offset). A
// category joins each bucket that its samples reach with the ratios moved
// by a tolerance (kRatioSlack points, aspect by kAspectSlack), so boxes of
// other designs near a boundary still find it. A Latin category is also
// set on a Japanese line (JapaneseLineBucketMask): on the Japanese baseline,
// against the band of the Japanese em and the band the engine measures
// there, from the em's top to the baseline. Horizontal bucket 14 is the
// fixed exclusion list; the vertical broad list holds the categories whose
// vertical samples stay farthest from the square full-height bucket.
//
// Clusters: k-means (k-means++ start, fixed seed, Lloyd iterations) on a
// subsample of the training peripheral features; a category belongs to
// each cluster that is nearest (by the engine's cluster distance) to at
// least kMemberSamples of its training samples, and always to its most
// frequent one.
//
// Confusions: each validation sample is ranked by the engine's distances
// (the kPrefilter categories nearest by mesh distance, then the eigen
// distance); a category that ranks ahead of the true one, or within
// kCloseGap of it, is a companion both ways when it belongs to the size
// bucket of that sample's box (the features are normalised to the box, so a
// dash and a black square look alike; the buckets keep them apart, and a
// companion must not undo that). The known look-alike families
// are companions of each other in every case. The common categories are
// the digit, Latin and kana ranges plus the kanji that these confusions
// (and the families) tie most often to those ranges.
#include "tools/dictgen/tables.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <numeric>
#include <set>
#include <sstream>
#include <stdexcept>

#include "kanji/char/classifier/distances.h"
#include "kanji/char/classifier/full_mode_exclusions.h"
#include "kanji/char/classifier/size_buckets.h"
#include "kanji/char/entry/centre_offset.h"
#include "tools/dictgen/parallel.h"
#include "tools/glyphs/raster_ops.h"

namespace dictgen {
namespace {

constexpr int kRatioSlack = 3;         // percentage points either side
// Share of the em above the baseline in the Japanese faces (their
// typographic ascent): where a Japanese line's band starts.
constexpr double kJapaneseAscentShare = 0.88;
constexpr double kAspectSlack = 0.08;  // aspect moved by 8 % either side
// Width share of the condensed draw of a Latin sample: VL Gothic's 5 and E
// stand 2.3-2.4 times as tall as wide, a Latin typeface's 1.4-1.8 times;
// drawn at this share, the narrow faces of training (Nimbus Sans Narrow,
// DejaVu Sans Condensed) reach that far, the others stay where they were.
constexpr double kCondensedWidthShare = 0.8;
constexpr int kVerticalBroadSize = 75;
constexpr int kMemberSamples = 3;
constexpr int kKmeansPointsPerCategory = 12;
constexpr int kKmeansIterations = 30;
constexpr uint64_t kKmeansSeed = 0x2D5C1A7Bull;
constexpr int kPrefilter = 24;
constexpr int kCloseGap = 60;
constexpr int kCompanionsPerSample = 3;
constexpr int kCommonKanji = 21;
constexpr int kFirstKanji = 445;
constexpr uint16_t kFirstKanjiCode = 0x889F;

// Common categories: digits, Latin and hiragana (142-272), katakana
// (275-345) and two more katakana (348, 349).
constexpr std::pair<int, int> kCommonRanges[] = {{142, 272}, {275, 345}, {348, 349}};

// Look-alike families whose members are always companions.
const std::vector<std::vector<uint16_t>> kFamilies = {
    {0x815B, 0x815C, 0x817C, 0x88EA, 0x815D}, {0x834A, 0x97CD}, {0x836A, 0x93F1}, {0x838D, 0x8CFB},
    {0x8347, 0x8D48}, {0x835E, 0x975B}, {0x8367, 0x966D}, {0x836E, 0x94AA},
    {0x82D6, 0x8377}, {0x82E8, 0x838A}, {0x824F, 0x826E, 0x828F, 0x83AD, 0x815A, 0x819B},
    {0x8250, 0x828C, 0x8268, 0x8162},
    // The set signs that the size rules read as Latin letters beside
    // letters: ∩ n, ∪ u U, ∨ v V (VL Gothic's n at 200 dpi met ∩ first and
    // n fourth in both screens, and the shortlist of three left it out).
    {0x81BF, 0x828E}, {0x81BE, 0x8295, 0x8274}, {0x81C9, 0x8296, 0x8275},
};

// Buckets of the numeric mode for the characters of numeric fields: digits
// anywhere from superscript to full size, the narrow one also very thin;
// the comma and full stop marks low on the line; colon and semicolon
// narrow; the dashes flat at any height.
struct NumericRow {
    uint16_t first, last, mask;
};
constexpr NumericRow kNumericRows[] = {
    {0x824F, 0x824F, 0x7708}, {0x8250, 0x8250, 0x7F08}, {0x8251, 0x8258, 0x7708}, {0x8141, 0x8144, 0x0430},
    {0x8146, 0x8147, 0x1040}, {0x815B, 0x815C, 0x0012}, {0x817C, 0x817C, 0x0012}, {0x88EA, 0x88EA, 0x0012},
    {0x815D, 0x815D, 0x00B7},
};
constexpr uint16_t kKanjiBucketMask = 1u << kBroadSizeBucket;

struct Ratios {
    int hP, aA, cP, wP;
};

int16_t Round(float x) { return static_cast<int16_t>(std::trunc(x + 0.5f)); }

// The classifier's ratios of a sample on a line of size `size`, the far
// edge of the line at the em square's bottom (horizontal) or right edge.
Ratios RatiosOf(const Features& s, bool vertical) {
    const float W = static_cast<float>(std::max(1, s.width));
    const float H = static_cast<float>(s.height);
    const float L = static_cast<float>(std::max(1, s.size));
    const int lead = vertical ? s.left : s.top;
    const float B = static_cast<float>(CentreOffsetInEm(s.size, lead));
    const float X = vertical ? W : H;
    Ratios r{};
    r.aA = Round(100.0f * H / W);
    r.hP = Round(100.0f * H / L);
    r.wP = Round(100.0f * W / L);
    r.cP = B - X / 2.0f > 0.0f ? Round(100.0f * (B - X / 2.0f) / L) : 0;
    return r;
}

template <typename Fn>
uint16_t MaskWithSlack(const Ratios& r, Fn bucket) {
    uint16_t mask = 0;
    for (int dh : {-kRatioSlack, 0, kRatioSlack})
        for (double fa : {1.0 - kAspectSlack, 1.0, 1.0 + kAspectSlack})
            for (int dc : {-kRatioSlack, 0, kRatioSlack})
                for (int dw : {-kRatioSlack, 0, kRatioSlack}) {
                    const int a = static_cast<int>(std::lround(r.aA * fa));
                    mask |= static_cast<uint16_t>(1u << bucket(r.hP + dh, a, std::max(0, r.cP + dc), r.wP + dw));
                }
    return mask;
}

bool InRange(uint16_t code, uint16_t first, uint16_t last) { return code >= first && code <= last; }

// Categories class 0x1800 can enable: the digits and the Latin letters.
bool DigitOrLatin(uint16_t code) { return InRange(code, 0x824F, 0x8258) || InRange(code, 0x8260, 0x829A); }
bool SymbolRow(uint16_t code) { return InRange(code, 0x8141, 0x81F7); }

double SquaredDistance(const std::array<float, kPeri>& c, const PeriSample& p) {
    double s = 0.0;
    for (int k = 0; k < kPeri; ++k) {
        const double d = c[k] - p[k];
        s += d * d;
    }
    return s;
}

// k-means over the points; returns the centres.
std::vector<std::array<float, kPeri>> KMeans(const std::vector<PeriSample>& points, int k, int threads) {
    if (static_cast<int>(points.size()) < k) throw std::runtime_error("too few peripheral samples for the clusters");
    zokglyphs::SplitMix rng(kKmeansSeed);
    std::vector<std::array<float, kPeri>> centres;
    auto toCentre = [](const PeriSample& p) {
        std::array<float, kPeri> c{};
        for (int j = 0; j < kPeri; ++j) c[j] = p[j];
        return c;
    };
    centres.push_back(toCentre(points[rng.Next() % points.size()]));
    std::vector<double> nearest(points.size(), 1e300);
    while (static_cast<int>(centres.size()) < k) {
        const auto& last = centres.back();
        double total = 0.0;
        for (size_t i = 0; i < points.size(); ++i) {
            nearest[i] = std::min(nearest[i], SquaredDistance(last, points[i]));
            total += nearest[i];
        }
        double pick = rng.Uniform() * total;
        size_t chosen = points.size() - 1;
        for (size_t i = 0; i < points.size(); ++i) {
            pick -= nearest[i];
            if (pick <= 0.0) {
                chosen = i;
                break;
            }
        }
        centres.push_back(toCentre(points[chosen]));
    }
    std::vector<int> owner(points.size(), 0);
    std::vector<double> ownDistance(points.size(), 0.0);
    for (int it = 0; it < kKmeansIterations; ++it) {
        ParallelIndex(static_cast<int>(points.size()), threads, [&](int i) {
            double best = 1e300;
            int bestC = 0;
            for (int c = 0; c < k; ++c) {
                const double d = SquaredDistance(centres[c], points[i]);
                if (d < best) {
                    best = d;
                    bestC = c;
                }
            }
            owner[i] = bestC;
            ownDistance[i] = best;
        });
        std::vector<std::array<double, kPeri>> sum(k);
        std::vector<int> count(k, 0);
        for (auto& s : sum) s.fill(0.0);
        for (size_t i = 0; i < points.size(); ++i) {
            ++count[owner[i]];
            for (int j = 0; j < kPeri; ++j) sum[owner[i]][j] += points[i][j];
        }
        for (int c = 0; c < k; ++c) {
            if (count[c] == 0) {
                // An empty cluster restarts at the point farthest from its centre.
                const size_t far = static_cast<size_t>(
                    std::max_element(ownDistance.begin(), ownDistance.end()) - ownDistance.begin());
                centres[c] = toCentre(points[far]);
                ownDistance[far] = 0.0;
                continue;
            }
            for (int j = 0; j < kPeri; ++j) centres[c][j] = static_cast<float>(sum[c][j] / count[c]);
        }
    }
    return centres;
}

// Cluster of a feature by the engine's distance (the lower index on ties).
int NearestCluster(const std::vector<uint16_t>& refs, const uint8_t* peri) {
    int best = 0;
    uint16_t bestD = 0xFFFF;
    for (int c = 0; c < jocrtab::kClusters; ++c) {
        const uint16_t d = jocrtab::ClusterDistance(peri, &refs[static_cast<size_t>(c) * jocrtab::kClusterRefBytes]);
        if (d < bestD) {
            bestD = d;
            best = c;
        }
    }
    return best;
}

void BuildClusters(const TableInputs& in, int rankLimit, int threads, GeneratedTables& t) {
    std::vector<PeriSample> points;
    for (int i = 0; i < rankLimit; ++i) {
        const auto& s = in.peri[i];
        if (s.empty()) continue;
        const int take = std::min<int>(kKmeansPointsPerCategory, static_cast<int>(s.size()));
        for (int j = 0; j < take; ++j) points.push_back(s[static_cast<size_t>(j) * s.size() / take]);
    }
    const auto centres = KMeans(points, jocrtab::kClusters, threads);
    t.clusterRefs.assign(static_cast<size_t>(jocrtab::kClusters) * jocrtab::kClusterRefBytes, 0);
    for (int c = 0; c < jocrtab::kClusters; ++c)
        for (int j = 0; j < kPeri; ++j)
            t.clusterRefs[static_cast<size_t>(c) * kPeri + j] = static_cast<uint16_t>(std::lround(centres[c][j]));

    std::vector<std::vector<int>> joined(rankLimit);
    ParallelIndex(rankLimit, threads, [&](int i) {
        std::vector<int> count(jocrtab::kClusters, 0);
        for (const PeriSample& p : in.peri[i]) ++count[NearestCluster(t.clusterRefs, p.data())];
        const int top = static_cast<int>(std::max_element(count.begin(), count.end()) - count.begin());
        for (int c = 0; c < jocrtab::kClusters; ++c)
            if (count[c] >= kMemberSamples || (c == top && count[c] > 0)) joined[i].push_back(c);
    });
    std::vector<std::vector<uint16_t>> members(jocrtab::kClusters);
    for (int i = 0; i < rankLimit; ++i)
        for (int c : joined[i]) members[c].push_back(static_cast<uint16_t>(i));
    t.clusterOffsets.assign(1, 0);
    for (const auto& m : members) {
        t.clusterMembers.insert(t.clusterMembers.end(), m.begin(), m.end());
        t.clusterOffsets.push_back(static_cast<uint32_t>(t.clusterMembers.size()));
    }
}

struct EngineRecords {
    std::vector<CategoryRecord> category;
    std::vector<MeanRecord> mean;
};

EngineRecords ToEngineRecords(const std::vector<DictEntry>& entries) {
    EngineRecords r;
    r.category.resize(entries.size());
    r.mean.resize(entries.size());
    for (size_t i = 0; i < entries.size(); ++i) {
        const DictEntry& e = entries[i];
        r.category[i].code = e.code;
        std::memcpy(r.category[i].eigen, e.eigen, sizeof e.eigen);
        MeanRecord& m = r.mean[i];
        std::memcpy(m.mean, e.mean, sizeof m.mean);
        m.unused = 0;
        m.meshWeight = e.meshWeight;
        std::memcpy(m.eigenWeight, e.eigenWeight, sizeof m.eigenWeight);
        m.projection = e.projection;
        m.constant = e.constant;
        std::memcpy(m.screenPos, e.meshScreen, sizeof m.screenPos);
    }
    return r;
}

// Confusions of one sample of category `truth`: the categories ranked ahead
// of it or close behind it, nearest first.
std::vector<int> Confusions(const EngineRecords& rec, int rankLimit, int truth, const uint8_t* mesh) {
    std::vector<std::pair<int32_t, int>> byMesh;
    byMesh.reserve(rankLimit);
    int16_t diff[kMesh];
    for (int i = 0; i < rankLimit; ++i) byMesh.emplace_back(MeshDistance(mesh, rec.mean[i], diff), i);
    const int keep = std::min<int>(kPrefilter, rankLimit);
    std::partial_sort(byMesh.begin(), byMesh.begin() + keep, byMesh.end());
    auto fine = [&](int i) {
        const int32_t D = MeshDistance(mesh, rec.mean[i], diff);
        return static_cast<int>(LimitDistance(EigenDistanceRaw(rec.category[i], rec.mean[i], D, diff)));
    };
    const int own = fine(truth);
    std::vector<std::pair<int, int>> close;
    for (int k = 0; k < keep; ++k) {
        const int i = byMesh[k].second;
        if (i == truth || rec.category[i].code == rec.category[truth].code) continue;
        const int d = fine(i);
        if (d <= own + kCloseGap) close.emplace_back(d, i);
    }
    std::sort(close.begin(), close.end());
    std::vector<int> out;
    for (size_t k = 0; k < close.size() && static_cast<int>(k) < kCompanionsPerSample; ++k) out.push_back(close[k].second);
    return out;
}

int IndexOfCode(const std::vector<CategorySource>& categories, int rankLimit, uint16_t code) {
    for (int i = 0; i < rankLimit; ++i)
        if (categories[i].code == code) return i;
    return -1;
}

}  // namespace

uint16_t HorizontalBucketMask(const Features& s) {
    return MaskWithSlack(RatiosOf(s, false), [](int h, int a, int c, int) { return HorizontalBucket(h, a, c); });
}

uint16_t VerticalBucketMask(const Features& s) {
    return MaskWithSlack(RatiosOf(s, true), [](int h, int a, int c, int w) { return VerticalBucket(h, a, c, w); });
}

uint16_t JapaneseLineBucketMask(const Features& s, double ascentShare) {
    const int baseline = static_cast<int>(std::lround(ascentShare * s.size));
    const int bandTop = baseline - static_cast<int>(std::lround(kJapaneseAscentShare * s.size));
    Features em = s;
    em.top = s.top - bandTop;
    Features aboveBaseline = em;
    aboveBaseline.size = baseline - bandTop;
    return static_cast<uint16_t>(HorizontalBucketMask(em) | HorizontalBucketMask(aboveBaseline));
}

uint16_t CondensedLatinBucketMask(uint16_t code, const Features& s, double ascentShare) {
    if (!InRange(code, 0x824F, 0x8258) && !InRange(code, 0x8260, 0x8279)) return 0;  // ０-９ Ａ-Ｚ
    Features narrow = s;
    narrow.width = std::max(1, static_cast<int>(std::lround(s.width * kCondensedWidthShare)));
    return JapaneseLineBucketMask(narrow, ascentShare);
}

double VerticalSquareDistance(const Features& s) {
    const Ratios r = RatiosOf(s, true);
    return std::max(0, 55 - r.hP) + std::max(0, 60 - r.aA) / 2.0 + std::max(0, r.aA - 200) / 4.0;
}

GeneratedTables BuildTables(const std::vector<CategorySource>& categories, const TableInputs& in,
                            const std::vector<DictEntry>& entries,
                            const std::vector<std::vector<Features>>& validation, int threads) {
    const int n = static_cast<int>(categories.size());
    const int rankLimit = n - jocrdic::kVerticalForms;
    GeneratedTables t;

    // Size bucket lists.
    for (int i = 0; i < rankLimit; ++i) {
        for (int b = 0; b < kBroadSizeBucket; ++b) {
            if (in.horizontalMask[i] & (1u << b)) t.horizontal[b].push_back(static_cast<uint16_t>(i));
            if (in.verticalMask[i] & (1u << b)) t.vertical[b].push_back(static_cast<uint16_t>(i));
        }
    }
    t.horizontal[kBroadSizeBucket].assign(std::begin(kFullModeExcluded), std::end(kFullModeExcluded));
    std::vector<std::pair<double, int>> neverSquare;
    for (int i = 0; i < rankLimit; ++i) {
        if (in.verticalMask[i] != 0 && !(in.verticalMask[i] & (1u << kBroadSizeBucket)))
            neverSquare.emplace_back(-in.verticalSquareDistance[i], i);
    }
    std::sort(neverSquare.begin(), neverSquare.end());
    for (size_t k = 0; k < neverSquare.size() && static_cast<int>(k) < kVerticalBroadSize; ++k)
        t.vertical[kBroadSizeBucket].push_back(static_cast<uint16_t>(neverSquare[k].second));
    std::sort(t.vertical[kBroadSizeBucket].begin(), t.vertical[kBroadSizeBucket].end());

    for (int l = 0; l < jocrtab::kDigitLatinLists; ++l) {
        auto inList = [&](int i) {
            const uint16_t m = in.horizontalMask[i];
            return l < 13 ? (m & (1u << l)) != 0 : (m & ((1u << 13) | (1u << 14))) != 0;
        };
        for (int i = 0; i < rankLimit; ++i)
            if (inList(i) && DigitOrLatin(categories[i].code)) t.digitLatin[l].push_back(static_cast<uint16_t>(i));
        if (t.digitLatin[l].empty()) {
            // No digit or letter has this shape: the marks that do.
            for (int i = 0; i < rankLimit; ++i)
                if (inList(i) && SymbolRow(categories[i].code)) t.digitLatin[l].push_back(static_cast<uint16_t>(i));
        }
    }

    // CategoryBuckets of the numeric mode.
    const int bucketRows = std::min(jocrtab::kBucketEntries, rankLimit);
    for (int i = 0; i < bucketRows; ++i) {
        const uint16_t code = categories[i].code;
        uint16_t mask = in.horizontalMask[i];
        if (code >= kFirstKanjiCode) mask = kKanjiBucketMask;
        for (const NumericRow& row : kNumericRows)
            if (InRange(code, row.first, row.last)) mask = row.mask;
        t.buckets.emplace_back(code, mask);
    }

    BuildClusters(in, rankLimit, threads, t);

    // Confusion run.
    const EngineRecords rec = ToEngineRecords(entries);
    std::vector<std::pair<int, const Features*>> work;
    for (int i = 0; i < rankLimit; ++i)
        for (const Features& f : validation[i]) work.emplace_back(i, &f);
    std::vector<std::vector<int>> confused(work.size());
    ParallelIndex(static_cast<int>(work.size()), threads,
                  [&](int k) { confused[k] = Confusions(rec, rankLimit, work[k].first, work[k].second->mesh); });
    std::set<std::pair<uint16_t, uint16_t>> pairs;
    std::map<int, int> kanjiTies;  // kanji category -> confusions with the common ranges
    auto inCommonRanges = [](int i) {
        for (const auto& r : kCommonRanges)
            if (i >= r.first && i <= r.second) return true;
        return false;
    };
    for (size_t k = 0; k < work.size(); ++k) {
        const int truth = work[k].first;
        const Ratios r = RatiosOf(*work[k].second, false);
        const unsigned bucket = 1u << HorizontalBucket(r.hP, r.aA, r.cP);
        for (int w : confused[k]) {
            if (!(in.horizontalMask[w] & bucket)) continue;
            pairs.emplace(static_cast<uint16_t>(truth), static_cast<uint16_t>(w));
            pairs.emplace(static_cast<uint16_t>(w), static_cast<uint16_t>(truth));
            if (inCommonRanges(truth) && w >= kFirstKanji) ++kanjiTies[w];
            if (inCommonRanges(w) && truth >= kFirstKanji) ++kanjiTies[truth];
        }
    }
    const std::set<uint16_t> broad(std::begin(kFullModeExcluded), std::end(kFullModeExcluded));
    std::vector<int> familyKanji;
    for (const auto& family : kFamilies) {
        std::vector<int> idx;
        for (uint16_t code : family) {
            const int i = IndexOfCode(categories, rankLimit, code);
            if (i >= 0) idx.push_back(i);
        }
        for (int a : idx)
            for (int b : idx)
                if (a != b) pairs.emplace(static_cast<uint16_t>(a), static_cast<uint16_t>(b));
        bool hasCommon = false;
        for (int a : idx) hasCommon |= inCommonRanges(a);
        for (int a : idx)
            if (hasCommon && a >= kFirstKanji && !broad.count(static_cast<uint16_t>(a))) familyKanji.push_back(a);
    }
    t.companions.assign(pairs.begin(), pairs.end());

    // Common categories: the ranges, the family kanji, then the kanji most
    // often confused with the ranges (ties by index).
    for (const auto& r : kCommonRanges)
        for (int i = r.first; i <= r.second && i < rankLimit; ++i) t.common.push_back(static_cast<uint16_t>(i));
    std::set<int> chosen;
    for (int a : familyKanji)
        if (static_cast<int>(chosen.size()) < kCommonKanji) chosen.insert(a);
    std::vector<std::pair<int, int>> ranked;
    for (const auto& [cat, ties] : kanjiTies)
        if (!broad.count(static_cast<uint16_t>(cat))) ranked.emplace_back(-ties, cat);
    std::sort(ranked.begin(), ranked.end());
    for (const auto& [negTies, cat] : ranked) {
        if (static_cast<int>(chosen.size()) >= kCommonKanji) break;
        chosen.insert(cat);
    }
    for (int i = kFirstKanji; i < rankLimit && static_cast<int>(chosen.size()) < kCommonKanji; ++i)
        if (!broad.count(static_cast<uint16_t>(i))) chosen.insert(i);
    for (int c : chosen) t.common.push_back(static_cast<uint16_t>(c));
    return t;
}

namespace {
void Put16(std::string& s, uint32_t v) {
    s.push_back(static_cast<char>((v >> 8) & 0xFF));
    s.push_back(static_cast<char>(v & 0xFF));
}
void Put32(std::string& s, uint32_t v) {
    Put16(s, v >> 16);
    Put16(s, v & 0xFFFF);
}
void PutList(std::string& s, const std::vector<uint16_t>& list) {
    if (list.size() > 0xFFFE) throw std::runtime_error("table list too long");
    Put16(s, static_cast<uint32_t>(list.size()));
    for (uint16_t v : list) Put16(s, v);
}
}  // namespace

std::string SerialiseTables(const GeneratedTables& t, const std::vector<uint16_t>& codes) {
    std::string s(jocrtab::kMagic, jocrtab::kMagic + sizeof jocrtab::kMagic);
    Put16(s, static_cast<uint32_t>(codes.size()));
    Put32(s, jocrtab::Fingerprint(codes.data(), static_cast<int>(codes.size())));
    for (const auto& l : t.horizontal) PutList(s, l);
    for (const auto& l : t.vertical) PutList(s, l);
    for (const auto& l : t.digitLatin) PutList(s, l);
    Put16(s, static_cast<uint32_t>(t.buckets.size()));
    for (const auto& [code, mask] : t.buckets) {
        Put16(s, code);
        Put16(s, mask);
    }
    Put16(s, jocrtab::kClusters);
    for (uint16_t v : t.clusterRefs) Put16(s, v);
    for (uint32_t v : t.clusterOffsets) Put32(s, v);
    for (uint16_t v : t.clusterMembers) Put16(s, v);
    PutList(s, t.common);
    Put32(s, static_cast<uint32_t>(t.companions.size()));
    for (const auto& [a, b] : t.companions) {
        Put16(s, a);
        Put16(s, b);
    }
    return s;
}

std::string TablesReport(const GeneratedTables& t, const std::vector<std::vector<Features>>& samples,
                         const std::string& title) {
    std::vector<std::vector<int>> clustersOf(samples.size());
    for (int c = 0; c < jocrtab::kClusters; ++c)
        for (uint32_t k = t.clusterOffsets[c]; k < t.clusterOffsets[c + 1]; ++k)
            if (t.clusterMembers[k] < clustersOf.size()) clustersOf[t.clusterMembers[k]].push_back(c);
    int total = 0, within5 = 0, within15 = 0, within50 = 0, unclustered = 0;
    for (size_t i = 0; i < samples.size(); ++i) {
        for (const Features& f : samples[i]) {
            if (clustersOf[i].empty()) {
                ++unclustered;
                continue;
            }
            std::vector<std::pair<uint16_t, int>> order;
            for (int c = 0; c < jocrtab::kClusters; ++c)
                order.emplace_back(
                    jocrtab::ClusterDistance(f.peri, &t.clusterRefs[static_cast<size_t>(c) * jocrtab::kClusterRefBytes]), c);
            std::stable_sort(order.begin(), order.end(),
                             [](const auto& a, const auto& b) { return a.first < b.first; });
            int best = jocrtab::kClusters;
            for (int r = 0; r < jocrtab::kClusters && best == jocrtab::kClusters; ++r)
                for (int c : clustersOf[i])
                    if (order[r].second == c) best = r;
            ++total;
            within5 += best <= 4;
            within15 += best <= 14;
            within50 += best <= 49;
        }
    }
    std::ostringstream out;
    auto pct = [&](int v) { return total ? 100.0 * v / total : 0.0; };
    out << "== built-in tables (" << title << ")\n";
    out << "cluster recall: samples " << total << ", own category in clusters ranked 0-4 " << pct(within5)
        << " %, 0-14 " << pct(within15) << " %, 0-49 " << pct(within50) << " % (samples of unclustered categories "
        << unclustered << ")\n";
    size_t minSize = SIZE_MAX, maxSize = 0;
    for (int c = 0; c < jocrtab::kClusters; ++c) {
        const size_t size = t.clusterOffsets[c + 1] - t.clusterOffsets[c];
        minSize = std::min(minSize, size);
        maxSize = std::max(maxSize, size);
    }
    out << "cluster members " << t.clusterMembers.size() << " (cluster sizes " << minSize << " to " << maxSize << ")\n";
    out << "horizontal list sizes";
    for (const auto& l : t.horizontal) out << " " << l.size();
    out << "\nvertical list sizes";
    for (const auto& l : t.vertical) out << " " << l.size();
    out << "\ndigit-and-Latin list sizes";
    for (const auto& l : t.digitLatin) out << " " << l.size();
    out << "\ncommon categories " << t.common.size() << ", companion pairs " << t.companions.size() << "\n";
    return out.str();
}

}  // namespace dictgen
