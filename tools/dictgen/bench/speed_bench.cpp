// bench_speed: the costs a user meets first, in one run.
//
//   bench_speed <dictionary-dir> [work-dir]
//
// 1. Engine start-up: ZOK2InitKanjiRecog with the dictionaries of
//    <dictionary-dir>, its time and the resident memory it adds, median of
//    several start/stop cycles.
// 2. The searches: lines of every enabled category in one trained design,
//    each glyph box recognised once with the full search (group bit 0x400)
//    and once with the size-bucket search; characters per second of both,
//    and a checksum of the full search's ten codes and distances of every
//    box, so that two builds can be shown to give identical results.
// 3. TIFF decoding: text pages of A4 size at 200 and 300 dpi, set by the
//    page setter, written as PBM and coded by libtiff's tools (G4, G3 1-D,
//    G3 2-D, uncompressed); each file is read by the engine (ZOK2LoadTiff)
//    and by libtiff (TIFFReadEncodedStrip over every strip), alternately,
//    and the ratio of the shortest times is printed per kind (below 1.0:
//    the engine is faster; the shortest of many runs is the one least
//    disturbed by other work).
// Every time is processor time of the bench's thread.
#include <sys/stat.h>
#include <tiffio.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "kanji/char/dict/dict_tables.h"
#include "kanji/char/dict/recog_work.h"
#include "kanji/char/entry/centre_offset.h"
#include "kanji/char/entry/recog_entry.h"
#include "kanji/common/setup/category_services.h"
#include "kanji/common/setup/engine_setup_api.h"
#include "kanji/common/setup/settings.h"
#include "kanji/engine/engine_start.h"
#include "kanji/imagelib/tiff/tiff_api.h"
#include "platform/basis/process/memory.h"
#include "tools/dictgen/bench/bench_setup.h"
#include "tools/dictgen/category_set.h"
#include "tools/dictgen/sampling.h"
#include "tools/glyphs/page_setter.h"

