// bench_host_driver: the host program's bench over a rendered page set.
//
//   bench_host_driver RENDER_PAGE ZOKOCR TEXT_DIR OUT_DIR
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
// 3. Prints per group and overall: pages, seconds per page, characters per
//    second, peak memory and the error rate raw and width-folded (total
//    edits over total reference length).
// 4. Writes every page's figures to OUT_DIR/bench_host.tsv.
#include <sys/wait.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "zokocr/error_rate.h"

namespace {

// A design the dictionaries are never trained on (fonts-vlgothic).
const char* const kUnseenFont = "/usr/share/fonts/truetype/vlgothic/VL-Gothic-Regular.ttf";
const std::vector<int> kDpis = {200, 300, 400};
const std::vector<std::string> kPoints = {"9", "10.5", "12"};

struct Design {
    std::string tag;
    std::string option;  // render_page's option naming the face
};

struct Totals {
    int pages = 0;
    double seconds = 0;
    double characters = 0;
    long peakKb = 0;
    double edits = 0, foldedEdits = 0, reference = 0;
    void Add(const Totals& t) {
        pages += t.pages;
        seconds += t.seconds;
        characters += t.characters;
        peakKb = std::max(peakKb, t.peakKb);
        edits += t.edits;
        foldedEdits += t.foldedEdits;
        reference += t.reference;
    }
};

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

std::string Quoted(const std::string& s) { return "'" + s + "'"; }

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

bool Run(const std::string& command) {
    const int status = std::system(command.c_str());
    return status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::string FileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> Split(const std::string& line, char sep) {
    std::vector<std::string> fields;
    std::stringstream in(line);
    std::string field;
    while (std::getline(in, field, sep)) fields.push_back(field);
    return fields;
}

void PrintRow(const std::string& name, const Totals& t) {
    const double ref = t.reference > 0 ? t.reference : 1;
    std::printf("%-32s %5d %9.3f %10.1f %10ld %8.4f %8.4f\n", name.c_str(), t.pages,
                t.pages ? t.seconds / t.pages : 0.0, t.seconds > 0 ? t.characters / t.seconds : 0.0, t.peakKb,
                t.edits / ref, t.foldedEdits / ref);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: bench_host_driver RENDER_PAGE ZOKOCR TEXT_DIR OUT_DIR\n");
        return 2;
    }
    const std::string render = argv[1], zokocr = argv[2], textDir = argv[3], outDir = argv[4];
    const std::string pageDir = outDir + "/pages";
    if (!Run("mkdir -p " + Quoted(pageDir))) return 1;
    std::vector<Design> designs = {{"ipa-gothic", "--design ipa-gothic"}};
    if (std::ifstream(kUnseenFont)) designs.push_back({"vl-gothic", std::string("--font ") + kUnseenFont});
    else std::fprintf(stderr, "bench_host: %s is missing (fonts-vlgothic): unseen design left out\n", kUnseenFont);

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

    std::ofstream tsv(outDir + "/bench_host.tsv", std::ios::trunc);
    tsv << "group\tfile\tpage\tseconds\tcharacters\tcer\tcer_folded\n";
    std::printf("%-32s %5s %9s %10s %10s %8s %8s\n", "group", "pages", "s/page", "chars/s", "peak KiB", "CER",
                "CERfold");
    std::map<std::string, Totals> byInput, byDesign;
    Totals overall;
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
                        return 1;
                    }
                    for (const ToolInput* t : made) {
                        const std::string command = Replaced(Replaced(t->command, "PNG", Quoted(stem + ".png")), "OUT",
                                                             Quoted(stem + "." + t->name));
                        if (!Run(command)) {
                            std::fprintf(stderr, "bench_host: cannot make %s.%s\n", stem.c_str(), t->name.c_str());
                            return 1;
                        }
                    }
                    stems.push_back(stem);
                }
                for (const std::string& input : inputs) {
                    const std::string group =
                        std::string(direction) + " " + design.tag + " " + std::to_string(dpi) + " " + input;
                    std::string command = Quoted(zokocr) + " --bench --quiet";
                    if (input != "tif" && input != "png") command += " --dpi " + std::to_string(dpi);
                    for (const std::string& stem : stems) command += " " + Quoted(stem + "." + input);
                    const std::string out = outDir + "/last_bench.tsv";
                    Run(command + " > " + Quoted(out));
                    Totals t;
                    std::istringstream lines(FileText(out));
                    std::string line;
                    while (std::getline(lines, line)) {
                        const std::vector<std::string> f = Split(line, '\t');
                        if (line.rfind("# peak memory", 0) == 0 && f.size() == 2) t.peakKb = std::atol(f[1].c_str());
                        if (line.empty() || line[0] == '#' || line.rfind("file\t", 0) == 0 || f.size() != 6) continue;
                        tsv << group << "\t" << line << "\n";
                        ++t.pages;
                        t.seconds += std::atof(f[2].c_str());
                        t.characters += std::atof(f[3].c_str());
                        const std::string truthPath = f[0].substr(0, f[0].rfind('.')) + ".gt.txt";
                        const double ref = static_cast<double>(CountEdits("", FileText(truthPath), false).reference);
                        if (f[4] != "-") {
                            t.reference += ref;
                            t.edits += std::round(std::atof(f[4].c_str()) * (ref > 0 ? ref : 1));
                            t.foldedEdits += std::round(std::atof(f[5].c_str()) * (ref > 0 ? ref : 1));
                        }
                    }
                    PrintRow(group, t);
                    byInput[std::string(direction) + " " + design.tag + " " + input].Add(t);
                    byDesign[std::string(design.tag) + " " + input].Add(t);
                    overall.Add(t);
                }
            }
        }
    }
    std::printf("\n");
    for (const auto& [name, t] : byInput) PrintRow(name, t);
    std::printf("\n");
    for (const auto& [name, t] : byDesign) PrintRow(name, t);
    PrintRow("overall", overall);
    std::printf("per-page figures: %s/bench_host.tsv\n", outDir.c_str());
    return 0;
}
