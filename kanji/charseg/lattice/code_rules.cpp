// Per-code rules of the marking: a record whose first code is one that a
// split reading often imitates (Ｈ read over two bars, ％ over ９ and ５, a
// long dash over two short ones, か over カ and a small mark, ...) is compared
// with the readings hanging beside it (its siblings at the same position and
// their followers) or inside it, and is accepted or doubted when they match.
// Every fraction is integer arithmetic truncated, e.g. 45W/100 = W * 45 / 100.
// The first sibling or follower that matches decides.
#include "kanji/charseg/lattice/alt_lattice.h"
#include "kanji/charseg/lattice/alt_marks.h"
#include "kanji/charseg/rules/punct_tables.h"

namespace {

// First codes that select a rule.
constexpr uint16_t kLatinH = 0x8267, kLatinU = 0x8274, kLatinSmallU = 0x8295;  // Ｈ Ｕ ｕ
constexpr uint16_t kLatinL = 0x826B;                                           // Ｌ
constexpr uint16_t kPercent = 0x8193;                                          // ％
constexpr uint16_t kWhiteSquare = 0x81A0, kKuchi = 0x8CFB;                     // □ 口
constexpr uint16_t kKyuu = 0x8B8C;                                             // 旧
constexpr uint16_t kChouon = 0x815B, kEmDash = 0x815C, kMinus = 0x817C;        // ー ― －
constexpr uint16_t kTherefore = 0x8188, kIchi = 0x88EA;                        // ∴ 一
constexpr uint16_t kUmlaut = 0x814E, kOpenDouble = 0x8167, kCloseDouble = 0x8168;  // ¨ “ ”
constexpr uint16_t kSmallI = 0x82A1, kHiraI = 0x82A2;                          // ぃ い
constexpr uint16_t kHiraKa = 0x82A9, kHiraGa = 0x82AA;                         // か が
constexpr uint16_t kHiraNi = 0x82C9, kHiraHa = 0x82CD;                         // に は
constexpr uint16_t kHiraRi = 0x82E8, kKataRi = 0x838A;                         // り リ
constexpr uint16_t kSmallTsuKata = 0x8362;                                     // ッ
constexpr uint16_t kEllipsis = 0x8163;                                         // …
constexpr uint16_t kSmallU = 0x82A3, kHiraU = 0x82A4;                          // ぅ う
constexpr uint16_t kHiraKi = 0x82AB, kHiraKo = 0x82B1, kKataMi = 0x837E;       // き こ ミ

// Bounds in hundredths of the ruled record's width or height.
constexpr int kNarrowBar = 45;      // a bar beside Ｈ, Ｌ, ％, □
// Used for more than widths: HiraNi, HiraHa and SmallTsu bound a width with it, but HiraU bounds
// the height of its top mark, so a change here moves four rules.
constexpr int kThinStroke = 30;     // the left stroke of に, は; the small ッ mark
constexpr int kTallStroke = 80;
constexpr int kMarkTop = 30;        // a mark's top lies in the upper 30 %
constexpr int kSmallMarkHeight = 70;
constexpr int kDakutenHeight = 40;
constexpr int kKoNiWidth = 40;
constexpr int kRiStrokeHeight = 75;
constexpr int kUStrokeWidth = 70;   // the top mark of う
constexpr int kKiBarWidth = 80;
constexpr int kLowMark = 40;        // height of a flat mark (き, こ, う)

// Multiplies before it divides, since hundredths / 100 alone would be 0 for each bound below 100.
// Part(33, 45) is 1485 / 100 = 14.
int Part(int value, int hundredths) { return value * hundredths / 100; }
// Blank dots between the right edge of p and the left edge of q: with p at x 10, width 5, and q at
// x 18 the gap is 3. Touching records give 0 and overlapping ones a negative value, so an upper
// bound on the gap also lets overlaps pass.
int Gap(const _ZOK_CandInf* p, const _ZOK_CandInf* q) { return q->rect.x - (p->rect.x + p->rect.width); }
bool In(const uint16_t* table, const _ZOK_CandInf* r) { return CsCodeInTable(table, AltCode(r)); }
// Only the first entry of the table counts, and a null table matches nothing.
bool Is(const uint16_t* single, const _ZOK_CandInf* r) { return single && AltCode(r) == single[0]; }

// The record under test, R, with the position range it is judged in. W, H and Y are copies of R's
// box, the measure for each bound. ruleHit and decided belong to the caller and are indexed by
// position - start, not by position. The methods are const but still write through these pointers
// and into the records.
struct Rule {
    int i;
    int start;
    int end;
    _ZOK_CandInf* R;
    int W, H, Y;
    int16_t* ruleHit;
    int16_t* decided;

