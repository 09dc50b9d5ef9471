// bench_group: one group of the host bench: "zokocr --bench --quiet" run
// once as a child process over the group's pages, its per-page rows copied
// to the bench's TSV and summed, and the group's row printed; with the
// small shell helpers the page makers of the bench share.
#pragma once
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace zokbench {

// A design of the pages: its tag in group names and the renderers' option
// naming its face.
struct Design {
    std::string tag;
    std::string option;
};

// A design the dictionaries are never trained on (fonts-vlgothic).
inline const char* const kUnseenFont = "/usr/share/fonts/truetype/vlgothic/VL-Gothic-Regular.ttf";

struct Totals {
    int pages = 0;
    double seconds = 0;
    double characters = 0;
    long peakKb = 0;
    double edits = 0, foldedEdits = 0, reference = 0;
    int failedAreas = 0;  // areas that ended with a non-zero status
    void Add(const Totals& t);
};

// Named sums of groups, printed in name order.
using Summary = std::map<std::string, Totals>;

struct Bench {
    std::string zokocr;     // the host program
    std::string outDir;     // where the child's output goes
    std::ofstream* tsv = nullptr;  // every page's figures
};

std::string Quoted(const std::string& s);
// True when the shell command exits with 0.
bool Run(const std::string& command);
std::string FileText(const std::string& path);
// tiffinfo's view of a page (where installed): one bit a sample and `dpi`
// both ways; false, said on stderr, when it is not.
bool CheckedTiff(const std::string& path, int dpi);

// Runs zokocr with `options` over `images` (each beside its IMAGE.gt.txt),
// prints the group's row (with the areas that ended with a non-zero
// status) and returns its sums; a page that zokocr did not read is
// reported on stderr.
Totals RunGroup(const Bench& bench, const std::string& group, const std::string& options,
                const std::vector<std::string>& images);

void PrintHeader();
void PrintRow(const std::string& name, const Totals& t);

}  // namespace zokbench
