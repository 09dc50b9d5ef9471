// zokocr on lines cut from scan-like pages of the host bench's technical
// prose (our own text, set in IPAex Gothic or VL Gothic at 200 or 300 dpi, the
// Latin in the face's own letters or Liberation Serif, then blurred, shaded
// and given grey noise by the bench's scan step), each where the scan broke
// or grew the ink of a web or mail address: specks grew a period into a box
// the classifier read as l, ⊥ or ，, the period beside an h was taken with
// the h's stem (J］tml), the l of a serif face was taken with the first
// stroke of the に after it (Ｈこ), the second w of "www" touched the
// third, whose first stroke broke off (ｗｗ＼ν), and a speck above a c was
// taken with it (referen●e). The address must read exactly, width aside.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "tests/zokocr/program_run.h"

namespace {

struct ScanLine {
    const char* file;     // in tests/data/scan_lines, an 8-bit grey PNG that gives its resolution
    const char* address;  // as it must read, half-width
};

void PrintTo(const ScanLine& line, std::ostream* os) { *os << line.file; }

const ScanLine kLines[] = {
    {"mail-address-period.png", "support@example.co.jp"},
    {"git-address-periods.png", "https://git.example.org/zok.git"},
    {"period-before-h.png", "api.example.com/v2/reference.html"},
    {"l-before-ni.png", "https://api.example.com/v2/reference.htmlに"},
    {"www-touching.png", "https://www.example.co.jp/"},
    {"speck-over-c.png", "https://api.example.com/v2/reference.htmlに"},
};

// The text with full-width ASCII letters, digits and marks (U+FF01 to
// U+FF5E, three bytes each in UTF-8) written half-width.
std::string HalfWidth(const std::string& text) {
    constexpr unsigned char kLead = 0xEF;
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == kLead && i + 2 < text.size()) {
            const unsigned char b1 = static_cast<unsigned char>(text[i + 1]);
            const unsigned char b2 = static_cast<unsigned char>(text[i + 2]);
            const unsigned codePoint = ((c & 0x0Fu) << 12) | ((b1 & 0x3Fu) << 6) | (b2 & 0x3Fu);
            if (codePoint >= 0xFF01 && codePoint <= 0xFF5E) {
                out += static_cast<char>(codePoint - 0xFEE0);
                i += 2;
                continue;
            }
        }
        out += static_cast<char>(c);
    }
    return out;
}

class ScanLines : public ::testing::TestWithParam<ScanLine> {};

TEST_P(ScanLines, ReadTheirAddressExactly) {
    const ScanLine& line = GetParam();
    const ProgramRun run = RunZokocr({"--quiet", std::string(ZOK_SCAN_LINES_DIR) + "/" + line.file});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(HalfWidth(run.out).find(line.address), std::string::npos) << run.out;
}

INSTANTIATE_TEST_SUITE_P(Crops, ScanLines, ::testing::ValuesIn(kLines), [](const auto& info) {
    std::string name;
    for (const char* c = info.param.file; *c && *c != '.'; ++c) name += *c == '-' ? '_' : *c;
    return name;
});

}  // namespace
