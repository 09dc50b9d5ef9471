// The host bench's groups of particular pages, beside the sample groups of
// bench_host.cpp: ruled tables next to their cell texts set as plain lines
// (render_table), the sample texts turned by small angles next to the same
// pages never turned (render_page, then ImageMagick), and a title white on
// a black band next to the same title in black on white (render_page
// --title). Each adds its groups' sums to `summary` under names without
// the resolution or the angle's sign; false when a page cannot be made.
#pragma once
#include <string>
#include <vector>

#include "tools/host_bench/bench_group.h"

namespace zokbench {

struct PageMakers {
    std::string renderPage;   // tools/sample_pages/render_page.cpp
    std::string renderTable;  // tools/sample_pages/render_table.cpp
    std::string textDir;      // tools/sample_pages/pages
    std::string pageDir;      // where the pages are written
};

// Every table of TEXT_DIR/tables at 300 and 200 dpi in `designs`.
bool RunTableGroups(const Bench& bench, const PageMakers& makers, const std::vector<Design>& designs,
                    Summary* summary);
// Both sample texts at 300 dpi and 9, 10.5 and 12 pt in the training
// design, turned by +-0.7, +-1.5 and +-3 degrees and not at all.
bool RunTurnedGroups(const Bench& bench, const PageMakers& makers, Summary* summary);
// TEXT_DIR/title_band.txt at 300 dpi in the training design.
bool RunBandGroups(const Bench& bench, const PageMakers& makers, Summary* summary);

}  // namespace zokbench
