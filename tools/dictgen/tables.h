// The classifier's built-in tables, generated with the dictionary: the size
// bucket lists of both writing directions and of the digit-and-Latin mode,
// CategoryBuckets of the numeric mode, the clusters of the peripheral
// feature with their members, the common categories and the companion
// pairs. All of them name categories of the generated dictionary by index.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "kanji/char/dict/builtin_table_format.h"
#include "tools/dictgen/category_set.h"
#include "tools/dictgen/model.h"
#include "tools/dictgen/sampling.h"

namespace dictgen {

using PeriSample = std::array<uint8_t, kPeri>;

// Where a category's samples fall when set on a line: one bit per bucket.
// The samples pass with a tolerance: ratios a few points either side of
// the measured ones count too, so a category near a boundary joins both.
uint16_t HorizontalBucketMask(const Features& sample);
uint16_t VerticalBucketMask(const Features& sample);
// The horizontal buckets of a Latin sample drawn with a face whose baseline
// lies `ascentShare` of the em below its top, set on a Japanese line as a
// page sets it (on the Japanese baseline, at the same size): the band of
// the Japanese em square, and the band the engine measures on such a line,
// from the em's top to the baseline.
uint16_t JapaneseLineBucketMask(const Features& sample, double ascentShare);
// The same for the sample of category `code` drawn as a condensed design
// draws it (the Japanese faces' own digits and capitals are often much
// narrower than a Latin typeface's): its width is cut to
// kCondensedWidthShare. 0 for a category other than a digit or capital:
// the small letters that are narrow already stand in the tall narrow
// bucket, and each category more in that short list takes room from the
// bars and brackets it was made for.
uint16_t CondensedLatinBucketMask(uint16_t code, const Features& sample, double ascentShare);
// How far a vertical sample lies from the square full-height bucket
// (0 inside it).
double VerticalSquareDistance(const Features& sample);

// Everything the tables are built from.
struct TableInputs {
    std::vector<uint16_t> horizontalMask;        // per category, from the training renders
    std::vector<uint16_t> verticalMask;          // per category, from vertical line renders
    std::vector<double> verticalSquareDistance;  // per category: the least over its samples
    std::vector<std::vector<PeriSample>> peri;   // per category: a subsample of the training renders
};

struct GeneratedTables {
    std::array<std::vector<uint16_t>, jocrtab::kHorizontalBuckets> horizontal;
    std::array<std::vector<uint16_t>, jocrtab::kVerticalBuckets> vertical;
    std::array<std::vector<uint16_t>, jocrtab::kDigitLatinLists> digitLatin;
    std::vector<std::pair<uint16_t, uint16_t>> buckets;  // CategoryBuckets: code, mask
    std::vector<uint16_t> clusterRefs;                   // kClusters x 64
    std::vector<uint32_t> clusterOffsets;                // kClusters + 1
    std::vector<uint16_t> clusterMembers;
    std::vector<uint16_t> common;
    std::vector<std::pair<uint16_t, uint16_t>> companions;
};

// Builds the tables. `validation` holds samples per category that the
// confusion run ranks with the dictionary `entries`.
GeneratedTables BuildTables(const std::vector<CategorySource>& categories, const TableInputs& inputs,
                            const std::vector<DictEntry>& entries,
                            const std::vector<std::vector<Features>>& validation, int threads);

// The file bytes (layout of builtin_table_format.h).
std::string SerialiseTables(const GeneratedTables& tables, const std::vector<uint16_t>& codes);

// Cluster recall on the samples: for each, the best rank (by the engine's
// cluster distance) of a cluster holding its own category; the report
// gives the shares within ranks 0-4, 0-14 and 0-49, and the list sizes.
std::string TablesReport(const GeneratedTables& tables, const std::vector<std::vector<Features>>& samples,
                         const std::string& title);

}  // namespace dictgen
