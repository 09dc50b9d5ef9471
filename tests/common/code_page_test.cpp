// Code pages: the registry, the Japanese classes, folding, context filters,
// kana tables and the ASCII conversions, checked against iconv's CP932
// where an independent answer exists.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "kanji/common/codes/code_page.h"
#include "kanji/common/codes/kana_roman_table.h"
#include "kanji/common/codes/sjis_ascii.h"
#include "tests/common/cp932_iconv.h"

namespace {

// Checks the Japanese code page object and the kana and ASCII functions around it, running through
// whole code ranges where iconv can answer and through listed cases elsewhere. This accessor gives
// the tests the single page the registry keeps for kCodePageJapanese, so a context set in one test
// is still there in the next. Tests that depend on a context therefore set their own first.
CJapanese& Japanese() {
    auto* cp = dynamic_cast<CJapanese*>(GetCodePageObject(kCodePageJapanese));
    EXPECT_NE(cp, nullptr);
    return *cp;
}

TEST(CodePageRegistry, LoadTimePagesAreSingletons) {
    CodePageBase* a = GetCodePageObject(932);
    CodePageBase* b = GetCodePageObject(932);
    CodePageBase* hand = GetCodePageObject(66468);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(hand, nullptr);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, hand);
    EXPECT_NE(dynamic_cast<CJapaneseHand*>(hand), nullptr);
    EXPECT_STREQ(a->LocaleName(), "ja_JP");
    EXPECT_STREQ(hand->LocaleName(), "ja_JP");
    EXPECT_EQ(a->CodePage(), 932);
    EXPECT_EQ(hand->CodePage(), 66468);
    // This is the union of the class bits expected in ClassOfCodeRanges: 1, 2, 4, 8, 0x10, 0x20,
    // 0x40, 0x100 and 0x200 add up to 0x37F.
    EXPECT_EQ(a->ClassMask(), 0x37F);
    EXPECT_EQ(GetCodePageObject(1252), nullptr);
    EXPECT_EQ(CreateJapaneseCodePage(1252), nullptr);
}

TEST(CodePageRegistry, FirstRegistrationStays) {
    // A factory that yields null would show up in the lookup below if it ever took the place of
    // the registered one.
    auto other = [](int) -> CodePageBase* { return nullptr; };
    // Registering a page number that is already taken still reports success, so the return value
    // does not tell whether the new factory was stored.
    EXPECT_TRUE(RegisterCodePage(932, other));
    EXPECT_EQ(GetCodePageObject(932), CreateJapaneseCodePage(932));
}

TEST(CodePageFold, LettersDigitsAndMarks) {
    const CJapanese& jp = Japanese();
    EXPECT_EQ(jp.FoldCode(0x8260), 'a');
    EXPECT_EQ(jp.FoldCode(0x8281), 'a');
    // Only full-width letters are lowered; an ASCII capital passes through, so 'A' and a
    // full-width A do not fold to the same code.
    EXPECT_EQ(jp.FoldCode('A'), 'A');
    // Every full-width digit and letter (named through iconv) folds to its lower-case ASCII form.
    for (char c = '0'; c <= 'z'; ++c) {
        const bool digit = c >= '0' && c <= '9';
        const bool upper = c >= 'A' && c <= 'Z';
        const bool lower = c >= 'a' && c <= 'z';
        // The span from '0' to 'z' also holds punctuation, which follows the separate rules in the
        // marks table.
        if (!digit && !upper && !lower) continue;
        // Unicode keeps the full-width forms in ASCII order from 0xFF01 for 0x21, so '0' (0x30)
        // becomes 0xFF10.
        const uint16_t code = cp932::FromUnicode(0xFF01 + (c - 0x21));
        ASSERT_NE(code, 0) << c;
        EXPECT_EQ(jp.FoldCode(code), upper ? c - 'A' + 'a' : c) << c;
    }
    const std::map<uint16_t, uint16_t> marks = {
        {',', '.'},    {0x8141, '.'}, {0x8145, '.'},  {';', ':'},    {0x8147, ':'},  {'[', '('},
        {0x8179, '('}, {'}', ')'},    {0x817A, ')'},  {'~', '-'},    {0x815C, '-'},  {0x817C, '-'},
        {'`', '\''},   {0x818C, '\''}, {0x8140, ' '}, {0x8148, '?'}, {0x8149, '!'},  {0x818D, '"'},
        {0x814F, '^'}, {0x81FC, 'o'}, {0x815E, '/'},  {0x8162, '|'}, {0x8173, '<'},  {0x8184, '>'},
        {0x817B, '+'}, {0x817E, 'x'}, {0x81AC, '='},  {0x818F, '\\'}, {0x8190, '$'}, {0x8194, '#'},
        {0x8195, '&'}, {0x81A6, '*'}, {0x8197, '@'},  {0x889F, 0x889F}, {10, 10},
    };
    // The last two entries, 0x889F and 10, stand for codes with no folding rule, which must come
    // back unchanged.
    for (const auto& [code, folded] : marks) EXPECT_EQ(jp.FoldCode(code), folded) << std::hex << code;
}

