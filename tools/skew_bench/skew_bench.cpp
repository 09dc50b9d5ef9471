// skew_bench: how well the engine straightens real pages.
//
//   skew_bench <dictionary-dir> [designs] [kinds] [angles...]
//
// designs is "design[,design]" of the training designs (default: the first
// two); kinds is a string of 1 (one column of horizontal lines), 2 (two
// columns) and v (vertical columns), default "12v"; angles default to
// 0 +-0.3 +-0.7 +-1.5 +-2 +-3 +-4 +-5 degrees.
//
// Each page is set on A4 at 300 dpi by the test kit's page setter, turned
// by ImageMagick (clockwise for positive angles, so the correction is the
// negated angle), and straightened by ZOK2TurnImageAutoManual in automatic
// mode with the engine started as a host starts it. Per page it prints:
// - the angle error: ZOK2GetLastAngle against the negated turn;
// - the ink agreement with the never-turned page: the share of each page's
//   black dots that lie within one dot of a black dot of the other (the
//   smaller of the two ways);
// - ImageMagick's own estimate of the straightened page's skew
//   (-deskew 40% -format %[deskew:angle]);
// - the character error rate of the straightened page and of the
//   never-turned page, both read whole (layout, then every text region by
//   ZOK2CharRecog in reading order) against the characters set;
// - as a reference, the error rate of the turned page turned back by
//   ImageMagick itself (CERim): what two turns of a 1-bit page cost
//   whoever turns it back;
// - the error rate of the turned page turned back by the engine by exactly
//   the negated turn (CERex): beside CER it shows what the estimate's
//   residual angle costs on its own. A residual of a few hundredths of a
//   degree moves the text at a column's edges by up to half a dot across,
//   so thin horizontal strokes turned back fall between two rows and come
//   out notched;
// - the seconds of estimation and rotation beside the seconds of reading.
//   On a shared machine one timing is noisy: SKEW_BENCH_TIMINGS=n repeats
//   the straightening (on copies of the turned page) and the reading n
//   times and keeps the fastest of each (default 1), and
//   SKEW_BENCH_CLOCK=cpu times both by the process's processor seconds
//   rather than the wall clock (the engine runs in one thread, and the
//   ImageMagick runs lie outside the timed calls).
// - SKEW_BENCH_TEXT=dir writes what was read of each page, one UTF-8 file
//   per page (design-kind-turn-{never,straightened,exact}.txt) beside the
//   truth (design-kind-truth.txt), for comparing the misreads, and each
//   straightened page and the never-turned page as PBM files beside their
//   texts.
// Targets: an angle error within 0.1 degree from 0.7 to 5 degrees; an error
// rate within 1 point of the never-turned page's; estimation and rotation
// at most half the reading time. The last lines count the misses.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "kanji/common/candidates/cand_inf_api.h"
#include "kanji/common/setup/engine_setup_api.h"
#include "kanji/charseg/driver/area_recog.h"
#include "kanji/engine/engine_start.h"
#include "kanji/japanese/post_processor.h"
#include "kanji/layout/layout_recog.h"
#include "kanji/layout/region_tree.h"
#include "kanji/skew/straighten.h"
#include "tests/kit/page_builder.h"
#include "tests/kit/turned_pages.h"
#include "tools/glyphs/code_distance.h"

