// A small chain of candidate records for the font-size tests: records added
// in order, freed with everything inserted into them (the records come from
// the support library's allocator, as the engine's do).
#pragma once
#include <cstring>
#include <vector>

#include "kanji/common/candidates/cand_inf.h"
#include "platform/basis/process/memory.h"

namespace fonttest {

constexpr uint16_t kKanji = 0x88A4;     // a kanji: sized by its box
constexpr uint16_t kHiragana = 0x82A0;  // sized by 1.1 x its box

class Chain {
public:
    Chain() = default;
    Chain(const Chain&) = delete;
    Chain& operator=(const Chain&) = delete;
    ~Chain() {
        for (_ZOK_CandInf* r = head; r != nullptr;) {
            _ZOK_CandInf* next = r->next;
            ZOK2MemFree(r);
            r = next;
        }
    }
    _ZOK_CandInf* Add(uint16_t code, int x, int y, int w, int h, uint16_t flags = 0) {
        auto* r = static_cast<_ZOK_CandInf*>(ZOK2MemCalloc(1, sizeof(_ZOK_CandInf)));
        r->nominee[0].code = code;
        r->rect = ZOK_RECT{int16_t(x), int16_t(y), int16_t(w), int16_t(h)};
        r->flags = flags;
        _ZOK_CandInf** link = &head;
        while (*link) link = &(*link)->next;
        *link = r;
        return r;
    }
    void LineEnd() { Add(kLineEndCode, 0, 0, 0, 0); }
    // n characters of `code`, w x h each, side by side (horizontal) or one
    // under the other (vertical) from (x, y), `gap` dots apart.
    void Line(uint16_t code, int n, int x, int y, int w, int h, bool vertical = false, int gap = 0) {
        for (int i = 0; i < n; ++i)
            Add(code, vertical ? x : x + i * (w + gap), vertical ? y + i * (h + gap) : y, w, h);
    }
    std::vector<uint16_t> Codes() const {
        std::vector<uint16_t> codes;
        for (const _ZOK_CandInf* r = head; r != nullptr; r = r->next) codes.push_back(r->nominee[0].code);
        return codes;
    }
    // The bytes of every record, links left out.
    std::vector<uint8_t> Bytes() const {
        std::vector<uint8_t> bytes;
        for (const _ZOK_CandInf* r = head; r != nullptr; r = r->next) {
            _ZOK_CandInf copy = *r;
            copy.next = nullptr;
            const auto* p = reinterpret_cast<const uint8_t*>(&copy);
            bytes.insert(bytes.end(), p, p + sizeof copy);
        }
        return bytes;
    }
    _ZOK_CandInf* head = nullptr;
};

}  // namespace fonttest