TEST(CodePageFold, StringOperations) {
    const CJapanese& jp = Japanese();
    const uint16_t comma[] = {0x8143, 0};
    const uint16_t dot[] = {'.', 0};
    const uint16_t one[] = {0x8260, 0};
    const uint16_t two[] = {0x8260, 0x8261, 0};
    EXPECT_EQ(jp.CompareFolded(comma, dot), 0);
    // When one string is a prefix of the other, the result is a fixed 0x7FFF with the sign of the
    // longer side, not a difference of codes.
    EXPECT_EQ(jp.CompareFolded(one, two), -0x7FFF);
    EXPECT_EQ(jp.CompareFolded(two, one), 0x7FFF);
    const uint16_t ab[] = {'a', 'c', 0};
    // The first codes both fold to 'a', so the second pair decides: 0x8261 folds to 'b', which is
    // one below 'c'.
    EXPECT_EQ(jp.CompareFolded(two, ab), 'b' - 'c');
    // Only a is folded: Ａ -> 'a' against an unfolded Ａ differs.
    EXPECT_EQ(jp.CompareFoldedTo(one, one), 'a' - 0x8260);
    EXPECT_EQ(jp.StrLen(two), 2);
    uint16_t out[4] = {9, 9, 9, 9};
    uint16_t* end = jp.FoldString(out, two);
    // The returned pointer stands on the written terminator, so a caller can append from there.
    // The buffer needs room for the codes plus the zero.
    EXPECT_EQ(end, out + 2);
    EXPECT_EQ(out[0], 'a');
    EXPECT_EQ(out[1], 'b');
    EXPECT_EQ(out[2], 0);
    const uint16_t abc[] = {'a', 'x', 'c', 0};
    const uint16_t fullAbc[] = {0x8281, 0x8282, 0x8283, 0};
    EXPECT_EQ(jp.CountFoldedDiffs(abc, fullAbc), 1);
    // Unequal lengths give a negative number, which keeps them apart from a count of differing
    // positions such as the 1 above.
    EXPECT_EQ(jp.CountFoldedDiffs(fullAbc, one), -2);  // longer by two codes
    // Here only the first argument is folded, so the second must already be in folded form, as abc
    // is.
    EXPECT_EQ(jp.CountFoldedDiffsTo(fullAbc, abc), 1);
}

