// The re-reading line passes on rendered pages with the generated
// dictionaries: the area driver runs them in its order through the default
// call table; a number set side by side in one cell of a column is read
// again as its digits; a sideways Latin word comes back as its letters in
// page orientation; a word set slanted within a line is read straightened
// with its boxes on the slanted ink; the same-shape rule goes by the
// features of rendered kanji and look-alikes; the chain re-check puts right
// at least 90 % of the poor reads of a clean line; and every pass puts the class
// word, the category group, the whole enable table (a host-enabled byte
// included), the detailed-check list, the two automatic-rotation counters
// and the parameter word back, on the normal way out, when the host
// cancels and when a nested recognition leaves through a fatal error.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "kanji/char/chain/chain_dic.h"
#include "kanji/char/classifier/classifier.h"
#include "kanji/char/rotate/rotate_auto.h"
#include "kanji/charseg/driver/area_recog.h"
#include "kanji/charseg/reread/italic_recog.h"
#include "kanji/charseg/reread/sideways.h"
#include "kanji/charseg/reread/vertical_digits.h"
#include "kanji/charseg/driver/seg_calls.h"
#include "kanji/common/candidates/cand_inf_api.h"
#include "kanji/common/setup/category_services.h"
#include "kanji/common/setup/engine_setup_api.h"
#include "kanji/common/setup/settings.h"
#include "kanji/common/setup/westrec_binding.h"
#include "kanji/engine/engine_start.h"
#include "kanji/japanese/chain_recheck.h"
#include "kanji/japanese/post_processor.h"
#include "kanji/japanese/same_shape.h"
#include "platform/basis/process/engine_const.h"
#include "tests/charseg/real_engine_fixture.h"
#include "tests/kit/env_scope.h"
#include "tests/kit/oracle_recognizer.h"
#include "tools/glyphs/glyphs.h"
#include "tools/glyphs/page_setter.h"

