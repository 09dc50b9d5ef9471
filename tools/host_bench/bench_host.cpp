// bench_host_driver: the host program's bench over a rendered page set.
//
//   bench_host_driver RENDER_PAGE RENDER_TABLE ZOKOCR TEXT_DIR OUT_DIR
//
// 1. Renders, with render_page, the sample texts of TEXT_DIR (horizontal.txt
//    as lines, vertical.txt as columns) at 200, 300 and 400 dpi and 9, 10.5
//    and 12 pt, in a training design (IPA Gothic) and in one the
//    dictionaries never saw (VL Gothic), each page as a Group 4 TIFF
//    and as a grey PNG of the anti-aliased coverage, into OUT_DIR/pages;
//    netpbm's ppmtobmp and libjpeg's cjpeg (quality 90) make a BMP and a
//    JPEG of the grey page, when the tools are installed. Neither writes a
//    resolution, so those groups run with --dpi of their resolution.
// 2. Runs "zokocr --bench --quiet" once per group (direction x design x
//    resolution x input) as a child process.
// 3. Then the groups of particular pages (bench_page_kinds.h): the ruled
//    tables of TEXT_DIR/tables and their plain-line twins (IPA Gothic, IPA
//    Mincho and VL Gothic, 300 and 200 dpi), the sample texts (300 dpi,
//    IPA Gothic, the three sizes) turned by +-0.7, +-1.5 and +-3 degrees
//    and their never-turned twins, a title white on a black band and its
//    black-on-white twin (300 dpi, IPA Gothic), and the noise groups
//    (bench_noise.h): the sample texts and a ruled table speckled, blotted,
//    banded and scanned, each read cleaned and with --no-clean, beside its
//    clean twin; and the technical-prose pages (bench_prose.h) in IPAex
//    Gothic and VL Gothic, their Latin in Liberation Serif and in the Japanese
//    face's own, 300 and 200 dpi, clean and scan-like, with their Latin word
//    recall and commonest confusions.
// 4. Prints per group and in sums: pages, seconds per page, characters per
//    second, peak memory, the error rate raw and width-folded (total edits
//    over total reference length) and the areas that ended with a non-zero
//    status.
// 5. Writes every page's figures to OUT_DIR/bench_host.tsv and what zokocr
//    said on stderr to OUT_DIR/zokocr.err.
//
// ZOK_BENCH_GROUPS, a comma-separated list of "samples", "tables", "turned",
// "band", "noise", "prose" and "validation", limits the run to those kinds of
// group; unset, all run. "validation" sets the frozen texts of
// TEXT_DIR/validation as the prose pages are set: texts that no rule is
// written from, measured before and after a change of rules.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tools/host_bench/bench_group.h"
#include "tools/host_bench/bench_noise.h"
#include "tools/host_bench/bench_page_kinds.h"
#include "tools/host_bench/bench_prose.h"

