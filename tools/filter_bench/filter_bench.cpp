// The bench of newspaper recognition and the colour-filter probes.
//
// Newspaper: headlines set in two trained designs at 24, 32 and 40 pt and
// 300 dpi, horizontal and vertical, printed by ImageMagick plain, white on
// black, in outline and screened (tests/kit/headline_pages.h). For each,
// every filter of the direction's set is scored with ZOK2CalcFilter, the
// lowest weight among the filters that read is chosen and the headline is
// read through it with ZOK2NewspaperRecog. It prints every weight ('-' for a
// filter whose reading failed), the chosen index, the character error rate
// with the chosen filter and that of a plain area read of the same page,
// and the seconds per probe. Targets: the chosen filter never reads worse
// than the plain read; white on black stays at or below 5 %.
//
// Colour filter: a rendered paragraph is blurred to 8-bit grey by ImageMagick and
// binarised at several thresholds, and once eroded. The rectangle probe
// runs on the middle threshold; each version's cut of that rectangle is
// weighed with ZOK2CalcFilterWeight and read for its error rate. Target:
// the version with the lowest weight has the lowest error rate, or one
// within 1 percentage point of it.
//
// Usage: filter_bench [--newspaper | --colour] [SCRATCH_DIR]
// (both parts by default; exit status 1 when a target fails)
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "kanji/char/features/page_facts.h"
#include "kanji/charseg/driver/area_recog.h"
#include "kanji/common/candidates/cand_inf_api.h"
#include "kanji/engine/engine_start.h"
#include "kanji/imagelib/image/image_records.h"
#include "kanji/layout/layout_settings.h"
#include "kanji/probes/color_filter.h"
#include "kanji/probes/newspaper.h"
#include "kanji/probes/recog_weights.h"
#include "platform/basis/images/part_image.h"
#include "tests/kit/headline_pages.h"
#include "tests/kit/page_builder.h"
#include "tools/glyphs/glyphs.h"
#include "tools/glyphs/page_setter.h"

