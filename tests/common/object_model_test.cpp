// Object model: list links and persistence, rectangles along and across the
// line, characters (candidates, flags, records) and line measures.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "kanji/common/candidates/cand_inf_api.h"
#include "kanji/common/objects/zok_char.h"
#include "kanji/common/objects/zok_exception.h"
#include "kanji/common/objects/zok_line.h"
#include "platform/win/message_box.h"
#include "tests/common/category_fixture.h"
#include "tests/common/cp932_iconv.h"

namespace {

// The tests work upward through the class layers: list elements, rectangles, characters that own a
// rectangle and a candidate list, and lines measured over a chain of characters. The H and V
// variants swap which axis runs along the line, so the same numbers give different sizes. Elements
// are linked by raw pointers and freed with DeleteIListChain, starting at Next() when the head
// lives on the stack. Save and load tests go through temporary files and check exact byte counts.
// Printed catches Print output in a 128-byte buffer, enough for the short texts compared here.
std::string Printed(const IList& e) {
    char buffer[128] = {};
    FILE* f = fmemopen(buffer, sizeof buffer, "w");
    e.Print(f);
    std::fclose(f);
    return buffer;
}

// Starts from code 0, so with no candidates given the list is really empty. The caller owns the
// result.
ZOKCharH* CharWith(const std::vector<std::pair<uint16_t, uint16_t>>& candidates) {
    auto* c = new ZOKCharH(0, 0, 0);
    for (size_t i = 0; i < candidates.size(); ++i) c->SetNominee(static_cast<int>(i), candidates[i].first, candidates[i].second);
    return c;
}

// Returns every slot, so the expected vectors include the zeros after the last candidate.
std::vector<uint16_t> CodesOf(const ZOKChar& c) {
    std::vector<uint16_t> out;
    for (int i = 0; i < kCandidateCount; ++i) out.push_back(c.Nominee(i).code);
    return out;
}

TEST(IListTest, LinksDetachAndCount) {
    auto* a = new ZOKRectH(), *b = new ZOKRectH(), *c = new ZOKRectH();
    a->SetNext(b);
    b->SetNext(c);
    EXPECT_EQ(a->Count(), 3);
    EXPECT_EQ(c->Prev(), b);
    // Detach joins both neighbours, clears the element's own links and returns the one that
    // followed. Nothing is deleted, so b can be inserted again below.
    EXPECT_EQ(b->Detach(), c);
    EXPECT_EQ(a->Next(), c);
    EXPECT_EQ(c->Prev(), a);
    EXPECT_EQ(b->Next(), nullptr);
    EXPECT_EQ(b->Prev(), nullptr);
    a->InsertAfter(b);
    EXPECT_EQ(a->Next(), b);
    EXPECT_EQ(b->Next(), c);
    EXPECT_EQ(c->Prev(), b);
    auto* d = new ZOKRectH();
    // Append walks to the end of the chain, so d lands behind c although it is called on a. The
    // appended element is returned.
    EXPECT_EQ(a->Append(d), d);
    EXPECT_EQ(c->Next(), d);
    EXPECT_EQ(d->Prev(), c);
    EXPECT_EQ(a->Count(), 4);
    // Detaching the first element: the next one forgets it.
    EXPECT_EQ(a->Detach(), b);
    EXPECT_EQ(b->Prev(), nullptr);
    // After the detach there are two chains, a alone and b with c and d, and each has to be freed.
    DeleteIListChain(a);
    DeleteIListChain(b);
}

TEST(IListTest, SaveAndLoadList) {
    FILE* f = std::tmpfile();
    ASSERT_NE(f, nullptr);
    ZOKRectH first(1, 2, 3, 4);
    auto* second = new ZOKRectH(5, 6, 7, 8);
    // The negative left edge checks that the sign survives storing and loading.
    auto* third = new ZOKRectH(-9, 10, 11, 12);
    first.SetNext(second);
    second->SetNext(third);
    ASSERT_TRUE(first.SaveList(f));
    std::fflush(f);
    // A 4-byte count is followed by four 4-byte edges for each rectangle: 4 + 3 * 16 = 52.
    EXPECT_EQ(std::ftell(f), 4 + 3 * 16);
    std::rewind(f);
    unsigned char bytes[8];
    ASSERT_EQ(std::fread(bytes, 1, 8, f), 8u);
    EXPECT_EQ(bytes[0], 3);  // little-endian count, then the first left
    EXPECT_EQ(bytes[4], 1);
    std::rewind(f);
    ZOKRectH loaded;
    // The object itself becomes the first element and new ones are made just for the rest, so only
    // Next() onward is deleted later.
    ASSERT_EQ(loaded.LoadList(f), &loaded);
    EXPECT_EQ(loaded.Count(), 3);
    auto* l3 = static_cast<ZOKRect*>(loaded.Next()->Next());
    EXPECT_EQ(l3->Left(), -9);
    EXPECT_EQ(l3->Bottom(), 12);
    EXPECT_EQ(l3->Next(), nullptr);
    EXPECT_EQ(l3->Prev(), loaded.Next());
    DeleteIListChain(loaded.Next());
    DeleteIListChain(first.Next());
    std::fclose(f);
    FILE* zero = std::tmpfile();
    const unsigned char none[4] = {0, 0, 0, 0};
    std::fwrite(none, 1, 4, zero);
    std::rewind(zero);
    ZOKRectH empty;
    // A stored count of 0 gives null, which callers must tell apart from a list of one.
    EXPECT_EQ(empty.LoadList(zero), nullptr);
    std::fclose(zero);
}

TEST(RectTest, AlongAndAcross) {
    // The arguments are left, top, right and bottom. For a vertical box along is y, 60 - 20 = 40
    // with centre 40, and across is x, 30 - 10 = 20 with centre 20.
    ZOKRectV v(10, 20, 30, 60);
    EXPECT_EQ(v.AlongSize(), 40);
    EXPECT_EQ(v.AcrossSize(), 20);
    EXPECT_EQ(v.AlongCenter(), 40);
    EXPECT_EQ(v.AcrossCenter(), 20);
    EXPECT_EQ(v.AlongStart(), 20);
    EXPECT_EQ(v.AcrossEnd(), 30);
    EXPECT_EQ(v.MaxSize(), 40);
    EXPECT_EQ(v.Area(), 800);
    ZOKRectH h(10, 20, 30, 60);
    EXPECT_EQ(h.AlongSize(), 20);
    EXPECT_EQ(h.AcrossSize(), 40);
    EXPECT_EQ(h.AlongEnd(), 30);
    EXPECT_EQ(Printed(h), "((10,20)-(30,60))");
    EXPECT_FALSE(v.IsHorizontal());
    EXPECT_TRUE(h.IsHorizontal());
}

TEST(RectTest, SettersAndUnion) {
    ZOKRectH r;
    r.SetFlag();
    // The corners given are inclusive while Right and Bottom lie one past the last dot, so 9 and
    // 10 become 10 and 11. Setting the edges also clears the flag.
    r.SetFromCorners(5, 6, 9, 10);
    EXPECT_FALSE(r.Flag());
    EXPECT_EQ(r.Right(), 10);
    EXPECT_EQ(r.Bottom(), 11);
    // A ZOK_RECT carries a size, so the edges are 1 + 3 = 4 and 2 + 4 = 6, with no extra dot
    // added.
    r.SetFromRect(ZOK_RECT{1, 2, 3, 4});
    EXPECT_EQ(r.Right(), 4);
    EXPECT_EQ(r.Bottom(), 6);
    // Inclusive corners again: the right edge grows to 8 + 1 = 9, but 4 + 1 = 5 is less than the
    // present bottom of 6, which stays.
    r.UniteCorners(0, 3, 8, 4);
    EXPECT_EQ(r.Left(), 0);
    EXPECT_EQ(r.Right(), 9);
    EXPECT_EQ(r.Bottom(), 6);
    r.UniteRect(ZOK_RECT{2, -1, 1, 1});
    EXPECT_EQ(r.Top(), -1);
    r.SetFlag();
    ZOKRectH other(-5, 0, 1, 20);
    r.Unite(other);
    EXPECT_TRUE(r.Flag());  // union keeps the flag
    EXPECT_EQ(r.Left(), -5);
    EXPECT_EQ(r.Bottom(), 20);
    // The copy keeps the horizontal type and the flag, and the caller must delete it.
    ZOKRect* copy = r.Clone();
    EXPECT_NE(dynamic_cast<ZOKRectH*>(copy), nullptr);
    EXPECT_TRUE(copy->Flag());
    EXPECT_EQ(copy->Bottom(), 20);
    delete copy;
    // Left and right get the same value, so the width is 0, and the flag is cleared.
    r.Fill(7);
    EXPECT_FALSE(r.Flag());
    EXPECT_EQ(r.Width(), 0);
    EXPECT_EQ(r.Left(), 7);
}

// Filled by Capture and read by the test, which has to clear it first because it outlives a single
// test.
std::vector<std::string> g_boxes;
void Capture(const char* text, const char*) { g_boxes.push_back(text); }

TEST(CharTest, DefaultCloneRaises) {
    g_boxes.clear();
    // The previous hook is kept and put back at the end, otherwise later message boxes would still
    // land in g_boxes.
    ZokMessageBoxHook previous = ZokSetMessageBoxHook(Capture);
    ZOKCharH c(1, 2, 0x82A0);
    try {
        // ZOKCharH does not support Clone, so the call is expected to throw, and the delete
        // matters only if it returns.
        delete c.Clone();
        FAIL() << "no exception";
    } catch (const ZOKException& e) {
        EXPECT_EQ(e.Code(), 0x10000);
        EXPECT_EQ(std::u16string(e.Message()), u"not supported IObject::Clone.");
    }
    ZokSetMessageBoxHook(previous);
    ASSERT_EQ(g_boxes.size(), 1u);
    EXPECT_EQ(g_boxes[0], "not supported IObject::Clone.");
}

TEST(CharTest, FromRecordAndBack) {
    _ZOK_CandInf* record = ZOK2CreateCandInf();
    ASSERT_NE(record, nullptr);
    record->rect = ZOK_RECT{10, 20, 30, 40};
    // Code, score and extra differ in each slot, so the checks can tell which of them moved.
    for (int i = 0; i < kCandidateCount; ++i)
        record->nominee[i] = ZOK_NOMINEE{static_cast<uint16_t>(0x8260 + i), static_cast<uint16_t>(700 + i), static_cast<int16_t>(100 + i)};
    record->flags = 0x8001;
    record->flags2 = 0x1234;
    ZOKCharV c(*record);
    EXPECT_EQ(c.Left(), 10);
    EXPECT_EQ(c.Right(), 40);
    EXPECT_EQ(c.Bottom(), 60);
    EXPECT_EQ(c.AlongSize(), 40);  // vertical: along y
    EXPECT_TRUE(c.Mark());
    // The percentage is the low byte of flags2: 0x1234 gives 0x34.
    EXPECT_EQ(c.OffsetPercent(), 0x34);
    // 0x8265 moves from index 5 to the front and 0x8264 shifts from 4 to 5. The first score, 700,
    // stays in first place.
    c.PutCodeFirst(0x8265);
    // A null argument is accepted and changes nothing.
    c.UnionRect(nullptr);
    ZOKCharV wide(0, 0, 1);
    wide.Rect()->SetFromRect(ZOK_RECT{0, 0, 5, 5});
    // Joining 10..40 by 20..60 with 0..5 by 0..5 moves the left edge to 0 and keeps the right edge
    // at 40, hence the width of 40.
    c.UnionRect(&wide);
    c.FillCandInf(record);
    EXPECT_EQ(record->rect.x, 0);
    EXPECT_EQ(record->rect.width, 40);
    EXPECT_EQ(record->nominee[0].code, 0x8265);
    EXPECT_EQ(record->nominee[0].score, 700);
    EXPECT_EQ(record->nominee[5].code, 0x8264);
    // FillCandInf does not write the extras. They stay with their slots, so after a reorder they
    // no longer belong to the same codes.
    for (int i = 0; i < kCandidateCount; ++i) EXPECT_EQ(record->nominee[i].extra, 100 + i);  // untouched
    EXPECT_EQ(record->stamp, kCandBlockStamp);
    _ZOK_CandInf* fresh = c.NewCandInf();
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->nominee[0].code, 0x8265);
    EXPECT_EQ(fresh->nominee[0].extra, 0);
    ZOK2FreeCandInf0(fresh);
    ZOK2FreeCandInf0(record);
}

