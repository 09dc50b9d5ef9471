// zokdictgen: generates the character dictionaries jocr1-3.dic and their
// built-in tables jocrtab.dic from the Japanese fonts of the Debian font
// packages, and its Latin letter, digit and ASCII mark categories also
// from the Latin typefaces of the Latin font packages.
//
//   zokdictgen --out DIR --level2 FILE [--exclude-design D[,D]]
//              [--validate-design D[,D]] [--alpha A --beta B | --fit]
//              [--delta-scale F]
//              [--refine-epochs N] [--refine-step S] [--refine-margin M]
//              [--refine-rivals R] [--refine-shift S] [--refine-voicing]
//              [--threads N] [--report FILE]
//
// Every category is drawn from the training faces at several sizes, stroke
// weights, mild and scanned-looking degradations and design-like warps; its
// statistics become the dictionary records (model.cpp), after its mean has
// been refined against its neighbours on the same samples (refine.h; the
// --refine options change the refinement, --refine-epochs 0 leaves it out,
// --refine-voicing also sets a kana's voicing family apart). --exclude-design
// leaves designs out of training (for accuracy measurements on held-out
// designs); --validate-design renders the report's (and --fit's) samples
// from those designs instead of the training ones. --fit chooses alpha and
// beta so that the median distance of the true category on the validation
// samples is 620 and its 90th percentile 840;
// otherwise the calibrated defaults below are used, which were fitted that
// way on held-out designs. --delta-scale multiplies δ, the median minor
// eigenvalue (model.cpp). The output is the same bytes on every run.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "tools/dictgen/category_set.h"
#include "tools/dictgen/dict_writer.h"
#include "tools/dictgen/evaluation.h"
#include "tools/dictgen/model.h"
#include "tools/dictgen/parallel.h"
#include "tools/dictgen/refine.h"
#include "tools/dictgen/rival_groups.h"
#include "tools/dictgen/sampling.h"
#include "tools/dictgen/tables.h"

