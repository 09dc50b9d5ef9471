// Builders of hand-made candidate chains for the Japanese line-pass tests;
// the UTF-8 <-> Shift-JIS conversion goes through iconv's CP932.
#include "tests/japanese/jp_chain.h"

#include <iconv.h>

#include <cstring>
#include <stdexcept>

#include "kanji/common/candidates/cand_inf_api.h"

namespace jptest {

namespace {
// Converts the whole string in one iconv call and throws on any failure, so a character that has
// no code in the target set stops the test instead of giving a wrong chain.
std::string Convert(const char* to, const char* from, const std::string& in) {
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("iconv_open");
    // Must hold the complete result, since there is no second call. The largest growth here is a
    // half-width kana, from one CP932 byte to three in UTF-8, so four per byte is enough.
    std::string out(in.size() * 4 + 8, '\0');
    char* src = const_cast<char*>(in.data());
    size_t srcLeft = in.size();
    char* dst = out.data();
    size_t dstLeft = out.size();
    const size_t rc = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
    // Closed before the result is checked, so that the throw below doesn't leave the descriptor
    // open.
    iconv_close(cd);
    if (rc == static_cast<size_t>(-1)) throw std::runtime_error("iconv: " + in);
    out.resize(out.size() - dstLeft);
    return out;
}
}  // namespace

std::vector<uint16_t> Sjis(const std::string& utf8) {
    const std::string bytes = Convert("CP932", "UTF-8", utf8);
    std::vector<uint16_t> codes;
    for (size_t i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<uint8_t>(bytes[i]);
        // ASCII and the half-width katakana from A1 to DF take one byte; any other byte leads a
        // pair.
        if (b < 0x80 || (b >= 0xA1 && b <= 0xDF)) {
            codes.push_back(b);
        } else if (i + 1 < bytes.size()) {
            // The cast to uint8_t keeps a second byte of 0x80 or above from being sign-extended
            // over the lead byte.
            codes.push_back(static_cast<uint16_t>(b << 8 | static_cast<uint8_t>(bytes[i + 1])));
            // The second byte must be skipped, since it can look like ASCII: ー is 81 5B, and 5B
            // alone would read as a bracket.
            ++i;
        }
    }
    return codes;
}

uint16_t Code(const std::string& oneChar) {
    const auto codes = Sjis(oneChar);
    if (codes.size() != 1) throw std::runtime_error("not one character: " + oneChar);
    return codes[0];
}

std::string Utf8(const std::vector<uint16_t>& codes) {
    std::string bytes;
    for (uint16_t c : codes) {
        // An empty candidate slot shows as a question mark, so the record stays visible in a
        // comparison.
        if (c == 0) {
            bytes += '?';
        } else if (c < 0x100) {
            bytes += static_cast<char>(c);
        } else {
            bytes += static_cast<char>(c >> 8);
            bytes += static_cast<char>(c & 0xFF);
        }
    }
    return Convert("UTF-8", "CP932", bytes);
}

Chain::Chain(const std::vector<Rec>& records) {
    _ZOK_CandInf* last = nullptr;
    for (const Rec& rec : records) {
        _ZOK_CandInf* r = ZOK2CreateCandInf();
        if (!r) throw std::runtime_error("out of memory");
        // Also clears next, so the last record ends the chain.
        std::memset(r, 0, sizeof(*r));
        for (size_t i = 0; i < rec.codes.size() && i < static_cast<size_t>(kCandidateCount); ++i) {
            r->nominee[i].code = rec.codes[i];
            // Distances are filled in one by one: with 700 given for two codes, the second still
            // gets 810.
            r->nominee[i].score =
                i < rec.scores.size() ? rec.scores[i] : static_cast<uint16_t>(800 + 10 * i);
        }
        r->rect = rec.rect;
        r->flags = rec.flags;
        if (last) last->next = r;
        else head_ = r;
        last = r;
    }
}

Chain::~Chain() { ZOK2FreeCandInf(head_); }

// Returns null past the end, so callers must check or know the length.
_ZOK_CandInf* Chain::At(int i) const {
    _ZOK_CandInf* r = head_;
    while (r && i-- > 0) r = r->next;
    return r;
}

int Chain::Size() const {
    int n = 0;
    for (_ZOK_CandInf* r = head_; r; r = r->next) ++n;
    return n;
}

std::string Chain::FirstCodes() const {
    std::vector<uint16_t> codes;
    for (_ZOK_CandInf* r = head_; r; r = r->next) codes.push_back(r->nominee[0].code);
    return Utf8(codes);
}

std::vector<Rec> TextRecs(const std::string& utf8, int size, bool vertical) {
    std::vector<Rec> recs;
    int pos = 0;
    for (uint16_t c : Sjis(utf8)) {
        Rec rec;
        rec.codes = {c};
        // A line end has an empty box and takes no room, so the next line runs on along the same
        // axis: in あ\nい the い starts at 32.
        if (c != kLineEndCode) {
            const auto along = static_cast<int16_t>(pos);
            const auto side = static_cast<int16_t>(size);
            rec.rect = vertical ? ZOK_RECT{0, along, side, side} : ZOK_RECT{along, 0, side, side};
            pos += size + 2;
        }
        recs.push_back(rec);
    }
    return recs;
}

Rec R(const std::string& candidatesUtf8, int x, int y, int w, int h, uint16_t flags) {
    Rec rec;
    rec.codes = Sjis(candidatesUtf8);
    rec.rect = ZOK_RECT{static_cast<int16_t>(x), static_cast<int16_t>(y), static_cast<int16_t>(w),
                        static_cast<int16_t>(h)};
    rec.flags = flags;
    return rec;
}

}  // namespace jptest