TEST(CharTest, Selection) {
    ZOKCharH c(0, 0, 0x82A0);
    c.SetFlags2(0x8001);
    // The selection is a 4-bit field in bits 11 to 14 of flags2. Index 12 lies beyond the ten
    // candidates and is stored as 15, which stands for no selection and makes SelectedCode return
    // 0xFFFF.
    c.SetSelectedIndex(12);
    EXPECT_EQ((c.Flags2() >> 11) & 0xF, 15);
    EXPECT_EQ(c.SelectedCode(), 0xFFFF);
    EXPECT_EQ(c.Flags2() & 0x87FF, 0x8001);  // other bits kept
    c.SetSelectedIndex(0);
    EXPECT_EQ(c.SelectedCode(), 0x82A0);
    EXPECT_TRUE(c.Flags2Bit15());
    c.SetFlag2Bit10(true);
    EXPECT_TRUE(c.Flags2Bit10());
    c.SetFlag2Bit10(false);
    EXPECT_FALSE(c.Flags2Bit10());
    {
        ScopedCategoryTable categories;
        // A disabled code is not added: the list still holds one candidate, which FindCode reports
        // as -1.
        categories.Enable(0x82A4, false);
        EXPECT_EQ(c.SelectCode(0x82A4), 0);
        EXPECT_EQ(c.FindCode(0x82A4), -1);
        // An enabled code that is absent is appended, here at index 1, and becomes the selected
        // one.
        EXPECT_EQ(c.SelectCode(0x82A2), 1);
        EXPECT_EQ(c.FindCode(0x82A2), 1);
        EXPECT_EQ(c.SelectedCode(), 0x82A2);
    }
}