namespace {

using testkit::Bitmap;
using testkit::Headline;
using testkit::HeadlineKind;

constexpr int kDpi = 300;
constexpr double kWhiteOnBlackTarget = 0.05;
constexpr double kWeightTargetSlack = 0.01;  // one percentage point
constexpr const char* kHeadline = "政府が新しい経済対策を発表";
constexpr const char* kParagraph =
    "吾輩は猫である。名前はまだ無い。どこで生れたかとんと見当がつかぬ。何でも薄暗いじめじめした所で"
    "泣いていた事だけは記憶している。吾輩はここで始めて人間というものを見た。しかもあとで聞くとそれは"
    "書生という人間中で一番獰悪な種族であったそうだ。";

double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

double Rate(int errors, size_t truth) { return truth ? double(errors) / double(truth) : 0.0; }

bool NewspaperPart(const std::string& scratch) {
    bool ok = true;
    std::printf("newspaper: design pt dir kind | weights | chosen | CER chosen | CER plain | s/probe\n");
    for (const char* design : {"ipa-gothic", "noto-serif"}) {
        for (double points : {24.0, 32.0, 40.0}) {
            for (bool vertical : {false, true}) {
                for (HeadlineKind kind : {HeadlineKind::kPlain, HeadlineKind::kWhiteOnBlack, HeadlineKind::kOutline,
                                          HeadlineKind::kScreened}) {
                    Headline h;
                    std::string error;
                    if (!testkit::MakeHeadline(kHeadline, design, points, vertical, kind, scratch, &h, &error)) {
                        std::printf("  %s: %s\n", design, error.c_str());
                        ok = false;
                        continue;
                    }
                    const int n = ZOK2GetFilterNum(vertical ? 1 : 0);
                    std::string weights;
                    int chosen = -1, best = 0;
                    const auto start = std::chrono::steady_clock::now();
                    for (int i = 0; i < n; ++i) {
                        ZOK_RECT rect = h.box;
                        const int status = ZOK2CalcFilter(&h.page.image(), &rect, int16_t(vertical), 0, int16_t(i));
                        const int w = ZOK2GetLastFilterWeight();
                        weights += status == 0 ? std::to_string(w) : std::string("-");
                        weights += i + 1 < n ? " " : "";
                        if (status == 0 && (chosen < 0 || w < best)) chosen = i, best = w;
                    }
                    const double perProbe = Seconds(start) / n;
                    double chosenRate = 1.0;
                    if (chosen >= 0) {
                        Bitmap page = testkit::CopyOf(h.page);
                        ZOK_RECT rect = h.box;
                        _ZOK_CandInf* chain = nullptr;
                        if (ZOK2NewspaperRecog(&page.image(), &h.page.image(), &rect, vertical ? 1 : 0, 0, &chain,
                                               chosen) == 0)
                            chosenRate = Rate(testkit::ChainErrors(chain, h.codes), h.codes.size());
                        ZOK2FreeCandInf(chain);
                    }
                    double plainRate = 1.0;
                    {
                        ZOK_RECT rect = h.box;
                        _ZOK_CandInf* chain = nullptr;
                        if (ZOK2CharRecog(&h.page.image(), 1, &rect, vertical ? 1 : 0, &chain) == 0)
                            plainRate = Rate(testkit::ChainErrors(chain, h.codes), h.codes.size());
                        ZOK2FreeCandInf(chain);
                    }
                    bool pass = chosenRate <= plainRate;
                    if (kind == HeadlineKind::kWhiteOnBlack) pass = pass && chosenRate <= kWhiteOnBlackTarget;
                    ok = ok && pass;
                    std::printf("  %-10s %4.0f %s %-14s | %s | %d | %5.1f %% | %5.1f %% | %.3f%s\n", design, points,
                                vertical ? "V" : "H", testkit::HeadlineKindName(kind), weights.c_str(), chosen,
                                100 * chosenRate, 100 * plainRate, perProbe, pass ? "" : "  << target missed");
                }
            }
        }
    }
    return ok;
}

struct Version {
    std::string name;
    std::string convert;  // the binarisation of the grey page
    int weight = kUnusableWeight;
    double rate = 1.0;
};

bool ColourFilterPart(const std::string& scratch) {
    const auto faces = zokglyphs::FontsOf({"ipa-mincho"});
    zokglyphs::Renderer renderer;
    if (faces.empty() || !renderer.Open(faces.front())) return false;
    zokglyphs::PageLayout layout;
    layout.pointSize = 10.5;
    layout.dpi = kDpi;
    layout.lineLength = 24 * zokglyphs::EmDots(layout);
    zokglyphs::SetPage set = zokglyphs::SetText(renderer, kParagraph, layout);
    if (!set.ok) return false;
    std::vector<uint16_t> truth;
    for (const auto& g : set.glyphs)
        if (g.code) truth.push_back(g.code);
    const std::string crisp = scratch + "/colour_page.pbm", grey = scratch + "/colour_grey.pgm";
    if (!set.WritePbm(crisp) || testkit::RunCommand("convert '" + crisp + "' -depth 8 -blur 0x1 'pgm:" + grey + "'") != 0)
        return false;
    std::vector<Version> versions = {
        {"threshold 30 %", "-threshold 30%"}, {"threshold 40 %", "-threshold 40%"},
        {"threshold 50 %", "-threshold 50%"}, {"threshold 60 %", "-threshold 60%"},
        {"threshold 70 %", "-threshold 70%"}, {"eroded", "-threshold 50% -morphology Dilate:2 Diamond:1"},
    };
    std::vector<Bitmap> pages;
    for (const Version& v : versions) {
        const std::string out = scratch + "/colour_" + std::to_string(pages.size()) + ".pbm";
        Bitmap b;
        if (testkit::RunCommand("convert '" + grey + "' " + v.convert + " 'pbm:" + out + "'") != 0 ||
            !testkit::ReadPbm(out, &b))
            return false;
        pages.push_back(std::move(b));
    }
    ZOK_RECT rect{};
    int16_t type = 0;
    int weight = 0, count = 0;
    const auto start = std::chrono::steady_clock::now();
    const int found = ZOK2GetColorFilterRect(&pages[2].image(), &rect, &type, &weight, &count);
    std::printf("colour filter: rectangle probe %d: %d,%d %dx%d type %d weight %d count %d (%.2f s)\n", found, rect.x,
                rect.y, rect.width, rect.height, type, weight, count, Seconds(start));
    if (found != 0) return false;
    int lowest = -1;
    double bestRate = 1.0;
    for (size_t i = 0; i < versions.size(); ++i) {
        ZOK_IMAGE cut{};
        if (ZOKGetPartImage(&cut, &pages[i].image(), &rect, 0, nullptr) != 0) return false;
        Bitmap area = Bitmap::Adopt(cut);
        const auto t = std::chrono::steady_clock::now();
        ZOK2CalcFilterWeight(&area.image(), type, count, &versions[i].weight);
        const double s = Seconds(t);
        ZOK_RECT r = rect;
        _ZOK_CandInf* chain = nullptr;
        if (ZOK2CharRecog(&pages[i].image(), 1, &r, type, &chain) == 0)
            versions[i].rate = Rate(testkit::ChainErrors(chain, truth), truth.size());
        ZOK2FreeCandInf(chain);
        std::printf("  %-16s weight %5d  CER %5.1f %%  (%.2f s)\n", versions[i].name.c_str(), versions[i].weight,
                    100 * versions[i].rate, s);
        if (lowest < 0 || versions[i].weight < versions[lowest].weight) lowest = static_cast<int>(i);
        bestRate = std::min(bestRate, versions[i].rate);
    }
    const bool pass = versions[lowest].rate <= bestRate + kWeightTargetSlack;
    std::printf("  lowest weight: %s (CER %.1f %%, best %.1f %%)%s\n", versions[lowest].name.c_str(),
                100 * versions[lowest].rate, 100 * bestRate, pass ? "" : "  << target missed");
    return pass;
}

}  // namespace

int main(int argc, char** argv) {
    bool runNewspaper = true, runColour = true;
    int arg = 1;
    if (arg < argc && std::string(argv[arg]) == "--newspaper") runColour = false, ++arg;
    else if (arg < argc && std::string(argv[arg]) == "--colour") runNewspaper = false, ++arg;
    const std::string scratch = arg < argc ? argv[arg] : testkit::ScratchDir("filter_bench");
    _ZOK_MODE mode{};
    mode.value[1] = 1;
    if (ZOK2InitKanjiRecog(&mode) != 0) {
        std::fprintf(stderr, "the engine did not start (ZOK_DICT_DIR?)\n");
        return 2;
    }
    ZOK2LayoutSetResolution(kDpi);
    ZOK2JSetOriginalImage(nullptr, 0, 0);
    const bool newspaper = !runNewspaper || NewspaperPart(scratch);
    const bool colour = !runColour || ColourFilterPart(scratch);
    ZOK2TerminateKanjiRecog();
    std::printf("targets: newspaper %s, colour filter %s\n", newspaper ? "met" : "MISSED", colour ? "met" : "MISSED");
    return newspaper && colour ? 0 : 1;
}
