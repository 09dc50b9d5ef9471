// The phase clock (see phase_times.h): two arrays of seconds, the current
// page's and the sums, on the monotonic clock.
#include "zokocr/cli/phase_times.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
// Collects seconds per phase for the page in hand; closing a page prints them, adds them to the
// sums and zeroes them. Scopes feed the same array from their destructors. The arrays are process
// globals without a lock, and nothing is recorded or printed while the switch is off.
constexpr size_t kPhases = static_cast<size_t>(Phase::kCount);
using Seconds = std::array<double, kPhases>;
Seconds g_page{};
Seconds g_total{};

void PrintLine(const std::string& file, const std::string& page, const Seconds& s) {
    std::fprintf(stderr, "zokocr-timings\t%s\t%s", file.c_str(), page.c_str());
    for (double value : s) std::fprintf(stderr, "\t%.4f", value);
    std::fprintf(stderr, "\n");
}
}  // namespace

bool PhaseTimesOn() {
    static const bool on = [] {
        const char* value = std::getenv("ZOKOCR_TIMINGS");
        return value != nullptr && std::strcmp(value, "1") == 0;
    }();
    return on;
}

void AddPhaseSeconds(Phase phase, double seconds) {
    // kCount equals the array length, so as an index it would write past the end.
    if (!PhaseTimesOn() || phase == Phase::kCount) return;
    g_page[static_cast<size_t>(phase)] += seconds;
}

void EndPhasePage(const std::string& file, int page) {
    if (!PhaseTimesOn()) return;
    PrintLine(file, std::to_string(page), g_page);
    for (size_t i = 0; i < kPhases; ++i) g_total[i] += g_page[i];
    g_page = Seconds{};
}

void PrintPhaseTotals() {
    if (!PhaseTimesOn()) return;
    // Works on a copy, so seconds not yet in a page show up here without changing the sums.
    Seconds all = g_total;
    for (size_t i = 0; i < kPhases; ++i) all[i] += g_page[i];
    PrintLine("-", "all", all);
}

PhaseScope::PhaseScope(Phase phase) : phase_(phase), on_(PhaseTimesOn()) {
    if (on_) start_ = std::chrono::steady_clock::now();
}

PhaseScope::~PhaseScope() {
    if (!on_) return;
    // phase_ is read only now, so after Reassign the whole span goes to the new phase.
    AddPhaseSeconds(phase_, std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count());
}
