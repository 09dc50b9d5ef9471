// Serialises the dictionary: the words of each list are grouped by their last
// character (the index key), longest first inside a bucket, and stored
// without that character, the others from the last-but-one back to the
// first. The index ends with a closing entry whose offset is the list size.
#include "tools/postdic/jpost_writer.h"

#include <algorithm>
#include <cstdio>
#include <map>

#include "platform/basis/files/byte_order.h"
#include "platform/basis/files/safe_replace.h"

namespace postdic {

bool DictWord::operator<(const DictWord& o) const {
    if (codes.back() != o.codes.back()) return codes.back() < o.codes.back();
    if (codes.size() != o.codes.size()) return codes.size() > o.codes.size();
    if (codes != o.codes) return codes < o.codes;
    if (high != o.high) return high < o.high;
    if (low != o.low) return low < o.low;
    return attributeCell < o.attributeCell;
}

namespace {

constexpr uint16_t kClosingKey = 0xFFFF;

using basis::AppendU16Be;
using basis::AppendU32Be;

// Word list cells and index entries of one list.
void BuildList(std::vector<DictWord> words, bool joinForm, std::vector<uint8_t>& list, std::vector<uint8_t>& index) {
    std::sort(words.begin(), words.end());
    words.erase(std::unique(words.begin(), words.end(),
                            [](const DictWord& a, const DictWord& b) { return !(a < b) && !(b < a); }),
                words.end());
    uint32_t cells = 0;
    size_t i = 0;
    while (i < words.size()) {
        uint16_t key = words[i].codes.back();
        size_t j = i;
        while (j < words.size() && words[j].codes.back() == key) ++j;
        AppendU16Be(index, key);
        AppendU16Be(index, static_cast<uint16_t>(std::min<size_t>(j - i, 0xFFFF)));
        AppendU32Be(index, cells);
        for (size_t k = i; k < j; ++k) {
            const DictWord& w = words[k];
            const size_t length = w.codes.size();
            AppendU16Be(list, static_cast<uint16_t>(length << 8));
            AppendU16Be(list, static_cast<uint16_t>(w.high << 8 | w.low));
            cells += 2;
            if (joinForm) {
                AppendU16Be(list, w.attributeCell);
                ++cells;
            }
            for (size_t c = length - 1; c-- > 0;) {
                AppendU16Be(list, w.codes[c]);
                ++cells;
            }
        }
        i = j;
    }
    AppendU16Be(index, kClosingKey);
    AppendU16Be(index, 0);
    AppendU32Be(index, cells);
}

}  // namespace

bool WriteJpost(const std::string& path, const JpostContent& content) {
    std::vector<uint8_t> sections[7];
    sections[0] = content.classJoin;
    for (const auto& rows : content.connRows) {
        AppendU16Be(sections[1], static_cast<uint16_t>(rows.size()));
        for (uint16_t row : rows) {
            AppendU16Be(sections[1], row);
            AppendU16Be(sections[1], 0);  // the second value of a pair is not used
        }
    }
    sections[2] = content.matrix;
    BuildList(content.joinWords, true, sections[3], sections[4]);
    BuildList(content.classWords, false, sections[5], sections[6]);

    std::vector<uint8_t> file;
    for (const auto& s : sections) AppendU32Be(file, static_cast<uint32_t>(s.size()));
    for (const auto& s : sections) file.insert(file.end(), s.begin(), s.end());

    if (basis::ReplaceFileContents(path, file.data(), file.size()) != basis::ReplaceResult::kDone) {
        std::fprintf(stderr, "%s: cannot be written\n", path.c_str());
        return false;
    }
    return true;
}

}  // namespace postdic