TEST(CodePageContext, FilterChoice) {
    CJapanese& jp = Japanese();
    struct Case {
        int r0, r1;
        CodeFilter expected;
    };
    // d = (r0 - r1) * 100 / (r0 + r1): -60, none, 66, 50, -80, -50, -40, -30, -28, zero sum.
    const Case fixed[] = {
        {10, 40, FilterTallOrNarrow}, {10, 0, FilterOrdinary},     {100, 20, FilterLineMarks},
        {75, 25, FilterOrdinary},     {10, 90, FilterTallMarks},   {20, 60, FilterTallOrNarrow},
        {30, 70, FilterNotLineOrTall}, {35, 65, FilterNotLineOrTall}, {36, 64, FilterOrdinary},
        {-5, 5, FilterOrdinary},
    };
    // The cases sit on both sides of the limits: 35 and 65 give -30 and still pick
    // FilterNotLineOrTall, while 36 and 64 give -28 and fall to FilterOrdinary. With 10 and 0 the
    // formula would give 100, yet a zero second value means FilterOrdinary. The pair -5 and 5 sums
    // to zero and must not reach the division.
    for (const Case& c : fixed) {
        const int context[4] = {c.r0, c.r1, 7, 8};
        jp.SetContext(context);
        EXPECT_EQ(jp.Filter(), c.expected) << c.r0 << "," << c.r1;
        // The last two context values are only stored and read back here; they do not sway the
        // choice of filter in these cases.
        EXPECT_EQ(jp.Context(2), 7);
        EXPECT_EQ(jp.Context(3), 8);
    }
    EXPECT_TRUE(FilterTallOrNarrow(0x8269));
    EXPECT_TRUE(FilterTallOrNarrow(0x8170));
    // 0x815B is the long vowel mark, a plain horizontal stroke, so the ordinary filter turns it
    // away while letting the kana 0x82A0 through.
    EXPECT_FALSE(FilterOrdinary(0x815B));
    EXPECT_TRUE(FilterOrdinary(0x82A0));
    // 0x88EA is the kanji for one, again a single horizontal stroke.
    EXPECT_FALSE(FilterNotLineOrTall(0x88EA));
    EXPECT_TRUE(FilterNotLineOrTall(0x8286));
}

TEST(CodePageContext, HandAcceptsEverythingUntilContextIsSet) {
    auto* hand = dynamic_cast<CJapaneseHand*>(GetCodePageObject(66468));
    ASSERT_NE(hand, nullptr);
    EXPECT_EQ(hand->ContextWeight(0x8141), 10);
    EXPECT_EQ(hand->ContextWeight(0x82A0), 10);
    // The hand page is one shared object too, so its starting behaviour can be checked only while
    // no context has replaced the accept-all filter.
    if (hand->Filter() == FilterAcceptAll) {
        EXPECT_TRUE(hand->Accepts(0x815B));
    }
}

TEST(CodePageContext, Weights) {
    CJapanese& jp = Japanese();
    struct Case {
        int r0, r1, r2;
        uint16_t code;
        int weight;
    };
    // The weight depends on the code as well as on the context. 0x8141 goes from 10 to 13 when the
    // first two values rise from 4 to 6, whereas 0x82A0 has 100 at 3, 3, 10 and drops to 10 at 4,
    // 3, 12.
    const Case cases[] = {
        {4, 4, 10, 0x8141, 10},  {6, 6, 10, 0x8141, 13}, {7, 6, 10, 0x814D, 100},
        {5, 4, 10, 0x8144, 100}, {4, 4, 10, 0x8145, 10}, {50, 50, 10, 0x814E, 10},
        {3, 3, 10, 0x82A0, 100}, {4, 3, 12, 0x82A0, 10},
    };
    for (const Case& c : cases) {
        const int context[4] = {c.r0, c.r1, c.r2, 0};
        jp.SetContext(context);
        EXPECT_EQ(jp.ContextWeight(c.code), c.weight) << std::hex << c.code;
    }
}

TEST(CodePagePrivate, MappingAndTests) {
    const CJapanese& jp = Japanese();
    // One unbroken run: 0xF040 maps to 0x8169 and 0xF051 to 0x817A. The three codes after it have
    // targets of their own, out of order.
    for (int i = 0; i <= 0x11; ++i) EXPECT_EQ(jp.MapPrivateCode(0xF040 + i), 0x8169 + i);
    EXPECT_EQ(jp.MapPrivateCode(0xF052), 0x815D);
    EXPECT_EQ(jp.MapPrivateCode(0xF053), 0x815B);
    EXPECT_EQ(jp.MapPrivateCode(0xF054), 0x8160);
    // The first code past the mapped ones is returned as it is, not as zero.
    EXPECT_EQ(jp.MapPrivateCode(0xF055), 0xF055);
    EXPECT_FALSE(jp.IsPrivateCode(0xEFFF));
    EXPECT_TRUE(jp.IsPrivateCode(0xF000));
    // These are the targets of the private mapping above: its three single codes and both ends of
    // the run 0x8169 to 0x817A. The codes just outside the run, 0x8168 and 0x817B, must fail.
    for (uint16_t c : {0x815B, 0x815D, 0x8160, 0x8169, 0x817A}) EXPECT_TRUE(jp.IsDashOrBracket(c));
    for (uint16_t c : {0x815C, 0x8168, 0x817B}) EXPECT_FALSE(jp.IsDashOrBracket(c));
}

