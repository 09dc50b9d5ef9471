// Serialises the dictionary: the words of each list are grouped by their last
// character (the index key), longest first inside a bucket, and stored
// without that character, the others from the last-but-one back to the
// first. The index ends with a closing entry whose offset is the list size.
#include "tools/postdic/jpost_writer.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <map>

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

void PutU16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(static_cast<uint8_t>(v >> 8));
    out.push_back(static_cast<uint8_t>(v));
}
void PutU32(std::vector<uint8_t>& out, uint32_t v) {
    PutU16(out, static_cast<uint16_t>(v >> 16));
    PutU16(out, static_cast<uint16_t>(v));
}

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
        PutU16(index, key);
        PutU16(index, static_cast<uint16_t>(std::min<size_t>(j - i, 0xFFFF)));
        PutU32(index, cells);
        for (size_t k = i; k < j; ++k) {
            const DictWord& w = words[k];
            const size_t length = w.codes.size();
            PutU16(list, static_cast<uint16_t>(length << 8));
            PutU16(list, static_cast<uint16_t>(w.high << 8 | w.low));
            cells += 2;
            if (joinForm) {
                PutU16(list, w.attributeCell);
                ++cells;
            }
            for (size_t c = length - 1; c-- > 0;) {
                PutU16(list, w.codes[c]);
                ++cells;
            }
        }
        i = j;
    }
    PutU16(index, kClosingKey);
    PutU16(index, 0);
    PutU32(index, cells);
}

}  // namespace

bool WriteJpost(const std::string& path, const JpostContent& content) {
    std::vector<uint8_t> sections[7];
    sections[0] = content.classJoin;
    for (const auto& rows : content.connRows) {
        PutU16(sections[1], static_cast<uint16_t>(rows.size()));
        for (uint16_t row : rows) {
            PutU16(sections[1], row);
            PutU16(sections[1], 0);  // the second value of a pair is not used
        }
    }
    sections[2] = content.matrix;
    BuildList(content.joinWords, true, sections[3], sections[4]);
    BuildList(content.classWords, false, sections[5], sections[6]);

    std::vector<uint8_t> file;
    for (const auto& s : sections) PutU32(file, static_cast<uint32_t>(s.size()));
    for (const auto& s : sections) file.insert(file.end(), s.begin(), s.end());

    const std::string temp = path + ".tmp";
    int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) {
        std::perror(temp.c_str());
        return false;
    }
    size_t done = 0;
    while (done < file.size()) {
        ssize_t n = write(fd, file.data() + done, file.size() - done);
        if (n <= 0) {
            std::perror(temp.c_str());
            close(fd);
            unlink(temp.c_str());
            return false;
        }
        done += static_cast<size_t>(n);
    }
    if (fsync(fd) != 0 || close(fd) != 0 || rename(temp.c_str(), path.c_str()) != 0) {
        std::perror(path.c_str());
        unlink(temp.c_str());
        return false;
    }
    return true;
}

}  // namespace postdic