namespace {

using testkit::Bitmap;

constexpr double kAngleTarget = 0.1;      // degrees, from 0.7 to 5 degrees of turn
constexpr double kCerTarget = 0.01;       // straightened against never turned
constexpr double kTimeShareTarget = 0.5;  // estimation + rotation against reading
constexpr double kMinMeasuredTurn = 0.7;  // degrees: below this the page stays as it is
constexpr uint16_t kLineEnd = 10, kFullBlank = 0x8140, kHalfBlank = 0xA000, kAsciiBlank = 0x20;
const std::vector<double> kDefaultAngles = {0, 0.3, -0.3, 0.7, -0.7, 1.5, -1.5, 2, -2, 3, -3, 4, -4, 5, -5};

// The clock of the timings: wall seconds, or processor seconds of this
// process when SKEW_BENCH_CLOCK=cpu.
bool CpuClock() {
    static const bool cpu = [] {
        const char* value = std::getenv("SKEW_BENCH_CLOCK");
        return value && std::string(value) == "cpu";
    }();
    return cpu;
}

double Now() {
    if (CpuClock()) {
        timespec t{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
        return static_cast<double>(t.tv_sec) + t.tv_nsec * 1e-9;
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

double Seconds(double since) { return Now() - since; }

// Timing runs per page from SKEW_BENCH_TIMINGS (at least 1).
int TimingRuns() {
    const char* value = std::getenv("SKEW_BENCH_TIMINGS");
    const int runs = value ? std::atoi(value) : 1;
    return runs < 1 ? 1 : runs;
}

// The page read as a host reads it: first candidates, blanks and line
// ends left out.
std::vector<uint16_t> ReadPage(const Bitmap& page, double* seconds) {
    std::vector<uint16_t> codes;
    const double start = Now();
    ZOK_RECT whole{0, 0, static_cast<int16_t>(page.width()), static_cast<int16_t>(page.height())};
    _ZOK_REGN* regions = nullptr;
    if (ZOK2LayoutRecog(&page.image(), &whole, &regions) == 0) {
        for (const _ZOK_REGN* r = regions; r; r = r->next) {
            if ((r->type != 0 && r->type != 1) || !r->rects) continue;
            ZOK_RECT rect = r->rects[0];
            _ZOK_CandInf* chain = nullptr;
            if (ZOK2CharRecog(&page.image(), 0, &rect, r->type, &chain) == 0)
                for (const _ZOK_CandInf* c = chain; c; c = c->next) {
                    const uint16_t code = c->nominee[0].code;
                    if (code != kLineEnd && code != kFullBlank && code != kHalfBlank && code != kAsciiBlank)
                        codes.push_back(code);
                }
            ZOK2FreeCandInf(chain);
        }
    }
    ZOK2FreeRegionInf(regions);
    *seconds = Seconds(start);
    return codes;
}

double Cer(const std::vector<uint16_t>& read, const std::vector<uint16_t>& truth) {
    return truth.empty() ? 0.0 : static_cast<double>(zokglyphs::CodeEditDistance(read, truth)) / truth.size();
}

// Share of a's black dots with a black dot of b within one dot: b is grown
// by one dot each way a byte at a time (the neighbours' edge bits carried
// over), then the dots of a inside it are counted.
double Agreement(const Bitmap& a, const Bitmap& b) {
    const ZOK_IMAGE& ia = a.image();
    const ZOK_IMAGE& ib = b.image();
    if (ia.width != ib.width || ia.height != ib.height || ia.bytesPerRow != ib.bytesPerRow) return 0.0;
    const int stride = ib.bytesPerRow, rows = ib.height;
    std::vector<uint8_t> across(static_cast<size_t>(stride) * rows);
    for (int y = 0; y < rows; ++y) {
        const uint8_t* row = ib.data + static_cast<size_t>(y) * stride;
        for (int i = 0; i < stride; ++i) {
            const uint8_t left = i > 0 ? row[i - 1] : 0, right = i + 1 < stride ? row[i + 1] : 0;
            across[static_cast<size_t>(y) * stride + i] = static_cast<uint8_t>(
                row[i] | (row[i] >> 1) | (row[i] << 1) | ((left & 1) << 7) | (right >> 7));
        }
    }
    long black = 0, near = 0;
    for (int y = 0; y < rows; ++y) {
        const uint8_t* row = ia.data + static_cast<size_t>(y) * stride;
        for (int i = 0; i < stride; ++i) {
            uint8_t grown = across[static_cast<size_t>(y) * stride + i];
            if (y > 0) grown |= across[static_cast<size_t>(y - 1) * stride + i];
            if (y + 1 < rows) grown |= across[static_cast<size_t>(y + 1) * stride + i];
            black += __builtin_popcount(row[i]);
            near += __builtin_popcount(row[i] & grown);
        }
    }
    return black ? static_cast<double>(near) / black : 1.0;
}

// ImageMagick's deskew angle of the page (NAN when it cannot be had).
double MagickDeskew(const Bitmap& page, const std::string& dir) {
    const std::string path = dir + "/straightened.pbm";
    if (!testkit::WritePbm(path, page)) return NAN;
    const std::string command = "convert '" + path + "' -deskew 40% -format '%[deskew:angle]' info: 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return NAN;
    double angle = NAN;
    if (std::fscanf(pipe, "%lf", &angle) != 1) angle = NAN;
    pclose(pipe);
    return angle;
}

// What was read of a page as UTF-8 into <dir>/<name>.txt and, when given,
// the page itself into <dir>/<name>.pbm, where SKEW_BENCH_TEXT names dir.
void WriteReading(const std::string& name, const std::vector<uint16_t>& codes, const Bitmap* page = nullptr) {
    const char* dir = std::getenv("SKEW_BENCH_TEXT");
    if (!dir || !*dir) return;
    const std::string base = std::string(dir) + "/" + name;
    if (FILE* f = std::fopen((base + ".txt").c_str(), "w")) {
        for (uint16_t code : codes) std::fputs(zokglyphs::Utf8Of(zokglyphs::SjisToUnicode(code)).c_str(), f);
        std::fputc('\n', f);
        std::fclose(f);
    }
    if (page) testkit::WritePbm(base + ".pbm", *page);
}

std::string PageName(const std::string& design, char kind, double turn, const char* what) {
    char text[96];
    std::snprintf(text, sizeof text, "%s-%c-%+.2f-%s", design.c_str(), kind, turn, what);
    return text;
}

std::vector<std::string> Split(const std::string& list) {
    std::vector<std::string> out;
    for (size_t at = 0; at <= list.size();) {
        const size_t comma = std::min(list.find(',', at), list.size());
        if (comma > at) out.push_back(list.substr(at, comma - at));
        at = comma + 1;
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: skew_bench <dictionary-dir> [designs] [kinds] [angles...]\n");
        return 2;
    }
    if (!testkit::HaveProgram("convert")) {
        std::fprintf(stderr, "ImageMagick's convert is needed\n");
        return 1;
    }
    std::vector<std::string> designs;
    if (argc > 2) designs = Split(argv[2]);
    if (designs.empty())
        for (const auto& f : zokglyphs::TrainingFonts())
            if (designs.size() < 2 && std::find(designs.begin(), designs.end(), f.design) == designs.end())
                designs.push_back(f.design);
    const std::string kinds = argc > 3 ? argv[3] : "12v";
    std::vector<double> angles;
    for (int i = 4; i < argc; ++i) angles.push_back(std::atof(argv[i]));
    if (angles.empty()) angles = kDefaultAngles;

    setenv("ZOK_DICT_DIR", argv[1], 1);
    _ZOK_MODE mode{};
    mode.value[1] = 1;
    if (int s = ZOK2InitKanjiRecog(&mode); s != 0) {
        std::fprintf(stderr, "engine start-up failed: %d\n", s);
        return 1;
    }
    ZOK2SetPostProcMode0(1);
    ZOK2InitJPostProc();
    const std::string dir = testkit::ScratchDir("skew_bench");
    const int timings = TimingRuns();

    std::printf("%-12s %-4s %6s %8s %8s %7s %9s %7s %7s %7s %7s %7s %7s %7s\n", "design", "kind", "turn", "found", "error",
                "agree", "IMdeskew", "CER", "CER0", "CERim", "CERex", "est_s", "read_s", "share");
    int angleMisses = 0, cerMisses = 0, timeMisses = 0, pages = 0;
    for (const std::string& design : designs) {
        const auto faces = zokglyphs::FontsOf({design});
        if (faces.empty()) {
            std::fprintf(stderr, "no face of the design %s\n", design.c_str());
            continue;
        }
        for (char k : kinds) {
            testkit::TextPageLayout pageLayout;
            pageLayout.kind = k == '2' ? testkit::TextPageKind::kTwoColumns
                        : k == 'v' ? testkit::TextPageKind::kVertical
                                   : testkit::TextPageKind::kOneColumn;
            std::vector<uint16_t> truth;
            Bitmap straight = testkit::TextPage(faces.front(), pageLayout, &truth);
            if (straight.width() == 0) continue;
            double readSeconds0 = 0;
            const std::vector<uint16_t> read0 = ReadPage(straight, &readSeconds0);
            const double cer0 = Cer(read0, truth);
            WriteReading(design + "-" + k + "-truth", truth);
            WriteReading(design + "-" + k + "-never", read0, &straight);
            for (double turn : angles) {
                Bitmap page;
                if (!testkit::TurnWithMagick(straight, turn, dir, &page)) continue;
                const Bitmap turnedPage = testkit::CopyOf(page);
                double start = Now();
                const int status = ZOK2TurnImageAutoManual(&page.image(), 0.0, 1);
                double estimateSeconds = Seconds(start);
                for (int run = 1; run < timings; ++run) {
                    Bitmap again = testkit::CopyOf(turnedPage);
                    start = Now();
                    ZOK2TurnImageAutoManual(&again.image(), 0.0, 1);
                    estimateSeconds = std::min(estimateSeconds, Seconds(start));
                }
                const double found = ZOK2GetLastAngle();
                const double error = found + turn;
                const double agree = std::min(Agreement(page, straight), Agreement(straight, page));
                const double deskew = MagickDeskew(page, dir);
                double readSeconds = 0;
                const std::vector<uint16_t> read = ReadPage(page, &readSeconds);
                const double cer = Cer(read, truth);
                WriteReading(PageName(design, k, turn, "straightened"), read, &page);
                for (int run = 1; run < timings; ++run) {
                    double again = 0;
                    ReadPage(page, &again);
                    readSeconds = std::min(readSeconds, again);
                }
                const double share = readSeconds > 0 ? estimateSeconds / readSeconds : 0;
                Bitmap turned, back;
                double cerBack = NAN, backSeconds = 0;
                if (testkit::TurnWithMagick(straight, turn, dir, &turned) &&
                    testkit::TurnWithMagick(turned, -turn, dir, &back))
                    cerBack = Cer(ReadPage(back, &backSeconds), truth);
                Bitmap exact;
                double cerExact = NAN, exactSeconds = 0;
                if (testkit::TurnWithMagick(straight, turn, dir, &exact) &&
                    ZOK2TurnImageAutoManual(&exact.image(), -turn, 0) == 0) {
                    const std::vector<uint16_t> readExact = ReadPage(exact, &exactSeconds);
                    cerExact = Cer(readExact, truth);
                    WriteReading(PageName(design, k, turn, "exact"), readExact);
                }
                ++pages;
                const bool measured = std::fabs(turn) >= kMinMeasuredTurn;
                angleMisses += measured && std::fabs(error) > kAngleTarget;
                cerMisses += cer > cer0 + kCerTarget;
                timeMisses += share > kTimeShareTarget;
                std::printf("%-12s %-4c %6.2f %8.3f %8.3f %7.4f %9.3f %7.4f %7.4f %7.4f %7.4f %7.2f %7.2f %7.2f%s\n",
                            design.c_str(), k, turn, found, error, agree, deskew, cer, cer0, cerBack, cerExact,
                            estimateSeconds,
                            readSeconds, share, status != 0 ? "  (status non-zero)" : "");
                std::fflush(stdout);
            }
        }
    }
    std::printf("pages %d; angle error above %.1f degree (turns %.1f to 5): %d; error rate more than %.0f point "
                "above the never-turned page: %d; estimation above %.0f %% of reading: %d\n",
                pages, kAngleTarget, kMinMeasuredTurn, angleMisses, kCerTarget * 100, cerMisses,
                kTimeShareTarget * 100, timeMisses);
    ZOK2TerminateJPostProc();
    ZOK2TerminateKanjiRecog();
    return 0;
}
