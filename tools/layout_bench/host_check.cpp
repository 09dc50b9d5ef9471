// The check through the host program (see host_check.h).
#include "tools/layout_bench/host_check.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <vector>

#include "tests/kit/page_builder.h"
#include "tools/glyphs/page_setter.h"

namespace layoutbench {
namespace {

// Listed apart because the test against U+0020 catches only ASCII blanks and control characters.
constexpr char32_t kIdeographicSpace = U'\u3000';

// Text that fails to decode comes back empty, so on the hypothesis side the whole reference then
// counts as missing.
std::u32string Cleaned(const std::string& utf8) {
    std::u32string text, out;
    if (!zokglyphs::DecodeUtf8(utf8, &text)) return out;
    for (char32_t c : text)
        if (c > U' ' && c != kIdeographicSpace) out += c;
    return out;
}

// Keeps two rows of the distance table instead of all of it: row[j] is the distance between the
// characters of `a` handled so far and the first j of `b`.
long EditDistance(const std::u32string& a, const std::u32string& b) {
    std::vector<long> row(b.size() + 1), next(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j) row[j] = static_cast<long>(j);
    for (size_t i = 1; i <= a.size(); ++i) {
        next[0] = static_cast<long>(i);
        for (size_t j = 1; j <= b.size(); ++j)
            next[j] = std::min({row[j] + 1, next[j - 1] + 1, row[j - 1] + (a[i - 1] != b[j - 1])});
        // The finished row becomes the previous one, which is why the result is read from `row`;
        // with `a` empty it is still the initial b.size().
        std::swap(row, next);
    }
    return row[b.size()];
}

}  // namespace

void HostCount::Add(const HostCount& o) {
    reference += o.reference, ordered += o.ordered, orderFree += o.orderFree;
    pages += o.pages, failed += o.failed;
}

// Reference "abcd" read as "cdab" gives ordered 4 but orderFree 0, so the gap between the two
// counts is the cost of reading order.
HostCount CompareTexts(const std::string& hypothesis, const std::string& reference) {
    const std::u32string h = Cleaned(hypothesis), r = Cleaned(reference);
    HostCount c;
    c.pages = 1;
    c.reference = static_cast<long>(r.size());
    c.ordered = EditDistance(h, r);
    std::map<char32_t, long> bag;
    for (char32_t ch : r) ++bag[ch];
    for (char32_t ch : h) --bag[ch];
    long missing = 0, extra = 0;
    // A positive count is a reference character not read, a negative one a surplus. Taking the
    // larger total counts a substitution once: "abd" for "abc" leaves one missing and one extra,
    // giving 1.
    for (const auto& [ch, n] : bag) (n > 0 ? missing : extra) += n > 0 ? n : -n;
    c.orderFree = std::max(missing, extra);
    return c;
}

// The TIFF and the text file are written beside the PBM under its stem and removed after reading,
// so an existing stem.txt there is lost.
bool HostText(const std::string& zokocr, const std::string& dictDir, const std::string& pbm, int dpi,
              std::string* text) {
    if (zokocr.empty() || pbm.empty() || dpi <= 0 || !text) return false;
    const std::string stem = pbm.substr(0, pbm.rfind('.'));
    const std::string tiff = stem + ".tif";
    const std::string density = std::to_string(dpi);
    if (testkit::RunCommand("convert '" + pbm + "' -units PixelsPerInch -density " + density +
                            " -compress Group4 '" + tiff + "'") != 0)
        return false;
    const std::string dict = dictDir.empty() ? "" : " --dict '" + dictDir + "'";
    const int status = testkit::RunCommand("'" + zokocr + "' --quiet" + dict + " '" + tiff + "' '" + stem +
                                           "' >/dev/null 2>&1");
    *text = testkit::ReadFileText(stem + ".txt");
    std::remove(tiff.c_str());
    std::remove((stem + ".txt").c_str());
    // A nonzero status still counts as a reading if some text came out; a zero status with empty
    // text is a success too.
    return status == 0 || !text->empty();
}

}  // namespace layoutbench
