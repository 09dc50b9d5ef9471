// Hand-built lines of character boxes for the size-revision tests: codes
// written as UTF-8 and converted to Shift-JIS, boxes laid out along the
// line, records in a private charBox table linked by index.
#pragma once
#include <iconv.h>

#include <cstdint>
#include <string>
#include <vector>

#include "kanji/common/records/box_index.h"
#include "kanji/common/records/seg_tables.h"
#include "kanji/common/candidates/cand_inf.h"
#include "kanji/common/setup/settings.h"
#include "kanji/common/objects/zok_char.h"

namespace sizetest {

inline uint16_t Sjis(const char* utf8) {
    if (std::string(utf8) == "\n") return 10;
    iconv_t cd = iconv_open("CP932", "UTF-8");
    char in[16] = {}, out[8] = {};
    std::string s(utf8);
    s.copy(in, sizeof in - 1);
    char* ip = in;
    char* op = out;
    size_t il = s.size(), ol = sizeof out;
    iconv(cd, &ip, &il, &op, &ol);
    iconv_close(cd);
    const auto b0 = static_cast<uint8_t>(out[0]), b1 = static_cast<uint8_t>(out[1]);
    return static_cast<uint16_t>(b0 << 8 | b1);
}

// One box: its candidates (first to last) with scores, its size and
// vertical place, the shape mark and the settled flag.
struct Box {
    std::vector<const char*> codes;
    int w = 20, h = 20, y = 0;
    bool shape = false;
    std::vector<int> scores = {};  // default 500, 510, 520 ...
    int selected = 0;
    bool settled = false;
    int offset = 0;  // position byte
    int gapAfter = 2;  // dots to the next box
};

class Line {
public:
    explicit Line(const std::vector<Box>& boxes) {
        records_.resize(boxes.size());
        table_.resize(boxes.size() + 1, nullptr);
        int x = 0;
        for (size_t i = 0; i < boxes.size(); ++i) {
            _ZOK_CandInf& r = records_[i];
            r = _ZOK_CandInf{};
            const Box& b = boxes[i];
            for (size_t k = 0; k < b.codes.size() && k < kCandidateCount; ++k) {
                r.nominee[k].code = Sjis(b.codes[k]);
                r.nominee[k].score = static_cast<uint16_t>(k < b.scores.size() ? b.scores[k] : 500 + 10 * k);
            }
            r.rect = ZOK_RECT{static_cast<int16_t>(x), static_cast<int16_t>(b.y), static_cast<int16_t>(b.w),
                              static_cast<int16_t>(b.h)};
            x += b.w + b.gapAfter;
            r.flags = b.settled ? 0x8000 : 0;
            r.flags2 = static_cast<int16_t>((b.shape ? 0x8000 : 0) | (b.selected << 11) | (b.offset & 0xFF));
            SetBoxNextIndex(&r, i + 1);
            table_[i] = &r;
        }
    }
    int Size() const { return static_cast<int>(records_.size()); }
    _ZOK_CandInf& operator[](int i) { return records_[i]; }
    // Installs the table as segmentation's box table for one call.
    void Install() {
        charBox = table_.data();
        ZOKCs_CHAR_MAX = static_cast<int>(table_.size());
    }
    // The object view, as the revision builds it.
    ZOKChar* Chars(bool horizontal) const {
        ZOKChar* head = nullptr;
        ZOKChar* tail = nullptr;
        for (const _ZOK_CandInf& r : records_) {
            ZOKChar* c = horizontal ? static_cast<ZOKChar*>(new ZOKCharH(r)) : static_cast<ZOKChar*>(new ZOKCharV(r));
            if (tail) tail->SetNext(c); else head = c;
            tail = c;
        }
        return head;
    }
    uint16_t First(int i) const { return records_[i].nominee[0].code; }

private:
    std::vector<_ZOK_CandInf> records_;
    std::vector<_ZOK_CandInf*> table_;
};

// Character class and category group for one test, restored afterwards.
struct EngineState {
    int16_t cls = ZOKCharClass;
    uint16_t group = ZOKCategoryGroup;
    _ZOK_CandInf** box = charBox;
    int max = ZOKCs_CHAR_MAX;
    EngineState() {
        ZOKCharClass = 0x3F00;
        ZOKCategoryGroup = 0;
    }
    ~EngineState() {
        ZOKCharClass = cls;
        ZOKCategoryGroup = group;
        charBox = box;
        ZOKCs_CHAR_MAX = max;
    }
};

}  // namespace sizetest