// The class table itself: every boundary of every range. The table differs
// from CP932's own blocks on purpose (0x8259-0x825F count as upper case,
// 0x82F2 as hiragana, the whole 0x82F3-0x8396 as katakana).
TEST(CodePageClass, ClassOfCodeRanges) {
    const CJapanese& jp = Japanese();
    // Ranges are tested at their first and last code and at the neighbours. For the digits, 0x824E
    // is still 2, 0x824F and 0x8258 are 4, and 0x8259 is already 8.
    const std::pair<uint16_t, int> cases[] = {
        {0x0000, 0x40}, {0x0041, 0x40}, {0x00FF, 0x40}, {0x0100, 2},    {0x8140, 2},    {0x8141, 2},
        {0x8143, 1},    {0x8145, 2},    {0x8146, 1},    {0x8149, 1},    {0x814A, 2},    {0x814D, 1},
        {0x814F, 1},    {0x8151, 1},    {0x815E, 1},    {0x8160, 1},    {0x8161, 2},    {0x8162, 1},
        {0x816D, 1},    {0x8170, 1},    {0x8171, 2},    {0x817B, 1},    {0x817C, 1},    {0x8181, 2},
        {0x8182, 1},    {0x8184, 1},    {0x8190, 1},    {0x8193, 1},    {0x8197, 1},    {0x8198, 2},
        {0x824E, 2},    {0x824F, 4},    {0x8258, 4},    {0x8259, 8},    {0x8260, 8},    {0x8279, 8},
        {0x827A, 0x10}, {0x829A, 0x10}, {0x829B, 0x100}, {0x82F2, 0x100}, {0x82F3, 0x200}, {0x8396, 0x200},
        {0x8397, 2},    {0x889E, 2},    {0x889F, 0x20}, {0xEEEC, 0x20}, {0xEEED, 2},    {0xFFFF, 2},
    };
    for (const auto& [code, cls] : cases) EXPECT_EQ(jp.ClassOfCode(code), cls) << std::hex << code;
}

TEST(CodePageClass, ClassOfUnicodeRanges) {
    const CJapanese& jp = Japanese();
    // The class bits are the same as for ClassOfCode, but the borders are not copied from it:
    // 0xFF20, just before the capitals, is a mark (1), while 0x8259 to 0x825F count as capitals
    // there. The kanji class runs on to 0xABFF and stops where the Hangul syllables begin at
    // 0xAC00.
    const std::pair<uint16_t, int> cases[] = {
        {0x0041, 0x40}, {0x00FF, 0x40}, {0xFF01, 1},     {0xFF0F, 1},     {0xFF10, 4},     {0xFF19, 4},
        {0xFF20, 1},    {0xFF21, 8},    {0xFF3A, 8},     {0xFF41, 0x10},  {0xFF5A, 0x10},  {0xFF60, 1},
        {0xFF61, 2},    {0x3040, 2},    {0x3041, 0x100}, {0x3094, 0x100}, {0x30A1, 0x200}, {0x30FC, 0x200},
        {0x4DFF, 2},    {0x4E00, 0x20}, {0xABFF, 0x20},  {0xAC00, 2},
    };
    for (const auto& [u, cls] : cases) EXPECT_EQ(jp.ClassOfUnicode(u), cls) << std::hex << u;
}

TEST(SjisAscii, TableAgainstIconvFullWidthForms) {
    for (int c = 0x21; c <= 0x7E; ++c) {
        const uint16_t code = ZOKE_AscToSjis(static_cast<char>(c));
        if (c == '"' || c == '\'') {
            // The table keeps the closing quotation marks, where CP932 has IBM forms.
            EXPECT_EQ(cp932::ToUnicode(code), c == '"' ? U'\u201D' : U'\u2019');
            // Guards the exception itself: if the table were ever regenerated from CP932, these
            // two marks would change and this line would fail.
            EXPECT_NE(cp932::FromUnicode(0xFF01 + (c - 0x21)), code);
        } else {
            EXPECT_EQ(code, cp932::FromUnicode(0xFF01 + (c - 0x21))) << static_cast<char>(c);
        }
        // Each printable character must survive the way there and back, the two quotation marks
        // included.
        EXPECT_EQ(ZOKE2SjisToAsc(code), static_cast<char>(c)) << static_cast<char>(c);
        EXPECT_EQ(ZOKE_SjisToAscWrapper(code), static_cast<char>(c));
    }
    // Zero means no full-width form, and the space is among those. Where char is signed, 0x80 and
    // 0xFF arrive as negative numbers and must still give zero.
    for (int c : {0x00, 0x20, 0x7F, 0x80, 0xFF}) EXPECT_EQ(ZOKE_AscToSjis(static_cast<char>(c)), 0);
}

