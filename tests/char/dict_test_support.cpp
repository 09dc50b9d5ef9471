// Writer of the synthetic dictionaries (see dict_test_support.h).
#include "tests/char/dict_test_support.h"

#include <cstdio>
#include <cstdlib>

#include "kanji/char/dict/category_anchors.h"

namespace chartest {
namespace {
void Put16(std::string& s, uint16_t v) {
    s.push_back(static_cast<char>(v >> 8));
    s.push_back(static_cast<char>(v & 0xFF));
}
void WriteFile(const std::string& path, const std::string& bytes, bool write) {
    std::remove(path.c_str());
    if (!write) return;
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return;
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}
}  // namespace

uint16_t SyntheticDict::CodeOf(int i) const {
    const int vertical = n - 21;
    if (i >= vertical) {
        const int v = i - vertical;
        return v < static_cast<int>(verticalCodes.size()) ? verticalCodes[v] : static_cast<uint16_t>(0xF040 + v);
    }
    // The anchor codes at their indices (as the loader demands), rising by
    // one from each anchor up to the next; the real layout leaves room for
    // that, so the codes stay strictly ascending.
    const CategoryAnchor* from = &kCategoryAnchors[0];
    for (const CategoryAnchor& a : kCategoryAnchors)
        if (a.index <= i) from = &a;
    return static_cast<uint16_t>(from->code + (i - from->index) + (i == shiftedCode ? 1 : 0));
}

void SyntheticDict::Write(const std::string& dir) const {
    std::string first, second, third;
    std::string header;
    Put16(header, static_cast<uint16_t>(n));
    Put16(header, k);
    Put16(header, a);
    Put16(header, 0);
    first = header.substr(0, headerBytes);
    const int records2 = secondRecords < 0 ? n - 2000 : secondRecords;
    for (int i = 0; i < 2000 + records2; ++i) {
        std::string& out = i < 2000 ? first : second;
        Put16(out, CodeOf(i));
        for (int e = 0; e < 490; ++e) out.push_back(static_cast<char>((i + e) % 7 - 3));
    }
    const int means = meanRecords < 0 ? n : meanRecords;
    for (int i = 0; i < means; ++i) {
        for (int c = 0; c < 49; ++c) third.push_back(static_cast<char>((i * 7 + c) & 0xFF));
        third.push_back(0);
        Put16(third, static_cast<uint16_t>(256 + i));  // mesh weight
        for (int e = 0; e < 10; ++e) Put16(third, static_cast<uint16_t>(1000 + e));
        Put16(third, 3);                                 // projection factor
        Put16(third, static_cast<uint16_t>(2 * i + 1));  // constant term (odd: the low bit is cleared)
        for (int p = 0; p < 20; ++p) third.push_back(static_cast<char>(i == badMeshPosition && p == 0 ? 49 : (p * 2) % 49));
    }
    const int peris = periRecords < 0 ? n : periRecords;
    for (int i = 0; i < peris; ++i) {
        for (int c = 0; c < 64; ++c) third.push_back(static_cast<char>((i + c) & 0xFF));
        for (int p = 0; p < 20; ++p) third.push_back(static_cast<char>(i == badPeriPosition && p == 0 ? 64 : p * 3));
    }
    WriteFile(dir + "/jocr1.dic", first, writeFirst);
    WriteFile(dir + "/jocr2.dic", second, writeSecond);
    WriteFile(dir + "/jocr3.dic", third, writeThird);
}


}  // namespace chartest