namespace {

constexpr uint16_t kAllClasses = 0xBF00;  // every main class, no user-defined restriction
constexpr int kFatalInsideRecognition = 518;  // a segmentation fault code raised through the recovery frame

std::vector<std::string> order;
CsCallTable realCalls;
int nesting = 0;  // inside a re-reading pass: the nested areas' passes are not recorded
int polls = 0;
bool cancelNow = false;

void Note(const char* pass) {
    if (nesting == 0) order.push_back(pass);
}
template <typename F>
void Nested(const char* pass, F&& run) {
    Note(pass);
    ++nesting;
    run();
    --nesting;
}

class RereadPages : public RealEngineTest {
protected:
    static void SetUpTestSuite() { StartEngine(1); }
    static void TearDownTestSuite() { StopEngine(); }
    void SetUp() override {
        if (!DictionariesPresent()) GTEST_SKIP() << "dictionaries not generated";
        ASSERT_TRUE(EngineReady());
        ASSERT_TRUE(renderer_.Open(zokglyphs::TrainingFonts().front()));
        savedClass_ = static_cast<uint16_t>(ZOKCharClass);
        ZOK2SetCharClass0(kAllClasses);
    }
    void TearDown() override {
        CsResetCallTable();
        ZOK2SetRecogCallBack(nullptr);
        ZOK2SetCharClass0(savedClass_);
    }
    zokglyphs::SetPage Set(const char* text, bool vertical) {
        zokglyphs::PageLayout layout;
        layout.vertical = vertical;
        layout.pointSize = 11;
        zokglyphs::SetPage page = zokglyphs::SetText(renderer_, text, layout);
        EXPECT_TRUE(page.ok) << page.error;
        return page;
    }
    // A record over the glyphs [first, last] of the page with one poor code.
    static _ZOK_CandInf* Over(const zokglyphs::SetPage& page, size_t first, size_t last, uint16_t code,
                              uint16_t d1, uint16_t d2) {
        int x1 = 1 << 20, y1 = 1 << 20, x2 = -1, y2 = -1;
        for (size_t i = first; i <= last; ++i) {
            const auto& b = page.glyphs[i].box;
            x1 = std::min(x1, b.x1), y1 = std::min(y1, b.y1), x2 = std::max(x2, b.x2), y2 = std::max(y2, b.y2);
        }
        _ZOK_CandInf* r = ZOK2CreateCandInf();
        r->rect = ZOK_RECT{static_cast<int16_t>(x1), static_cast<int16_t>(y1), static_cast<int16_t>(x2 - x1 + 1),
                           static_cast<int16_t>(y2 - y1 + 1)};
        r->nominee[0] = {code, d1, 0};
        r->nominee[1] = {0x88A0, d2, 0};
        return r;
    }
    zokglyphs::Renderer renderer_;
    uint16_t savedClass_ = 0;
};

// Everything the re-reading passes must put back.
struct Snapshot {
    int16_t charClass = ZOKCharClass;
    uint16_t group = ZOKCategoryGroup;
    std::vector<uint8_t> enable = std::vector<uint8_t>(CategoryEnable, CategoryEnable + kMaxCategories);
    std::vector<uint16_t> syosai = std::vector<uint16_t>(SyosaiCategories, SyosaiCategories + SyosaiCount);
    int font = suppressFontCallback;
    int colour = suppressColourCallback;
    uint32_t parameters = recogParameters;
    bool operator==(const Snapshot&) const = default;
};

TEST_F(RereadPages, DefaultTableHoldsThePasses) {
    CsResetCallTable();
    EXPECT_EQ(csCalls.clearLangChangedFlags, &ClearLangChangedFlags);
    EXPECT_EQ(csCalls.unifySameShapeKanji, &UnifySameShapeKanji);
    EXPECT_EQ(csCalls.recheckDigitsVertical, &RecheckDigitsVertical);
    EXPECT_EQ(csCalls.recogSidewaysRuns, &RecogSidewaysRuns);
    EXPECT_EQ(csCalls.recheckWithChainDic, &RecheckWithChainDic);
}

TEST_F(RereadPages, DriverRunsThePassesInOrder) {
    realCalls = csCalls;
    csCalls.clearLangChangedFlags = [](_ZOK_CandInf* c) {
        Note("clear");
        realCalls.clearLangChangedFlags(c);
    };
    csCalls.unifySameShapeKanji = [](_ZOK_CandInf* c, const ZOK_IMAGE* i) {
        Note("unify");
        realCalls.unifySameShapeKanji(c, i);
    };
    csCalls.recogItalicRuns = [](_ZOK_CandInf** c, const ZOK_IMAGE* i) {
        Nested("italic", [&] { realCalls.recogItalicRuns(c, i); });
    };
    csCalls.recheckDigitsVertical = [](_ZOK_CandInf** c, const ZOK_IMAGE* i) {
        if (nesting == 0) {
            EXPECT_EQ(recogParameters, (kDefaultRecogParameters & 0x400000) | 0x806000u);
        }
        Nested("digits", [&] { realCalls.recheckDigitsVertical(c, i); });
    };
    csCalls.recogSidewaysRuns = [](_ZOK_CandInf** c, const ZOK_IMAGE* i) {
        Nested("sideways", [&] { realCalls.recogSidewaysRuns(c, i); });
    };
    csCalls.recheckWithChainDic = [](_ZOK_CandInf* c, const ZOK_IMAGE* i, int v) {
        Note(v ? "chain-v" : "chain-h");
        realCalls.recheckWithChainDic(c, i, v);
    };
    struct Expect {
        bool vertical;
        std::vector<std::string> passes;
    } expects[] = {
        {true, {"clear", "unify", "digits", "sideways", "chain-v"}},
        {false, {"clear", "unify", "italic", "chain-h"}},
    };
    for (const Expect& e : expects) {
        order.clear();
        zokglyphs::SetPage page = Set("吾輩は猫である。ＡＢＣ12", e.vertical);
        ZOK_RECT rect{0, 0, static_cast<int16_t>(page.Width()), static_cast<int16_t>(page.Height())};
        _ZOK_CandInf* chain = nullptr;
        ASSERT_EQ(ZOK2CharRecog(&page.image, 0, &rect, e.vertical ? 1 : 0, &chain), 0);
        EXPECT_NE(chain, nullptr);
        ZOK2FreeCandInf(chain);
        EXPECT_EQ(order, e.passes) << (e.vertical ? "vertical" : "horizontal");
        EXPECT_EQ(recogParameters, kDefaultRecogParameters);
    }
}

TEST_F(RereadPages, NumberInOneCellReadsAsItsDigits) {
    // "12" set side by side, read first as one poor U with a close second:
    // alone on a line, and in one cell of a column between two kanji.
    zokglyphs::PageLayout column;
    column.vertical = true;
    column.pointSize = 11;
    using zokglyphs::SpanForm;
    using zokglyphs::TextSpan;
    const struct {
        const char* name;
        zokglyphs::SetPage page;
        size_t first;
    } cases[] = {
        {"line", Set("12", false), 0},
        {"column cell",
         zokglyphs::SetSpans(renderer_, {TextSpan{"第"}, TextSpan{"12", SpanForm::kCellPairs}, TextSpan{"回"}}, column),
         1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const zokglyphs::SetPage& page = c.page;
        ASSERT_TRUE(page.ok) << page.error;
        ASSERT_GE(page.glyphs.size(), c.first + 2);
        _ZOK_CandInf* old = Over(page, c.first, c.first + 1, 0x8274, 775, 800);
        old->rect.height = static_cast<int16_t>(std::max<int>(old->rect.height, old->rect.width * 6 / 10));
        _ZOK_CandInf* chain = old;
        const Snapshot before;
        RecheckDigitsVertical(&chain, &page.image);
        EXPECT_TRUE(Snapshot{} == before);
        ASSERT_NE(chain, nullptr);
        ASSERT_NE(chain, old);
        ASSERT_NE(chain->next, nullptr);
        EXPECT_EQ(chain->nominee[0].code, 0x8250);
        EXPECT_EQ(chain->next->nominee[0].code, 0x8251);
        EXPECT_EQ(chain->next->next, nullptr);
        const _ZOK_CandInf* tail = chain;
        while (tail->alt) tail = tail->alt;
        EXPECT_EQ(tail, old);
        EXPECT_EQ(old->next, nullptr);
        ZOK2FreeCandInf(chain);
    }
}

TEST_F(RereadPages, SidewaysWordComesBackUpright) {
    // Half-width Latin in a column is set turned a quarter, reading down.
    zokglyphs::SetPage page = Set("WORD", true);
    ASSERT_EQ(page.glyphs.size(), 4u);
    _ZOK_CandInf* run = Over(page, 0, 3, 0x88A0, 950, 960);
    run->flags2 = kSidewaysMark;
    _ZOK_CandInf* chain = run;
    const Snapshot before;
    RecogSidewaysRuns(&chain, &page.image);
    EXPECT_TRUE(Snapshot{} == before);
    std::string read;
    int records = 0;
    for (const _ZOK_CandInf* r = chain; r; r = r->next, ++records) {
        const uint16_t c = r->nominee[0].code;
        if (c >= 0x8260 && c <= 0x8279) read += static_cast<char>('A' + (c - 0x8260));
        for (const ZOK_NOMINEE& n : r->nominee) EXPECT_EQ(n.extra, kSidewaysTurn);
        if (records < 4) {
            const auto& b = page.glyphs[static_cast<size_t>(records)].box;
            EXPECT_LE(r->rect.x, b.x1 + 1);
            EXPECT_LE(r->rect.y, b.y1 + 1);
            EXPECT_GE(r->rect.x + r->rect.width - 1, b.x2 - 1);
            EXPECT_GE(r->rect.y + r->rect.height - 1, b.y2 - 1);
        }
    }
    EXPECT_EQ(read, "WORD");
    ZOK2FreeCandInf(chain);
}

TEST_F(RereadPages, SlantedWordReadsBackWithItsTrueBoxes) {
    // Capitals set slanted within a line (shear 0.2) are judged italic and
    // read straightened; their boxes map back onto the slanted ink. The
    // same words set upright are not italic.
    constexpr uint32_t kItalicMark = 0x2;
    constexpr uint16_t kSlash = 0x815E;
    zokglyphs::PageLayout line;
    line.pointSize = 11;
    line.margin = 2;
    line.spacing = zokglyphs::EmDots(line) / 8;
    for (const char* word : {"HELLO", "TIME"}) {
        SCOPED_TRACE(word);
        const zokglyphs::SetPage upright = zokglyphs::SetSpans(renderer_, {zokglyphs::TextSpan{word}}, line);
        const zokglyphs::SetPage slanted =
            zokglyphs::SetSpans(renderer_, {zokglyphs::TextSpan{word, zokglyphs::SpanForm::kSlanted}}, line);
        ASSERT_TRUE(upright.ok && slanted.ok) << slanted.error;
        _ZOK_CandInf* none = nullptr;
        EXPECT_EQ(ZOKItalicCharRecog(&upright.image, &none, 0), 0);
        EXPECT_EQ(none, nullptr);
        ZOK2FreeCandInf(none);

        _ZOK_CandInf* chain = nullptr;
        ASSERT_EQ(ZOKItalicCharRecog(&slanted.image, &chain, 0), 0);
        ASSERT_NE(chain, nullptr);
        std::string read;
        std::vector<const _ZOK_CandInf*> records;
        for (const _ZOK_CandInf* r = chain; r; r = r->next) {
            if (r->rect.width == 0 || r->nominee[0].code == kLineEndCode) continue;
            records.push_back(r);
            const uint16_t c = r->nominee[0].code;
            read += (c >= 0x8260 && c <= 0x8279) ? static_cast<char>('A' + (c - 0x8260)) : '?';
            EXPECT_EQ(r->marks & kItalicMark, kItalicMark);
            if (r->nominee[1].code != 0) {
                for (const ZOK_NOMINEE& n : r->nominee) EXPECT_NE(n.code, kSlash);
            }
        }
        EXPECT_EQ(read, word);
        ASSERT_EQ(records.size(), slanted.glyphs.size());
        for (size_t i = 0; i < records.size(); ++i) {
            const ZOK_RECT& r = records[i]->rect;
            const zokglyphs::PageBox& b = slanted.glyphs[i].box;
            EXPECT_LE(r.x, b.x1 + 1) << i;
            EXPECT_LE(r.y, b.y1 + 1) << i;
            EXPECT_GE(r.x + r.width - 1, b.x2 - 1) << i;
            EXPECT_GE(r.y + r.height - 1, b.y2 - 1) << i;
        }
        ZOK2FreeCandInf(chain);
    }
}

TEST_F(RereadPages, SameShapeGoesByRenderedFeatures) {
    // q, unsettled and read as 亜, beside p, which the language processor
    // changed to p's own kanji: q takes p's code when both are of one size
    // (within 5 %) and their mesh (below 1550) and peripheral (below 1100)
    // features are close. One kanji rendered twice passes; so do look-alikes
    // such as 未 and 末, whose 7 x 7 features lie as close as one kanji's two
    // renderings (the rule cannot tell them apart and hands on the code).
    constexpr int kEm = 46;
    constexpr uint16_t kRead = 0x889F;  // 亜
    zokglyphs::RenderOptions plain;
    plain.pixelSize = kEm;
    zokglyphs::RenderOptions scanned = plain;  // turned, blurred, a little bolder
    scanned.rotationDeg = 1.0, scanned.blurPasses = 1, scanned.threshold = 110;
    zokglyphs::RenderOptions larger = plain;
    larger.pixelSize = kEm + 2;
    const struct {
        const char* name;
        const char* q;
        const char* p;
        const zokglyphs::RenderOptions& pForm;
        bool unified;
    } cases[] = {
        {"one kanji, scanned twice", "未", "未", scanned, true},
        {"one kanji, 4 percent larger", "未", "未", larger, true},
        {"look-alike 未 末", "未", "末", plain, true},
        {"look-alike 士 土", "士", "土", plain, true},
        {"mesh close, periphery not: 人 犬", "人", "犬", plain, false},
        {"mesh apart: 大 木", "大", "木", plain, false},
        {"7 percent narrower: 日 曰", "日", "曰", plain, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::u32string q, p;
        ASSERT_TRUE(zokglyphs::DecodeUtf8(c.q, &q) && zokglyphs::DecodeUtf8(c.p, &p));
        zokglyphs::GlyphToSet gq, gp;
        gq.glyph = renderer_.Render(q[0], plain);
        gp.glyph = renderer_.Render(p[0], c.pForm);
        zokglyphs::PageLayout layout;
        layout.pixelSize = kEm;
        const zokglyphs::SetPage page = zokglyphs::SetGlyphs({zokglyphs::LineToSet{{gq, gp}}}, layout);
        ASSERT_TRUE(page.ok) << page.error;
        _ZOK_CandInf* first = Over(page, 0, 0, kRead, 700, 750);
        _ZOK_CandInf* changed = Over(page, 1, 1, zokglyphs::UnicodeToSjis(p[0]), 600, 700);
        changed->flags = kFlagLangChanged;
        first->next = changed;
        UnifySameShapeKanji(first, &page.image);
        EXPECT_EQ(first->nominee[0].code, c.unified ? changed->nominee[0].code : kRead);
        ZOK2FreeCandInf(first);
    }
}

TEST_F(RereadPages, ChainRecheckRewritesPoorReadsOfACleanLine) {
    // A clean line of the trained design, every kana and kanji scripted as
    // read poorly (a wrong code of its class at 800, unsettled): the
    // re-check reads them again by the chain dictionary and gives at least
    // 90 % of them their true code. Every fifth hiragana is scripted settled
    // with its true code at 800 instead, and is never read again.
    constexpr uint16_t kPoor = 800;
    const zokglyphs::SetPage page =
        Set("吾輩は猫である。名前はまだ無い。どこで生れたかとんと見当がつかぬ。カタカナの言葉もある。", false);
    ASSERT_TRUE(page.ok) << page.error;
    ASSERT_EQ(page.lines.size(), 1u);
    auto isHira = [](uint16_t c) { return c >= 0x829F && c <= 0x82F1; };
    auto isKata = [](uint16_t c) { return c >= 0x8340 && c <= 0x8396; };
    auto wrongFor = [&](uint16_t truth) -> uint16_t {
        const uint16_t pick = isHira(truth) ? 0x82CA : isKata(truth) ? 0x8386 : 0x9F40;  // ぬ ヌ and a rare kanji
        return pick == truth ? static_cast<uint16_t>(pick + 1) : pick;
    };
    std::vector<_ZOK_CandInf*> records;
    std::vector<bool> settled;
    int hiragana = 0;
    for (size_t i = 0; i < page.glyphs.size(); ++i) {
        const uint16_t truth = page.glyphs[i].code;
        const bool target = truth >= 0x889F || isHira(truth) || isKata(truth);
        const bool keep = isHira(truth) && hiragana++ % 5 == 0;
        _ZOK_CandInf* r = Over(page, i, i, target && !keep ? wrongFor(truth) : truth, target ? kPoor : 500, 900);
        if (keep) r->flags = kFlagSettled;
        if (!records.empty()) records.back()->next = r;
        records.push_back(r);
        settled.push_back(keep);
    }
    _ZOK_CandInf* end = ZOK2CreateCandInf();
    end->nominee[0].code = kLineEndCode;
    records.back()->next = end;

    const uint8_t savedSwitch = g_pConst->chainRecheck;
    g_pConst->chainRecheck = 1;
    ChainDicRecog* recog = GetFontChainDicRecog();
    ASSERT_NE(recog, nullptr);
    const int shortlist = recog->Dic().TopListSize();
    const uint32_t enabled = recog->Dic().EnabledClass();
    RecheckWithChainDic(records.front(), &page.image, 0);
    g_pConst->chainRecheck = savedSwitch;
    // The pass reads with a shortlist and classes of its own and gives the
    // instance's back.
    EXPECT_EQ(recog->Dic().TopListSize(), shortlist);
    EXPECT_EQ(recog->Dic().EnabledClass(), enabled);

    int targets = 0, right = 0;
    for (size_t i = 0; i < records.size(); ++i) {
        const uint16_t truth = page.glyphs[i].code;
        const _ZOK_CandInf* r = records[i];
        if (settled[i]) {
            EXPECT_EQ(r->nominee[0].code, truth) << i;
            EXPECT_EQ(r->nominee[0].score, kPoor) << i;
            EXPECT_EQ(r->nominee[1].code, 0x88A0) << i;
            continue;
        }
        if (!(truth >= 0x889F || isHira(truth) || isKata(truth))) continue;
        ++targets;
        if (r->nominee[0].code == truth) ++right;
    }
    EXPECT_GE(targets, 30);
    EXPECT_GE(right * 10, targets * 9) << right << " of " << targets;
    ZOK2FreeCandInf(records.front());
}

TEST_F(RereadPages, StateComesBackWithHostSettingsOnCancelAndNestedFatal) {
    zokglyphs::SetPage page = Set("WORD", true);
    // A host-enabled byte outside the class setting and a detailed-check list.
    const int index = FindCategoryByCode(0x88A0);
    ASSERT_GE(index, 0);
    uint16_t syosai[] = {0x5082, 0x5182};  // １ and ２, each with its bytes swapped as the host gives them
    ZOKSetSyosaiChar(syosai, 2);
    enum class Way { kNormal, kCancel, kNestedFatal };
    for (const Way way : {Way::kNormal, Way::kCancel, Way::kNestedFatal}) {
        const bool cancel = way == Way::kCancel;
        SCOPED_TRACE(way == Way::kNormal ? "normal" : cancel ? "cancel" : "nested fatal");
        // The nested area recognition of the first run leaves through a
        // fatal error raised by its first box.
        std::unique_ptr<testkit::OracleRecognizer> oracle;
        if (way == Way::kNestedFatal) {
            oracle = std::make_unique<testkit::OracleRecognizer>(page.glyphs);
            oracle->FatalAt(1, kFatalInsideRecognition);
        }
        ZOK2SetCharClass0(kAllClasses);
        ZOKSetSyosaiChar(syosai, 2);
        CategoryEnable[index] = 0;  // as the host's setting may leave it
        polls = 0;
        cancelNow = cancel;
        ZOK2SetRecogCallBack([]() { return ++polls, cancelNow ? 1 : 0; });
        _ZOK_CandInf* a = Over(page, 0, 1, 0x88A0, 950, 960);
        _ZOK_CandInf* b = Over(page, 2, 3, 0x88A0, 950, 960);
        a->flags2 = kSidewaysMark;
        a->next = ZOK2CreateCandInf();
        a->next->nominee[0].code = 0x88A1;  // a settled kanji between the two runs
        a->next->nominee[0].score = 600;
        a->next->rect = ZOK_RECT{0, 0, 10, 10};
        a->next->next = b;
        b->flags2 = kSidewaysMark;
        _ZOK_CandInf* chain = a;
        const Snapshot before;
        RecogSidewaysRuns(&chain, &page.image);
        RecheckDigitsVertical(&chain, &page.image);
        UnifySameShapeKanji(chain, &page.image);
        EXPECT_TRUE(Snapshot{} == before);
        EXPECT_EQ(CategoryEnable[index], 0);
        EXPECT_EQ(SyosaiCount, 2);
        if (oracle) {
            EXPECT_GE(oracle->Calls(), 1);  // the fatal error was raised
        } else {
            // The callback is polled after each run; a cancel stops after the first.
            EXPECT_EQ(polls, cancel ? 1 : 2);
        }
        ZOK2FreeCandInf(chain);
    }
    ZOKSetSyosaiChar(nullptr, 0);
}

TEST_F(RereadPages, RandomChainsThroughEveryPass) {
    zokglyphs::SetPage page = Set("吾輩は猫である。WORD12", true);
    testkit::OracleRecognizer oracle(page.glyphs);
    const int savedRecheck = g_pConst->chainRecheck;
    g_pConst->chainRecheck = 1;
    const uint16_t codes[] = {0x889F, 0x88A0, 0x88EA, 0x906C, 0x82A0, 0x829F, 0x8341, 0x8260, 0x826E,
                              0x8274, 0x828E, 0x8250, 0x8251, 0x8141, 0x8143, 0x8140, kLineEndCode};
    for (unsigned seed = 1; seed <= 60; ++seed) {
        SCOPED_TRACE(seed);
        std::mt19937 random(seed);
        auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
        const int n = 1 + pick(12);
        _ZOK_CandInf* chain = nullptr;
        _ZOK_CandInf* last = nullptr;
        int lineEnds = 0;
        for (int i = 0; i < n; ++i) {
            _ZOK_CandInf* r = ZOK2CreateCandInf();
            const uint16_t code = codes[pick(static_cast<int>(std::size(codes)))];
            lineEnds += code == kLineEndCode;
            for (int k = 0; k < 1 + pick(kCandidateCount); ++k)
                r->nominee[k] = {k == 0 ? code : codes[pick(static_cast<int>(std::size(codes)))],
                                 static_cast<uint16_t>(pick(1100)), 0};
            r->flags = static_cast<uint16_t>((pick(2) ? kFlagSettled : 0) | (pick(2) ? kFlagLangChanged : 0));
            r->flags2 = pick(3) == 0 ? kSidewaysMark : 0;
            const int w = pick(4) == 0 ? 0 : 1 + pick(std::min(page.Width(), 120));
            const int h = pick(4) == 0 ? 0 : 1 + pick(std::min(page.Height(), 120));
            r->rect = ZOK_RECT{static_cast<int16_t>(pick(page.Width() - w + 1)),
                               static_cast<int16_t>(pick(page.Height() - h + 1)), static_cast<int16_t>(w),
                               static_cast<int16_t>(h)};
            (last ? last->next : chain) = r;
            last = r;
        }
        ClearLangChangedFlags(chain);
        UnifySameShapeKanji(chain, &page.image);
        RecheckDigitsVertical(&chain, &page.image);
        RecogSidewaysRuns(&chain, &page.image);
        RecheckWithChainDic(chain, &page.image, pick(2));
        std::set<const _ZOK_CandInf*> seen;
        int ends = 0;
        for (const _ZOK_CandInf* r = chain; r; r = r->next) {
            ASSERT_TRUE(seen.insert(r).second) << "a record reached twice";
            ends += r->nominee[0].code == kLineEndCode;
            EXPECT_GE(r->rect.x, 0);
            EXPECT_GE(r->rect.y, 0);
            EXPECT_LE(r->rect.x + r->rect.width, page.Width());
            EXPECT_LE(r->rect.y + r->rect.height, page.Height());
        }
        EXPECT_EQ(ends, lineEnds);
        ZOK2FreeCandInf(chain);
    }
    g_pConst->chainRecheck = static_cast<uint8_t>(savedRecheck);
}

}  // namespace