TEST(SjisAscii, ReverseEdges) {
    EXPECT_EQ(ZOKE2SjisToAsc(0x8250), '1');
    EXPECT_EQ(ZOKE2SjisToAsc(0x8168), '"');
    EXPECT_EQ(ZOKE2SjisToAsc(0x82A0), 0);
    EXPECT_EQ(ZOKE2SjisToAsc(0x829B), 0);
    // The reverse conversion treats 0x824F to 0x8279 as one run in ASCII order. The ten digits end
    // at 0x8258, so 0x8259 becomes ':' and 0x825F becomes '@', right before 'A' at 0x8260.
    EXPECT_EQ(ZOKE2SjisToAsc(0x8259), ':');  // between the digits and the letters
    EXPECT_EQ(ZOKE2SjisToAsc(0x825F), '@');
    EXPECT_EQ(ZOKE2SjisToAsc(0x8140), 0);
    EXPECT_EQ(ZOKE2SjisToAsc(0x8167), 0);
    // ASCII input is not passed through, and neither is the full-width space 0x8140 turned into a
    // blank. A caller has to deal with both before trusting a zero.
    EXPECT_EQ(ZOKE2SjisToAsc('A'), 0);
}

TEST(KanaTables, HiraganaToKatakanaViewMatchesIconv) {
    for (uint16_t c = 0x829F; c <= 0x82F1; ++c) {
        const char32_t hira = cp932::ToUnicode(c);
        ASSERT_GE(hira, U'\u3041') << std::hex << c;
        ASSERT_LE(hira, U'\u3093') << std::hex << c;
        // Katakana lie 0x60 above hiragana in Unicode, but the distance in Shift-JIS is not
        // constant, since 0x7F is no valid second byte: 0x829F pairs with 0x8340 (0xA1 apart),
        // 0x82E0 with 0x8382 (0xA2 apart).
        EXPECT_EQ(KatakanaTwinOf(c), cp932::FromUnicode(hira + 0x60)) << std::hex << c;
    }
    // Codes outside the hiragana, katakana among them, are returned unchanged.
    EXPECT_EQ(KatakanaTwinOf(0x8340), 0x8340);
    EXPECT_EQ(KatakanaTwinOf(0x889F), 0x889F);
}

// Romanisation of each kana, written against the characters themselves.
std::map<std::string, std::string> ExpectedRomaji() {
    const char* rows[][2] = {
        {"あいうえお", "aa ai au ae ao"}, {"かきくけこ", "ka ki ku ke ko"}, {"がぎぐげご", "ga gi gu ge go"},
        {"さしすせそ", "sa si su se so"}, {"ざじずぜぞ", "za zi zu ze zo"}, {"たちつてと", "ta ti tu te to"},
        {"だぢづでど", "da di du de do"}, {"なにぬねの", "na ni nu ne no"}, {"はひふへほ", "ha hi hu he ho"},
        {"ばびぶべぼ", "ba bi bu be bo"}, {"ぱぴぷぺぽ", "pa pi pu pe po"}, {"まみむめも", "ma mi mu me mo"},
        {"やゆよ", "ya yu yo"},           {"らりるれろ", "ra ri ru re ro"}, {"わゐゑを", "wa wi we wo"},
        {"ん", "nn"},                     {"ヴ", "vu"},
        {"ぁぃぅぇぉ", "aax aix aux aex aox"}, {"ゃゅょゎ", "yax yux yox wax"}, {"っ", "tuq"},
    };
    std::map<std::string, std::string> out;
    for (const auto& row : rows) {
        // The added blank ends the last entry like the others, so the search for a separator below
        // always finds one.
        std::string kana = row[0], romaji = std::string(row[1]) + " ";
        size_t k = 0, r = 0;
        while (k < kana.size()) {
            const size_t len = 3;  // every kana here is three bytes of UTF-8
            const size_t sp = romaji.find(' ', r);
            std::string entry = romaji.substr(r, sp - r);
            // Table entries are three characters wide, so "ka" is stored as "ka " while "aax"
            // already fits.
            if (entry.size() == 2) entry += ' ';
            out[kana.substr(k, len)] = entry;
            k += len;
            r = sp + 1;
        }
    }
    return out;
}