namespace {

using namespace dictgen;

// Calibrated on a held-out design with --fit: with the eight design
// families, the scanned-looking and the warped draws, the IPA Mincho design
// held out (IPA/IPAex Mincho and IPAmj Mincho, which carries the same glyph
// designs) gave alpha 5.08 / beta 305 with the refined means (5.11 / 317
// before the refinement, which moves the means off their samples' centres
// and so lengthens the true distances a little; 4.23 / 323 before the
// warped draws, which raise δ from 295 to 351); holding out IPA/IPAex
// Mincho alone leaves its IPAmj twin in training and gives 5.21 / 331 (before
// the refinement). The four original
// packages alone gave 3.37 / 317 (Noto Serif held out 3.27 / 341): the
// wider training spread raises δ (232 to 297-308) and narrows the
// discriminant's spread, so the same median of 620 needs a larger alpha.
constexpr double kDefaultAlpha = 5.08;
constexpr double kDefaultBeta = 305.0;
constexpr double kDefaultDeltaScale = 1.0;
constexpr double kTargetMedian = 620.0;
constexpr double kTargetP90 = 840.0;
constexpr int kReportStride = 8;    // every 8th category is validated for the report
constexpr int kFitStride = 4;
constexpr int kFirstLevel1 = 445;  // categories of the JIS level-1 kanji
constexpr int kLastLevel1 = 3409;
constexpr int kPeriKeepStride = 4;  // every 4th training render feeds the clusters
const std::vector<int> kVerticalLineSizes = {20, 28, 36, 48};
const std::vector<int> kHorizontalLineSizes = {20, 24, 28, 32, 40, 48};
// The packages whose faces place the em square where a line band lies and
// keep moderate stroke weights: the size buckets come from their renders.
// Sawarabi and Konatu draw 2-3 dots of 48 higher from their typographic
// ascent, and the hairline and black Noto weights make bars and dots
// thinner or thicker than any text face; their renders widened the
// largest bucket lists from 332 to 1478 categories.
const std::vector<std::string> kBucketPackages = {"fonts-ipafont-gothic", "fonts-ipafont-mincho",
                                                  "fonts-ipaexfont-gothic", "fonts-ipaexfont-mincho", "fonts-noto-cjk"};

// The refinement of the means the shipped dictionaries are made with:
// 20 epochs at the default step of 40 (measured on the five held-out
// designs; a step of 100 overshoots and raises the training errors, 30
// epochs gain little more than 20).
RefineOptions DefaultRefinement() {
    RefineOptions r;
    r.epochs = 20;
    return r;
}

struct Options {
    std::string out;
    std::string level2;
    std::vector<std::string> exclude;
    std::vector<std::string> validate;
    double alpha = kDefaultAlpha;
    double beta = kDefaultBeta;
    double deltaScale = kDefaultDeltaScale;
    bool fit = false;
    int threads = 4;
    std::string report;
    RefineOptions refine = DefaultRefinement();
    bool refineVoicing = false;  // also set a kana's voicing family against each other
};

std::vector<std::string> SplitList(const std::string& s) {
    std::vector<std::string> out;
    std::stringstream in(s);
    std::string item;
    while (std::getline(in, item, ','))
        if (!item.empty()) out.push_back(item);
    return out;
}

Options Parse(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) throw std::runtime_error("missing value after " + a);
            return argv[++i];
        };
        if (a == "--out") o.out = value();
        else if (a == "--level2") o.level2 = value();
        else if (a == "--exclude-design") o.exclude = SplitList(value());
        else if (a == "--validate-design") o.validate = SplitList(value());
        else if (a == "--alpha") o.alpha = std::stod(value());
        else if (a == "--beta") o.beta = std::stod(value());
        else if (a == "--fit") o.fit = true;
        else if (a == "--delta-scale") o.deltaScale = std::stod(value());
        else if (a == "--threads") o.threads = std::max(1, std::stoi(value()));
        else if (a == "--report") o.report = value();
        else if (a == "--refine-epochs") o.refine.epochs = std::max(0, std::stoi(value()));
        else if (a == "--refine-step") o.refine.step = std::stod(value());
        else if (a == "--refine-margin") o.refine.margin = std::stod(value());
        else if (a == "--refine-rivals") o.refine.rivals = std::max(1, std::stoi(value()));
        else if (a == "--refine-shift") o.refine.maxShift = std::stod(value());
        else if (a == "--refine-voicing") o.refineVoicing = true;
        else throw std::runtime_error("unknown option " + a);
    }
    if (o.out.empty()) throw std::runtime_error("--out is required");
    if (o.level2.empty()) throw std::runtime_error("--level2 is required");
    return o;
}

// Runs fn(worker, item) for items 0..n-1 on `threads` workers; each worker
// gets its own renderer. Results must be stored by item index.
template <typename Fn>
void ParallelFor(int n, int threads, const std::vector<zokglyphs::FontFace>& faces, Fn fn) {
    std::atomic<int> next{0};
    std::vector<std::thread> pool;
    std::vector<std::string> errors(threads);
    for (int t = 0; t < threads; ++t) {
        pool.emplace_back([&, t] {
            try {
                SampleRenderer renderer(faces);
                for (int i = next++; i < n; i = next++) fn(renderer, i);
            } catch (const std::exception& e) {
                errors[t] = e.what();
                next = n;
            }
        });
    }
    for (auto& th : pool) th.join();
    for (const auto& e : errors)
        if (!e.empty()) throw std::runtime_error(e);
}

// Prints the seconds since the previous stage to stderr (the build log
// shows where generation time goes).
class StageClock {
public:
    void Done(const char* stage) {
        const auto now = std::chrono::steady_clock::now();
        std::fprintf(stderr, "zokdictgen: %s %.1f s\n", stage, std::chrono::duration<double>(now - last_).count());
        last_ = now;
    }

private:
    std::chrono::steady_clock::time_point last_ = std::chrono::steady_clock::now();
};

