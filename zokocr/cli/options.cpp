// The option table of zokocr and its parser. Each row names the option (and
// its one-letter form, if any), the placeholder of its argument (empty for a
// flag), its help line and the setter that applies the value; parsing walks
// argv once, "--" ends the options, "-" alone is OUTBASE, and everything
// else is IMAGE or OUTBASE.
#include "zokocr/cli/options.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <algorithm>

namespace {

// Turns argv into a checked Options and works out which outputs go where. ParseOptions fills a
// local Options through the setters of one table, which UsageText also prints, so a new row is
// both parsed and documented. After the walk it checks combinations, expands @ lists and settles
// the images and OUTBASE according to the mode. PlannedOutputs maps the chosen formats to paths,
// where an empty path means standard output, and ParseOptions calls it to refuse more than one
// output there.
constexpr int kMaxJobs = 1024;  // worker processes accepted by --jobs
constexpr int kMaxDpi = 10000;   // dots per inch accepted by --dpi
constexpr int kMaxPage = 32767;  // the page numbers the TIFF reader counts

// Parses a whole decimal number in [low, high].
bool NumberIn(const std::string& text, int low, int high, int* out) {
    // strtol reads an empty text as 0 and leaves end on the terminator, so the test below would
    // not notice it.
    if (text.empty()) return false;
    errno = 0;
    char* end = nullptr;
    // strtol sets errno on overflow but does not clear it on success, hence the reset above. It
    // also skips leading blanks and takes a sign, so "+7" passes, while "7x" stops at the x and is
    // refused.
    const long value = std::strtol(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || value < low || value > high) return false;
    *out = static_cast<int>(value);
    return true;
}

// One option. Whether argument is empty decides if the parser takes a value. A setter may still
// get an empty value for an option that needs one, as from "--pdf=", so it has to judge that
// itself.
struct OptionRow {
    const char* name;
    char shortName;        // '\0': none
    const char* argument;  // placeholder, or "" for a flag
    const char* help;
    // Applies the value (empty for a flag); false for a value out of range.
    std::function<bool(Options&, const std::string&)> apply;
};

// Built on the first call and not changed afterwards, so the row pointers that Find and FindShort
// return stay valid.
const std::vector<OptionRow>& Table() {
    static const std::vector<OptionRow> rows = {
        {"--direction", '\0', "auto|h|v", "writing direction of text areas (auto: from the layout)",
         [](Options& o, const std::string& v) {
             if (v == "auto") o.direction = DirectionChoice::kAuto;
             else if (v == "h") o.direction = DirectionChoice::kHorizontal;
             else if (v == "v") o.direction = DirectionChoice::kVertical;
             else return false;
             return true;
         }},
        {"--no-layout", '\0', "", "read the whole page as one text area",
         [](Options& o, const std::string&) { return o.layout = false, true; }},
        {"--page", '\0', "N", "read only page N (from 1) of a multi-page file",
         [](Options& o, const std::string& v) { return NumberIn(v, 1, kMaxPage, &o.page); }},
        {"--format", 'f', "LIST", "the formats to write, any of txt,hocr,alto,tsv,json,pdf joined by commas\n"
         "                        (default txt): each goes to OUTBASE.<ext> (alto: .xml)",
         [](Options& o, const std::string& v) {
             // Parsed into a list of its own first, so a bad list leaves the options as they were.
             std::vector<OutputFormat> formats;
             if (!ParseFormatList(v, &formats)) return false;
             // The first explicit choice replaces the default formats and later ones add to it:
             // "-f hocr --json" gives hocr and json, in that order. formatsChosen is shared with
             // --json for this, and also lets ParseOptions refuse either option with --bench.
             if (!o.formatsChosen) o.formats.clear();
             o.formatsChosen = true;
             for (OutputFormat f : formats)
                 if (std::find(o.formats.begin(), o.formats.end(), f) == o.formats.end()) o.formats.push_back(f);
             return true;
         }},
        {"--json", '\0', "", "write JSON with boxes, confidences and candidates (as --format json)",
         [](Options& o, const std::string&) {
             if (!o.formatsChosen) o.formats.clear();
             o.formatsChosen = true;
             if (std::find(o.formats.begin(), o.formats.end(), OutputFormat::kJson) == o.formats.end())
                 o.formats.push_back(OutputFormat::kJson);
             return true;
         }},
        {"--jobs", 'j', "N", "read the pages in N worker processes (default: one for each processor\n"
         "                        this process may use, at most one a page); outputs as with --jobs 1",
         [](Options& o, const std::string& v) { return NumberIn(v, 1, kMaxJobs, &o.jobs); }},
        {"--output-dir", '\0', "DIR", "write each IMAGE's outputs to DIR/<name>.<ext> (several IMAGEs, no OUTBASE)",
         [](Options& o, const std::string& v) { return o.outputDir = v, !v.empty(); }},
        {"--dpi", '\0', "N", "read every page at N dots per inch, whatever the file says (default: the\n"
         "                        file's; estimated from the text when it gives none or less than 100)",
         [](Options& o, const std::string& v) { return NumberIn(v, 1, kMaxDpi, &o.dpi); }},
        {"--paper", '\0', "1|3|5", "paper kind of the engine: 1 (pages up to 4752 dots a side: A4 at\n"
         "                        400 dpi), 5 (5824), 3 (7136); default: the smallest that holds each page",
         [](Options& o, const std::string& v) {
             int p = 0;
             // The range alone would let 2 and 4 through, so the three kinds are tested one by
             // one.
             if (!NumberIn(v, 1, 5, &p) || (p != 1 && p != 3 && p != 5)) return false;
             o.paper = p;
             return true;
         }},
        {"--orient", '\0', "", "find the reading orientation of each page and read it turned upright",
         [](Options& o, const std::string&) { return o.orient = true, true; }},
        {"--no-deskew", '\0', "", "read a skewed page as it lies (default: straighten it first)",
         [](Options& o, const std::string&) { return o.deskew = false, true; }},
        {"--no-clean", '\0', "", "read a speckled page as it is (default: remove its specks, leave dark edge bands out)",
         [](Options& o, const std::string&) { return o.clean = false, true; }},
        {"--full-width", '\0', "", "write half-width letters, digits and marks in their full-width forms",
         [](Options& o, const std::string&) { return o.fullWidth = true, true; }},
        {"--no-post", '\0', "", "no language post-processing",
         [](Options& o, const std::string&) { return o.post = false, true; }},
        {"--no-recheck", '\0', "", "no second reading of unsure kana and kanji by the chain dictionary",
         [](Options& o, const std::string&) { return o.recheck = false, true; }},
        {"--pdf", '\0', "OUT", "also write every page read (--page: that one) to OUT as a compact PDF\n"
         "                        with the text read as an invisible, searchable layer (\"-\": standard output)",
         [](Options& o, const std::string& v) { return o.pdfPath = v, !v.empty(); }},
        {"--force-ocr", '\0', "", "on PDF input, lay our text over pages that have text already too (default:\n"
         "                        the searchable PDF leaves them as they are)",
         [](Options& o, const std::string&) { return o.forceOcr = true, true; }},
        {"--dict", '\0', "DIR", "read the dictionaries from DIR",
         [](Options& o, const std::string& v) { return o.dictDir = v, !v.empty(); }},
        {"--engine", '\0', "DIR", "load the engine (libkanji.so) from DIR",
         [](Options& o, const std::string& v) { return o.engineDir = v, !v.empty(); }},
        {"--quiet", '\0', "", "no progress lines",
         [](Options& o, const std::string&) { return o.quiet = true, true; }},
        {"--bench", '\0', "", "time every IMAGE and compare with IMAGE.gt.txt where present",
         [](Options& o, const std::string&) { return o.bench = true, true; }},
        {"--help", 'h', "", "print this help and exit",
         [](Options& o, const std::string&) { return o.help = true, true; }},
        {"--version", 'V', "", "print the version and exit",
         [](Options& o, const std::string&) { return o.version = true, true; }},
    };
    return rows;
}

// Matches the whole name only; a shortened "--form" is not found and ends as an unknown option.
const OptionRow* Find(const std::string& name) {
    for (const OptionRow& row : Table())
        if (name == row.name) return &row;
    return nullptr;
}

const OptionRow* FindShort(char letter) {
    for (const OptionRow& row : Table())
        if (row.shortName != '\0' && letter == row.shortName) return &row;
    return nullptr;
}

// How many outputs go to standard output.
size_t OutputsToStandardOutput(const Options& options) {
    // Counts the plans with an empty path, the mark PlannedOutputs uses for standard output.
    size_t count = 0;
    for (const OutputPlan& plan : PlannedOutputs(options)) count += plan.path.empty() ? 1 : 0;
    return count;
}

}  // namespace

