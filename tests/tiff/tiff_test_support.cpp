// Helpers of the TIFF tests (see the header).
#include "tests/tiff/tiff_test_support.h"

#include <fstream>
#include <iterator>

#include "kanji/imagelib/tiff/tiff_api.h"

namespace tifftest {
namespace {

// A small linear congruential generator: the same pages on every machine.
class Lcg {
public:
    explicit Lcg(uint32_t seed) : state_(seed) {}
    // The state wraps modulo 2^32. The low bits of such a generator repeat after short cycles, so
    // the lowest eight are dropped and the result lies in 0 to 2^24 - 1.
    uint32_t Next() {
        state_ = state_ * 1664525u + 1013904223u;
        return state_ >> 8;
    }
    // Gives 0 to n - 1; n must be positive, since n = 0 would divide by zero.
    int Below(int n) { return static_cast<int>(Next() % static_cast<uint32_t>(n)); }

private:
    uint32_t state_;
};

// Seven draws in ten give 1 to 63 dots, two give 64 to 303 and one gives 300 to 1699. The result
// is at least 1, so the loop in MakeRunsPage advances.
int RunLength(Lcg& rng) {
    const int kind = rng.Below(10);
    if (kind < 7) return 1 + rng.Below(63);
    if (kind < 9) return 64 + rng.Below(240);
    return 300 + rng.Below(1400);
}

}  // namespace

// A row is a list of edges: even positions start a black run, odd ones end it. One generator makes
// the choices in a fixed order, so an added or moved draw changes the rest of the page for the
// same seed. width must be at least 2 because of Below(width / 2).
testkit::Bitmap MakeRunsPage(int width, int height, uint32_t seed) {
    testkit::Bitmap page(width, height);
    Lcg rng(seed);
    std::vector<int> edges;  // changing elements of the previous row
    for (int y = 0; y < height; ++y) {
        std::vector<int> row;
        const int kind = rng.Below(10);
        if (kind < 6 && !edges.empty()) {
            // A near copy of the row above: each edge moved by up to 4 dots.
            int last = 0;
            for (int e : edges) {
                int moved = e + rng.Below(9) - 4;
                // Keeps the edges strictly rising. With last = 0, an edge at 2 moved by -4 gives
                // -2 and becomes 1, so a copied row starts white.
                if (moved <= last) moved = last + 1;
                if (moved >= width) break;
                row.push_back(moved);
                last = moved;
            }
            // An edge without a partner would open a black run with no end.
            if (row.size() % 2) row.pop_back();
        } else if (kind == 6) {
            // All white, or a fine checkerboard stretch.
            if (rng.Below(2)) {
                const int start = rng.Below(width / 2);
                for (int x = start; x + 1 < width && x < start + 200; x += 2) {
                    row.push_back(x);
                    row.push_back(x + 1);
                }
            }
        } else {
            int x = rng.Below(3) == 0 ? 0 : RunLength(rng);  // some rows begin black
            while (x < width) {
                row.push_back(x);
                x += RunLength(rng);
            }
            // An odd count means the last black run is still open, so it is closed at the right
            // margin.
            if (row.size() % 2) row.push_back(width);
        }
        for (size_t i = 0; i + 1 < row.size(); i += 2)
            page.FillRect(row[i], y, std::min(row[i + 1], width) - row[i], 1);
        edges = row;
    }
    return page;
}

testkit::Bitmap MakeWidePage(int width, int height) {
    testkit::Bitmap page = MakeRunsPage(width, height, 77);
    // Rows with runs over 2560 of both colours, and a whole black row.
    page.FillRect(0, 3, width, 1, false);
    page.FillRect(10, 3, 2700, 1);
    page.FillRect(0, 4, width, 1, false);
    page.FillRect(2650, 4, width - 2650, 1);
    page.FillRect(0, 5, width, 1);
    page.FillRect(0, 6, width, 1, false);
    // One dot more than 2560, the longest make-up code of the fax codes.
    page.FillRect(0, 6, 2561, 1);
    page.FillRect(0, 7, width, 1, false);
    return page;
}

testkit::Bitmap DoubleRows(const testkit::Bitmap& page) {
    testkit::Bitmap out(page.width(), page.height() * 2);
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            if (page.Get(x, y)) {
                out.Set(x, 2 * y);
                out.Set(x, 2 * y + 1);
            }
    return out;
}

std::string Q(const std::string& path) {
    std::string out = "'";
    for (char c : path) {
        // Closes the quoted part, adds an escaped quote and opens a new part: it's becomes
        // 'it'\''s'.
        if (c == '\'') out += "'\\''";
        else out += c;
    }
    return out + "'";
}

int Run(const std::string& command, const std::string& log) {
    // The parentheses send the output of a whole "a && b" chain to the log, not just that of its
    // last command.
    return testkit::RunCommand("(" + command + ") >" + Q(log) + " 2>&1");
}

bool HaveTools(const std::vector<std::string>& programs) {
    for (const auto& p : programs)
        if (!testkit::HaveProgram(p)) return false;
    return true;
}

Loaded Load(const std::string& path, int page) {
    Loaded out;
    ZOK_IMAGE image{};
    out.extra.pageNumber = static_cast<int16_t>(page);
    out.status = ZOK2LoadTiffEX(&image, path.c_str(), &out.extra);
    // On a failed load the image stays empty, so callers check status first.
    if (out.status == 0) out.image = testkit::Bitmap::Adopt(image);
    return out;
}

::testing::AssertionResult SameDots(const testkit::Bitmap& expected, const testkit::Bitmap& got) {
    if (got.width() != expected.width() || got.height() != expected.height())
        return ::testing::AssertionFailure() << "size " << got.width() << "x" << got.height() << ", expected "
                                             << expected.width() << "x" << expected.height();
    const long diff = testkit::CountDifferences(expected, got);
    if (diff) return ::testing::AssertionFailure() << diff << " dots differ";
    // Reads the raw bytes, as these dots lie beyond the width: dot 10 is bit 5 of byte 1.
    const ZOK_IMAGE& im = got.image();
    for (int y = 0; y < im.height; ++y)
        for (int x = im.width; x < im.bytesPerRow * 8; ++x)
            if ((im.data[y * im.bytesPerRow + x / 8] >> (7 - x % 8)) & 1)
                return ::testing::AssertionFailure() << "padding dot " << x << " of row " << y << " is black";
    return ::testing::AssertionSuccess();
}

// A file that cannot be opened gives an empty vector, just like an empty file.
std::vector<uint8_t> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

bool WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

}  // namespace tifftest
