// Context corrections after the chain re-check: look-alike codes that the
// neighbours decide (a Latin letter between Latin letters, a digit beside
// digits, katakana beside katakana against the kanji of the same shape) and
// marks decided by their size and slant. Each record sees the code decided
// for the record before it. A changed record gets the new code first with
// nine tenths of its first distance.
#include <cstdint>

#include "kanji/common/candidates/cand_edit.h"
#include "kanji/common/setup/settings.h"
#include "kanji/japanese/chain_recheck.h"

namespace {

// Makes one pass over a chain of recognised characters and replaces first candidates that their
// surroundings contradict. ChainCorrections turns the enabled character classes and the line size
// into a Context, packs each visited character into a Record, and passes both to Decide, which
// returns the same code or a replacement without touching the chain. The walk must run front to
// back, since the left neighbour is an already decided code while the right one is still as
// recognised.
constexpr uint16_t kComma = 0x8141, kPeriodMark = 0x8143, kFullStopMark = 0x8144;
constexpr int kTinyMark = 6;  // dots: marks smaller than this each way read as a period

bool IsLatinCode(uint16_t c) { return (c >= 0x8260 && c <= 0x8279) || (c >= 0x8281 && c <= 0x829A); }
bool IsDigitCode(uint16_t c) { return c >= 0x824F && c <= 0x8258; }
bool IsKatakanaLike(uint16_t c) { return (c >= 0x8340 && c <= 0x8394) || c == 0x815B; }

struct Context {
    uint16_t classes;
    bool latin, digits, symbols, katakana, kanji;
    int vertical;
    int lineSize;
};

struct Record {
    // p and n are the neighbours in the walk, 0 when there is none; after is simply the next link,
    // so it can be a record that the walk skips.
    uint16_t c, c2, p, n;
    int d1, along, across, skew;
    const _ZOK_CandInf* after;  // the record directly after, or null
};

bool AfterIsOpenNeighbour(const Record& r) {
    // At the end of the chain this is false, so I, l or O there keeps its code even after a digit.
    if (!r.after) return false;
    const uint16_t a = r.after->nominee[0].code;
    return a != kComma && a != kPeriodMark && a != kFullStopMark;
}

uint16_t Decide(const Context& k, const Record& r) {
    const uint16_t c = r.c;
    const bool pLat = IsLatinCode(r.p), nLat = IsLatinCode(r.n);
    const bool beside = IsKatakanaLike(r.p) || IsKatakanaLike(r.n);
    const bool between = IsKatakanaLike(r.p) && IsKatakanaLike(r.n);
    switch (c) {
    case 0x8164: case 0x81E3: case 0x8284: case 0x828A: case 0x8294: case 0x834F:
        return k.symbols && r.along < kTinyMark && r.across < kTinyMark ? kPeriodMark : c;
    case 0x8142: case 0x824F:
        return k.latin && pLat && nLat ? 0x828F : c;
    case 0x8143:
        return k.symbols && k.vertical && 3 * r.across > k.lineSize && r.skew <= -14 ? 0x8175 : c;
    case 0x8148: case 0x8250: case 0x8256:
        if (k.latin && pLat && nLat && r.d1 > 925) return r.c2 == 0x8268 || r.c2 == 0x828C ? r.c2 : 0x8294;
        return c;
    case 0x815E: case 0x836D:
        return k.latin && nLat && r.d1 > 800 ? 0x8299 : c;
    // Square, katakana ro and kanji mouth share one shape: a katakana neighbour on either side
    // selects ro, otherwise the kanji wins. If the class of the winner is off, the code stays.
    case 0x81A0: case 0x838D: case 0x8CFB:
        if (!beside) return k.kanji ? 0x8CFB : c;
        return k.katakana ? 0x838D : c;
    case 0x8257:
        return k.latin && nLat && r.d1 > 950 ? 0x8293 : c;
    case 0x8258:
        return k.latin && r.after && IsLatinCode(r.after->nominee[0].code) && r.d1 > 920 ? 0x8291 : c;
    case 0x8268: case 0x8289: case 0x828C:
        return AfterIsOpenNeighbour(r) && (IsDigitCode(r.p) || IsDigitCode(r.n)) && k.digits ? 0x8250 : c;
    case 0x8269:
        return k.latin && nLat && r.d1 > 950 ? 0x8277 : c;
    case 0x826B:
        return k.symbols && k.vertical && r.skew < -5 ? 0x8176 : c;
    case 0x826E: case 0x828F:
        return AfterIsOpenNeighbour(r) && IsDigitCode(r.p) && k.digits ? 0x824F : c;
    case 0x8272:
        if (!(IsDigitCode(r.p) && IsDigitCode(r.n))) return c;
        // A digit in second place is taken even when the digit class is off; only the fallback to
        // 8 needs that class.
        if (IsDigitCode(r.c2)) return r.c2;
        return k.digits ? 0x8257 : c;
    case 0x8279: case 0x829A:
        return k.latin && r.d1 > 950 ? static_cast<uint16_t>(c - 2) : c;
    case 0x82D0:
        return k.latin && nLat && r.d1 > 950 ? 0x8296 : c;
    case 0x82DE:
        return k.latin && nLat && r.d1 > 940 ? 0x8295 : c;
    case 0x835E: case 0x975B:
        if (beside) return k.katakana ? 0x835E : c;
        return k.kanji ? 0x975B : c;
    case 0x8367: case 0x966D:
        if (beside) return k.katakana ? 0x8367 : c;
        return k.kanji ? 0x966D : c;
    case 0x836A: case 0x93F1:
        // One katakana neighbour is not enough when a counter follows: with a kanji before and
        // katakana ko (0x8352) after, beside is true but ko is a numeral companion, so the kanji
        // two is chosen if digits are on.
        if (between || (beside && !IsNumeralCompanion(r.n))) return k.katakana ? 0x836A : c;
        return k.digits ? 0x93F1 : c;
    case 0x836E: case 0x94AA:
        // Tested before the neighbours, because a wide, flat shape in vertical text is read as a
        // parenthesis: height 12 and width 20 give a skew of -25.
        if (k.vertical && r.skew < -19) return k.symbols ? 0x8169 : c;
        if (beside) return k.katakana ? 0x836E : c;
        return k.kanji ? 0x94AA : c;
    case 0x8C8E: case 0x8FA2:
        return k.latin && r.c2 == 0x8261 && r.d1 > 940 ? 0x8261 : c;
    case 0x8D48:
        if (beside) return k.katakana ? 0x8347 : c;
        return k.kanji ? 0x8D48 : c;
    case 0x97CD:
        if (between) return k.katakana ? 0x834A : c;
        return k.kanji ? 0x97CD : c;
    default:
        return c;
    }
}

int LineSizeOf(const _ZOK_CandInf* first, int vertical) {
    int farEdge = 0, nearEdge = 0;
    LineBand(first, &farEdge, &nearEdge, vertical);
    return farEdge - nearEdge;
}

}  // namespace

