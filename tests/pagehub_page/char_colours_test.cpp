// Character colours on pages set from a real Japanese font, each glyph in
// an ink of its own: the chain callback with its grouping and separators,
// the one-character callback, the twofold page, the slots the engine is
// handed, the engine double's area road and the real engine's.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "kanji/common/candidates/cand_inf.h"
#include "pagehub/include/pagehub.h"
#include "pagehub/src/colours/char_colours.h"
#include "pagehub/src/colours/colour_pixels.h"
#include "pagehub/src/page/page_context.h"
#include "pagehub/src/colours/rect_colour.h"
#include "pagehub/src/page/scaling.h"
#include "pagehub/src/colours/table_colours.h"
#include "tests/kit/allocation_failure.h"
#include "tests/kit/dib_builder.h"
#include "tests/kit/env_scope.h"
#include "tests/pagehub/front_fixture.h"
#include "tools/glyphs/glyphs.h"
#include "tools/glyphs/page_setter.h"

namespace {
using testkit::DibBlock;
using testkit::Rgb;

// Pages are painted from known glyph boxes and inks, so the colour a record should get is known
// before a callback runs. SetInColours paints the page, ZOKSetOriginalImage makes it the current
// one, and Chain builds the candidate records whose rectangles are measured and whose color field
// is filled in. The current page's scaling state sits in the global g_page, so a test sets its
// page before calling a callback and ends it afterwards. The two engine tests get their chains
// from ZOK2ColorPartCharRecog instead and free them themselves.
constexpr Rgb kRed{255, 0, 0};
constexpr Rgb kBlue{0, 0, 255};
constexpr Rgb kGreen{0, 128, 0};
constexpr Rgb kBlack{0, 0, 0};
constexpr Rgb kPaper{255, 255, 255};

int32_t ValueOf(Rgb c) { return ColourValue(c.red, c.green, c.blue); }

// Both statics are set up on the first call, so a failed open is remembered and not tried again.
// The empty() test must come first because front() needs a font in the list. Callers check for
// null before SetInColours, which dereferences the result directly.
zokglyphs::Renderer* OpenRenderer() {
    static zokglyphs::Renderer renderer;
    static const bool open = !zokglyphs::TrainingFonts().empty() && renderer.Open(zokglyphs::TrainingFonts().front());
    return open ? &renderer : nullptr;
}

// A set text and its 24-bit page, glyph i in inks[i % inks.size()].
struct ColourText {
    zokglyphs::SetPage set;
    // A one-dot stand-by that SetInColours replaces with the painted page.
    DibBlock dib{1, 1, 24, 0};
    std::vector<Rgb> inkOfGlyph;
};

ColourText SetInColours(const std::string& text, const std::vector<Rgb>& inks, int dpi) {
    ColourText t;
    zokglyphs::PageLayout layout;
    layout.dpi = dpi;
    layout.pointSize = 12;
    t.set = zokglyphs::SetText(*OpenRenderer(), text, layout);
    // Maps each page dot to the glyph whose box covers it, -1 where there is none. Where boxes
    // overlap, the later glyph owns the dot. The cast comes before the multiplication so that the
    // product is formed in size_t.
    std::vector<int> owner(static_cast<size_t>(t.set.Width()) * t.set.Height(), -1);
    for (size_t g = 0; g < t.set.glyphs.size(); ++g) {
        const zokglyphs::PageBox& b = t.set.glyphs[g].box;
        // Box corners are inclusive, hence <= here and the + 1 in RectOf.
        for (int y = b.y1; y <= b.y2; ++y)
            for (int x = b.x1; x <= b.x2; ++x) owner[static_cast<size_t>(y) * t.set.Width() + x] = static_cast<int>(g);
        t.inkOfGlyph.push_back(inks[g % inks.size()]);
    }
    t.dib = testkit::ColourDib(t.set.Width(), t.set.Height(), [&](int x, int y) {
        const int g = owner[static_cast<size_t>(y) * t.set.Width() + x];
        // Ink outside the glyph boxes is painted as paper, and g is tested before it is used as an
        // index.
        return t.set.Ink(x, y) && g >= 0 ? t.inkOfGlyph[static_cast<size_t>(g)] : kPaper;
    });
    return t;
}

// Records laid out as a chain; the records are owned by the vector.
struct Chain {
    std::vector<_ZOK_CandInf> records;
    // Adding may move the vector's storage and leave earlier next pointers dangling, so Link is
    // called after the last Add. The record starts zeroed, which gives color a known 0 before a
    // callback writes it.
    void Add(uint16_t code, ZOK_RECT rect) {
        _ZOK_CandInf r{};
        r.rect = rect;
        r.lineRect = rect;
        r.nominee[0].code = code;
        r.scoreLevel = -1;
        records.push_back(r);
    }
    // Joins the records in the order they were added and ends the chain with null. An empty vector
    // gives a null head.
    _ZOK_CandInf* Link() {
        for (size_t i = 0; i + 1 < records.size(); ++i) records[i].next = &records[i + 1];
        if (!records.empty()) records.back().next = nullptr;
        return records.empty() ? nullptr : &records[0];
    }
};

// Turns inclusive corners into origin and size: x1 = 10 and x2 = 24 give a width of 15.
// Coordinates are narrowed to 16 bits, so the page must stay within that range.
ZOK_RECT RectOf(const zokglyphs::PageBox& b) {
    return ZOK_RECT{int16_t(b.x1), int16_t(b.y1), int16_t(b.x2 - b.x1 + 1), int16_t(b.y2 - b.y1 + 1)};
}

class CharColours : public ::testing::Test {
protected:
    void SetUp() override {
        // A skip here keeps the test body from running, but TearDown still runs, with the engine
        // double not yet bound.
        if (!OpenRenderer()) GTEST_SKIP() << "no Japanese font installed";
        ASSERT_TRUE(fronttest::BindFullDouble(engine_));
    }
    void TearDown() override {
        EndPage();
        // The reset entry is empty when SetUp stopped before binding the double, so it is tested
        // before the call.
        if (engine_.reset) engine_.reset();
    }
    DoubleControls engine_;
};

// Separators: a chain of a leading space, a red glyph, a space, a blue
// glyph, a full-width space, a line end, a black glyph and a CR LF.
TEST_F(CharColours, GlyphsGetTheirInksAndSeparatorsTheColourBeforeThem) {
    ColourText t = SetInColours("赤青黒", {kRed, kBlue, kBlack}, 300);
    ASSERT_TRUE(t.set.ok) << t.set.error;
    ASSERT_EQ(ZOKSetOriginalImage(t.dib.header(), 300, 300), 0);
    const ZOK_RECT blank{2, 2, 4, 4};  // paper only
    struct Case {
        int reversed;
        int32_t leading;
    };
    // A new chain is built for each setting because the callback writes its results into the
    // records.
    for (const Case c : {Case{0, kColourBlack}, Case{1, kColourWhite}}) {
        Chain chain;
        chain.Add(0x8140, blank);
        chain.Add(t.set.glyphs[0].code, RectOf(t.set.glyphs[0].box));
        chain.Add(0x0020, blank);
        chain.Add(t.set.glyphs[1].code, RectOf(t.set.glyphs[1].box));
        chain.Add(0x8140, blank);
        chain.Add(kLineEndCode, blank);
        chain.Add(t.set.glyphs[2].code, RectOf(t.set.glyphs[2].box));
        chain.Add(0x0D0A, blank);
        _ZOK_CandInf* head = chain.Link();
        ASSERT_EQ(SetCharColors(&head, c.reversed), 0);
        const int32_t red = ValueOf(kRed), blue = ValueOf(kBlue);
        const int32_t black = c.reversed ? ColourValue(0, 0, 0) : kColourBlack;
        // Record 0 has no colour before it and takes the fallback of the reversed setting. Record
        // 2 repeats the red of record 1, records 4 and 5 the blue of record 3, and the CR LF in
        // record 7 the black of record 6.
        const int32_t expected[] = {c.leading, red, red, blue, blue, blue, black, black};
        for (size_t i = 0; i < chain.records.size(); ++i)
            EXPECT_EQ(chain.records[i].color, expected[i]) << "record " << i << " reversed " << c.reversed;
    }
    // A null head and a null pointer to the head both answer 2, apart from the 0 of success and
    // the 1 of failed memory.
    _ZOK_CandInf* empty = nullptr;
    EXPECT_EQ(SetCharColors(&empty, 0), 2);
    EXPECT_EQ(SetCharColors(nullptr, 0), 2);
}

TEST_F(CharColours, OneCharacterIsSnappedAlone) {
    ColourText t = SetInColours("緑", {Rgb{20, 150, 30}}, 300);
    ASSERT_TRUE(t.set.ok) << t.set.error;
    ASSERT_EQ(ZOKSetOriginalImage(t.dib.header(), 300, 300), 0);
    Chain chain;
    chain.Add(t.set.glyphs[0].code, RectOf(t.set.glyphs[0].box));
    chain.Add(0x8140, ZOK_RECT{0, 0, 2, 2});
    _ZOK_CandInf* head = chain.Link();
    ASSERT_EQ(SetCharColor(head, 0), 0);
    // The faint red of 20 and blue of 30 drop to 0, while the green of 150 stays as measured.
    EXPECT_EQ(head->color, ColourValue(0, 150, 0));
    // The second record is linked behind the first, so its zeroed colour shows that the callback
    // does not follow next.
    EXPECT_EQ(chain.records[1].color, 0);  // only the one record
    EXPECT_EQ(SetCharColor(&chain.records[1], 1), 0);
    EXPECT_EQ(chain.records[1].color, kColourWhite);  // no ink: the light fallback
    EXPECT_EQ(SetCharColor(nullptr, 0), 2);
}

TEST_F(CharColours, OutOfMemoryKeepsMeasuredColoursAndPutsCoordinatesBack) {
    ColourText t = SetInColours("赤", {Rgb{200, 40, 30}}, 300);
    ASSERT_TRUE(t.set.ok) << t.set.error;
    ASSERT_EQ(ZOKSetOriginalImage(t.dib.header(), 300, 300), 0);
    int32_t probe = 0;
    ASSERT_EQ(GetRectColor(0, 0, 1, 1, &probe, kKindAll), 0);  // the copy image exists from here on
    Chain chain;
    chain.Add(t.set.glyphs[0].code, RectOf(t.set.glyphs[0].box));
    _ZOK_CandInf* head = chain.Link();
    // Fails the first and then the second allocation after the probe above, so both points of
    // failure must answer 1.
    for (int failing = 1; failing <= 2; ++failing) {
        ZOKBasisFailAllocation(failing);
        EXPECT_EQ(SetCharColors(&head, 0), 1) << failing;
        ZOKBasisFailAllocation(0);
        EXPECT_EQ(head->rect.x, RectOf(t.set.glyphs[0].box).x);
        // Snapping would turn this ink into 255, 0, 0, so the unchanged channels show that the
        // result was kept from before that step.
        EXPECT_EQ(head->color, ColourValue(200, 40, 30)) << "measured, not snapped";
    }
}

// On a 150-dpi page the engine works on the twofold page and hands
// coordinates at twice the scale; the colours are those of the page itself
// and the host's final shrink gives the rectangles it gives without them.
TEST_F(CharColours, TwofoldPageGivesThePagesColours) {
    ColourText t = SetInColours("赤青緑黒", {kRed, kBlue, kGreen, kBlack}, 150);
    ASSERT_TRUE(t.set.ok) << t.set.error;
    ASSERT_EQ(ZOKSetOriginalImage(t.dib.header(), 150, 150), 0);
    // The rest of the test rests on this: the page must really be enlarged by 2, or the doubled
    // coordinates below would point at the wrong dots.
    ASSERT_EQ(g_page.enlargementOn, 1);
    ASSERT_EQ(g_page.enlargementFactor, 2);
    Chain plain, doubled, untouched;
    for (const zokglyphs::GlyphTruth& g : t.set.glyphs) {
        const ZOK_RECT r = RectOf(g.box);
        plain.Add(g.code, r);
        // The additions make x and height odd, so they do not halve evenly: x 10 and height 16
        // become 21 and 33. Any rounding inside the callback must not show after the final shrink.
        const ZOK_RECT twice{int16_t(2 * r.x + 1), int16_t(2 * r.y), int16_t(2 * r.width), int16_t(2 * r.height + 1)};
        doubled.Add(g.code, twice);
        untouched.Add(g.code, twice);
    }
    _ZOK_CandInf* a = plain.Link();
    ASSERT_EQ(SetCharColors(&a, 0), 0);
    // The plain chain was coloured with this off, its rectangles being in page coordinates. The
    // doubled chain needs it on, and it is cleared again because g_page is shared.
    g_page.scaleCallbacks = 1;
    _ZOK_CandInf* b = doubled.Link();
    ASSERT_EQ(SetCharColors(&b, 0), 0);
    g_page.scaleCallbacks = 0;
    // This chain skips the callback and shows what the shrink alone makes of the same rectangles.
    _ZOK_CandInf* u = untouched.Link();
    ShrinkCandidates(b, 2);
    ShrinkCandidates(u, 2);
    for (size_t i = 0; i < plain.records.size(); ++i) {
        // The page's inks are ones that snapping leaves unchanged, so results can be compared with
        // the painted colours directly.
        EXPECT_EQ(plain.records[i].color, ValueOf(t.inkOfGlyph[i])) << i;
        EXPECT_EQ(doubled.records[i].color, plain.records[i].color) << i;
        const ZOK_RECT& x = doubled.records[i].rect;
        const ZOK_RECT& y = untouched.records[i].rect;
        EXPECT_EQ(std::vector<int>({x.x, x.y, x.width, x.height}), std::vector<int>({y.x, y.y, y.width, y.height})) << i;
    }
}

// The engine is handed the colour callbacks, and the double's area road
// calls them as the engine does when an area ends: the scripted chain of
// three side-by-side boxes comes back in the inks under them.
TEST(CharColoursThroughTheEngine, SlotsAreHandedOverAndTheAreaChainComesBackColoured) {
    DoubleControls engine;
    ASSERT_EQ(ZOKSetOCRPath(fronttest::DoubleDir("full").c_str()), 0);
    ASSERT_TRUE(engine.Load(fronttest::DoubleDir("full") + "/libkanji.so"));
    ASSERT_EQ(ZOKInitKanjiRecog(1), 0);
    const ZokDoubleCall* handed = engine.LastOf("ZOK2JSetFuncPtr");
    ASSERT_NE(handed, nullptr);
    ASSERT_EQ(handed->argCount, 9);
    // Slots are told apart by position alone, so each address is checked at its own index. The
    // double records arguments as integers, hence the casts.
    EXPECT_EQ(handed->args[2].value, reinterpret_cast<int64_t>(&SetCharColors));
    EXPECT_EQ(handed->args[3].value, reinterpret_cast<int64_t>(&GetRectColor));
    EXPECT_EQ(handed->args[4].value, reinterpret_cast<int64_t>(&SetCharColor));
    EXPECT_EQ(handed->args[5].value, reinterpret_cast<int64_t>(&SetHLineColors));
    EXPECT_EQ(handed->args[6].value, reinterpret_cast<int64_t>(&SetVLineColors));
    EXPECT_EQ(handed->args[7].value, reinterpret_cast<int64_t>(&SetTableColors));
    EXPECT_EQ(handed->args[8].value, reinterpret_cast<int64_t>(&SetCellColors));
    engine.reset();

    const Rgb inks[] = {kRed, kBlue, kBlack};
    DibBlock dib = testkit::ColourDib(60, 20, [&](int x, int y) {
        // Boxes are 15 dots wide from x = 5, with ink at offsets 3 to 11. The first has ink at x =
        // 8 to 16, the second at 23 to 31, the third at 38 to 46. The limit x < 50 keeps the index
        // below at 2 or less.
        const bool ink = x >= 5 && x < 50 && y >= 5 && y < 15 && (x - 5) % 15 >= 3 && (x - 5) % 15 < 12;
        return ink ? inks[(x - 5) / 15] : kPaper;
    });
    ASSERT_EQ(ZOKSetOriginalImage(dib.header(), 300, 300), 0);
    // The rectangle is the first painted box, and its width of 15 equals the spacing of the inks.
    const ZokDoubleStep step{0, -1, 3, 0x82A0, ZOK_RECT{5, 5, 15, 10}};
    engine.scriptSteps(&step, 1);
    ZOK_RECT area{0, 0, 60, 20};
    int cursor = 0;
    _ZOK_CandInf* chain = nullptr;
    ASSERT_EQ(ZOK2ColorPartCharRecog(0, &area, 0, &cursor, &chain), 0);
    ASSERT_NE(chain, nullptr);
    int i = 0;
    for (_ZOK_CandInf* c = chain; c != nullptr; c = c->next, ++i) EXPECT_EQ(c->color, ValueOf(inks[i])) << i;
    // The loop would also pass on a shorter chain, so the length is checked separately.
    EXPECT_EQ(i, 3);
    ZOKFreeCandInf(chain);
    EndPage();
    engine.reset();
}

// The real engine reads a paragraph of two lines, red then blue, and its
// characters come back in those inks.
TEST(CharColoursThroughTheEngine, RealEngineReadsAParagraphInItsInks) {
    if (!OpenRenderer()) GTEST_SKIP() << "no Japanese font installed";
    if (!testkit::DictionaryFilesPresent({"jocr1.dic", "jpost.dic"})) GTEST_SKIP() << "the build made no dictionaries";
    zokglyphs::PageLayout layout;
    layout.dpi = 300;
    layout.pointSize = 12;
    const zokglyphs::SetPage set = zokglyphs::SetText(*OpenRenderer(), "日本語の文字を\n赤と青で読む", layout);
    ASSERT_TRUE(set.ok) << set.error;
    const Rgb lineInk[] = {kRed, kBlue};
    DibBlock dib = testkit::ColourDib(set.Width(), set.Height(), [&](int x, int y) {
        if (!set.Ink(x, y)) return kPaper;
        // The ink changes halfway between the bottom of the first line and the top of the second:
        // edges at 60 and 80 split at 70.
        return y < (set.lines[0].band.y2 + set.lines[1].band.y1) / 2 ? lineInk[0] : lineInk[1];
    });
    ASSERT_EQ(ZOKSetOCRPath(ZOK_TEST_LIB_DIR), 0);
    ASSERT_EQ(ZOKInitKanjiRecog(1), 0);
    ASSERT_EQ(ZOKInitJPostProc(), 0);
    ASSERT_EQ(ZOKSetOriginalImage(dib.header(), 300, 300), 0);
    ZOK_RECT area{0, 0, int16_t(set.Width()), int16_t(set.Height())};
    int cursor = 0;
    _ZOK_CandInf* chain = nullptr;
    int status = 0;
    // The cursor carries the progress from one call to the next. The loop ends when it reaches -1
    // or when a call answers anything but 0.
    do {
        chain = nullptr;
        status = ZOK2ColorPartCharRecog(0, &area, 0, &cursor, &chain);
    } while (status == 0 && cursor != -1);
    if (status == 17) {
        // The skip leaves the test at once and there is no fixture to clean up, so the page is
        // ended first.
        EndPage();
        GTEST_SKIP() << "area recognition answered 17 (a placeholder of the engine): the colour check waits for it";
    }
    ASSERT_EQ(status, 0);
    std::map<int32_t, int> wrong;
    int characters = 0, right = 0;
    const int middle = (set.lines[0].band.y2 + set.lines[1].band.y1) / 2;
    for (_ZOK_CandInf* c = chain; c != nullptr; c = c->next) {
        const uint16_t code = c->nominee[0].code;
        // Separators have no ink of their own and are left out of both counts.
        if (code == kLineEndCode || code == 0x8140 || code == 0x20) continue;
        ++characters;
        // The middle of the character's box picks the line, using the same split as the painting:
        // y 100 and height 40 are judged at 120.
        const int32_t expected = ValueOf(c->rect.y + c->rect.height / 2 < middle ? lineInk[0] : lineInk[1]);
        if (c->color == expected)
            ++right;
        else
            ++wrong[c->color];
    }
    // The text has 13 characters, so up to three may be joined or missed. The minimum also keeps
    // the next check from passing on 0 out of 0.
    EXPECT_GE(characters, 10);
    EXPECT_EQ(right, characters) << "characters in another colour: " << wrong.size();
    ZOKFreeCandInf(chain);
    EndPage();
}

}  // namespace
