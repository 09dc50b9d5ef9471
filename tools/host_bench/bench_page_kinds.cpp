// Pages are made into PAGE_DIR/tables, PAGE_DIR/turned and PAGE_DIR/band,
// each beside its truth. A turned page is the level page turned about its
// centre by ImageMagick as the layout bench turns its pages ("-background
// white -virtual-pixel white -distort SRT ANGLE", clockwise for positive
// angles), thresholded at half back to 1 bit and written as a Group 4 TIFF
// with the page's resolution; the never-turned twin goes through the same
// command at 0 degrees, so that the turn is the only difference. Every
// written page is checked with tiffinfo (where installed) to be 1-bit with
// its resolution.
#include "tools/host_bench/bench_page_kinds.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

namespace zokbench {

namespace {

// Only the table groups run at both resolutions; the turned and band pages keep to kPageDpi.
const std::vector<int> kTableDpis = {300, 200};
// RenderPage and Turn check their output against this value, so the options a caller hands to
// RenderPage must carry the same --dpi or the page is rejected.
constexpr int kPageDpi = 300;
const char* const kPagePoints = "10.5";
const char* const kTrainingDesign = "--design ipa-gothic";
// Kept as text because each size goes unchanged into both the file name and the --points option.
const std::vector<std::string> kTurnPoints = {"9", "10.5", "12"};
// Turn passes angles with two decimals while DegreesText names the files with %g, so an angle with
// a third decimal would be turned by a rounded amount under its unrounded name.
const std::vector<double> kTurnDegrees = {0.7, 1.5, 3.0};  // each turned both ways

bool MakeDir(const std::string& dir) { return Run("mkdir -p " + Quoted(dir)); }

// Renders with render_page into STEM.tif and STEM.gt.txt.
bool RenderPage(const PageMakers& makers, const std::string& text, const std::string& stem,
                const std::string& options) {
    if (Run(Quoted(makers.renderPage) + " --text " + Quoted(text) + " --out " + Quoted(stem) + " " + options) &&
        CheckedTiff(stem + ".tif", kPageDpi))
        return true;
    std::fprintf(stderr, "bench_host: cannot render %s\n", stem.c_str());
    return false;
}

// LEVEL.tif turned by `degrees` into STEM.tif, with LEVEL's truth.
bool Turn(const std::string& level, double degrees, const std::string& stem) {
    char command[2048];
    // Turning blends neighbouring dots into greys, so the threshold has to come before the Group 4
    // compression, which stores only 1-bit dots. The white background and virtual pixels keep the
    // corners that swing in from outside the page white instead of adding ink. The && copies the
    // truth only once the page has been written.
    std::snprintf(command, sizeof command,
                  "convert '%s.tif' -background white -virtual-pixel white -distort SRT %.2f -threshold 50%% "
                  "-type bilevel -compress Group4 -units PixelsPerInch -density %d '%s.tif' && cp '%s.gt.txt' "
                  "'%s.gt.txt'",
                  level.c_str(), degrees, kPageDpi, stem.c_str(), level.c_str(), stem.c_str());
    if (Run(command) && CheckedTiff(stem + ".tif", kPageDpi)) return true;
    std::fprintf(stderr, "bench_host: cannot turn %s by %.2f degrees\n", level.c_str(), degrees);
    return false;
}

// %g drops trailing zeros, so 3.0 gives "3" and 1.5 gives "1.5" in file and group names.
std::string DegreesText(double degrees) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", degrees);
    return text;
}

}  // namespace

bool RunTableGroups(const Bench& bench, const PageMakers& makers, const std::vector<Design>& designs,
                    Summary* summary) {
    std::vector<std::string> tables;
    // With the error code, a directory that cannot be opened gives an empty iteration instead of
    // an exception, and the empty check below then reports it.
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(makers.textDir + "/tables", error))
        if (entry.path().extension() == ".table") tables.push_back(entry.path().string());
    // Directory order is unspecified; sorting gives each group its pages in the same order on
    // every run.
    std::sort(tables.begin(), tables.end());
    if (tables.empty()) {
        std::fprintf(stderr, "bench_host: no tables in %s/tables\n", makers.textDir.c_str());
        return false;
    }
    const std::string dir = makers.pageDir + "/tables";
    if (!MakeDir(dir)) return false;
    for (const Design& design : designs) {
        for (int dpi : kTableDpis) {
            // Filled in step, so the same index in both lists is the same table.
            std::vector<std::string> grids, twins;
            for (const std::string& table : tables) {
                const std::string name = std::filesystem::path(table).stem().string();
                // Design tag and resolution are part of the name, so pages of different groups do
                // not overwrite each other, as in TAG-300-timetable.tif and TAG-200-timetable.tif.
                const std::string stem = dir + "/" + design.tag + "-" + std::to_string(dpi) + "-" + name;
                // One call writes the ruled page and its twin. If either is bad the whole run
                // stops, though groups already read stay in the summary.
                if (!Run(Quoted(makers.renderTable) + " --table " + Quoted(table) + " --out " + Quoted(stem) +
                         " --twin " + Quoted(stem + "-twin") + " --dpi " + std::to_string(dpi) + " " +
                         design.option) ||
                    !CheckedTiff(stem + ".tif", dpi) || !CheckedTiff(stem + "-twin.tif", dpi)) {
                    std::fprintf(stderr, "bench_host: cannot render %s\n", stem.c_str());
                    return false;
                }
                grids.push_back(stem + ".tif");
                twins.push_back(stem + "-twin.tif");
            }
            // The group name carries the resolution but the summary key does not, so the 300 and
            // 200 dpi results of a design add up in one entry.
            const std::string group = "table " + design.tag + " " + std::to_string(dpi);
            (*summary)["table " + design.tag].Add(RunGroup(bench, group, "", grids));
            (*summary)["table " + design.tag + " twin"].Add(RunGroup(bench, group + " twin", "", twins));
        }
    }
    return true;
}