int IsNumeralCompanion(uint16_t code) {
    // 0x8C22 is kept as listed although no Shift-JIS code has the trail byte 0x22.
    static constexpr uint16_t kCompanions[] = {
        0x82B1, 0x8352, 0x8395, 0x8396, 0x897E, 0x89AD, 0x8AAA, 0x8C22, 0x8C8E, 0x8D80, 0x8D86, 0x8DFB,
        0x8E9E, 0x8FCD, 0x8FE4, 0x8FF0, 0x8FF4, 0x906C, 0x90E7, 0x91E4, 0x9269, 0x929A, 0x929B, 0x92AC,
        0x9378, 0x9399, 0x93AA, 0x93FA, 0x944E, 0x9553, 0x9562, 0x95AA, 0x967B, 0x9687, 0x969C};
    for (uint16_t c : kCompanions)
        if (c == code) return 1;
    return 0;
}

void ChainCorrections(_ZOK_CandInf* chain, int vertical) {
    if (!chain) return;
    const uint16_t classes = static_cast<uint16_t>(ZOKCharClass);
    // Each flag needs its own bit set and 0x4000 clear: 0x1800 turns on latin and digits, while
    // 0x5800 turns on none.
    Context k{classes,
              (classes & 0x4800) == 0x800,
              (classes & 0x5000) == 0x1000,
              (classes & 0x6000) == 0x2000,
              (classes & 0x4400) == 0x400,
              (classes & 0x4100) == 0x100,
              vertical,
              LineSizeOf(chain, vertical)};
    uint16_t previous = 0;
    for (_ZOK_CandInf* r = SkipSpaceChars(chain); r; r = NextNonSpaceChar(r)) {
        // The next line may have another character size, so the band is measured again from the
        // record after the line end.
        if (r->nominee[0].code == kLineEndCode) k.lineSize = LineSizeOf(r->next, vertical);
        const _ZOK_CandInf* following = NextNonSpaceChar(r);
        Record rec{};
        rec.c = r->nominee[0].code;
        rec.c2 = r->nominee[1].code;
        rec.p = previous;
        rec.n = following ? following->nominee[0].code : 0;
        rec.d1 = r->nominee[0].score;
        rec.along = vertical ? r->rect.height : r->rect.width;
        rec.across = vertical ? r->rect.width : r->rect.height;
        // Skew is a percentage from -100 to 100 for non-negative sizes, negative when the mark is
        // longer across the line than along it; the zero test avoids dividing by an empty
        // rectangle's sum.
        rec.skew = rec.along + rec.across == 0 ? 0 : (rec.along - rec.across) * 100 / (rec.along + rec.across);
        rec.after = r->next;
        const uint16_t x = Decide(k, rec);
        if (x != rec.c)
            InsertCandidateAt(0, r, x, static_cast<uint16_t>(rec.d1 * 9 / 10), r->nominee[0].extra);
        previous = x;
    }
}