namespace {

using zokbench::Bench;
using zokbench::Design;
using zokbench::PrintRow;
using zokbench::Quoted;
using zokbench::Run;
using zokbench::RunGroup;
using zokbench::Summary;
using zokbench::Totals;

const std::vector<int> kDpis = {200, 300, 400};
const std::vector<std::string> kPoints = {"9", "10.5", "12"};
const std::vector<std::string> kKinds = {"samples", "tables", "turned", "band", "noise", "prose", "validation"};

// A copy of the grey page made by outside tools: its input name (and file
// suffix), the programs it needs, and the command, with PNG and OUT
// standing for the two paths.
struct ToolInput {
    std::string name;
    std::string tools;
    std::string command;
};
const std::vector<ToolInput> kToolInputs = {
    {"bmp", "pngtopnm ppmtobmp", "pngtopnm PNG | ppmtobmp > OUT 2>/dev/null"},
    {"jpg", "pngtopnm cjpeg", "pngtopnm PNG | cjpeg -quality 90 > OUT"},
};

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// The kinds of group ZOK_BENCH_GROUPS names (all when unset or empty);
// false on a name that is not a kind.
bool KindsToRun(std::set<std::string>* kinds) {
    const char* env = std::getenv("ZOK_BENCH_GROUPS");
    if (env == nullptr || *env == '\0') {
        kinds->insert(kKinds.begin(), kKinds.end());
        return true;
    }
    std::stringstream names(env);
    for (std::string name; std::getline(names, name, ',');) {
        if (name.empty()) continue;
        bool known = false;
        for (const std::string& k : kKinds) known = known || k == name;
        if (!known) {
            std::fprintf(stderr, "bench_host: ZOK_BENCH_GROUPS: no kind of group \"%s\" (samples, tables, turned, band, noise, prose, validation)\n",
                         name.c_str());
            return false;
        }
        kinds->insert(name);
    }
    return !kinds->empty();
}

// The sample groups: direction x design x resolution x input, each of the
// three type sizes; sums by direction, design and input and by design and
// input. False when a page cannot be made.
bool RunSampleGroups(const Bench& bench, const std::string& render, const std::string& textDir,
                     const std::string& pageDir, const std::vector<Design>& designs, Summary* byInput,
                     Summary* byDesign) {
    std::vector<std::string> inputs = {"tif", "png"};
    std::vector<const ToolInput*> made;
    for (const ToolInput& t : kToolInputs) {
        bool have = true;
        std::istringstream names(t.tools);
        for (std::string name; names >> name;) have = have && Run("command -v " + name + " > /dev/null");
        if (!have) {
            std::fprintf(stderr, "bench_host: %s is missing: %s pages left out\n", t.tools.c_str(), t.name.c_str());
            continue;
        }
        inputs.push_back(t.name);
        made.push_back(&t);
    }
    for (const char* direction : {"h", "v"}) {
        const std::string text = textDir + (direction[0] == 'h' ? "/horizontal.txt" : "/vertical.txt");
        for (const Design& design : designs) {
            for (int dpi : kDpis) {
                std::vector<std::string> stems;
                for (const std::string& points : kPoints) {
                    const std::string stem = pageDir + "/" + direction + "-" + design.tag + "-" +
                                             std::to_string(dpi) + "-" + points;
                    if (!Run(Quoted(render) + " --text " + Quoted(text) + " --out " + Quoted(stem) +
                             " --direction " + direction + " --dpi " + std::to_string(dpi) + " --points " + points +
                             " " + design.option + " --png")) {
                        std::fprintf(stderr, "bench_host: cannot render %s\n", stem.c_str());
                        return false;
                    }
                    for (const ToolInput* t : made) {
                        const std::string command = Replaced(Replaced(t->command, "PNG", Quoted(stem + ".png")), "OUT",
                                                             Quoted(stem + "." + t->name));
                        if (!Run(command)) {
                            std::fprintf(stderr, "bench_host: cannot make %s.%s\n", stem.c_str(), t->name.c_str());
                            return false;
                        }
                    }
                    stems.push_back(stem);
                }
                for (const std::string& input : inputs) {
                    const std::string group =
                        std::string(direction) + " " + design.tag + " " + std::to_string(dpi) + " " + input;
                    const std::string options =
                        input != "tif" && input != "png" ? "--dpi " + std::to_string(dpi) : std::string();
                    std::vector<std::string> images;
                    for (const std::string& stem : stems) images.push_back(stem + "." + input);
                    const Totals t = RunGroup(bench, group, options, images);
                    (*byInput)[std::string(direction) + " " + design.tag + " " + input].Add(t);
                    (*byDesign)[std::string(design.tag) + " " + input].Add(t);
                }
            }
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 6) {
        std::fprintf(stderr, "usage: bench_host_driver RENDER_PAGE RENDER_TABLE ZOKOCR TEXT_DIR OUT_DIR\n");
        return 2;
    }
    std::set<std::string> kinds;
    if (!KindsToRun(&kinds)) return 2;
    const std::string render = argv[1], renderTable = argv[2], zokocr = argv[3], textDir = argv[4], outDir = argv[5];
    const std::string pageDir = outDir + "/pages";
    if (!Run("mkdir -p " + Quoted(pageDir))) return 1;
    std::vector<Design> designs = {{"ipa-gothic", "--design ipa-gothic"}};
    const bool haveUnseen = static_cast<bool>(std::ifstream(zokbench::kUnseenFont));
    const Design unseen{"vl-gothic", std::string("--font ") + zokbench::kUnseenFont};
    if (haveUnseen) designs.push_back(unseen);
    else std::fprintf(stderr, "bench_host: %s is missing (fonts-vlgothic): unseen design left out\n", zokbench::kUnseenFont);

    std::ofstream(outDir + "/zokocr.err", std::ios::trunc).close();
    std::ofstream tsv(outDir + "/bench_host.tsv", std::ios::trunc);
    tsv << "group\tfile\tpage\tseconds\tcharacters\tcer\tcer_folded\tfailed_areas\n";
    const Bench bench{zokocr, outDir, &tsv};
    zokbench::PrintHeader();
    Summary byInput, byDesign, byKind;
    if (kinds.count("samples") && !RunSampleGroups(bench, render, textDir, pageDir, designs, &byInput, &byDesign))
        return 1;
    const zokbench::PageMakers makers{render, renderTable, textDir, pageDir};
    if (kinds.count("tables")) {
        std::vector<Design> tableDesigns = {{"ipa-gothic", "--design ipa-gothic"}, {"ipa-mincho", "--design ipa-mincho"}};
        if (haveUnseen) tableDesigns.push_back(unseen);
        if (!zokbench::RunTableGroups(bench, makers, tableDesigns, &byKind)) return 1;
    }
    if (kinds.count("turned") && !zokbench::RunTurnedGroups(bench, makers, &byKind)) return 1;
    if (kinds.count("band") && !zokbench::RunBandGroups(bench, makers, &byKind)) return 1;
    if (kinds.count("noise") && !zokbench::RunNoiseGroups(bench, makers, &byKind)) return 1;
    // IPAex Gothic, not IPA Gothic: IPA Gothic's underscore is a hairline
    // that leaves no dot at 200 dpi.
    std::vector<Design> proseDesigns = {{"ipaex-gothic", std::string("--font ") + zokbench::kProseTrainingFont}};
    if (haveUnseen) proseDesigns.push_back(unseen);
    for (const char* kind : {"prose", "validation"})
        if (kinds.count(kind) && !zokbench::RunProseGroups(bench, makers, proseDesigns, kind, &byKind)) return 1;

    // The sums: the sample groups by direction, design and input, then by
    // design and input; the other kinds by kind and design, angle or
    // degradation.
    Totals overall;
    for (const Summary* summary : {&byInput, &byDesign, &byKind}) {
        if (summary->empty()) continue;
        std::printf("\n");
        for (const auto& [name, t] : *summary) {
            PrintRow(name, t);
            if (summary != &byDesign) overall.Add(t);
        }
    }
    PrintRow("overall", overall);
    std::printf("per-page figures: %s/bench_host.tsv, zokocr's messages: %s/zokocr.err\n", outDir.c_str(),
                outDir.c_str());
    return 0;
}