bool RunTurnedGroups(const Bench& bench, const PageMakers& makers, Summary* summary) {
    const std::string dir = makers.pageDir + "/turned";
    if (!MakeDir(dir)) return false;
    for (const char* direction : {"h", "v"}) {
        const std::string text = makers.textDir + (direction[0] == 'h' ? "/horizontal.txt" : "/vertical.txt");
        // Stems without ".tif", since Turn appends the extension itself and also needs the stem to
        // find the truth.
        std::vector<std::string> levels;
        for (const std::string& points : kTurnPoints) {
            // The "-rendered" ending keeps this page apart from its turned copies and is cut off
            // again at the last hyphen: h-10.5-rendered becomes h-10.5-0, h-10.5+0.7 or
            // h-10.5-0.7.
            const std::string level = dir + "/" + direction + "-" + points + "-rendered";
            if (!RenderPage(makers, text, level,
                            std::string("--direction ") + direction + " --dpi " + std::to_string(kPageDpi) +
                                " --points " + points + " " + kTrainingDesign))
                return false;
            levels.push_back(level);
        }
        std::vector<std::string> straight;
        for (const std::string& level : levels) {
            const std::string stem = level.substr(0, level.rfind('-')) + "-0";
            if (!Turn(level, 0.0, stem)) return false;
            straight.push_back(stem + ".tif");
        }
        (*summary)["turned 0"].Add(RunGroup(bench, std::string("turned ") + direction + " 0", "", straight));
        for (double degrees : kTurnDegrees) {
            std::vector<std::string> pages;
            // Each angle starts from the rendered page, not from the 0 degree copy, so that every
            // page is resampled just once. A group holds six pages: three sizes, each turned both
            // ways.
            for (const std::string& level : levels)
                for (double sign : {1.0, -1.0}) {
                    const std::string stem =
                        level.substr(0, level.rfind('-')) + (sign > 0 ? "+" : "-") + DegreesText(degrees);
                    if (!Turn(level, sign * degrees, stem)) return false;
                    pages.push_back(stem + ".tif");
                }
            // Both signs share one group, and the summary key leaves out the direction, so
            // horizontal and vertical pages add up under the same angle.
            const std::string angle = "+-" + DegreesText(degrees);
            (*summary)["turned " + angle].Add(
                RunGroup(bench, std::string("turned ") + direction + " " + angle, "", pages));
        }
    }
    return true;
}

bool RunBandGroups(const Bench& bench, const PageMakers& makers, Summary* summary) {
    const std::string dir = makers.pageDir + "/band";
    if (!MakeDir(dir)) return false;
    const std::string text = makers.textDir + "/title_band.txt";
    // Shared by both pages, so that --band is the only difference between them and the results can
    // be compared directly.
    const std::string options =
        std::string("--dpi ") + std::to_string(kPageDpi) + " --points " + kPagePoints + " " + kTrainingDesign + " --title";
    // Each kind is a group of a single page, read as soon as it is rendered; if the second cannot
    // be rendered, the first one's result is already in the summary.
    for (const bool band : {true, false}) {
        const std::string kind = band ? "white-on-black" : "black-on-white";
        const std::string stem = dir + "/" + kind;
        if (!RenderPage(makers, text, stem, options + (band ? " --band" : ""))) return false;
        (*summary)["band " + kind].Add(RunGroup(bench, "band " + kind + " " + std::to_string(kPageDpi), "",
                                                {stem + ".tif"}));
    }
    return true;
}

}  // namespace zokbench
