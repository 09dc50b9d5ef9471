// The width class is bits 13-14 of the record's flags (half, full, wide);
// the single-byte form comes from the front end's code table, so a code
// without one (kana, kanji, marks with no ASCII twin) keeps its full form.
#include "zokocr/reading/chain_chars.h"

namespace {
constexpr uint16_t kLineEnd = 10;
constexpr uint16_t kSettledFlag = 0x8000;
constexpr uint16_t kWidthMask = 0x6000;
constexpr uint16_t kWidthHalf = 0x2000;
constexpr uint16_t kWidthFull = 0x4000;
constexpr uint16_t kWidthWide = 0x6000;
constexpr uint16_t kIdeographicSpaceCode = 0x8140;

// The text of a code in a character of the given width class.
std::string TextOf(uint16_t code, WidthClass width, const ChainForms& forms, CodeText& codes) {
    if (forms.horizontal && !forms.fullWidth && width == WidthClass::kHalf && code != kLineEnd) {
        if (code == kIdeographicSpaceCode) return " ";
        const char ascii = ZOKE_SjisToAsc(code);
        if (ascii != 0) return std::string(1, ascii);
    }
    return codes.Utf8(code);
}
}  // namespace

WidthClass WidthClassOf(uint16_t flags) {
    switch (flags & kWidthMask) {
    case kWidthHalf: return WidthClass::kHalf;
    case kWidthFull: return WidthClass::kFull;
    case kWidthWide: return WidthClass::kWide;
    default: return WidthClass::kNone;
    }
}

std::vector<CharResult> CharsOfChain(const _ZOK_CandInf* chain, CodeText& codes, const ChainForms& forms) {
    std::vector<CharResult> chars;
    int line = 0;
    for (const _ZOK_CandInf* c = chain; c; c = c->next) {
        CharResult out;
        out.code = c->nominee[0].code;
        out.width = WidthClassOf(c->flags);
        out.text = TextOf(out.code, out.width, forms, codes);
        out.rect = c->rect;
        out.line = line;
        out.settled = (c->flags & kSettledFlag) != 0;
        for (int k = 0; k < ZOK_CANDIDATE_COUNT && c->nominee[k].code != 0; ++k)
            out.candidates.push_back(
                {TextOf(c->nominee[k].code, out.width, forms, codes), c->nominee[k].code, c->nominee[k].score});
        if (out.code == kLineEnd) ++line;
        chars.push_back(std::move(out));
    }
    return chars;
}