int Run(const Options& o) {
    StageClock clock;
    const std::vector<CategorySource> categories = BuildCategorySet(o.level2);
    const int n = static_cast<int>(categories.size());
    std::vector<zokglyphs::FontFace> trainFaces = zokglyphs::FontsExcept(o.exclude);
    if (trainFaces.empty()) throw std::runtime_error("no training fonts found (install the Japanese font packages)");
    // The Latin typefaces follow the Japanese faces (they draw only the
    // Latin categories; a held-out design is always a Japanese one).
    const std::vector<zokglyphs::FontFace>& latinFaces = zokglyphs::LatinTrainingFonts();
    trainFaces.insert(trainFaces.end(), latinFaces.begin(), latinFaces.end());
    const std::vector<zokglyphs::FontFace> validFaces = o.validate.empty() ? trainFaces : zokglyphs::FontsOf(o.validate);
    if (validFaces.empty()) throw std::runtime_error("no validation fonts found");
    std::fprintf(stderr, "zokdictgen: %d categories, %zu training faces (%zu Latin)\n", n, trainFaces.size(),
                 latinFaces.size());

    std::vector<CategoryStats> stats(n);
    std::vector<CategorySamples> kept(o.refine.epochs > 0 ? n : 0);
    TableInputs tableInputs;
    tableInputs.horizontalMask.assign(n, 0);
    tableInputs.verticalMask.assign(n, 0);
    tableInputs.verticalSquareDistance.assign(n, 1e9);
    tableInputs.peri.resize(n);
    std::vector<bool> bucketFace(trainFaces.size()), latinFace(trainFaces.size());
    for (size_t f = 0; f < trainFaces.size(); ++f) {
        bucketFace[f] = std::find(kBucketPackages.begin(), kBucketPackages.end(), trainFaces[f].package) !=
                        kBucketPackages.end();
        latinFace[f] = trainFaces[f].latinOnly;
    }
    const SamplePlan train = TrainingPlan();
    ParallelFor(n, o.threads, trainFaces, [&](SampleRenderer& r, int i) {
        StatsAccumulator acc;
        int seen = 0;
        uint16_t otherFaces = 0;  // the mask of the other faces, for a category only they draw
        r.Render(categories[i], train, static_cast<uint64_t>(i) + 1, [&](const Features& f) {
            acc.Add(f);
            if (!kept.empty()) kept[i].Add(f);
            if (!f.scanned && !bucketFace[f.faceIndex]) otherFaces |= HorizontalBucketMask(f);
            if (seen++ % kPeriKeepStride == 0) {
                PeriSample p;
                std::memcpy(p.data(), f.peri, p.size());
                tableInputs.peri[i].push_back(p);
            }
        });
        stats[i] = acc.Finish();
        // The size buckets: every face of the bucket packages at every
        // line size with the plain variants (the scanned draws stay out,
        // their specks may widen a box); the other faces only for a
        // category none of those draws.
        // A large kana also takes the buckets of its small form, which is
        // read under its code.
        // A Latin category is set on Japanese lines too, where the engine's
        // band ends at the baseline and a Latin typeface stands on the
        // Japanese baseline, not on its own ascent: its buckets come from
        // that line (JapaneseLineBucketMask), from the bucket packages'
        // faces and the Latin typefaces alike. Without it the x-height
        // letters of Liberation Serif met lists that lacked them (n read m).
        // It also takes the buckets of its condensed draw: a gothic's own
        // narrow 5 and E stood in the tall narrow bucket, whose list had
        // only bars and brackets (5 read §, E read 王).
        // The Latin typefaces draw at the plain threshold only: their
        // hairlines (Latin Modern, TeX Gyre Cursor, FreeMono) break up at
        // the light thresholds at 20 dots and a piece of a letter lands in
        // the buckets of dots and marks.
        SamplePlan lines = train;
        lines.sizes = kHorizontalLineSizes;
        SamplePlan latinLines = lines;
        latinLines.variants.resize(1);
        const CategorySource small = SmallKanaSource(categories[i]);
        const bool latin = !categories[i].latinText.empty();
        for (int face = 0; face < static_cast<int>(r.FaceCount()); ++face) {
            if (!bucketFace[face] && !(latin && latinFace[face])) continue;
            const double ascent = r.AscentShare(face);
            const bool ownFrame = bucketFace[face];
            const auto addMask = [&](const Features& f) {
                if (ownFrame) tableInputs.horizontalMask[i] |= HorizontalBucketMask(f);
                if (latin)
                    tableInputs.horizontalMask[i] |=
                        JapaneseLineBucketMask(f, ascent) | CondensedLatinBucketMask(categories[i].code, f, ascent);
            };
            r.RenderPlain(categories[i], face, latinFace[face] ? latinLines : lines, addMask);
            if (small.kind != SourceKind::None) r.RenderPlain(small, face, lines, addMask);
        }
        if (tableInputs.horizontalMask[i] == 0) tableInputs.horizontalMask[i] = otherFaces;
    });
    clock.Done("training samples");
    std::vector<uint16_t> codes(n);
    for (int i = 0; i < n; ++i) codes[i] = categories[i].code;
    const int rankLimit = n - jocrdic::kVerticalForms;
    if (!kept.empty()) {
        const RefineSummary r =
            RefineMeans(stats, kept, RivalGroups(codes, !o.refineVoicing), rankLimit, Summarise(stats, o.deltaScale),
                        o.refine, o.threads);
        std::vector<CategorySamples>().swap(kept);
        std::fprintf(stderr,
                     "zokdictgen: refined means, %d epochs: loss %.4f -> %.4f, training errors %.4f -> %.4f, "
                     "mean shift %.2f\n",
                     o.refine.epochs, r.lossBefore, r.lossAfter, r.errorsBefore, r.errorsAfter, r.meanShift);
        clock.Done("mean refinement");
    }
    // The same categories set in vertical lines, for the vertical buckets.
    ParallelFor(rankLimit, o.threads, trainFaces, [&](SampleRenderer& r, int i) {
        for (int face = 0; face < static_cast<int>(r.FaceCount()); ++face) {
            if (!bucketFace[face]) continue;
            // The small form of a kana adds its buckets too; the square
            // distance stays the large form's.
            const CategorySource small = SmallKanaSource(categories[i]);
            const auto box = [](const zokglyphs::Glyph& g, int size) {
                Features f{};
                f.size = size;
                f.left = g.left;
                f.top = g.top;
                f.width = g.width;
                f.height = g.height;
                return f;
            };
            for (int size : kVerticalLineSizes) {
                zokglyphs::Glyph g;
                if (!r.RenderVertical(categories[i], face, size, g)) continue;
                const Features f = box(g, size);
                tableInputs.verticalMask[i] |= VerticalBucketMask(f);
                tableInputs.verticalSquareDistance[i] =
                    std::min(tableInputs.verticalSquareDistance[i], VerticalSquareDistance(f));
                if (small.kind != SourceKind::None && r.RenderVertical(small, face, size, g))
                    tableInputs.verticalMask[i] |= VerticalBucketMask(box(g, size));
            }
        }
    });

    clock.Done("vertical line renders");
    // Validation samples: one face per category, the families in turn,
    // fresh sizes and seeds.
    const SamplePlan valid = ValidationPlan();
    auto validationSamples = [&](int stride) {
        std::vector<std::vector<Features>> perCategory(n);
        ParallelFor(n / stride + 1, o.threads, validFaces, [&](SampleRenderer& r, int j) {
            const int i = j * stride;
            if (i >= rankLimit || stats[i].samples == 0) return;
            const int face = r.ValidationFace(i);
            for (int size : valid.sizes) {
                for (size_t v = 0; v < valid.variants.size(); ++v) {
                    zokglyphs::Glyph g;
                    if (!r.RenderOne(categories[i], face, size, valid.variants[v], 0x5EED0000ull + i * 16 + v, g))
                        continue;
                    Features f;
                    r.FeaturesOf(g, f);
                    f.faceIndex = face;
                    f.size = size;
                    perCategory[i].push_back(f);
                }
            }
        });
        return perCategory;
    };

    Calibration cal{o.alpha, o.beta, o.deltaScale};
    if (o.fit) {
        const ModelSummary m = Summarise(stats, cal.deltaScale);
        const auto samples = validationSamples(kFitStride);
        std::vector<double> g;
        for (int i = 0; i < n; ++i)
            for (const Features& f : samples[i]) g.push_back(Discriminant(stats[i], m, f.mesh));
        const double g50 = Percentile(g, 50), g90 = Percentile(g, 90);
        if (g90 <= g50) throw std::runtime_error("cannot fit the distance scale");
        cal.alpha = (kTargetP90 - kTargetMedian) / (g90 - g50);
        cal.beta = kTargetMedian - cal.alpha * g50;
        std::fprintf(stderr, "zokdictgen: fitted alpha %.4f beta %.1f (g50 %.2f g90 %.2f, delta %.1f)\n", cal.alpha,
                     cal.beta, g50, g90, m.delta);
    }
    ModelSummary summary;
    const std::vector<DictEntry> entries = BuildEntries(codes, stats, cal, summary);
    WriteDictionaries(o.out, entries);
    clock.Done("dictionaries");

    // The built-in tables, with the confusion run and the cluster recall on
    // validation renders of every category.
    const auto tableSamples = validationSamples(1);
    const GeneratedTables tables = BuildTables(categories, tableInputs, entries, tableSamples, o.threads);
    WriteFileAtomically(o.out + "/" + jocrtab::kFileName, SerialiseTables(tables, codes));
    const std::string tablesReport =
        TablesReport(tables, tableSamples,
                     o.validate.empty() ? "validation renders of the training faces" : "renders of the held-out faces");
    std::fprintf(stderr, "%s", tablesReport.c_str());
    clock.Done("tables");

    if (!o.report.empty()) {
        const auto samples = validationSamples(kReportStride);
        std::vector<SampleResult> results;
        std::vector<std::pair<int, const Features*>> work;
        for (int i = 0; i < n; ++i)
            for (const Features& f : samples[i]) work.emplace_back(i, &f);
        results.resize(work.size());
        ParallelIndex(static_cast<int>(work.size()), o.threads,
                      [&](int k) { results[k] = Evaluate(entries, rankLimit, work[k].first, work[k].second->mesh); });
        std::ostringstream text;
        text << "zokdictgen report\n";
        text << "categories " << n << ", training faces " << trainFaces.size() << ", alpha " << cal.alpha
             << ", beta " << cal.beta << ", delta " << summary.delta << "\n";
        int empty = 0;
        for (const CategoryStats& s : stats) empty += s.samples == 0;
        text << "categories without samples " << empty << "\n";
        text << Report(results, o.validate.empty() ? "validation renders of the training faces"
                                                   : "validation renders of the held-out faces");
        std::vector<SampleResult> level1;
        for (const SampleResult& r : results)
            if (r.category >= kFirstLevel1 && r.category <= kLastLevel1) level1.push_back(r);
        text << Report(level1, "the same, level-1 kanji only");
        text << Misreads(level1, entries, 60);
        text << tablesReport;
        WriteFileAtomically(o.report, text.str());
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        return Run(Parse(argc, argv));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "zokdictgen: %s\n", e.what());
        return 1;
    }
}
