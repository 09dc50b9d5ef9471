// Integer-distance evaluation: the dictionary entries are turned into the
// engine's in-memory records and ranked with the engine's own distance code.
#include "tools/dictgen/evaluation.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <sstream>

#include "kanji/char/classifier/distances.h"

namespace dictgen {
namespace {

// Covers only the fields the mesh ranking needs; the peripheral means are left out. The copies
// take their sizes from the engine's records, so the entry's arrays must be at least as large.
void ToRecords(const DictEntry& e, CategoryRecord& c, MeanRecord& m) {
    c.code = e.code;
    std::memcpy(c.eigen, e.eigen, sizeof c.eigen);
    std::memcpy(m.mean, e.mean, sizeof m.mean);
    m.unused = 0;
    m.meshWeight = e.meshWeight;
    std::memcpy(m.eigenWeight, e.eigenWeight, sizeof m.eigenWeight);
    m.projection = e.projection;
    m.constant = e.constant;
    std::memcpy(m.screenPos, e.meshScreen, sizeof m.screenPos);
}

void Histogram(std::ostringstream& out, const std::vector<double>& values, const char* name) {
    constexpr int kBin = 50;
    std::map<int, int> bins;
    for (double v : values) bins[static_cast<int>(v) / kBin * kBin]++;
    out << name << ": n=" << values.size() << " p10=" << Percentile(values, 10) << " p50=" << Percentile(values, 50)
        << " p90=" << Percentile(values, 90) << "\n";
    for (const auto& [bin, count] : bins) {
        out << "  " << bin << "-" << bin + kBin - 1 << " " << count << "\n";
    }
}

}  // namespace

// Takes the nearest rank without interpolating. For ten values, p90 gives 0.9 * 9 + 0.5 = 8.6,
// hence index 8, the ninth smallest. The vector is passed by value because it is sorted here.
double Percentile(std::vector<double> values, double p) {
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    const size_t k = std::min(values.size() - 1, static_cast<size_t>(p / 100.0 * (values.size() - 1) + 0.5));
    return values[k];
}

// Scans every category below `limit` without a preselection. `trueCategory` must index `entries`;
// if it lies at or beyond `limit`, trueDist stays at 0xFFFF.
SampleResult Evaluate(const std::vector<DictEntry>& entries, int limit, int trueCategory, const uint8_t* mesh) {
    SampleResult r{trueCategory, false, 0xFFFF, 0xFFFF, 0xFFFF, -1};
    CategoryRecord c;
    MeanRecord m;
    int16_t diff[kMesh];
    const uint16_t trueCode = entries[trueCategory].code;
    uint16_t best = 0xFFFF;
    for (int i = 0; i < limit; ++i) {
        ToRecords(entries[i], c, m);
        // This call has to come first: the distance and the differences in `diff` both feed the
        // eigenvector step below.
        const int32_t D = MeshDistance(mesh, m, diff);
        const uint16_t d = LimitDistance(EigenDistanceRaw(c, m, D, diff));
        if (i == trueCategory) r.trueDist = d;
        // Compares codes, not indices, so another entry with the true code does not count as a
        // wrong reading.
        if (entries[i].code != trueCode) r.bestWrong = std::min(r.bestWrong, d);
        // The strict comparison leaves a tie with the lower index. The second test admits the
        // first category even at 0xFFFF, which could not beat the initial `best`.
        if (d < best || r.firstCategory < 0) {
            best = d;
            r.firstCategory = i;
        }
    }
    r.firstDist = best;
    r.correct = r.firstCategory >= 0 && entries[r.firstCategory].code == trueCode;
    return r;
}

// Every sample adds to the best wrong distances, but its first distance goes to the correct or the
// misread histogram, never both.
std::string Report(const std::vector<SampleResult>& results, const std::string& title) {
    std::ostringstream out;
    std::vector<double> correct, wrongBest, misreadFirst;
    int right = 0;
    for (const SampleResult& r : results) {
        wrongBest.push_back(r.bestWrong);
        if (r.correct) {
            ++right;
            correct.push_back(r.trueDist);
        } else {
            misreadFirst.push_back(r.firstDist);
        }
    }
    out << "== " << title << "\n";
    out << "samples " << results.size() << ", top-1 " << right << " ("
        << (results.empty() ? 0.0 : 100.0 * right / results.size()) << " %)\n";
    Histogram(out, correct, "correct first distance");
    Histogram(out, wrongBest, "best wrong distance");
    Histogram(out, misreadFirst, "first distance of misreads");
    return out.str();
}

// Lists misreads in the order of `results` until `max` are shown. Each result must come from a
// ranking over at least one category, since firstCategory is used as an index.
std::string Misreads(const std::vector<SampleResult>& results, const std::vector<DictEntry>& entries, int max) {
    std::ostringstream out;
    out << "misreads (true code -> first code, distances):\n" << std::hex;
    int shown = 0;
    for (const SampleResult& r : results) {
        if (r.correct || shown >= max) continue;
        // Codes print in hex and distances in decimal; the base sticks to the stream, so each line
        // switches it back for the next.
        out << "  " << entries[r.category].code << " -> " << entries[r.firstCategory].code << std::dec << " ("
            << r.trueDist << " vs " << r.firstDist << ")\n" << std::hex;
        ++shown;
    }
    return out.str();
}

}  // namespace dictgen