TEST(KanaTables, RomanTableNamesItsKana) {
    const auto expected = ExpectedRomaji();
    int kana = 0;
    for (uint16_t code = kKanaRomanFirst; code <= kKanaRomanLast; ++code) {
        const char* entry = KanaRomanDirect(code);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry[3], '\0');
        char32_t u = cp932::ToUnicode(code);
        const bool isKana = (u >= U'\u3041' && u <= U'\u3093') || (u >= U'\u30A1' && u <= U'\u30F4');
        // The table is indexed directly by code and so has slots for codes that are no kana; these
        // hold three blanks, not null.
        if (!isKana) {
            EXPECT_STREQ(entry, "   ") << std::hex << code;
            continue;
        }
        ++kana;
        // The small vu at the end of the katakana has no hiragana row in the expected map, so
        // U+30F4 is left out of the shift and looked up under its own character.
        if (u >= U'\u30A1' && u <= U'\u30F3') u -= 0x60;  // name katakana by their hiragana twin
        std::string utf8;
        // Builds the three-byte UTF-8 form that serves as map key: U+3042 gives E3, 81, 82.
        utf8 += static_cast<char>(0xE0 | (u >> 12));
        utf8 += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
        utf8 += static_cast<char>(0x80 | (u & 0x3F));
        const auto it = expected.find(utf8);
        ASSERT_NE(it, expected.end()) << std::hex << code;
        EXPECT_EQ(std::string(entry), it->second) << std::hex << code << " " << utf8;
    }
    // U+3041 to U+3093 are 83 characters and U+30A1 to U+30F4 are 84. Without this total, a kana
    // taken for a gap would pass unnoticed.
    EXPECT_EQ(kana, 83 + 84);  // all hiragana, all katakana up to vu
    // The slots run from 0x829F to 0x8394, both included, which makes 246; the codes on either
    // side get null from the direct lookup.
    EXPECT_EQ(kKanaRomanEntries, 246);
    EXPECT_EQ(KanaRomanDirect(0x829E), nullptr);
    EXPECT_EQ(KanaRomanDirect(0x8395), nullptr);
    EXPECT_STREQ(KanaRomanKatakanaView(0x82E0), KanaRomanDirect(0x8382));  // も -> モ
    // Unlike the direct lookup, this view answers a code outside the table with blanks, so its
    // result can be read without a null test here.
    EXPECT_STREQ(KanaRomanKatakanaView(0x889F), "   ");
}

uint16_t Sjis(const char* utf8) {
    const uint16_t c = cp932::FromUtf8(utf8);
    // Zero is the converter's sign for no code, so a mistyped character in a case list is reported
    // here.
    EXPECT_NE(c, 0) << utf8;
    return c;
}

