// The comparison of paths and its terms on hand-made records: the record
// term rules of both directions, the pair terms, the neighbour test, the
// path comparison's cases, and the bar and bracket code classes shared
// with recognition.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kanji/charseg/lattice/path_score.h"
#include "kanji/common/codes/bar_bracket_codes.h"
#include "tests/charseg/path_lattice.h"

namespace {

// Shift-JIS code used as neutral filler for neighbours and plain records. It does have one pair
// rule when it is the record under test: over 0x8286 and a kana it gets -50, as the pair table
// shows. Keep it away from that combination where a test needs all its terms to be 0.
constexpr uint16_t kA = 0x82A0;  // あ, a code without terms

// A record of a hand-made path: code, distance, x, width (y 0, height 40).
PathRecordShape H(uint16_t code, uint16_t d, int16_t x, int16_t w = 40, int end = 0) {
    // The arguments are x, width, end, while PathRecordShape takes y between x and width, so the
    // fixed 0 and 40 must stay in these places. A record at x 0 with the default width covers
    // columns 0 to 39: a neighbour at x 40 touches it, and one at x 41 leaves a white column.
    return {code, d, x, 0, w, 40, end};
}
// The same along y: code, distance, y, height (x 0, width 40).
PathRecordShape V(uint16_t code, uint16_t d, int16_t y, int16_t h = 40, int end = 0, int16_t w = 40) {
    // The width comes last here, behind the end position, so a case that needs its own width must
    // also spell out the end: V(0x93F1, 900, 0, 40, 2, 50) is y 0, height 40, end 2, width 50. H
    // has its width before the end, so the two argument lists can't be swapped.
    return {code, d, 0, y, w, h, end};
}

// One expectation for a single record seen in its path. The neighbours belong to the case because
// many rules ask whether a record stands alone, touches the next one, or sits on the baseline of a
// letter beside it.
struct TermCase {
    const char* what;
    int dir;
    std::vector<PathRecordShape> path;
    // Zero-based place of the tested record in the path. It matters beyond picking the record: a
    // bar that touches the one before gets the touching term at index 2, but at index 1 that
    // contact is ignored and the bar is treated as lone.
    int index;
    // Signed correction to the distance, where a lower sum is better. A lone bar at 800 gets 45
    // and one at 845 gets 0, so both end at 845. The four poorly read marks accepted beside
    // letters or digits all end at 840: 1800 - 960, 2000 - 1160, 1300 - 460 and 2200 - 1360.
    int term;
};

// Calls CsRecordTerm on one record of a ready-made path, without building a lattice of
// alternatives. The end positions stay at 0 in these cases; the expected values follow from code,
// distance, rectangle, index and direction.
TEST(PathRecordTerm, RulesByDirection) {
    // Rows come in groups that change one condition at a time, so a moved threshold shows up in a
    // neighbouring row. With height 40, a kanji of width 26 is narrow and one of 27 is not, the
    // limit lying at two thirds; for the 80 list the limit is 32, so 31 pays and 32 does not. The
    // lone comma gives back at most 60: 870 gets -30 and reaches 840, while 950 gets -60 and stops
    // at 890. When adding a rule, add the row just outside its limit too.
    const TermCase cases[] = {
        // Horizontal rules (direction codes 0, 2 and 3).
        {"H1 bar touching the next", 0, {H(0x815B, 900, 0), H(kA, 900, 40)}, 0, 50},
        {"H1 bar touching the one before", 0, {H(kA, 900, 0), H(kA, 900, 50), H(0x815B, 900, 90)}, 2, 50},
        {"no left test at index 1", 0, {H(kA, 900, 0), H(0x815B, 800, 40)}, 1, 45},
        {"H2 lone bar", 0, {H(0x88EA, 800, 0)}, 0, 45},
        {"lone bar at 845", 0, {H(0x815C, 845, 0)}, 0, 0},
        {"H3 lone comma above 900", 0, {H(kA, 900, 0), H(0x8141, 950, 50), H(kA, 900, 100)}, 1, -60},
        {"H3 lone full stop at 870", 0, {H(0x8142, 870, 0)}, 0, -30},
        {"lone comma at 840", 0, {H(0x8143, 840, 0)}, 0, 0},
        {"comma touching", 0, {H(0x8141, 870, 0), H(kA, 900, 40)}, 0, 0},
        {"H4 dot touching", 0, {H(0x8145, 900, 0), H(kA, 900, 40)}, 0, 100},
        {"dot alone", 0, {H(0x8145, 900, 0), H(kA, 900, 41)}, 0, 0},
        // The round period of a Latin typeface reads poorly alone: on the
        // baseline of a letter or digit beside it, it counts as a plain comma.
        {"round period on a digit's baseline", 0,
         {H(0x824F, 470, 0, 20), PathRecordShape{0x8144, 1800, 24, 34, 5, 6, 0}, H(0x824F, 470, 32, 20)}, 1, -960},
        {"period after a letter only", 0, {H(0x8285, 470, 0, 20), PathRecordShape{0x8144, 1800, 24, 34, 5, 6, 0}}, 1, -960},
        {"period between kana", 0,
         {H(kA, 470, 0, 20), PathRecordShape{0x8144, 1800, 24, 34, 5, 6, 0}, H(kA, 470, 32, 20)}, 1, 0},
        {"period halfway up", 0,
         {H(0x824F, 470, 0, 20), PathRecordShape{0x8144, 1800, 24, 17, 5, 6, 0}, H(0x824F, 470, 32, 20)}, 1, 0},
        {"flat mark on the baseline", 0,
         {H(0x824F, 470, 0, 20), PathRecordShape{0x8144, 1800, 24, 37, 9, 3, 0}, H(0x824F, 470, 36, 20)}, 1, 0},
        // A speck-grown period reads as a comma; a comma has its tail.
        {"square comma on a letter's baseline", 0,
         {H(0x8285, 470, 0, 20), PathRecordShape{0x8143, 2000, 24, 33, 6, 7, 0}, H(0x8288, 470, 34, 20)}, 1, -1160},
        {"tailed comma on a letter's baseline", 0,
         {H(0x8285, 470, 0, 20), PathRecordShape{0x8143, 2000, 24, 30, 5, 10, 0}, H(0x8288, 470, 34, 20)}, 1, -60},
        {"period read well", 0,
         {H(0x824F, 470, 0, 20), PathRecordShape{0x8144, 800, 24, 34, 5, 6, 0}, H(0x824F, 470, 32, 20)}, 1, 0},
        // A straight quote of a Latin typeface, thin and high beside a letter.
        {"thin tick high beside a letter", 0,
         {H(0x8264, 470, 0, 20), PathRecordShape{0x8145, 1300, 26, 0, 4, 10, 0}, H(0x8276, 470, 34, 30)}, 1, -460},
        {"thin tick low beside a letter", 0,
         {H(0x8264, 470, 0, 20), PathRecordShape{0x8145, 1300, 26, 24, 4, 10, 0}, H(0x8276, 470, 34, 30)}, 1, 0},
        {"first tick of a double quote", 0,
         {H(0x8298, 470, 0, 20), PathRecordShape{0x8166, 1300, 26, 0, 4, 10, 0}, PathRecordShape{0x816E, 900, 33, 0, 4, 11, 0}}, 1, 0},
        {"two ticks high after a letter", 0,
         {H(0x826D, 470, 0, 20), PathRecordShape{0x8164, 2200, 24, 0, 10, 11, 0}, H(0x82A9, 470, 36, 30)}, 1, -1360},
        {"a speck high after a letter", 0,
         {H(0x826D, 470, 0, 20), PathRecordShape{0x8164, 2200, 24, 0, 4, 3, 0}, H(0x82A9, 470, 36, 30)}, 1, 0},
        {"two dots low after a letter", 0,
         {H(0x826D, 470, 0, 20), PathRecordShape{0x8164, 2200, 24, 33, 8, 7, 0}, H(0x82A9, 470, 36, 30)}, 1, 0},
        {"thin tick beside kana", 0,
         {H(kA, 470, 0, 20), PathRecordShape{0x8166, 1300, 26, 0, 4, 10, 0}, H(kA, 470, 34, 30)}, 1, 0},
        {"H5 vertical bar touching the next", 0, {H(0x8162, 900, 0), H(kA, 900, 40)}, 0, 60},
        {"H6 lone vertical bar", 0, {H(0x8149, 700, 0)}, 0, 100},
        {"vertical bar touching at 920", 0, {H(0x8162, 920, 0), H(kA, 900, 40)}, 0, 0},
        {"H7 narrow kanji", 0, {H(0x8CEA, 900, 0, 26)}, 0, 100},
        {"kanji just wide enough", 0, {H(0x8CEA, 900, 0, 27)}, 0, 0},
        {"exempt kanji", 0, {H(0x8CFB, 900, 0, 20)}, 0, 0},
        {"H7 kanji of the 80 list", 0, {H(0x90A1, 900, 0, 31)}, 0, 100},
        {"kanji of the 80 list at 80 per cent", 0, {H(0x90A1, 900, 0, 32)}, 0, 0},
        {"H8 slash before an opening quote", 0, {H(0x815E, 900, 0), H(0x8165, 900, 50)}, 0, 100},
        {"code 2 takes the horizontal rules", 2, {H(0x815B, 800, 0)}, 0, 45},
        {"code 3 takes the horizontal rules", 3, {H(0x815B, 800, 0)}, 0, 45},
        // Vertical rules (direction code 1 only).
        {"a lone ー has no vertical rule", 1, {V(0x815B, 800, 0)}, 0, 0},
        {"V1 一 before 二", 1, {V(0x88EA, 900, 0, 10), V(0x93F1, 900, 50)}, 0, 50},
        {"一 at 960 before 二", 1, {V(0x88EA, 960, 0, 10), V(0x93F1, 900, 50)}, 0, 0},
        {"V2 full stop before ハ", 1, {V(0x8142, 900, 0), V(0x836E, 900, 50)}, 0, 100},
        {"V2 ハ after a full stop", 1, {V(0x8144, 900, 0), V(0x836E, 900, 50)}, 1, 100},
        {"V3 lone 【", 1, {V(0x8179, 800, 0)}, 0, 45},
        {"V3 【 touching a shorter next", 1, {V(0x8179, 800, 0), V(kA, 900, 40, 20)}, 0, 150},
        {"【 touching a next of equal height", 1, {V(0x8179, 800, 0), V(kA, 900, 40)}, 0, 45},
        {"V4 ‥ touching", 1, {V(0x8164, 900, 0), V(kA, 900, 40, 20)}, 0, 50},
        {"‥ alone", 1, {V(0x8164, 900, 0)}, 0, 0},
        {"V5 ｝ touching", 1, {V(0x8170, 900, 0), V(kA, 900, 40, 20)}, 0, 50},
    };
    // A new lattice per case keeps records from being carried over from one case to the next. It
    // owns the records, and the path holds bare pointers into it, so it must outlive the call.
    for (const TermCase& c : cases) {
        PathLattice lattice;
        std::vector<_ZOK_CandInf*> path = lattice.Path(c.path);
        // The length comes from the shapes, not from the vector of pointers, because Path appends
        // a NULL: three shapes give four pointers but a count of 3.
        EXPECT_EQ(CsRecordTerm(path.data(), c.index, static_cast<int>(c.path.size()), c.dir), c.term) << c.what;
    }
}

// One record that reads as a whole what the other path reads in pieces. The term belongs to the
// whole record. The row that puts （ in its place against the 〇 path expects 0, so the -70 of that
// pair is given to one side and not counted twice.
struct PairCase {
    const char* what;
    int dir;
    PathRecordShape r;
    // The competing records in order, normally two. The case with a single entry checks that a
    // missing second piece switches the rule off: コ gets -20 over two pieces but 0 over one.
    std::vector<PathRecordShape> other;
    // Positive values favour the split and negative ones the whole record. For 二 over two 一 the
    // term depends on the distance: 900 + 51 and 990 - 39 both come to 951.
    int term;
};

// Compares position 0 of a one-record path with position 0 of the other path. Most rules want both
// readings to start at the same place and end at the same position, which the rows "O1 starting
// elsewhere" and "O2 ending elsewhere" pin down with 0.
TEST(PathPairTerm, OneRecordAgainstTwo) {
    // R spans positions [0, 2) from x 0; O1 is [0, 1), O2 [1, 2) touching
    // O1 (from x 20) or not (from x 24).
    auto R = [](uint16_t code, int16_t w = 40) { return H(code, 900, 0, w, 2); };
    // The left piece, ending at position 1. Its width is an argument because some rules depend on
    // it: イ of width 13 before 乍 gives 作 -150 but width 20 gives nothing, and a stroke of width 10
    // counts as tall for り while one of width 20 does not.
    auto O1 = [](uint16_t code, int16_t w = 20, int16_t x = 0) { return H(code, 800, x, w, 1); };
    // The default left piece covers columns 0 to 19, so x 20 leaves no white column. With a
    // narrower left piece the same x would leave a gap; those cases write out the second record
    // instead.
    auto Touching = [](uint16_t code) { return H(code, 800, 20, 20, 2); };
    // Four white columns, 20 to 23, lie between the pieces. The end position is 2 as in Touching,
    // so swapping the two changes the gap and nothing about the positions. Many rules turn on just
    // this: ｄ over ｃ and ｌ gets 100 apart and 0 touching.
    auto Apart = [](uint16_t code) { return H(code, 800, 24, 20, 2); };
    // A few rules accept a second piece that doesn't end with the whole record. The period, comma
    // and に rows let it run on to position 3 while the whole ends at 2, and the の rows let it stop
    // at 2 inside a record ending at 3. In the period rows the mark must reach the baseline, stand
    // apart and not be flat: y 34 with height 6 ends at 40 and counts, y 17 ends at 23 and does
    // not. Height 13 still passes as a comma, height 17 no longer does.
    const PairCase cases[] = {
        {"〇 over touching brackets", 0, R(0x815A), {O1(0x8169), Touching(0x816A)}, -70},
        {"（ against the 〇 path", 0, H(0x8169, 800, 0, 20, 1), {R(0x815A)}, 0},
        // Brackets with a gap are the empty brackets of "f()": the split wins.
        {"ｏ over brackets apart", 0, R(0x828F), {O1(0x8169), Apart(0x816A)}, 70},
        // The "--" of an option: two dashes apart read as ¨ when taken together.
        {"¨ over dashes apart", 0, R(0x814E), {O1(0x817C), Apart(0x815B)}, 200},
        {"¨ over touching dashes", 0, R(0x814E), {O1(0x817C), Touching(0x817C)}, 0},
        {"¨ over dots apart", 0, R(0x814E), {O1(0x8145), Apart(0x8145)}, 0},
        // "cache_limit", "zok_open": an underscore is never part of the letter after it.
        {"Ｊ over a low line and a bar", 0, R(0x8269), {O1(0x8151), Apart(0x8162)}, 1000},
        {"ｊ over a low line and ｉ", 0, R(0x828A), {O1(0x8151), Touching(0x8289)}, 1000},
        {"Ｊ over a low line and the Θ of a 0", 0, R(0x8269), {O1(0x8151), Apart(0x83A6)}, 1000},
        {"ｊ over a dash under ｉ", 0, R(0x828A),
         {PathRecordShape{0x815C, 800, 0, 40, 20, 4, 1}, PathRecordShape{0x8289, 800, 24, 0, 20, 38, 2}}, 1000},
        {"ｊ over a dash beside ｉ", 0, R(0x828A),
         {PathRecordShape{0x815C, 800, 0, 20, 20, 4, 1}, PathRecordShape{0x8289, 800, 24, 0, 20, 38, 2}}, 0},
        {"ｊ over an underline wider than a character", 0, R(0x828A, 40),
         {PathRecordShape{0x815C, 800, 0, 40, 44, 4, 1}, PathRecordShape{0x8289, 800, 24, 0, 20, 38, 2}}, 0},
        // "22.04", "example.org": a dot apart on the baseline is a period,
        // even where the other path cuts the letter after it (O2 ends past R).
        {"Ｊ over a period and a cut ０", 0, R(0x8269, 20),
         {PathRecordShape{0x8144, 1800, 0, 34, 5, 6, 1}, PathRecordShape{0x824F, 470, 10, 0, 18, 40, 3}}, 1000},
        {"Ｊ over a comma and ｈ", 0, R(0x8269, 20),
         {PathRecordShape{0x8143, 1800, 0, 32, 6, 8, 1}, PathRecordShape{0x8288, 470, 8, 0, 18, 40, 2}}, 1000},
        // IPA Gothic's comma at 300 dpi, tied with the period: "9,500" read 9J500.
        {"Ｊ over a tall comma and a cut ５", 0, R(0x8269, 20),
         {PathRecordShape{0x8143, 2800, 0, 25, 7, 13, 1}, PathRecordShape{0x8254, 740, 21, 0, 18, 40, 3}}, 1000},
        {"Ｊ over a comma read as a period", 0, R(0x8269, 20),
         {PathRecordShape{0x8144, 2800, 0, 25, 7, 13, 1}, PathRecordShape{0x8254, 740, 21, 0, 18, 40, 3}}, 1000},
        {"Ｊ over a mark too tall for a comma", 0, R(0x8269, 20),
         {PathRecordShape{0x8144, 2800, 0, 23, 7, 17, 1}, PathRecordShape{0x8254, 740, 21, 0, 18, 40, 3}}, 0},
        {"Ｊ over a touching period", 0, R(0x8269, 20),
         {PathRecordShape{0x8144, 1800, 0, 34, 6, 6, 1}, PathRecordShape{0x824F, 470, 6, 0, 18, 40, 3}}, 0},
        {"Ｊ over a period halfway up", 0, R(0x8269, 20),
         {PathRecordShape{0x8144, 1800, 0, 17, 5, 6, 1}, PathRecordShape{0x824F, 470, 10, 0, 18, 40, 3}}, 0},
        {"Ｊ over a flat period", 0, R(0x8269, 20),
         {PathRecordShape{0x8144, 1800, 0, 37, 9, 3, 1}, PathRecordShape{0x824F, 470, 10, 0, 18, 40, 3}}, 0},
        {"ア over a period and a kana", 0, R(0x8341, 20),
         {PathRecordShape{0x8144, 1800, 0, 34, 5, 6, 1}, PathRecordShape{kA, 470, 10, 0, 18, 40, 3}}, 0},
        {"Ｊ over a low line and a kana", 0, R(0x8269), {O1(0x8151), Apart(kA)}, 70},
        {"〇 over （ and あ", 0, R(0x815A), {O1(0x8169), Touching(kA)}, 0},
        {"” over ’’", 0, R(0x8168), {O1(0x8166), Apart(0x8166)}, -50},
        {"“ over ‘‘", 0, R(0x8167), {O1(0x8165), Apart(0x8165)}, -50},
        {"” over ‘‘", 0, R(0x8168), {O1(0x8165), Apart(0x8165)}, -50},
        {"Ｈ over bars apart", 0, R(0x8267), {O1(0x8162), Apart(0x8149)}, 40},
        {"月 over touching bars", 0, R(0x8C8E), {O1(0x8162), Touching(0x8149)}, 0},
        {"ト over two apart", 0, R(0x8367), {O1(0x8162), Apart(kA)}, 70},
        {"ト over two touching", 0, R(0x8367), {O1(0x8162), Touching(kA)}, 0},
        {"ト over a stroke and a dash apart", 0, R(0x8367), {O1(0x8250), Apart(0x817C)}, 300},
        {"ト over a touching stroke and dash", 0, R(0x8367), {O1(0x8250), Touching(0x817C)}, 0},
        {"Ｌ over two apart", 0, R(0x826B), {O1(0x8162), Apart(0x815B)}, 100},
        // "300" in a slashed zero: two closed rings apart are two characters.
        {"開 over two Θ apart", 0, R(0x8A4A), {O1(0x83A6), Apart(0x83C6)}, 1000},
        {"ｏ over ０ and Ｏ apart", 0, R(0x828F), {O1(0x824F), Apart(0x826E)}, 1000},
        {"開 over two touching Θ", 0, R(0x8A4A), {O1(0x83A6), Touching(0x83A6)}, 0},
        {"開 over two low rings apart", 0, R(0x8A4A),
         {PathRecordShape{0x828F, 800, 0, 20, 20, 20, 1}, PathRecordShape{0x828F, 800, 24, 20, 20, 20, 2}}, 0},
        // ず read ￣吏: the cut end of its bar, high in the box and touching the rest.
        {"す over a high flat piece touching 吏", 0, R(0x82B7),
         {PathRecordShape{0x8150, 800, 0, 6, 6, 3, 1}, PathRecordShape{0x9799, 800, 6, 0, 34, 40, 2}}, -150},
        {"す over a high flat piece apart from 吏", 0, R(0x82B7),
         {PathRecordShape{0x8150, 800, 0, 6, 6, 3, 1}, PathRecordShape{0x9799, 800, 8, 0, 32, 40, 2}}, 0},
        {"す over a dash at mid-height touching a kana", 0, R(0x82B7),
         {PathRecordShape{0x815B, 800, 0, 18, 6, 3, 1}, PathRecordShape{kA, 800, 6, 0, 34, 40, 2}}, 0},
        {"す over a high flat piece touching a letter", 0, R(0x82B7),
         {PathRecordShape{0x8150, 800, 0, 6, 6, 3, 1}, PathRecordShape{0x8281, 800, 6, 0, 34, 40, 2}}, 0},
        // VL Gothic's 3 halved reads ∃5: a tall digit over touching pieces
        // that are not both letters or digits is the digit cut in two.
        {"tall ３ over touching ∃ and ５", 0, R(0x8252, 20), {O1(0x81CE), Touching(0x8254)}, -600},
        {"tall ３ over ∃ and ５ apart", 0, R(0x8252, 20), {O1(0x81CE), Apart(0x8254)}, 0},
        {"tall ３ over touching ３ and ５", 0, R(0x8252, 20), {O1(0x8252), Touching(0x8254)}, 0},
        {"square ３ over touching ∃ and ５", 0, R(0x8252, 40), {O1(0x81CE), Touching(0x8254)}, 0},
        // ".html に" read .htm曰こ: the kanji took the l and the first stroke of に.
        {"曰 over ｌ and a に running past it", 0, R(0x9E48, 20),
         {O1(0x828C, 10), PathRecordShape{0x82C9, 800, 10, 0, 30, 40, 3}}, 300},
        {"凵 over a bar and a に running past it", 0, R(0x9981, 20),
         {O1(0x8162, 10), PathRecordShape{0x82C9, 800, 10, 0, 30, 40, 3}}, 300},
        {"Ⅱ over ｌ and a に running past it", 0, R(0x8755, 20),
         {O1(0x828C, 10), PathRecordShape{0x82C9, 800, 10, 0, 30, 40, 3}}, 0},
        // The same in a Latin typeface, whose l stands apart from the に.
        {"Ⅱ over ｌ and a に apart running past it", 0, R(0x8755, 20),
         {O1(0x828C, 10), PathRecordShape{0x82C9, 800, 14, 0, 30, 40, 3}}, 300},
        {"Ｈ over ｌ and a に apart running past it", 0, R(0x8267, 20),
         {O1(0x828C, 10), PathRecordShape{0x82C9, 800, 14, 0, 30, 40, 3}}, 300},
        {"Ｈ over ｌ and a touching に running past it", 0, R(0x8267, 20),
         {O1(0x828C, 10), PathRecordShape{0x82C9, 800, 10, 0, 30, 40, 3}}, 0},
        {"す over ｌ and a に running past it", 0, R(0x82B7, 20),
         {O1(0x828C, 10), PathRecordShape{0x82C9, 800, 10, 0, 30, 40, 3}}, 0},
        {"凵 over a kana and a に running past it", 0, R(0x9981, 20),
         {O1(kA, 10), PathRecordShape{0x82C9, 800, 10, 0, 30, 40, 3}}, 0},
        {"曰 over ｌ and a kanji running past it", 0, R(0x9E48, 20),
         {O1(0x828C, 10), PathRecordShape{0x8CFB, 800, 10, 0, 30, 40, 3}}, 0},
        {"曰 over ｌ and a に ending with it", 0, R(0x9E48, 20),
         {O1(0x828C, 10), PathRecordShape{0x82C9, 800, 10, 0, 10, 40, 2}}, 0},
        // の with specks read （Z）: a bracket touching a letter inside the kana.
        {"の over （ touching Ｚ inside it", 0, H(0x82CC, 900, 0, 40, 3),
         {O1(0x8169, 10), PathRecordShape{0x8279, 800, 10, 0, 15, 40, 2}}, -200},
        {"の over （ and Ｚ apart", 0, H(0x82CC, 900, 0, 40, 3),
         {O1(0x8169, 10), PathRecordShape{0x8279, 800, 12, 0, 13, 40, 2}}, 0},
        {"ｏ over （ touching Ｚ", 0, H(0x828F, 900, 0, 40, 3),
         {O1(0x8169, 10), PathRecordShape{0x8279, 800, 10, 0, 15, 40, 2}}, 0},
        {"ｄ over ｃ and ｌ apart", 0, R(0x8284), {O1(0x8283), Apart(0x828C)}, 100},
        {"ｂ over ｌ and ｏ apart", 0, R(0x8282), {O1(0x828C), Apart(0x828F)}, 100},
        {"ｄ over a touching bowl and stem", 0, R(0x8284), {O1(0x8283), Touching(0x828C)}, 0},
        {"作 over a narrow イ and 乍", 0, R(0x8DEC), {O1(0x8343, 13), Apart(0x93E1)}, -150},
        {"作 over a full イ and 乍", 0, R(0x8DEC), {O1(0x8343, 20), Apart(0x93E1)}, 0},
        {"作 over a narrow イ and a kana", 0, R(0x8DEC), {O1(0x8343, 13), Apart(kA)}, 0},
        // 'WARN': a tick high before a character that reads the same without it.
        {"で over a high tick and で", 0, R(0x82C5),
         {PathRecordShape{0x8166, 1300, 0, 0, 4, 10, 1}, PathRecordShape{0x82C5, 800, 8, 0, 32, 40, 2}}, 400},
        {"Ｗ over a high tick and ｗ", 0, R(0x8276),
         {PathRecordShape{0x8145, 1300, 0, 0, 4, 10, 1}, PathRecordShape{0x8297, 800, 8, 0, 32, 40, 2}}, 400},
        {"ソ over its tick and ノ", 0, R(0x835C),
         {PathRecordShape{0x8166, 1300, 0, 0, 4, 10, 1}, PathRecordShape{0x836D, 800, 8, 0, 32, 40, 2}}, 0},
        {"で over a low tick and で", 0, R(0x82C5),
         {PathRecordShape{0x8166, 1300, 0, 25, 4, 10, 1}, PathRecordShape{0x82C5, 800, 8, 0, 32, 40, 2}}, 0},
        {"Ｗ over ＶＶ", 0, R(0x8276), {O1(0x8275), Touching(0x8275)}, -80},
        {"ｗ over ∨ｖ", 0, R(0x8297), {O1(0x81C9), Apart(0x8296)}, -80},
        {"ｎ over touching bars", 0, R(0x828E), {O1(0x8162), Touching(0x828C)}, -100},
        {"ｎ over ｀ソ", 0, R(0x828E), {O1(0x814D), Apart(0x835C)}, -40},
        {"ツ over ｀ソ", 0, R(0x8363), {O1(0x814D), Apart(0x835C)}, -40},
        {"に over 「こ", 0, R(0x82C9), {O1(0x8175), Apart(0x82B1)}, -70},
        {"に over ｌこ", 0, R(0x82C9), {O1(0x828C), Apart(0x82B1)}, -70},
        {"は over ｜ま", 0, R(0x82CD), {O1(0x8162), Apart(0x82DC)}, -30},
        {"り over a tall stroke and ノ", 0, R(0x82E8), {O1(kA, 10), Apart(0x836D)}, -120},
        {"り over a short stroke and ノ", 0, R(0x82E8), {O1(kA, 20), Apart(0x836D)}, 0},
        {"コ over anything", 0, R(0x8352), {O1(kA), Apart(kA)}, -20},
        {"ハ over anything", 0, R(0x836E), {O1(kA), Apart(kA)}, 30},
        {"ル over ノレ", 0, R(0x838B), {O1(0x836D), Apart(0x838C)}, -60},
        {"加 over カ口", 0, R(0x89C1), {O1(0x834A), Touching(0x8CFB)}, -70},
        {"wide 目 over two apart", 0, R(0x96DA, 50), {O1(kA), Apart(kA)}, 100},
        {"narrow 目 over two apart", 0, R(0x96DA, 30), {O1(kA), Apart(kA)}, 0},
        {"あ over ｆ and a kana", 0, R(kA), {O1(0x8286), Apart(kA)}, -50},
        {"あ over ｆ and a Latin letter", 0, R(kA), {O1(0x8286), Apart(0x8277)}, 0},
        {"O1 starting elsewhere", 0, R(0x815A), {O1(0x8169, 20, 2), Touching(0x816A)}, 0},
        {"O2 ending elsewhere", 0, R(0x8352), {O1(kA), H(kA, 800, 24, 20, 3)}, 0},
        {"no O2", 0, R(0x8352), {O1(kA)}, 0},
        // Every code but 0: only 二 over 一 and 一 of near-equal widths.
        {"二 over 一一 at 96 per cent", 1, V(0x93F1, 900, 0, 40, 2, 50), {V(0x88EA, 800, 0, 10, 1, 48), V(0x88EA, 800, 30, 10, 2, 50)}, 51},
        {"二 over 一一 at 94 per cent", 1, V(0x93F1, 900, 0, 40, 2, 50), {V(0x88EA, 800, 0, 10, 1, 47), V(0x88EA, 800, 30, 10, 2, 50)}, 0},
        {"二 over 一一 under code 3", 3, V(0x93F1, 990, 0, 40, 2, 50), {V(0x88EA, 800, 0, 10, 1, 50), V(0x88EA, 800, 30, 10, 2, 50)}, -39},
        {"二 over 一一 starting lower", 1, V(0x93F1, 900, 0, 40, 2, 50), {V(0x88EA, 800, 2, 10, 1, 50), V(0x88EA, 800, 30, 10, 2, 50)}, 0},
        {"vertical ignores the horizontal rows", 1, V(0x8352, 900, 0, 40, 2), {V(kA, 800, 0, 20, 1), V(kA, 800, 24, 20, 2)}, 0},
    };
    // Whole record and pieces are made in the same lattice but as separate paths, so they share no
    // record object and are related just by position and rectangle.
    for (const PairCase& c : cases) {
        PathLattice lattice;
        std::vector<_ZOK_CandInf*> path = lattice.Path({c.r});
        std::vector<_ZOK_CandInf*> other = lattice.Path(c.other);
        // The count is taken from the shapes, so the closing NULL of the other path is left out of
        // it. In the "no O2" case it is 1 and the slot after the first piece holds that NULL.
        EXPECT_EQ(CsPairScoreTerm(path.data(), 0, other.data(), 0, static_cast<int>(c.other.size()), c.dir), c.term)
            << c.what;
    }
}

// This rule looks at the record in front of the numeral, so the tested index is 1 here and not 0
// as in the table above. The same geometry is run with three different codes in front, and just
// the letter brings the term.
TEST(PathPairTerm, RomanNumeralAfterALetter) {
    // "POSIX": Ⅸ after Ｓ over Ｉ and Ｘ apart is two capitals; "第Ⅸ章" keeps it.
    struct Case {
        const char* what;
        uint16_t before;
        int term;
    };
    for (const Case& c : {Case{"after Ｓ", 0x8272, 300}, Case{"after a kanji", 0x91E6, 0}, Case{"after あ", kA, 0}}) {
        PathLattice lattice;
        // The front record ends at column 30, ten columns before the numeral, so it doesn't touch
        // it. The numeral covers columns 40 to 72 and positions 1 to 3.
        std::vector<_ZOK_CandInf*> path = lattice.Path({H(c.before, 700, 0, 30, 1), H(0x875C, 660, 40, 33, 3)});
        // The split covers the same ground as the numeral: the first piece ends at column 48, the
        // second starts at 54 and ends at 73, where 40 + 33 ends too. Both readings stop at
        // position 3. The front record isn't repeated here, so the pieces start at index 0 while
        // the numeral has index 1.
        std::vector<_ZOK_CandInf*> other = lattice.Path({H(0x8268, 700, 40, 8, 2), H(0x8277, 700, 54, 19, 3)});
        EXPECT_EQ(CsPairScoreTerm(path.data(), 1, other.data(), 0, static_cast<int>(other.size()), 0), c.term) << c.what;
    }
}

// Along a line, touching means no white column between the rectangles, with す in front as an
// exception. In vertical text, meeting edges aren't enough: the heights must differ clearly.
// Against 40, a height of 30 differs by 10 and touches, while 34 differs by 6, less than a fifth,
// and does not. Direction code 3 follows the vertical side here, since す in front still gives 1,
// although CsRecordTerm uses its horizontal rules for that code.
TEST(PathTouchesPrev, ByDirection) {
    struct Case {
        const char* what;
        int dir;
        PathRecordShape before, current;
        int touches;
    } cases[] = {
        {"no white column", 0, H(kA, 900, 0), H(kA, 900, 40), 1},
        {"one white column", 0, H(kA, 900, 0), H(kA, 900, 41), 0},
        {"after す", 0, H(0x82B7, 900, 0), H(kA, 900, 40), 0},
        {"taller by more than a fifth", 1, V(kA, 900, 0, 40), V(kA, 900, 40, 30), 1},
        {"taller by less than a fifth", 1, V(kA, 900, 0, 40), V(kA, 900, 40, 34), 0},
        {"shorter by more than a fifth", 2, V(kA, 900, 0, 20), V(kA, 900, 20, 30), 1},
        {"white row between", 1, V(kA, 900, 0, 40), V(kA, 900, 41, 20), 0},
        {"す in vertical text", 3, V(0x82B7, 900, 0, 40), V(kA, 900, 40, 20), 1},
    };
    for (const Case& c : cases) {
        PathLattice lattice;
        std::vector<_ZOK_CandInf*> path = lattice.Path({c.before, c.current});
        EXPECT_EQ(CsTouchesPrev(path.data(), 1, c.dir), c.touches) << c.what;
        // The first record has nothing in front of it, so the answer must be 0 in every direction,
        // whatever follows.
        EXPECT_EQ(CsTouchesPrev(path.data(), 0, c.dir), 0) << c.what;
    }
}

// A kanji path of one record against a path of plain records over the same
// five (or four) positions: the plain path is helped by 10 per record when
// it has five or more, whichever of the two is the best so far.
TEST(PathComparison, PlainPathsAgainstKanji) {
    // The expected results follow from comparing means by cross-multiplication: each sum is
    // multiplied by the other path's record count. Five plain records at 905 sum to 4525, and the
    // help lowers this to 4475, below 5 x 900 = 4500. Four of them give 3620 against 4 x 900 =
    // 3600 and lose. A kanji at 880 gives 4400 and beats even the helped sum.
    struct Case {
        const char* what;
        int records;
        uint16_t plain, kanji;  // distances
        // Chooses which path is passed as the best so far and which as the challenger. A result of
        // 1 means the challenger replaces the best, so the same two paths have opposite
        // expectations when swapped.
        bool plainIsCandidate;
        int better;
    } cases[] = {
        {"five plain records win with the help", 5, 905, 900, true, 1},
        {"four plain records get no help", 4, 905, 900, true, 0},
        {"the kanji candidate loses against the helped best", 5, 905, 900, false, 0},
        {"a clearly better kanji candidate wins", 5, 905, 880, false, 1},
    };
    constexpr uint16_t kKanji = 0x8ABF;  // 漢
    for (const Case& c : cases) {
        PathLattice lattice;
        std::vector<PathRecordShape> plain;
        // Records are 40 wide and start 50 apart, so ten white columns separate them and no
        // touching charge disturbs the sums. The end positions run from 1 up to the record count.
        for (int i = 0; i < c.records; ++i) plain.push_back(H(kA, c.plain, static_cast<int16_t>(50 * i), 40, i + 1));
        std::vector<_ZOK_CandInf*> plainPath = lattice.Path(plain);
        // The kanji covers the same stretch as the plain records: with five of them it is 240
        // wide, which is where the last one ends (200 + 40), and it ends at the same position.
        std::vector<_ZOK_CandInf*> kanjiPath =
            lattice.Path({H(kKanji, c.kanji, 0, static_cast<int16_t>(50 * c.records - 10), c.records)});
        const int n = c.records;
        const int got = c.plainIsCandidate ? CsIsBetterPath(kanjiPath.data(), 1, plainPath.data(), n, 0)
                                           : CsIsBetterPath(plainPath.data(), n, kanjiPath.data(), 1, 0);
        EXPECT_EQ(got, c.better) << c.what;
    }
}

// Records common to both paths count for neither and keep their distance;
// every differing record compared is raised to 740.
TEST(PathComparison, CommonRecordsCancelAndComparedRecordsAreFloored) {
    // Both paths below hold the very same common record, not two equal ones. The others are placed
    // with ten columns of space, and wide ends at column 140 just as right does, so floors and
    // cancelling alone decide the result.
    PathLattice lattice;
    _ZOK_CandInf* common = lattice.Make(H(kA, 700, 0, 40, 1));
    _ZOK_CandInf* wide = lattice.Make(H(kA, 700, 50, 90, 3));
    _ZOK_CandInf* left = lattice.Make(H(kA, 700, 50, 40, 2));
    // Already above the floor, so it must come through unchanged; this shows that the floor raises
    // low distances and doesn't overwrite the rest.
    _ZOK_CandInf* right = lattice.Make(H(kA, 760, 100, 40, 3));
    _ZOK_CandInf* best[] = {common, wide, nullptr};
    _ZOK_CandInf* candidate[] = {common, left, right, nullptr};
    // With no best path, a NULL pointer and a count of 0 are accepted and the candidate wins. This
    // call must leave the common record's distance alone as well, since it is still expected to be
    // 700 further down.
    EXPECT_EQ(CsIsBetterPath(nullptr, 0, candidate, 3, 0), 1);  // no best yet
    // 2 x 740 against 740 + 760: the wide reading stays.
    EXPECT_EQ(CsIsBetterPath(best, 2, candidate, 3, 0), 0);
    // The comparison writes the raised distances back into the records, so the scores are read
    // after it. A record used in a later comparison therefore enters it with the raised value.
    EXPECT_EQ(common->nominee[0].score, 700);
    EXPECT_EQ(wide->nominee[0].score, 740);
    EXPECT_EQ(left->nominee[0].score, 740);
    EXPECT_EQ(right->nominee[0].score, 760);
}

// A differing record that touches the one before pays 69.
TEST(PathComparison, TouchingRecordPays) {
    // The distances are all above 740, so the floor changes nothing and wide and left can be used
    // in both comparisons.
    PathLattice lattice;
    _ZOK_CandInf* wide = lattice.Make(H(kA, 820, 0, 80, 2));
    _ZOK_CandInf* left = lattice.Make(H(kA, 800, 0, 40, 1));
    // One column right of where left ends, and one narrower than the touching record, so both
    // variants end at column 80 like the wide record. The two splits differ in contact and not in
    // extent.
    _ZOK_CandInf* apart = lattice.Make(H(kA, 800, 41, 39, 2));
    _ZOK_CandInf* touching = lattice.Make(H(kA, 800, 40, 40, 2));
    _ZOK_CandInf* best[] = {wide, nullptr};
    _ZOK_CandInf* split[] = {left, apart, nullptr};
    _ZOK_CandInf* touchingSplit[] = {left, touching, nullptr};
    EXPECT_EQ(CsIsBetterPath(best, 1, split, 2, 0), 1);          // 2 x 820 > 1600
    EXPECT_EQ(CsIsBetterPath(best, 1, touchingSplit, 2, 0), 0);  // 2 x 820 > 1600 + 69 fails
}

// Checks the five predicates on each code, so a code that slips into a second class is noticed as
// well as one that drops out of its own. The classes may overlap: 0x88EA is both a horizontal bar
// and in the brace-or-one class. They also don't follow the shape of a bracket: 0x8179 and 0x817A
// are neither opening nor closing, 0x8175 is in no class, and 0x82AD counts as opening.
TEST(BarAndBracketCodes, Classes) {
    struct Case {
        uint16_t code;
        // Exact expected results, 0 or 1, compared for equality; a predicate returning some other
        // nonzero value would fail.
        int horizontal, vertical, opening, closing, braceOrOne;
    } cases[] = {
        {0x815B, 1, 0, 0, 0, 0}, {0x815C, 1, 0, 0, 0, 0}, {0x815D, 1, 0, 0, 0, 0}, {0x817C, 1, 0, 0, 0, 0},
        {0x88EA, 1, 0, 0, 0, 1}, {0x8151, 1, 0, 0, 0, 0}, {0x8149, 0, 1, 0, 0, 0}, {0x8162, 0, 1, 0, 0, 0},
        {0x8250, 0, 1, 0, 0, 0}, {0x8268, 0, 1, 0, 0, 0}, {0x8289, 0, 1, 0, 0, 0}, {0x828C, 0, 1, 0, 0, 0},
        {0x8169, 0, 0, 1, 0, 0}, {0x816F, 0, 0, 1, 0, 1}, {0x8171, 0, 0, 1, 0, 0}, {0x8173, 0, 0, 1, 0, 0},
        {0x8183, 0, 0, 1, 0, 0}, {0x82AD, 0, 0, 1, 0, 0}, {0x816A, 0, 0, 0, 1, 0}, {0x8170, 0, 0, 0, 1, 1},
        {0x8172, 0, 0, 0, 1, 0}, {0x8174, 0, 0, 0, 1, 0}, {0x8184, 0, 0, 0, 1, 0}, {0x8179, 0, 0, 0, 0, 1},
        {0x817A, 0, 0, 0, 0, 1}, {0x8175, 0, 0, 0, 0, 0}, {0x8161, 0, 0, 0, 0, 0}, {0x824F, 0, 0, 0, 0, 0},
        {0x0000, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        // The five checks below don't name the code themselves. The trace adds it in hex to a
        // failure message and ends with the iteration.
        SCOPED_TRACE(testing::Message() << std::hex << c.code);
        EXPECT_EQ(IsHorizontalBarCode(c.code), c.horizontal);
        EXPECT_EQ(IsVerticalBarCode(c.code), c.vertical);
        EXPECT_EQ(IsOpeningBracketCode(c.code), c.opening);
        EXPECT_EQ(IsClosingBracketCode(c.code), c.closing);
        EXPECT_EQ(IsBraceOrOneCode(c.code), c.braceOrOne);
    }
}

}  // namespace