    void accept() const {
        // Besides marking R, this flags the whole position in both arrays. LongDash reads ruleHit
        // of earlier positions, so an acceptance here can silence a later dash.
        AltAccept(R);
        ruleHit[i - start] = 1;
        decided[i - start] = 1;
    }
    // Leaves ruleHit and decided as they were: a doubt does not settle the position.
    void doubt() const { AltDoubt(R); }
    // Accepts R and every record of its chain with the made mark 0x0080.
    void acceptWithMarked() const {
        accept();
        for (_ZOK_CandInf* r = charBox[i]; r; r = r->alt)
            if (AltHas(r, kAltMade80)) AltAccept(r);
    }

    // First record of R's own chain that meets pred, or null. R is skipped because it would
    // otherwise be compared with itself; records ahead of R in the chain take part too.
    template <typename P>
    _ZOK_CandInf* sibling(P pred) const {
        for (_ZOK_CandInf* p = charBox[i]; p; p = p->alt)
            if (p != R && pred(p)) return p;
        return nullptr;
    }
    // AltEnd(p) serves as the position where the next reading starts, so the chain searched there
    // holds the records that directly continue p.
    template <typename Q>
    _ZOK_CandInf* follower(const _ZOK_CandInf* p, Q pred) const {
        for (_ZOK_CandInf* q = AltChainAt(AltEnd(p), end); q; q = q->alt)
            if (pred(q)) return q;
        return nullptr;
    }
    // A sibling p meeting `ps` with a follower q meeting `qs`(p, q).
    template <typename P, typename Q>
    bool siblingThenFollower(P ps, Q qs) const {
        // A sibling without a fitting follower does not end the search; the next sibling is tried
        // with all its followers.
        for (_ZOK_CandInf* p = charBox[i]; p; p = p->alt) {
            if (p == R || !ps(p)) continue;
            if (follower(p, [&](const _ZOK_CandInf* q) { return qs(p, q); })) return true;
        }
        return false;
    }
    // A record starting strictly inside R meeting pred(record, its position).
    template <typename P>
    bool inside(P pred) const {
        // Starts at i + 1 because records at i are siblings. With R at 3 and AltEnd(R) 6,
        // positions 4 and 5 are searched; an R that covers one position has nothing inside and
        // gives false.
        for (int m = i + 1; m < AltEnd(R); ++m)
            for (_ZOK_CandInf* q = AltChainAt(m, end); q; q = q->alt)
                if (pred(q, m)) return true;
        return false;
    }
    // A record starting from `start` to i - 1 that ends at `at` and meets pred.
    template <typename P>
    bool before(int at, P pred) const {
        // Finds readings that began earlier and stop at the given boundary, so `at` is in the same
        // terms as AltEnd. When R stands at start there is no earlier position and the result is
        // false.
        for (int j = start; j < i; ++j)
            for (_ZOK_CandInf* q = AltChainAt(j, end); q; q = q->alt)
                if (AltEnd(q) == at && pred(q, j)) return true;
        return false;
    }
};

// Ｈ Ｕ ｕ over two bars, Ｌ over a bar and a made fragment, ％ over ９ and
// ５/６, □ 口 over ［ and ］: a narrow sibling and a narrow follower of it
// make the wide reading doubtful.
template <typename L, typename Rt>
void TwoNarrowParts(const Rule& c, L left, Rt right, bool needGap) {
    // With W = 40 both parts may be up to 18 wide and, if needGap is set, must stand at least 4
    // apart. The outcome is a doubt, never an acceptance.
    const int narrow = Part(c.W, kNarrowBar);
    if (c.siblingThenFollower([&](const _ZOK_CandInf* p) { return left(p) && p->rect.width <= narrow; },
                              [&](const _ZOK_CandInf* p, const _ZOK_CandInf* q) {
                                  return right(q) && q->rect.width <= narrow && (!needGap || Gap(p, q) >= c.W / 10);
                              }))
        c.doubt();
}

// Written as a loop because one sibling can lead to either outcome. For the same narrow sibling
// the csBSCodes follower is tried first, so doubt beats acceptance; between siblings the earlier
// one in the chain wins. With W = 40 the bar is at most 8 wide and the gap at least 4.
void Kyuu(const Rule& c) {
    for (_ZOK_CandInf* p = charBox[c.i]; p; p = p->alt) {
        if (p == c.R || p->rect.width > c.W / 5) continue;
        if (c.follower(p, [&](const _ZOK_CandInf* q) { return In(csBSCodes, q) && Gap(p, q) >= c.W / 10; })) {
            c.doubt();
            return;
        }
        if (c.follower(p, [&](const _ZOK_CandInf* q) { return Is(csNichiCode, q) && Gap(p, q) >= c.W / 10; })) {
            c.accept();
            return;
        }
    }
}

void LongDash(const Rule& c) {
    const int Rend = AltEnd(c.R);
    // R is left alone when an accepted record from an earlier position with a rule hit ends at the
    // same place. Only hits already stored are seen, so this depends on earlier positions having
    // been ruled first.
    if (c.before(Rend, [&](const _ZOK_CandInf* q, int j) { return AltIsAccepted(q) && c.ruleHit[j - c.start]; }))
        return;
    for (_ZOK_CandInf* p = charBox[c.i]; p; p = p->alt) {
        if (p == c.R || !In(csDashCodes, p)) continue;
        // A dash sibling reaching beyond R ends the whole search, not just its own turn, so pairs
        // later in the chain are no longer looked at. A pair found before it still counts.
        if (AltEnd(p) > Rend) return;
        if (c.follower(p, [&](const _ZOK_CandInf* q) { return In(csDashCodes, q) && Gap(p, q) <= c.W / 10; })) {
            c.accept();
            return;
        }
    }
}

// Two quotes can make up R in two ways: both starting from R's position, or the second starting
// inside R after a record that began before R. Either way the gap may be at most half of R's
// width.
void DoubleQuote(const Rule& c) {
    const int half = c.W / 2;
    if (c.before(AltEnd(c.R), [](const _ZOK_CandInf* q, int) { return AltHas(q, kAltMade80); })) return;
    auto quote = [](const _ZOK_CandInf* r) { return In(csSingleQuoteCodes, r); };
    if (c.siblingThenFollower(quote,
                              [&](const _ZOK_CandInf* p, const _ZOK_CandInf* q) { return quote(q) && Gap(p, q) <= half; })) {
        c.accept();
        return;
    }
    // With start 0, R at 2 and AltEnd(R) 4, m is 3: a quote at 3 counts if a record from 0 or 1
    // ends at 3 and lies close enough. That earlier record may have any code.
    if (c.inside([&](const _ZOK_CandInf* p, int m) {
            return quote(p) && c.before(m, [&](const _ZOK_CandInf* q, int) { return Gap(q, p) <= half; });
        }))
        c.accept();
}

// One small repeat mark starting inside R is enough; what precedes it is not tested. For W = H =
// 40 it may be 20 wide and 28 high.
void HiraI(const Rule& c) {
    if (c.inside([&](const _ZOK_CandInf* q, int) {
            return q->rect.width <= c.W / 2 && q->rect.height <= Part(c.H, kSmallMarkHeight) && In(csRepeatMarkCodes, q);
        }))
        c.accept();
}

// The mark is judged by place and size: for Y = 100 and W = H = 40 its top is at 112 or above and
// neither side exceeds 20. After a csKaCodesA sibling any code will do; inside R, without that
// support, the code must match as well, and then only R is accepted.
void HiraKa(const Rule& c) {
    auto mark = [&](const _ZOK_CandInf* r) {
        return r->rect.y <= c.Y + Part(c.H, kMarkTop) && r->rect.width <= c.W / 2 && r->rect.height <= c.H / 2;
    };
    if (c.siblingThenFollower([](const _ZOK_CandInf* p) { return In(csKaCodesA, p); },
                              [&](const _ZOK_CandInf*, const _ZOK_CandInf* r) { return mark(r); })) {
        c.acceptWithMarked();
        return;
    }
    if (c.inside([&](const _ZOK_CandInf* r, int) { return mark(r) && Is(csHiraRepeatCode, r); })) c.accept();
}

// Unlike the mark in HiraKa, this one needs its own code and a least height, 16 for H = 40,
// instead of a greatest one.
void HiraGa(const Rule& c) {
    if (c.siblingThenFollower([](const _ZOK_CandInf* p) { return In(csKaCodesB, p); },
                              [&](const _ZOK_CandInf*, const _ZOK_CandInf* r) {
                                  return Is(csDakutenCode, r) && r->rect.y <= c.Y + Part(c.H, kMarkTop) &&
                                         r->rect.width <= c.W / 2 && r->rect.height >= Part(c.H, kDakutenHeight);
                              }))
        c.acceptWithMarked();
}

// First form: a thin tall left stroke, at most 12 wide and at least 32 high for W = H = 40,
// followed by a right part that must end exactly where R ends.
void HiraNi(const Rule& c) {
    const int Rend = AltEnd(c.R);
    if (c.siblingThenFollower(
            [&](const _ZOK_CandInf* p) {
                return In(csBracketOneCodes, p) && p->rect.width <= Part(c.W, kThinStroke) &&
                       p->rect.height >= Part(c.H, kTallStroke);
            },
            [&](const _ZOK_CandInf*, const _ZOK_CandInf* q) { return In(csKoNiCodes, q) && AltEnd(q) == Rend; })) {
        c.accept();
        return;
    }
    // The second form looks inside R, and is tried only when no sibling is shorter than R and R
    // carries kAltMade100.
    if (c.sibling([&](const _ZOK_CandInf* p) { return AltEnd(p) < Rend; }) || !AltHas(c.R, kAltMade100)) return;
    if (c.inside([&](const _ZOK_CandInf* q, int m) {
            return In(csKoNiCodes, q) && q->rect.width >= Part(c.W, kKoNiWidth) &&
                   q->rect.height >= Part(c.H, kTallStroke) &&
                   c.before(m, [](const _ZOK_CandInf* r, int) { return !AltHas(r, kAltMade100 | kAltMade80); });
        }))
        c.accept();
}

// The left stroke is judged by shape alone, whatever its code, and the right part by code alone.
void HiraHa(const Rule& c) {
    if (c.siblingThenFollower(
            [&](const _ZOK_CandInf* p) {
                return p->rect.width <= Part(c.W, kThinStroke) && p->rect.height >= Part(c.H, kTallStroke);
            },
            [](const _ZOK_CandInf*, const _ZOK_CandInf* q) { return In(csMaYoCodes, q); }))
        c.acceptWithMarked();
}

// An earlier record with kAltMade100 ending where R ends stops the rule. Otherwise the left stroke
// must start high and stay short: for W = H = 40 at most 18 wide and 30 high.
void Ri(const Rule& c) {
    if (c.before(AltEnd(c.R), [](const _ZOK_CandInf* q, int) { return AltHas(q, kAltMade100); })) return;
    if (c.siblingThenFollower(
            [&](const _ZOK_CandInf* p) {
                return p->rect.y <= c.Y + Part(c.H, kMarkTop) && p->rect.width <= Part(c.W, kNarrowBar) &&
                       p->rect.height <= Part(c.H, kRiStrokeHeight);
            },
            [](const _ZOK_CandInf*, const _ZOK_CandInf* q) { return In(csJCodes, q); }))
        c.accept();
}

void SmallTsu(const Rule& c) {
    if (c.siblingThenFollower(
            [&](const _ZOK_CandInf* p) {
                return p->rect.y <= c.Y + Part(c.H, kMarkTop) && p->rect.width <= Part(c.W, kThinStroke) &&
                       p->rect.height <= c.H / 2;
            },
            [](const _ZOK_CandInf*, const _ZOK_CandInf* q) { return Is(csSoCode, q); }))
        c.accept();
}

// The top mark is tested by size only, at most 28 wide and 12 high for W = H = 40; the part after
// it by code only.
void HiraU(const Rule& c) {
    if (c.siblingThenFollower(
            [&](const _ZOK_CandInf* p) {
                return p->rect.width <= Part(c.W, kUStrokeWidth) && p->rect.height <= Part(c.H, kThinStroke);
            },
            [](const _ZOK_CandInf*, const _ZOK_CandInf* q) { return In(csTsuCodes, q); }))
        c.accept();
}

void HiraKi(const Rule& c) {
    // Starts behind R, so a csKiCode record ahead of R in the chain is not considered.
    for (_ZOK_CandInf* k = c.R->alt; k; k = k->alt) {
        if (!Is(csKiCode, k)) continue;
        if (c.follower(k, [&](const _ZOK_CandInf* p) {
                return p->rect.width <= Part(c.W, kKiBarWidth) && p->rect.height <= Part(c.H, kLowMark);
            })) {
            c.accept();
            return;
        }
    }
}

void HiraKo(const Rule& c) {
    if (c.siblingThenFollower(
            [&](const _ZOK_CandInf* p) { return p->rect.width >= c.W / 2 && p->rect.height <= Part(c.H, kLowMark); },
            [](const _ZOK_CandInf*, const _ZOK_CandInf* q) { return Is(csCloseCornerCode, q); }))
        c.accept();
}

// Needs three strokes in a row, the last ending where R ends: with R at 2 and AltEnd(R) 5, strokes
// at 2, 3 and 4 fit. The inner follower call sits in the predicate, so another second stroke is
// tried when one has no third.
void KataMi(const Rule& c) {
    const int Rend = AltEnd(c.R);
    auto stroke = [](const _ZOK_CandInf* r) { return In(csCommaRepeatCodes, r); };
    if (c.siblingThenFollower(stroke, [&](const _ZOK_CandInf*, const _ZOK_CandInf* d) {
            return stroke(d) && c.follower(d, [&](const _ZOK_CandInf* r) { return stroke(r) && AltEnd(r) == Rend; });
        }))
        c.accept();
}

// The range checks keep position - start within a group's arrays and position within charBox,
// which the rules index without further tests.
bool Ready(int position, int start, int end, const _ZOK_CandInf* record, const int16_t* ruleHit,
           const int16_t* decided) {
    return record && ruleHit && decided && charBox && start >= 0 && position >= start && position < end &&
           end - start <= kAltGroupPositions && end <= ZOKCs_CHAR_MAX;
}

// Reads the record's box, so Ready must have passed first. The values follow the field order of
// Rule.
Rule MakeRule(int position, int start, int end, _ZOK_CandInf* record, int16_t* ruleHit, int16_t* decided) {
    return {position, start, end, record, record->rect.width, record->rect.height, record->rect.y, ruleHit, decided};
}

}  // namespace

