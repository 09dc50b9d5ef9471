// Evaluation of a dictionary on rendered samples with the engine's integer
// distances: the rank of the true category among all categories, its
// distance, the best wrong distance, and histograms and percentiles of
// them. Used for the generator's report and by the accuracy bench.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "tools/dictgen/model.h"

namespace dictgen {

struct SampleResult {
    int category;
    bool correct;          // the true category (or one with the same code) ranks first
    uint16_t trueDist;     // distance of the true category
    uint16_t firstDist;    // distance of the first category
    uint16_t bestWrong;    // best distance of another code
    int firstCategory;
};

// Ranks the sample over categories [0, limit) with the dictionary entries.
SampleResult Evaluate(const std::vector<DictEntry>& entries, int limit, int trueCategory, const uint8_t* mesh);

// Text report: counts, top-1 rate, percentiles and 50-unit histograms of
// the correct first distances, the best wrong distances and the first
// distances of misreads.
std::string Report(const std::vector<SampleResult>& results, const std::string& title);

// Up to `max` misreads as lines "true -> first (distances)".
std::string Misreads(const std::vector<SampleResult>& results, const std::vector<DictEntry>& entries, int max);

// Percentile (0..100) of the values, 0 for none.
double Percentile(std::vector<double> values, double p);

}  // namespace dictgen