// Works on a local Options and assigns *out only on success, so a failed parse leaves the caller's
// value alone. The checks run in a fixed order: each argument as it comes, then the option
// combinations, then the lists, then the rules of the chosen mode; the first failure gives the
// message.
bool ParseOptions(int argc, char** argv, Options* out, std::string* error) {
    // The one failure without a message, since error itself may be null.
    if (!out || !error || argc < 0 || (argc > 0 && !argv)) return false;
    Options options;
    std::vector<std::string> positional;
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (!optionsEnded && arg == "--") {
            optionsEnded = true;
            continue;
        }
        // A lone "-" is shorter than two characters and so counts as positional, as does
        // everything after "--", even "-x".
        if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
            positional.push_back(arg);
            continue;
        }
        std::string value;
        bool inlineValue = false;
        const OptionRow* row = nullptr;
        if (arg[1] != '-') {
            // -fVALUE or -f VALUE
            row = FindShort(arg[1]);
            // "-ftxt" gives the value "txt". The rest of the argument is always a value and never
            // more letters, so flags cannot be joined: "-hV" is refused because -h takes no value.
            if (row && arg.size() > 2) {
                value = arg.substr(2);
                inlineValue = true;
            }
            // Cut to the dash and letter, so messages name the option without its value.
            arg = arg.substr(0, 2);
        } else {
            // Only the first "=" splits: "--output-dir=a=b" gives "a=b". With "--pdf=" the value
            // is inline but empty, so the next argument is not taken in its place.
            const size_t eq = arg.find('=');
            if (eq != std::string::npos) {
                value = arg.substr(eq + 1);
                arg = arg.substr(0, eq);
                inlineValue = true;
            }
            row = Find(arg);
        }
        if (!row) {
            *error = "unknown option " + arg;
            return false;
        }
        const bool takesValue = row->argument[0] != '\0';
        if (!takesValue && inlineValue) {
            *error = arg + " takes no value";
            return false;
        }
        if (takesValue && !inlineValue) {
            if (i + 1 >= argc) {
                *error = arg + " needs a value (" + row->argument + ")";
                return false;
            }
            // The next argument is taken whatever it looks like, which is how "--pdf -" gets its
            // dash. Advancing i keeps the loop from reading it a second time.
            value = argv[++i];
        }
        if (!row->apply(options, value)) {
            *error = "bad value '" + value + "' for " + arg + " (" + row->argument + ")";
            return false;
        }
        // Help and version end the parse at once, so no IMAGE is needed and later arguments are
        // not looked at. An error in an earlier argument still comes first.
        if (options.help || options.version) {
            *out = options;
            return true;
        }
    }
    if (positional.empty()) {
        *error = "no IMAGE given";
        return false;
    }
    if (options.bench && !options.pdfPath.empty()) {
        *error = "--pdf writes the PDF of the pages read: not with --bench";
        return false;
    }
    if (options.bench && options.formatsChosen) {
        *error = "--format and --json choose what a reading writes: not with --bench";
        return false;
    }
    // @FILE: the IMAGEs listed in FILE, one path a line (blank lines skipped).
    std::vector<std::string> images;
    for (const std::string& p : positional) {
        // An "@" alone is an ordinary path. The test covers each positional argument, including
        // those given after "--".
        if (p.size() < 2 || p[0] != '@') {
            images.push_back(p);
            continue;
        }
        std::ifstream list(p.substr(1));
        if (!list) {
            *error = "the list " + p.substr(1) + " cannot be read";
            return false;
        }
        for (std::string line; std::getline(list, line);) {
            // The carriage return goes before the test for emptiness, so a blank line of a CRLF
            // list is skipped too. Lines are taken as they stand: one that begins with "@" is a
            // path, not another list.
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (!line.empty()) images.push_back(line);
        }
    }
    // Reached when lists were given but held no path, since an empty positional list was refused
    // above.
    if (images.empty()) {
        *error = "no IMAGE given (the list is empty)";
        return false;
    }
    // With --bench each path is an image; there is no OUTBASE, so two paths are two images.
    if (options.bench) {
        options.images = images;
    } else if (!options.outputDir.empty()) {
        if (!options.pdfPath.empty()) {
            *error = "--pdf names one file: with --output-dir use --format pdf";
            return false;
        }
        std::vector<std::string> bases;
        for (const std::string& image : images) {
            const std::string base = OutputBaseIn(options.outputDir, image);
            // Folder and extension are dropped from the name, so a/x.png and b/x.tif would both
            // write DIR/x.* and one would replace the other.
            if (std::find(bases.begin(), bases.end(), base) != bases.end()) {
                *error = "two IMAGEs would write " + base + ".*: give them different names";
                return false;
            }
            bases.push_back(base);
        }
        options.images = images;
    } else {
        const bool listed = std::any_of(positional.begin(), positional.end(),
                                        [](const std::string& p) { return p.size() >= 2 && p[0] == '@'; });
        // Tested before the two-argument rule below, which would otherwise take the second path of
        // a list for OUTBASE. Because images also holds the plain arguments, a one-line list
        // followed by an OUTBASE is refused here as well.
        if (listed && images.size() > 1) {
            *error = "several IMAGEs need --output-dir DIR (or --bench)";
            return false;
        }
        // From here on positional holds the expanded paths: the image, then OUTBASE if there is
        // one.
        positional = images;
        if (positional.size() > 2) {
            *error = "one IMAGE only (and OUTBASE) outside --bench; several IMAGEs need --output-dir DIR";
            return false;
        }
        options.images.push_back(positional[0]);
        if (positional.size() == 2) options.outBase = positional[1];
        if (options.outBase == "-") options.outBase.clear();
        // Has to follow the settling of outBase, on which the plans depend. "-f txt,json" without
        // OUTBASE plans two empty paths and is refused; "-f txt --pdf out.pdf" plans only one.
        if (OutputsToStandardOutput(options) > 1) {
            *error = "only one output can go to standard output: give OUTBASE (and --pdf a file) for several";
            return false;
        }
    }
    *out = options;
    return true;
}

