// The record term of a path's record: a correction of its distance for
// codes whose shape reads badly on its own. Bars and dots that touch a
// neighbour are counted as poor readings (950 or 1000), a bar or comma
// read well alone is held to a plain level (845, 840), and narrow kanji
// are penalised (a wide kanji read from half its ink). A full stop apart
// from both neighbours, small and square on the baseline of a Latin letter
// or digit beside it, is held to the comma's plain level, and so is a comma
// as square as a period (a period grown by specks reads as one): the round period
// of a Latin typeface reads poorly alone (1400 to 1800 at 10 to 14 points),
// and paths that take it into the letter beside it read Ｊ or Ｌ. A thin
// tick apart from both neighbours, in the upper half of a Latin letter or
// digit beside it, is held the same way: the straight quote of a Latin
// typeface ('WARN') reads poorly alone and is otherwise taken into Ｗ. A term X - d makes
// the record count as distance X. Only direction code 1 takes the vertical
// rules; every other code takes the horizontal ones. The first rule that
// applies gives the term.
#include <algorithm>
#include <array>

#include "kanji/common/codes/bar_bracket_codes.h"
#include "kanji/charseg/lattice/path_score.h"
#include "kanji/common/codes/kanji_codes.h"
#include "kanji/common/codes/latin_codes.h"

