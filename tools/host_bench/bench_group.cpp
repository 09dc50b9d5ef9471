// The child's TSV rows are "file, page, seconds, characters, cer,
// cer_folded, failed_areas"; its "# peak memory KiB" comment gives the
// group's peak. The
// error rates are summed as edits: each page's rate times its reference
// length (CountEdits of the truth against nothing), so that a group's rate
// is its total edits over its total reference length. What the child says
// on stderr (the areas that failed, ...) is added to OUT_DIR/zokocr.err
// under a "# GROUP" line.
#include "tools/host_bench/bench_group.h"

#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "zokocr/cli/error_rate.h"

namespace zokbench {

namespace {

constexpr size_t kPageFields = 7;

// Empty fields between separators are kept, but getline yields nothing after a final separator, so
// a row whose last column is empty comes out one field short.
std::vector<std::string> Split(const std::string& line, char sep) {
    std::vector<std::string> fields;
    std::stringstream in(line);
    std::string field;
    while (std::getline(in, field, sep)) fields.push_back(field);
    return fields;
}

}  // namespace

// Everything adds up except the peak, which is the largest of the groups because each ran in its
// own process. Rates are left to PrintRow, so sums of sums stay weighted by length.
void Totals::Add(const Totals& t) {
    pages += t.pages;
    seconds += t.seconds;
    characters += t.characters;
    peakKb = std::max(peakKb, t.peakKb);
    edits += t.edits;
    foldedEdits += t.foldedEdits;
    reference += t.reference;
    failedAreas += t.failedAreas;
}

std::string Quoted(const std::string& s) { return "'" + s + "'"; }

// A shell that could not be started or was ended by a signal counts as failure, like a non-zero
// exit.
bool Run(const std::string& command) {
    const int status = std::system(command.c_str());
    return status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A file that cannot be opened reads as empty text.
std::string FileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

bool CheckedTiff(const std::string& path, int dpi) {
    // Looked up once per process; without the tool each page passes unchecked.
    static const bool haveTiffinfo = Run("command -v tiffinfo > /dev/null");
    if (!haveTiffinfo) return true;
    const std::string report = path + ".info";
    if (!Run("tiffinfo " + Quoted(path) + " > " + Quoted(report) + " 2>&1")) {
        std::fprintf(stderr, "bench_host: tiffinfo cannot read %s\n", path.c_str());
        return false;
    }
    const std::string info = FileText(report);
    std::remove(report.c_str());
    const std::string resolution = "Resolution: " + std::to_string(dpi) + ", " + std::to_string(dpi) + " pixels/inch";
    // The newline in the pattern matters: without it, 16 bits a sample would match too.
    if (info.find("Bits/Sample: 1\n") == std::string::npos || info.find(resolution) == std::string::npos) {
        std::fprintf(stderr, "bench_host: %s is not a 1-bit page of %d dpi:\n%s", path.c_str(), dpi, info.c_str());
        return false;
    }
    return true;
}

Totals RunGroup(const Bench& bench, const std::string& group, const std::string& options,
                const std::vector<std::string>& images) {
    Totals t;
    std::string command = Quoted(bench.zokocr) + " --bench --quiet" + (options.empty() ? "" : " " + options);
    for (const std::string& image : images) command += " " + Quoted(image);
    const std::string out = bench.outDir + "/last_bench.tsv", said = bench.outDir + "/zokocr.err";
    Run("echo '# " + group + "' >> " + Quoted(said));
    // The TSV is overwritten for each group while the messages accumulate. The exit status is not
    // used: the rows that arrive decide which pages count.
    Run(command + " > " + Quoted(out) + " 2>> " + Quoted(said));
    std::istringstream lines(FileText(out));
    std::string line;
    while (std::getline(lines, line)) {
        const std::vector<std::string> f = Split(line, '\t');
        // The peak line has one tab, hence two fields; it starts with '#', so the next test drops
        // it from the page rows.
        if (line.rfind("# peak memory", 0) == 0 && f.size() == 2) t.peakKb = std::atol(f[1].c_str());
        if (line.empty() || line[0] == '#' || line.rfind("file\t", 0) == 0 || f.size() != kPageFields) continue;
        if (bench.tsv) *bench.tsv << group << "\t" << line << "\n";
        ++t.pages;
        t.seconds += std::atof(f[2].c_str());
        t.characters += std::atof(f[3].c_str());
        t.failedAreas += std::atoi(f[6].c_str());
        // Only the last suffix is cut, so a stem with a dot survives: h-ipa-gothic-300-10.5.tif
        // leads to h-ipa-gothic-300-10.5.gt.txt.
        const std::string truthPath = f[0].substr(0, f[0].rfind('.')) + ".gt.txt";
        const double ref = static_cast<double>(CountEdits("", FileText(truthPath), false).reference);
        // A page with "-" for its rate still counts in pages, time and characters, but adds
        // neither edits nor reference length.
        if (f[4] != "-") {
            t.reference += ref;
            // Rounding recovers the whole number of edits from a printed rate: 0.0123 over 812
            // characters is 9.99, so 10. With an empty reference the rate itself is taken as the
            // count.
            t.edits += std::round(std::atof(f[4].c_str()) * (ref > 0 ? ref : 1));
            t.foldedEdits += std::round(std::atof(f[5].c_str()) * (ref > 0 ? ref : 1));
        }
    }
    if (t.pages < static_cast<int>(images.size()))
        std::fprintf(stderr, "bench_host: %s: zokocr read %d of %zu pages\n", group.c_str(), t.pages, images.size());
    PrintRow(group, t);
    return t;
}

void PrintHeader() {
    std::printf("%-32s %5s %9s %10s %10s %8s %8s %6s\n", "group", "pages", "s/page", "chars/s", "peak KiB", "CER",
                "CERfold", "failed");
}

// The zero tests keep a group without pages, time or reference text from dividing by zero. The
// error rate is pooled: 10 edits in 1000 characters and 10 in 100 print as 20/1100 = 0.0182, not
// the mean 0.055.
void PrintRow(const std::string& name, const Totals& t) {
    const double ref = t.reference > 0 ? t.reference : 1;
    std::printf("%-32s %5d %9.3f %10.1f %10ld %8.4f %8.4f %6d\n", name.c_str(), t.pages,
                t.pages ? t.seconds / t.pages : 0.0, t.seconds > 0 ? t.characters / t.seconds : 0.0, t.peakKb,
                t.edits / ref, t.foldedEdits / ref, t.failedAreas);
    // Shows each row as soon as its group ends, even when stdout is a pipe or a file.
    std::fflush(stdout);
}

}  // namespace zokbench