// Joins dir and the image's name without folder and last extension: "out" and "scans/a.b.tif" give
// "out/a.b". dir must not be empty, as its last character is read; the setter of --output-dir
// refuses an empty one.
std::string OutputBaseIn(const std::string& dir, const std::string& image) {
    std::string name = image == "-" ? "stdin" : image.substr(image.rfind('/') == std::string::npos ? 0 : image.rfind('/') + 1);
    const size_t dot = name.rfind('.');
    // A dot in first place does not start an extension, so ".tif" keeps its whole name instead of
    // becoming empty.
    if (dot != std::string::npos && dot > 0) name = name.substr(0, dot);
    // Happens for a path that ends in a slash.
    if (name.empty()) name = "page";
    return (dir.back() == '/' ? dir : dir + "/") + name;
}

// Keeps the order of the chosen formats and puts the file of --pdf last. "-f pdf,txt --pdf x.pdf"
// with OUTBASE "out" plans out.txt and then x.pdf.
std::vector<OutputPlan> PlannedOutputs(const Options& options) {
    std::vector<OutputPlan> plans;
    // "-" is handled here too, so the result is right for Options whose outBase was not cleared by
    // ParseOptions.
    const std::string base = options.outBase == "-" ? std::string() : options.outBase;
    for (OutputFormat format : options.formats) {
        // --pdf already names the PDF's place, so the format entry gives way and the PDF is
        // planned once.
        if (format == OutputFormat::kPdf && !options.pdfPath.empty()) continue;
        plans.push_back({format, base.empty() ? std::string() : base + "." + FormatExtension(format)});
    }
    if (!options.pdfPath.empty()) plans.push_back({OutputFormat::kPdf, options.pdfPath == "-" ? "" : options.pdfPath});
    return plans;
}