namespace {
constexpr int kVerticalCode = 1;

// Distances a term makes a record count as.
constexpr int kPoorBarDistance = 950;
constexpr int kPoorDotDistance = 1000;
constexpr int kPlainBarDistance = 845;
constexpr int kPlainCommaDistance = 840;
constexpr int kCommaWorst = 900;          // above: a clear comma alone gets a bonus
constexpr int kLoneCommaBonus = -60;
constexpr int kTouchingBarLimit = 920;    // vertical bar touching the next
constexpr int kBarPenalty = 60;
constexpr int kPlainVerticalBarDistance = 800;
constexpr int kNarrowKanjiPenalty = 100;
constexpr int kNarrowKanjiPercent = 66;   // width at most this share of the height
constexpr int kNarrowShapePercent = 80;   // the same for kanji narrow by design

constexpr std::array<uint16_t, 5> kBarLike = {0x88EA, 0x8179, 0x817A, 0x816F, 0x8170};  // 一 【 】 ｛ ｝
constexpr std::array<uint16_t, 5> kBarNeighbours = {0x88EA, 0x93F1, 0x836A, 0x82B2, 0x8181};  // 一 二 ニ ご ＝
constexpr std::array<uint16_t, 2> kFullStops = {0x8142, 0x8144};  // 。 ．
constexpr uint16_t kKatakanaHa = 0x836E;                          // ハ
constexpr uint16_t kTwoDots = 0x8164;                             // ‥
constexpr std::array<uint16_t, 3> kCommas = {0x8141, 0x8142, 0x8143};  // 、 。 ，
constexpr std::array<uint16_t, 6> kSmallMarks = {0x8144, 0x8145, 0x8146, 0x8147, 0x815D, 0x8166};  // ． ・ ： ； ‐ ’
constexpr uint16_t kFullStop = 0x8144;    // ．
constexpr uint16_t kLatinComma = 0x8143;  // ， (a speck-grown period reads as one)
constexpr int kDotToLetterRatio = 3;      // a letter beside a period is at least three times its height
constexpr int kBaselineSlack = 2;         // dots a period's bottom may sit off the letter's
constexpr std::array<uint16_t, 3> kTicks = {0x8145, 0x8165, 0x8166};  // ・ ‘ ’
constexpr int kShortMarkRatio = 2;        // the other tick of a pair stands at most twice the record's height
constexpr int kPairLeastShare = 4;        // two ticks stand a quarter of the letter's height or more
constexpr std::array<uint16_t, 5> kTickPairs = {0x814E, 0x8164, 0x8167, 0x8168, 0x818D};  // ¨ ‥ “ ” ″
constexpr uint16_t kSlash = 0x815E;       // ／
constexpr uint16_t kOpenQuote = 0x8165;   // ‘
// Kanji whose width is naturally small against their height, in two grades.
constexpr std::array<uint16_t, 14> kNarrowExempt = {0x8CFB, 0x89F1, 0x8C8E, 0x91E5, 0x8E9A, 0x8EA9, 0x96DA,
                                                    0x9492, 0x93FA, 0x944E, 0x966D, 0x975B, 0x9770, 0x97CD};
constexpr std::array<uint16_t, 8> kNarrow80 = {0x88E5, 0x89B3, 0x8CC8, 0x8FA2, 0x90A1, 0x90E3, 0x94BD, 0x9799};

template <size_t N>
bool In(const std::array<uint16_t, N>& list, uint16_t code) {
    return std::find(list.begin(), list.end(), code) != list.end();
}

struct Context {
    uint16_t code;
    int d;
    uint16_t prev;
    uint16_t next;
    bool right;
    bool left;
    int width;
    int height;
    const _ZOK_CandInf* record;
    const _ZOK_CandInf* before;  // the path's records beside it, or null
    const _ZOK_CandInf* after;
};

// The record a period on the baseline of `letter`, a Latin letter or digit.
bool PeriodBeside(const _ZOK_CandInf* period, const _ZOK_CandInf* letter) {
    if (!letter || LatinCodeClass(letter->nominee[0].code) == 0) return false;
    const ZOK_RECT& dot = period->rect;
    const ZOK_RECT& beside = letter->rect;
    if (dot.width <= 0 || dot.height <= 0) return false;
    const bool small = dot.height * kDotToLetterRatio <= beside.height;
    const bool square = CsSquareWithin(dot, kPathDotSquarePercent);
    const int bottom = dot.y + dot.height;
    const int letterBottom = beside.y + beside.height;
    return small && square && bottom <= letterBottom + kBaselineSlack && bottom + kBaselineSlack >= letterBottom;
}

// The record a mark in the upper half of `letter`, a Latin letter or digit,
// and a thin tick when `thin` is asked.
bool TickBeside(const _ZOK_CandInf* tick, const _ZOK_CandInf* letter, bool thin = true) {
    if (!letter || LatinCodeClass(letter->nominee[0].code) == 0) return false;
    const ZOK_RECT& t = tick->rect;
    const ZOK_RECT& beside = letter->rect;
    if (t.width <= 0 || (thin && !CsThinTick(t))) return false;
    if (!thin && t.height * kPairLeastShare < beside.height) return false;  // a speck
    return (t.y + t.height) * 2 <= beside.y * 2 + beside.height && t.height * 2 <= beside.height * 3;
}

// A neighbour no taller than twice the record: the other tick of a
// double quote, which then stays one mark.
bool BesideShortMark(const Context& c) {
    auto shortMark = [&c](const _ZOK_CandInf* q) { return q && q->rect.height <= kShortMarkRatio * c.height; };
    return shortMark(c.before) || shortMark(c.after);
}

int VerticalTerm(const Context& c) {
    const bool barLike = In(kBarLike, c.code);
    if (barLike && c.d < kPoorBarDistance && (In(kBarNeighbours, c.prev) || In(kBarNeighbours, c.next))) {
        return kPoorBarDistance - c.d;
    }
    if (c.d < kPoorDotDistance &&
        ((In(kFullStops, c.code) && c.next == kKatakanaHa) || (c.code == kKatakanaHa && In(kFullStops, c.prev)))) {
        return kPoorDotDistance - c.d;
    }
    if (barLike && c.d < kPlainBarDistance) return (c.right ? kPoorBarDistance : kPlainBarDistance) - c.d;
    if (c.code == kTwoDots && c.right) return kPoorBarDistance - c.d;
    if (IsBraceOrOneCode(c.code) && c.right) return kPoorBarDistance - c.d;
    return 0;
}

int HorizontalTerm(const Context& c) {
    const bool touching = c.right || c.left;
    if (IsHorizontalBarCode(c.code)) {
        if (touching) return kPoorBarDistance - c.d;
        if (c.d < kPlainBarDistance) return kPlainBarDistance - c.d;
    }
    if ((c.code == kFullStop || c.code == kLatinComma) && !touching && c.d > kPlainCommaDistance &&
        (PeriodBeside(c.record, c.before) || PeriodBeside(c.record, c.after))) {
        return kPlainCommaDistance - c.d;
    }
    if (In(kTicks, c.code) && !touching && c.d > kPlainCommaDistance && !BesideShortMark(c) &&
        (TickBeside(c.record, c.before) || TickBeside(c.record, c.after))) {
        return kPlainCommaDistance - c.d;
    }
    if (In(kTickPairs, c.code) && !touching && c.d > kPlainCommaDistance &&
        (TickBeside(c.record, c.before, false) || TickBeside(c.record, c.after, false))) {
        return kPlainCommaDistance - c.d;
    }
    if (In(kCommas, c.code) && !touching) {
        if (c.d > kCommaWorst) return kLoneCommaBonus;
        if (c.d > kPlainCommaDistance) return kPlainCommaDistance - c.d;
    }
    if (In(kSmallMarks, c.code) && touching && c.d < kPoorDotDistance) return kPoorDotDistance - c.d;
    if (IsVerticalBarCode(c.code)) {
        if (c.right && c.d < kTouchingBarLimit) return kBarPenalty;
        if (c.d < kPlainVerticalBarDistance) return kPlainVerticalBarDistance - c.d;
    }
    if (c.code >= kFirstKanjiCode && !In(kNarrowExempt, c.code) && !In(kNarrow80, c.code) &&
        c.width <= kNarrowKanjiPercent * c.height / 100) {
        return kNarrowKanjiPenalty;
    }
    if (In(kNarrow80, c.code) && c.width < kNarrowShapePercent * c.height / 100) return kNarrowKanjiPenalty;
    if (c.code == kSlash && c.next == kOpenQuote && c.d < kPoorDotDistance) return kPoorDotDistance - c.d;
    return 0;
}
}  // namespace

int CsRecordTerm(_ZOK_CandInf* const* path, int i, int length, int dir) {
    if (!path || i < 0 || i >= length || !path[i]) return 0;
    const _ZOK_CandInf* record = path[i];
    Context c{};
    c.code = record->nominee[0].code;
    c.d = record->nominee[0].score;
    c.prev = i > 0 && path[i - 1] ? path[i - 1]->nominee[0].code : 0;
    c.next = i + 1 < length && path[i + 1] ? path[i + 1]->nominee[0].code : 0;
    c.right = i + 1 < length && CsTouchesPrev(path, i + 1, dir);
    c.left = i > 1 && CsTouchesPrev(path, i, dir);
    c.width = record->rect.width;
    c.height = record->rect.height;
    c.record = record;
    c.before = i > 0 ? path[i - 1] : nullptr;
    c.after = i + 1 < length ? path[i + 1] : nullptr;
    return dir == kVerticalCode ? VerticalTerm(c) : HorizontalTerm(c);
}