// Codes without a case leave the record and both arrays unchanged.
void CsCodeRulesH(int position, int start, int end, _ZOK_CandInf* record, int16_t* ruleHit, int16_t* decided) {
    if (!Ready(position, start, end, record, ruleHit, decided)) return;
    const Rule c = MakeRule(position, start, end, record, ruleHit, decided);
    switch (AltCode(record)) {
        case kLatinH:
        case kLatinU:
        case kLatinSmallU: {
            auto one = [](const _ZOK_CandInf* r) { return In(csOneCodesA, r); };
            TwoNarrowParts(c, one, one, true);
            break;
        }
        case kLatinL:
            TwoNarrowParts(
                c, [](const _ZOK_CandInf* r) { return In(csOneCodesB, r); },
                [](const _ZOK_CandInf* r) { return AltHas(r, kAltMade40); }, true);
            break;
        case kPercent:
            TwoNarrowParts(
                c, [](const _ZOK_CandInf* r) { return Is(csNineCode, r); },
                [](const _ZOK_CandInf* r) { return In(csFiveSixCodes, r); }, false);
            break;
        case kWhiteSquare:
        case kKuchi:
            TwoNarrowParts(
                c, [](const _ZOK_CandInf* r) { return Is(csOpenSquareCode, r); },
                [](const _ZOK_CandInf* r) { return Is(csCloseSquareCode, r); }, true);
            break;
        case kKyuu: Kyuu(c); break;
        case kChouon:
        case kEmDash:
        case kMinus:
        case kTherefore:
        case kIchi: LongDash(c); break;
        case kUmlaut:
        case kOpenDouble:
        case kCloseDouble: DoubleQuote(c); break;
        case kSmallI:
        case kHiraI: HiraI(c); break;
        case kHiraKa: HiraKa(c); break;
        case kHiraGa: HiraGa(c); break;
        case kHiraNi: HiraNi(c); break;
        case kHiraHa: HiraHa(c); break;
        case kHiraRi:
        case kKataRi: Ri(c); break;
        case kSmallTsuKata: SmallTsu(c); break;
        case kEllipsis:
            // No neighbours are compared; the record's own made mark decides.
            if (AltHas(record, kAltMade100)) c.accept();
            break;
        default: break;
    }
}

// Here the parts follow each other down the letter, so other codes have rules than in
// CsCodeRulesH.
void CsCodeRulesV(int position, int start, int end, _ZOK_CandInf* record, int16_t* ruleHit, int16_t* decided) {
    if (!Ready(position, start, end, record, ruleHit, decided)) return;
    const Rule c = MakeRule(position, start, end, record, ruleHit, decided);
    switch (AltCode(record)) {
        case kSmallU:
        case kHiraU: HiraU(c); break;
        case kHiraKi: HiraKi(c); break;
        case kHiraKo: HiraKo(c); break;
        case kKataMi: KataMi(c); break;
        default: break;
    }
}

const CsTwinTable<CsCodeRules> csCodeRulesByCode = CsRepeatedTwins<CsCodeRules>(CsCodeRulesH, CsCodeRulesV);