TEST(KanaRules, SmallKanaPairs) {
    struct Case {
        const char* previous;
        const char* small;
        int valid;
    };
    // Both kana must belong to the same script: hiragana ki takes hiragana small ya, katakana ki
    // does not. A small ya may follow itself but not be followed by small yu, and a full-size ya
    // is never a valid second half here.
    const Case cases[] = {
        {"き", "ゃ", 1}, {"か", "ゃ", 0}, {"キ", "ゃ", 0}, {"キ", "ャ", 1}, {"ぢ", "ょ", 1},
        {"い", "ゃ", 0}, {"ゐ", "ゅ", 0}, {"ゃ", "ゃ", 1}, {"ゃ", "ゅ", 0}, {"き", "や", 0},
        {"ク", "ヮ", 1}, {"グ", "ヮ", 1}, {"カ", "ヮ", 0}, {"イ", "ェ", 1}, {"リ", "ェ", 1},
        {"シ", "ァ", 0}, {"ツ", "ァ", 1}, {"ク", "ォ", 1}, {"ウ", "ィ", 1}, {"ウ", "ァ", 0},
        {"ス", "ィ", 1}, {"ズ", "ェ", 0}, {"テ", "ュ", 1}, {"デ", "ィ", 1}, {"テ", "ァ", 0},
        {"ト", "ゥ", 1}, {"ド", "ィ", 0}, {"フ", "ォ", 1}, {"ヴ", "ャ", 1}, {"ヴ", "ゥ", 0},
        {"ふ", "ぁ", 1}, {"て", "ぃ", 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsValidSmallKanaPair(Sjis(c.previous), Sjis(c.small)), c.valid) << c.previous << c.small;
    EXPECT_TRUE(IsSmallKanaCode(Sjis("ゎ")));
    EXPECT_TRUE(IsSmallKanaCode(Sjis("ォ")));
    EXPECT_FALSE(IsSmallKanaCode(Sjis("っ")));  // the small tsu has its own mark
    EXPECT_FALSE(IsSmallKanaCode(Sjis("や")));
}

TEST(KanaRules, SmallTsuPairs) {
    const CJapanese& jp = Japanese();
    EXPECT_FALSE(jp.IsValidSmallTsuPair(Sjis("ン"), Sjis("ッ")));
    EXPECT_TRUE(jp.IsValidSmallTsuPair(Sjis("カ"), Sjis("ッ")));
    // Kanji may stand before the hiragana small tsu, but kana must match its script, as the next
    // case shows with katakana ka.
    EXPECT_TRUE(jp.IsValidSmallTsuPair(Sjis("漢"), Sjis("っ")));
    EXPECT_FALSE(jp.IsValidSmallTsuPair(Sjis("カ"), Sjis("っ")));
    EXPECT_FALSE(jp.IsValidSmallTsuPair(Sjis("を"), Sjis("っ")));
    EXPECT_FALSE(jp.IsValidSmallTsuPair(Sjis("ゐ"), Sjis("っ")));
    EXPECT_TRUE(jp.IsValidSmallTsuPair(Sjis("わ"), Sjis("っ")));
    // The second code has to be the small tsu itself; the full-size one is refused even after a
    // kana that could take it.
    EXPECT_FALSE(jp.IsValidSmallTsuPair(Sjis("か"), Sjis("つ")));
    EXPECT_FALSE(jp.IsValidSmallTsuPair(Sjis("Ａ"), Sjis("ッ")));
}

TEST(KanaRules, VoicingOffsetsLeadToVoicedKana) {
    const std::string voiced = "がぎぐげござじずぜぞだぢづでどばびぶべぼガギグゲゴザジズゼゾダヂヅデドバビブベボ";
    int count = 0;
    for (uint16_t code = 0x829F; code <= 0x8396; ++code) {
        // The offset is added to the plain kana's code to reach the voiced one; zero means there
        // is none.
        const int offset = GetVoicedOffset(code);
        if (offset == 0) continue;
        ++count;
        const std::string next = cp932::ToUtf8(static_cast<uint16_t>(code + offset));
        // Most voiced kana directly follow their plain form, but vu stands at the end of the
        // katakana: 0x8345 plus 79 is 0x8394.
        if (offset == 79) {
            EXPECT_EQ(cp932::ToUtf8(code), "ウ");
            EXPECT_EQ(next, "ヴ");
        } else {
            EXPECT_EQ(offset, 1);
            EXPECT_NE(voiced.find(next), std::string::npos) << std::hex << code << " " << next;
        }
    }
    // Twenty kana in each script, from the ka, sa, ta and ha rows, plus the katakana u.
    EXPECT_EQ(count, 41);
    const std::string semi = "はひふへほハヒフヘホ";
    int semiCount = 0;
    for (uint16_t code = 0x829F; code <= 0x8396; ++code) {
        if (Japanese().SemiVoicedClass(code) == 0) continue;
        EXPECT_EQ(Japanese().SemiVoicedClass(code), 2);
        EXPECT_NE(semi.find(cp932::ToUtf8(code)), std::string::npos);
        ++semiCount;
    }
    // Together with the search above, the count of ten proves that the ha row is complete in both
    // scripts and that nothing else is marked.
    EXPECT_EQ(semiCount, 10);
}

}  // namespace
