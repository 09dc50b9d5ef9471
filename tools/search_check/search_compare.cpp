// The search check: every call of the engine's SearchByCategoryList is
// routed here (the linker's --wrap), runs the frozen copy of the searches
// first and the engine's search last, so that what follows the search sees
// exactly the engine's work lists, and compares the ten candidates that the
// record keeps: their codes and distances, and how many there are. At exit
// the process prints one line with the counts to stderr (and appends it to
// the file named by ZOK_SEARCH_CHECK_LOG when that is set), and the first
// few boxes that differ with both rankings.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "kanji/char/classifier/classifier.h"
#include "kanji/char/dict/builtin_tables.h"
#include "kanji/char/dict/recog_work.h"
#include "tools/search_check/reference_search.h"

namespace {

constexpr int kKept = kCandidateCount;  // candidates the record keeps
constexpr int kShownDifferences = 5;

struct Tally {
    long calls = 0;
    long staged = 0;       // calls served by the broad list
    long differ = 0;       // the first ten codes or distances differ
    long countDiffer = 0;  // only the number of results beyond ten differs
    ~Tally() {
        char line[200];
        std::snprintf(line, sizeof line, "search check: %ld calls (%ld staged), %ld differ in the first ten, %ld in the count beyond\n",
                      calls, staged, differ, countDiffer);
        std::fputs(line, stderr);
        if (const char* path = std::getenv("ZOK_SEARCH_CHECK_LOG"); path && *path) {
            if (FILE* f = std::fopen(path, "a")) {
                std::fputs(line, f);
                std::fclose(f);
            }
        }
    }
};
Tally g_tally;

void Show(const char* what, int count, const uint16_t* codes, const uint16_t* dists) {
    std::fprintf(stderr, "  %s (%d):", what, count);
    for (int k = 0; k < std::min(count, kKept); ++k) std::fprintf(stderr, " %04X/%u", codes[k], dists[k]);
    std::fputc('\n', stderr);
}

}  // namespace

extern "C" int __real__Z20SearchByCategoryListPK12_ZOK_CandInfPKhS3_(const _ZOK_CandInf* record, const uint8_t* mesh,
                                                                    const uint8_t* peri);

extern "C" int __wrap__Z20SearchByCategoryListPK12_ZOK_CandInfPKhS3_(const _ZOK_CandInf* record, const uint8_t* mesh,
                                                                    const uint8_t* peri) {
    uint16_t codes[kKept] = {}, dists[kKept] = {};
    const int expected = reference_search::SearchByCategoryList(record, mesh, peri);
    const bool staged = CurrentCategoryList && (CurrentCategoryList == HorizontalLists[jocrtab::kBroadBucket] ||
                                                CurrentCategoryList == VerticalLists[jocrtab::kBroadBucket]);
    const int n = std::min(std::max(expected, 0), kKept);
    if (TopCodes && TopDists) {
        std::copy(TopCodes, TopCodes + n, codes);
        std::copy(TopDists, TopDists + n, dists);
    }
    // The engine's search starts from the state the classifier leaves it.
    if (PrevShortlist) std::memset(PrevShortlist, 0, kWorkListEntries * sizeof(uint16_t));
    const int got = __real__Z20SearchByCategoryListPK12_ZOK_CandInfPKhS3_(record, mesh, peri);
    ++g_tally.calls;
    g_tally.staged += staged;
    const int m = std::min(std::max(got, 0), kKept);
    bool same = m == n;
    for (int k = 0; same && k < n; ++k) same = TopCodes[k] == codes[k] && TopDists[k] == dists[k];
    if (!same) {
        if (++g_tally.differ <= kShownDifferences) {
            std::fprintf(stderr, "search check: box %ld (%s, hP %d, aA %d) differs\n", g_tally.calls,
                         staged ? "staged" : "listed", heightPercent, adjustedAspect);
            Show("before", expected, codes, dists);
            Show("now", got, TopCodes, TopDists);
        }
    } else if (got != expected) {
        ++g_tally.countDiffer;
    }
    return got;
}