namespace {

// Times are the thread's processor time, not the wall clock, so that a
// shared, busy machine still gives comparable figures.
struct Clock {
    using time_point = double;
    static double now() {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
    }
};

constexpr int kStartRepeats = 5;
constexpr int kDecodeRepeats = 15;
constexpr int kSearchPixelSize = 32;        // em square of the search lines (dots)
constexpr int kLineLength = 24;             // glyphs per search line
constexpr const char* kSearchDesign = "ipa-gothic";
constexpr double kA4WidthInch = 210.0 / 25.4;
constexpr double kA4HeightInch = 297.0 / 25.4;
constexpr double kPagePointSize = 10.5;

double Seconds(double a, double b) { return b - a; }

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

// Resident set size of this process in KiB (VmRSS of /proc/self/status).
long ResidentKib() {
    std::ifstream in("/proc/self/status");
    for (std::string line; std::getline(in, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
    return 0;
}

bool StartUp(const char* dicDir) {
    setenv("ZOK_DICT_DIR", dicDir, 1);
    std::vector<double> times, added;
    for (int r = 0; r < kStartRepeats; ++r) {
        _ZOK_MODE mode{};
        mode.value[1] = 1;
        const long before = ResidentKib();
        const auto t0 = Clock::now();
        const int status = ZOK2InitKanjiRecog(&mode);
        const auto t1 = Clock::now();
        const long after = ResidentKib();
        if (status != 0) {
            std::fprintf(stderr, "start-up failed: %d\n", status);
            return false;
        }
        ZOK2TerminateKanjiRecog();
        times.push_back(Seconds(t0, t1));
        added.push_back((after - before) / 1024.0);
    }
    std::printf("start-up: %.3f s, +%.1f MiB resident (median of %d)\n", Median(times), Median(added), kStartRepeats);
    // The later starts reuse memory the allocator kept from the earlier ones;
    // the first is the one a process that starts once pays.
    std::printf("first start-up: %.3f s, +%.1f MiB resident\n", times[0], added[0]);
    return true;
}

struct SearchBox {
    _OTBOX box;
    int lineSize;
    int centreOffset;
};

struct SearchLine {
    zokglyphs::SetPage set;
    std::vector<SearchBox> boxes;
};

SearchLine SetSearchLine(const std::vector<zokglyphs::Glyph>& glyphs) {
    zokglyphs::PageLayout layout;
    layout.pixelSize = kSearchPixelSize;
    layout.spacing = kSearchPixelSize / 8;
    std::vector<zokglyphs::LineToSet> lines(1);
    for (const zokglyphs::Glyph& g : glyphs) lines[0].glyphs.push_back({g, 0, 0, 0, false});
    SearchLine line;
    line.set = zokglyphs::SetGlyphs(lines, layout);
    if (!line.set.ok) return line;
    const zokglyphs::PageBox& band = line.set.lines[0].band;
    for (const zokglyphs::GlyphTruth& t : line.set.glyphs) {
        SearchBox b{};
        b.box = _OTBOX{static_cast<int16_t>(t.box.x1), static_cast<int16_t>(t.box.y1), static_cast<int16_t>(t.box.x2),
                       static_cast<int16_t>(t.box.y2)};
        b.lineSize = kSearchPixelSize;
        b.centreOffset = CentreOffset(band.y2, t.box.y1);
        line.boxes.push_back(b);
    }
    return line;
}

// Recognises every box; returns the seconds and folds the ten results into *sum.
double RecogniseAll(const std::vector<SearchLine>& lines, uint16_t groups, size_t* boxes, uint64_t* sum) {
    ZOKCategoryGroup = groups;
    ZOKTateYokoFlag = 0;
    uint64_t h = 1469598103934665603ull;  // FNV-1a
    auto mix = [&](uint32_t v) {
        for (int b = 0; b < 4; ++b) h = (h ^ ((v >> (8 * b)) & 0xFF)) * 1099511628211ull;
    };
    *boxes = 0;
    const auto t0 = Clock::now();
    for (const SearchLine& line : lines) {
        for (const SearchBox& b : line.boxes) {
            _ZOK_CandInf rec{};
            rec.rect = ZOK_RECT{b.box.x1, b.box.y1, static_cast<int16_t>(b.box.x2 - b.box.x1 + 1),
                                static_cast<int16_t>(b.box.y2 - b.box.y1 + 1)};
            _OTBOX box = b.box;
            _OTBOX* pbox = &box;
            int confidence = 0, second = 0;
            ZOKRecogKanji(&rec, &line.set.image, &pbox, b.lineSize, b.box.y2 - b.box.y1 + 1, b.centreOffset,
                          &confidence, &second);
            for (int k = 0; k < kCandidateCount; ++k) mix(rec.nominee[k].code | uint32_t{rec.nominee[k].score} << 16);
            ++*boxes;
        }
    }
    const auto t1 = Clock::now();
    *sum = h;
    return Seconds(t0, t1);
}

bool Searches(const char* dicDir) {
    if (!bench::LoadDictionaries(dicDir)) return false;
    recogParameters = kDefaultRecogParameters;
    if (ZOKInitKanjiRcg() != 0) return false;
    bench::HeldOut design;
    if (!bench::LoadHeldOut(kSearchDesign, design)) return false;
    dictgen::SampleRenderer renderer(design.faces);
    std::vector<SearchLine> lines;
    std::vector<zokglyphs::Glyph> pending;
    const int n = CategoryCount - kVerticalFormCategories;
    for (int i = 0; i < n; ++i) {
        if (!CategoryEnable[i]) continue;
        zokglyphs::Glyph g;
        if (!renderer.RenderOne(design.categories[i], 0, kSearchPixelSize, bench::kCleanVariant, 1, g)) continue;
        pending.push_back(std::move(g));
        if (static_cast<int>(pending.size()) == kLineLength) {
            lines.push_back(SetSearchLine(pending));
            pending.clear();
        }
    }
    if (!pending.empty()) lines.push_back(SetSearchLine(pending));
    const uint16_t groups = ZOKCategoryGroup;
    size_t boxes = 0;
    uint64_t fullSum = 0, stagedSum = 0;
    const double full = RecogniseAll(lines, static_cast<uint16_t>(groups | kCategoryGroupAll), &boxes, &fullSum);
    const double staged = RecogniseAll(lines, static_cast<uint16_t>(groups & ~kCategoryGroupAll), &boxes, &stagedSum);
    ZOKCategoryGroup = groups;
    std::printf("full search: %.0f characters/s; staged search: %.0f characters/s (%zu boxes of %s at %d dots)\n",
                boxes / full, boxes / staged, boxes, kSearchDesign, kSearchPixelSize);
    std::printf("result checksums: full %016llx, staged %016llx\n", static_cast<unsigned long long>(fullSum),
                static_cast<unsigned long long>(stagedSum));
    bench::CloseEngine();
    return true;
}

// A page of running Japanese text, A4 at `dpi`, as a PBM file.
bool WriteTextPage(const std::string& path, int dpi) {
    const std::vector<zokglyphs::FontFace> faces = zokglyphs::FontsOf({kSearchDesign});
    if (faces.empty()) return false;
    zokglyphs::Renderer renderer;
    if (!renderer.Open(faces[0])) return false;
    zokglyphs::PageLayout layout;
    layout.pointSize = kPagePointSize;
    layout.dpi = dpi;
    const int width = static_cast<int>(kA4WidthInch * dpi);
    const int height = static_cast<int>(kA4HeightInch * dpi);
    const int em = zokglyphs::EmDots(layout);
    layout.margin = em * 3;
    layout.lineLength = width - 2 * layout.margin;
    const int lines = (height - 2 * layout.margin) / (em + em / 2);
    const int perLine = layout.lineLength / em;
    const std::u32string sentence = U"文字認識の速さは、読み込みと辞書の引き方で決まる。紙面を一枚ずつ読むとき、";
    std::u32string text;
    for (int k = 0; k < lines * perLine; ++k) text += sentence[static_cast<size_t>(k) % sentence.size()];
    std::string utf8;
    for (char32_t c : text) utf8 += zokglyphs::Utf8Of(c);
    zokglyphs::SetPage page = zokglyphs::SetText(renderer, utf8, layout);
    return page.ok && page.WritePbm(path);
}

bool Run(const std::string& command) { return std::system(command.c_str()) == 0; }

double EngineRead(const std::string& file) {
    ZOK_IMAGE image{};
    int16_t x = 0, y = 0;
    const auto t0 = Clock::now();
    const int status = ZOK2LoadTiff(&image, file.c_str(), &x, &y);
    const auto t1 = Clock::now();
    ZOK2MemFree(image.data);
    return status == 0 ? Seconds(t0, t1) : -1.0;
}

double LibtiffRead(const std::string& file) {
    const auto t0 = Clock::now();
    TIFF* tif = TIFFOpen(file.c_str(), "r");
    if (!tif) return -1.0;
    std::vector<uint8_t> buffer(static_cast<size_t>(TIFFStripSize(tif)));
    bool ok = true;
    for (tstrip_t s = 0; s < TIFFNumberOfStrips(tif); ++s)
        ok = ok && TIFFReadEncodedStrip(tif, s, buffer.data(), static_cast<tmsize_t>(buffer.size())) >= 0;
    TIFFClose(tif);
    const auto t1 = Clock::now();
    return ok ? Seconds(t0, t1) : -1.0;
}

void Decoding(const std::string& workDir) {
    TIFFSetWarningHandler(nullptr);
    struct Kind {
        const char* name;
        const char* coding;
    };
    const Kind kinds[] = {{"G4", "g4"}, {"G3 1-D", "g3"}, {"G3 2-D", "g3:2d"}, {"uncompressed", "none"}};
    for (int dpi : {200, 300}) {
        const std::string base = workDir + "/page" + std::to_string(dpi);
        if (!WriteTextPage(base + ".pbm", dpi) ||
            !Run("ppm2tiff -c none -R " + std::to_string(dpi) + " " + base + ".pbm " + base + ".tif")) {
            std::fprintf(stderr, "page at %d dpi not made\n", dpi);
            continue;
        }
        for (const Kind& k : kinds) {
            const std::string file = base + "-" + k.coding + ".tif";
            if (!Run(std::string("tiffcp -c ") + k.coding + " " + base + ".tif " + file)) continue;
            std::vector<double> engine, libtiff;
            for (int r = 0; r < kDecodeRepeats; ++r) {
                engine.push_back(EngineRead(file));
                libtiff.push_back(LibtiffRead(file));
            }
            const double e = *std::min_element(engine.begin(), engine.end());
            const double l = *std::min_element(libtiff.begin(), libtiff.end());
            if (e < 0 || l < 0) {
                std::printf("TIFF %s at %d dpi: not read\n", k.name, dpi);
                continue;
            }
            std::printf("TIFF %-12s A4 %d dpi: engine %.2f ms, libtiff %.2f ms, ratio %.2f\n", k.name, dpi, e * 1e3,
                        l * 1e3, e / l);
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_speed <dictionary-dir> [work-dir]\n");
        return 2;
    }
    std::string workDir = argc > 2 ? argv[2] : "bench_speed_pages";
    mkdir(workDir.c_str(), 0755);
    if (!StartUp(argv[1])) return 1;
    if (!Searches(argv[1])) return 1;
    Decoding(workDir);
    return 0;
}