std::string UsageText() {
    std::string text =
        "usage: zokocr [options] IMAGE [OUTBASE]\n"
        "       zokocr --bench [options] IMAGE...\n"
        "Reads a page image and writes its text as UTF-8 to OUTBASE.txt, or to standard output\n"
        "when OUTBASE is absent or \"-\"; with --format each format to OUTBASE.<ext>\n"
        "(one format only to standard output). Each page is written when it is read.\n"
        "Images: TIFF (every page of the file: 1-bit, grey, colour, palette, 8 or 16 bits a sample,\n"
        "uncompressed, CCITT, LZW, PackBits, Deflate or JPEG, strips or tiles, BigTIFF),\n"
        "PNG (1 to 16 bits, grey, colour, palette), BMP (1 to 32 bits, run-length coded or not),\n"
        "JPEG (grey, colour, CMYK), PDF (every page: a scanned page from its image, any other\n"
        "page rendered at 300 dpi or --dpi). IMAGE \"-\" reads standard input.\n"
        "\noptions:\n";
    for (const OptionRow& row : Table()) {
        std::string left = row.shortName != '\0' ? std::string("  -") + row.shortName + ", " + row.name
                                                  : std::string("  ") + row.name;
        if (row.argument[0] != '\0') left += std::string(" ") + row.argument;
        constexpr size_t kHelpColumn = 24;
        // The help text starts in column 24. The continuation lines in the table carry the same 24
        // spaces inside their strings, so a new width must be changed there as well. A left part
        // that fills the column still gets one space.
        if (left.size() < kHelpColumn) left.resize(kHelpColumn, ' ');
        else left += ' ';
        text += left + row.help + "\n";
    }
    text +=
        "\nexit codes:\n"
        "  0  done (also for a page with no text)\n"
        "  2  usage error\n"
        "  3  a file cannot be read or written (the reason is told), or its page is refused\n"
        "  4  the engine cannot start\n"
        "  5  recognition failed\n";
    return text;
}

// True for either way of asking, --pdf OUT or pdf among the formats, so callers need not test
// both.
bool WritesPdf(const Options& options) {
    return !options.pdfPath.empty() ||
           std::find(options.formats.begin(), options.formats.end(), OutputFormat::kPdf) != options.formats.end();
}
