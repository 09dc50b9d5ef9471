// The host bench's noise groups: the sample texts (both directions, IPA
// Gothic, 10.5 pt) and one ruled table rendered clean, then degraded as
// copies and scans degrade: salt-and-pepper at 0.1, 0.5, 1 and 5 % of the
// dots (300 and 200 dpi), specks of one to three dots, toner specks of 0.3
// to 0.5 mm, blotchy toner that breaks thin strokes, a dark mottled band
// along an edge (the copier's lid), the grey anti-aliased page and a
// scan-like grey page, and the table photocopied (300 dpi). Each degraded
// group is read twice, cleaned and with --no-clean, and its clean twin
// read beside it; the sums go to `summary` under names without the
// resolution. False when a page cannot be made.
#pragma once
#include <cstdint>
#include <string>

#include "tools/host_bench/bench_page_kinds.h"

namespace zokbench {

bool RunNoiseGroups(const Bench& bench, const PageMakers& makers, Summary* summary);

// FNV-1a of the name with the page's index mixed in: a page's noise seed,
// the same wherever the bench writes its pages.
uint64_t SeedOf(const std::string& name, size_t index);

// The grey page PNG (WIDTH x HEIGHT dots) made scan-like into OUT (an 8-bit
// grey PNG of `dpi`): blurred, shaded as by uneven light and given
// Gaussian noise of `seed`; false, said on stderr, when ImageMagick fails.
bool MakeScanLike(const std::string& png, int width, int height, int dpi, uint64_t seed, const std::string& out);

}  // namespace zokbench