TEST(CharTest, FindEnsureInsertMove) {
    std::unique_ptr<ZOKCharH> c(CharWith({{0xA, 600}, {0xB, 650}, {0xC, 700}}));
    // For an absent code FindCode returns the negated number of candidates, so -3 also says that
    // the next free slot is 3.
    EXPECT_EQ(c->FindCode(0xD), -3);
    EXPECT_EQ(c->EnsureCode(0xD), 3);
    // An appended code gets 11/10 of the last score: 700 * 11 / 10 = 770.
    EXPECT_EQ(c->Score(3), 770);
    EXPECT_EQ(c->EnsureCode(0xB), 1);
    EXPECT_EQ(c->InsertCode(1, 0xB, 500), 1);  // already there: nothing changes
    EXPECT_EQ(c->Score(1), 650);
    // The result is the index the code had before, 2, not the one it moved to. Unlike the call
    // above, this one takes the given score.
    EXPECT_EQ(c->InsertCode(0, 0xC, 500), 2);  // moves up over its old place
    EXPECT_EQ(CodesOf(*c), (std::vector<uint16_t>{0xC, 0xA, 0xB, 0xD, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(c->Score(0), 500);
    EXPECT_EQ(c->InsertCode(1, 0xE, 550), 4);  // absent before the end: returns the old count
    EXPECT_EQ(CodesOf(*c), (std::vector<uint16_t>{0xC, 0xE, 0xA, 0xB, 0xD, 0, 0, 0, 0, 0}));
    // Five candidates are present, so index 8 would leave a gap. The code goes to slot 5 and the
    // given score of 1 is ignored: 770 * 11 / 10 = 847.
    EXPECT_EQ(c->InsertCode(8, 0xF, 1), 5);  // past the end: appended with 11/10 of the last score
    EXPECT_EQ(c->Score(5), c->Score(4) * 11 / 10);
    // 0xE goes from index 1 to 3 while 0xA and 0xB close up. The old index is returned and the new
    // score is taken even though it is larger.
    EXPECT_EQ(c->MoveCode(3, 0xE, 999), 1);  // moved down
    EXPECT_EQ(CodesOf(*c), (std::vector<uint16_t>{0xC, 0xA, 0xB, 0xE, 0xD, 0xF, 0, 0, 0, 0}));
    EXPECT_EQ(c->Score(3), 999);
    EXPECT_EQ(c->MoveCode(3, 0xE, 5), 3);
    EXPECT_EQ(c->Score(3), 5);
    c->PutCodeFirst(0xD);
    EXPECT_EQ(CodesOf(*c), (std::vector<uint16_t>{0xD, 0xC, 0xA, 0xB, 0xE, 0xF, 0, 0, 0, 0}));
    EXPECT_EQ(c->Score(0), 500);  // keeps the first score
    std::unique_ptr<ZOKCharH> full(CharWith({{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}, {7, 7}, {8, 8}, {9, 9}, {10, 10}}));
    EXPECT_EQ(full->FindCode(99), -10);
    // In a full list the result is 9, not the old count of 10.
    EXPECT_EQ(full->InsertCode(0, 99, 1), 9);  // the tenth falls out
    EXPECT_EQ(CodesOf(*full), (std::vector<uint16_t>{99, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    // An empty list gives 0 from FindCode, yet a code put first is kept.
    std::unique_ptr<ZOKCharH> empty(CharWith({}));
    // The negated count of an empty list is 0, the same value as a match at index 0. PutCodeFirst
    // must tell the two apart, or the code would be lost.
    EXPECT_EQ(empty->FindCode(0x41), 0);
    empty->PutCodeFirst(0x41);
    EXPECT_EQ(empty->Nominee(0).code, 0x41);
    EXPECT_EQ(empty->Score(0), 0);
}

TEST(CharTest, EmptyBoxesDoNotDivideByZero) {
    ZOKCharH space(0, 0, kSpaceCode);  // an empty rectangle, as a space record has
    // Width plus height is the divisor, and it is 0 here.
    EXPECT_EQ(space.AspectIndex(), 0);
    EXPECT_EQ(space.IsTallerBy(3), 0);
    space.SetFlags2(0x7FFF);
    // A size of 0 along the line clears the low byte alone, and the high byte 0x7F stays.
    space.SetOffsetPercent(0, 10);
    EXPECT_EQ(space.OffsetPercent(), 0);
    EXPECT_EQ(space.Flags2(), 0x7F00);
    ZOKCharH wide(0, 0, 1);
    wide.Rect()->SetFromRect(ZOK_RECT{0, 0, 10, 5});  // along 10, across 5
    // The formula is (across - n * along) * 256 / (across + n * along). With n = -2 the divisor is
    // negative: 6400 / -15, cut to -426.
    EXPECT_EQ(wide.IsTallerBy(-2), (5 + 20) * 256 / (5 - 20));
    ZOKCharH even(0, 0, 1);
    even.Rect()->SetFromRect(ZOK_RECT{0, 0, 2, 4});  // across 4 + (-2) x along 2 = 0
    EXPECT_EQ(even.IsTallerBy(-2), 0);
    EXPECT_EQ(wide.AspectIndex(), (5 - 10) * 256 / 15);
    ZOKCharH tall(0, 0, 1);
    tall.Rect()->SetFromRect(ZOK_RECT{0, 0, 4, 12});
    EXPECT_EQ(tall.IsTallerBy(2), (12 - 8) * 256 / 20);
    EXPECT_TRUE(tall.IsTallerByPercent(30));   // 30 x 12 < 100 x 4
    // 34 * 12 = 408 is no longer below 100 * 4 = 400.
    EXPECT_FALSE(tall.IsTallerByPercent(34));
    tall.SetFlags2(0x0001);
    // The middle of the across size 12 is 6. The old low byte is not cleared first, so 50 joins
    // the 1 already set and makes 51.
    tall.SetOffsetPercent(20, 16);  // (16 - 6) x 100 / 20 = 50, ORed in
    EXPECT_EQ(tall.OffsetPercent(), 50 | 1);
    tall.SetOffsetPercent(20, 6);   // not past the middle: cleared
    EXPECT_EQ(tall.OffsetPercent(), 0);
}

TEST(CharTest, CodeClasses) {
    struct Case {
        const char* text;
        bool kanji, katakana, hiragana, nonKana, small, hasSmall;
    };
    // Some rows go against the usual classes and must stay so: ァ, ア and ヴ are not reported as
    // katakana, ぁ is not hiragana while っ is, and 一 is both kanji and in the non-kana group.
    const Case cases[] = {
        {"漢", true, false, false, false, false, false}, {"一", true, false, false, true, false, false},
        {"カ", false, true, false, false, false, false},  {"ァ", false, false, false, true, true, false},
        {"ア", false, false, false, true, false, true},  {"ぁ", false, false, false, true, true, false},
        {"あ", false, false, true, false, false, true},  {"っ", false, false, true, false, true, false},
        {"つ", false, false, true, false, false, true},  {"ヴ", false, false, false, true, false, false},
        {"Ａ", false, false, false, true, false, false},
    };
    for (const Case& c : cases) {
        const uint16_t code = cp932::FromUtf8(c.text);
        // A failed conversion gives 0, and the checks below would then describe an empty
        // character.
        ASSERT_NE(code, 0) << c.text;
        ZOKCharH ch(0, 0, code);
        EXPECT_EQ(ch.IsKanji(), c.kanji) << c.text;
        EXPECT_EQ(ch.IsKatakana(), c.katakana) << c.text;
        EXPECT_EQ(ch.IsHiragana(), c.hiragana) << c.text;
        EXPECT_EQ(ch.IsNonKanaKanji(), c.nonKana) << c.text;
        EXPECT_EQ(ch.IsSmallKana(), c.small) << c.text;
        EXPECT_EQ(ch.HasSmallForm(), c.hasSmall) << c.text;
    }
    // 0x819B lies outside the full-width letter ranges, yet IsFullLatin accepts it.
    ZOKCharH digit(0, 0, 0x8250), upper(0, 0, 0x8260), lower(0, 0, 0x8281), ring(0, 0, 0x819B);
    EXPECT_TRUE(digit.IsFullDigit());
    EXPECT_TRUE(upper.IsFullUpper() && upper.IsFullLatin() && !upper.IsFullLower());
    EXPECT_TRUE(lower.IsFullLower() && lower.IsFullLatin());
    EXPECT_TRUE(ring.IsFullLatin());
    ZOKCharH nl(0, 0, kLineEndCode), sp(0, 0, kSpaceCode), none(0, 0, 0);
    EXPECT_TRUE(nl.IsNewline() && nl.IsBlank());
    EXPECT_TRUE(sp.IsBlank() && !sp.IsNewline());
    EXPECT_TRUE(none.IsEmpty());
    EXPECT_EQ(Printed(upper), "\x82\x60(0)");
}

TEST(CharTest, PersistenceRoundTrip) {
    FILE* f = std::tmpfile();
    ZOKCharV a(3, 4, 0x82A0);
    a.Rect()->SetFromRect(ZOK_RECT{1, 2, 3, 4});
    a.SetNominee(1, 0x82A2, 812);
    a.SetFlags(0x8000);
    a.SetFlags2(0x0203);
    auto* b = a.NewChar(5, 6, 0x889F);
    a.SetNext(b);
    ASSERT_TRUE(a.SaveList(f));
    // One character takes 68 bytes: 8 for the two tags, 16 for the rectangle, 40 for ten code and
    // score pairs and 4 for the two flag words. With the count that makes 140.
    EXPECT_EQ(std::ftell(f), 4 + 2 * (8 + 16 + 40 + 4));
    std::rewind(f);
    ZOKCharV loaded(0, 0, 0);
    ASSERT_EQ(loaded.LoadList(f), &loaded);
    EXPECT_EQ(loaded.Tag1(), 3);
    EXPECT_EQ(loaded.Tag2(), 4);
    EXPECT_EQ(loaded.Bottom(), 6);
    EXPECT_EQ(loaded.Score(1), 812);
    EXPECT_EQ(loaded.Flags2(), 0x0203);
    ASSERT_NE(loaded.Next(), nullptr);
    // Elements made while loading take the orientation of the head, so a list must be loaded into
    // an object of the right type.
    EXPECT_FALSE(loaded.Next()->IsHorizontal());
    EXPECT_EQ(loaded.Next()->FirstCode(), 0x889F);
    EXPECT_EQ(loaded.Next()->Tag1(), 5);
    DeleteIListChain(loaded.Next());
    DeleteIListChain(a.Next());
    std::fclose(f);
    // Create copies nothing from a: the new character has tags of -1 and the space code, and the
    // caller deletes it.
    ZOKChar* created = a.Create();
    EXPECT_EQ(created->Tag1(), -1);
    EXPECT_EQ(created->FirstCode(), kSpaceCode);
    delete created;
}

// A horizontal line of characters with these (top, bottom) bands, then a newline.
ZOKChar* Line(const std::vector<std::pair<int, int>>& bands) {
    ZOKChar* head = nullptr;
    ZOKChar* tail = nullptr;
    int x = 0;
    for (const auto& [top, bottom] : bands) {
        auto* c = new ZOKCharH(0, 0, 0x82A0);
        c->Rect()->SetFromRect(ZOK_RECT{static_cast<int16_t>(x), static_cast<int16_t>(top), 20, static_cast<int16_t>(bottom - top)});
        // Boxes are 20 wide and start 22 apart, which leaves a gap of 2.
        x += 22;
        if (tail) tail->SetNext(c);
        else head = c;
        tail = c;
    }
    // A newline and one more character follow, so the measures must stop at the newline. At least
    // one band is needed, as tail is used without a check.
    tail->SetNext(new ZOKCharH(0, 0, kLineEndCode));
    tail->Next()->SetNext(new ZOKCharH(0, 0, 0x82A2));
    return head;
}

TEST(LineTest, MeansAndLowCharacters) {
    ZOKChar* head = Line({{100, 140}, {100, 140}, {100, 140}, {60, 140}});
    ZOKLine line(head);
    EXPECT_EQ(line.Count(), 4);
    EXPECT_EQ(line.MeanSize(), 20);
    // The plain mean of 100, 100, 100 and 60 would be 90; with the 60 left out it is 100.
    EXPECT_EQ(line.MeanTop(), 100);  // the tall character is an outlier
    EXPECT_EQ(line.MeanBottom(), 140);
    // Mean bottom minus mean top plus one: 140 - 100 + 1 = 41.
    EXPECT_EQ(line.LineHeight(), 41);
    EXPECT_EQ(line.Last(), head->Next()->Next()->Next());
    EXPECT_TRUE(line.NextLineFirst()->IsNewline());
    ZOKCharH low(0, 0, 0x8141);
    low.Rect()->SetFromRect(ZOK_RECT{0, 120, 5, 10});
    EXPECT_TRUE(line.IsLowChar(&low));  // 20 x 100 < 40 x 65
    low.Rect()->SetFromRect(ZOK_RECT{0, 110, 5, 10});
    EXPECT_FALSE(line.IsLowChar(&low));  // 30 x 100 >= 40 x 65
    // A line that begins at a newline is empty, and NextLineFirst returns that same newline. A
    // loop over lines has to step past it or it never advances.
    ZOKLine second(line.NextLineFirst());
    EXPECT_EQ(second.Count(), 0);
    EXPECT_EQ(second.MeanSize(), 0);
    EXPECT_EQ(second.NextLineFirst(), line.NextLineFirst());
    // Freed here because the lines only look at the chain; both must be finished with it by now.
    DeleteIListChain(head);
}

}  // namespace
