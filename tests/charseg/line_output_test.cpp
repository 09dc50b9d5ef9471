// What a read line gives besides its characters, on rendered lines with the
// oracle recognizer in place of the classifier: the blanks of its gaps and
// of a fixed-pitch indent, one newline record per line, and the size
// revision of look-alikes (ｏ between capitals of its height), which runs
// only while the line passes are on.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "kanji/charseg/driver/area_recog.h"
#include "kanji/common/candidates/cand_inf_api.h"
#include "kanji/common/setup/settings.h"
#include "kanji/engine/engine_start.h"
#include "tests/charseg/engine_suite.h"
#include "tests/kit/env_scope.h"
#include "tests/kit/oracle_recognizer.h"
#include "tests/kit/page_builder.h"
#include "tools/glyphs/glyphs.h"
#include "tools/glyphs/page_setter.h"

namespace {

constexpr uint16_t kHalfBlank = 0xA000;  // flags of a half-width blank
constexpr uint16_t kFullBlankFlags = 0x8000;
constexpr uint16_t kLinePassesBit = 0x2000;
constexpr char32_t kFullWidthOffset = 0xFEE0;  // ASCII to its full-width form

// One record of the chain as the tests compare it: 'B' a full-width blank,
// 'b' a half-width blank, 'N' a newline, 'c' a character.
std::string Shape(const _ZOK_CandInf* chain) {
    std::string out;
    for (const _ZOK_CandInf* r = chain; r; r = r->next) {
        const uint16_t c = r->nominee[0].code;
        if (c == kLineEndCode)
            out += 'N';
        else if (c == kSpaceCode)
            out += (r->flags & kHalfBlank) == kHalfBlank ? 'b' : ((r->flags & kFullBlankFlags) ? 'B' : '?');
        else
            out += 'c';
    }
    return out;
}

class LineOutput : public EngineSuite {
protected:
    void SetUp() override {
        EngineSuite::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        ASSERT_FALSE(zokglyphs::TrainingFonts().empty());
        ASSERT_TRUE(renderer_.Open(zokglyphs::TrainingFonts().front()));
        saved_ = recogParameters;
    }
    void TearDown() override { recogParameters = saved_; }

    _ZOK_CandInf* Read(const zokglyphs::SetPage& page, testkit::OracleRecognizer& oracle, bool vertical = false) {
        (void)oracle;
        ZOK_RECT rect{0, 0, static_cast<int16_t>(page.Width()), static_cast<int16_t>(page.Height())};
        _ZOK_CandInf* chain = nullptr;
        EXPECT_EQ(ZOK2CharRecog(&page.image, 0, &rect, vertical ? 1 : 0, &chain), 0);
        return chain;
    }
    zokglyphs::Renderer renderer_;
    uint32_t saved_ = 0;
};

TEST_F(LineOutput, BlanksAndLineEnds) {
    const int em = zokglyphs::EmDots(zokglyphs::PageLayout{});
    struct Case {
        const char* name;
        const char* text;
        int pitch;        // 0: each glyph's advance
        int firstIndent;  // dots before a paragraph's first line
        int lineLength;   // ems; 0: no wrap
        bool latin;       // half-width letters, read as their full-width codes
        const char* shape;
    } cases[] = {
        // Two full-width spaces are four half cells: two full-width blanks.
        {"four half cells", "田口国\u3000\u3000田口国", 0, 0, 0, false, "cccBBcccN"},
        // The word gaps of a Latin run are one half cell each: one half-width blank.
        {"one half cell", "abcd efgh ijk", 0, 0, 0, true, "ccccbccccbcccN"},
        // Every line ends with exactly one newline record.
        {"three lines", "田口国\n口田国\n国口田", 0, 0, 0, false, "cccNcccNcccN"},
        // A fixed-pitch paragraph whose first line is indented by one cell.
        {"fixed-pitch indent", "田口国田口国田口田国口田国口国口田国口田国", em, em, 8, false,
         "BcccccccNccccccccNccccccN"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        zokglyphs::PageLayout layout;
        layout.pitch = c.pitch;
        layout.firstIndent = c.firstIndent;
        layout.lineLength = c.lineLength * em;
        zokglyphs::SetPage page = zokglyphs::SetText(renderer_, c.text, layout);
        ASSERT_TRUE(page.ok) << page.error;
        if (c.latin)
            for (auto& g : page.glyphs)
                if (g.codePoint > 0x20 && g.codePoint < 0x7F) g.code = zokglyphs::UnicodeToSjis(g.codePoint + kFullWidthOffset);
        testkit::OracleRecognizer oracle(page.glyphs);
        _ZOK_CandInf* chain = Read(page, oracle);
        EXPECT_EQ(Shape(chain), c.shape);
        ZOK2FreeCandInf(chain);
    }
}

// ｏ set between capitals of its own height, read as ｏ first and Ｏ
// second: the size revision makes it Ｏ while the line passes are on.
TEST_F(LineOutput, SizeRevisionFollowsTheLinePassesBit) {
    constexpr uint16_t kSmallO = 0x828F, kCapitalO = 0x826E;
    for (const bool passes : {true, false}) {
        SCOPED_TRACE(passes ? "line passes on" : "line passes off");
        recogParameters = passes ? (saved_ | kLinePassesBit) : (saved_ & ~uint32_t{kLinePassesBit});
        zokglyphs::PageLayout layout;
        zokglyphs::SetPage page = zokglyphs::SetText(renderer_, "ＡＢＯＤＥ", layout);
        ASSERT_TRUE(page.ok) << page.error;
        ASSERT_EQ(page.glyphs.size(), 5u);
        testkit::OracleRecognizer oracle(page.glyphs);
        const zokglyphs::PageBox& b = page.glyphs[2].box;
        oracle.Script({_OTBOX{static_cast<int16_t>(b.x1), static_cast<int16_t>(b.y1), static_cast<int16_t>(b.x2),
                              static_cast<int16_t>(b.y2)},
                       {{kSmallO, 700, 0}, {kCapitalO, 720, 0}},
                       true,
                       0});
        _ZOK_CandInf* chain = Read(page, oracle);
        std::vector<uint16_t> codes;
        for (const _ZOK_CandInf* r = chain; r; r = r->next)
            if (r->nominee[0].code != kLineEndCode) codes.push_back(r->nominee[0].code);
        ASSERT_EQ(codes.size(), 5u);
        EXPECT_EQ(codes[0], page.glyphs[0].code);
        EXPECT_EQ(codes[2], passes ? kCapitalO : kSmallO);
        ZOK2FreeCandInf(chain);
    }
}

// Two lines of capitals, the second half again as large: each is a size
// group of its own (its thickness is more than a tenth off the first
// line's), so each is revised against its own capitals, and the ｏ read in
// each comes out Ｏ.
TEST_F(LineOutput, EachSizeGroupIsRevised) {
    constexpr uint16_t kSmallO = 0x828F, kCapitalO = 0x826E;
    constexpr int kSmallEm = 40, kLargeEm = 60;
    recogParameters = saved_ | kLinePassesBit;
    const std::u32string capitals = U"ＡＢＯＤＥ";
    std::vector<zokglyphs::LineToSet> lines(2);
    for (int l = 0; l < 2; ++l) {
        zokglyphs::RenderOptions options;
        options.pixelSize = l == 0 ? kSmallEm : kLargeEm;
        for (char32_t cp : capitals) {
            zokglyphs::GlyphToSet g;
            g.glyph = renderer_.Render(cp, options);
            g.codePoint = cp;
            g.code = zokglyphs::UnicodeToSjis(cp);
            lines[static_cast<size_t>(l)].glyphs.push_back(g);
        }
    }
    zokglyphs::PageLayout layout;
    layout.pixelSize = kLargeEm;
    zokglyphs::SetPage page = zokglyphs::SetGlyphs(lines, layout);
    ASSERT_TRUE(page.ok) << page.error;
    ASSERT_EQ(page.glyphs.size(), 10u);
    testkit::OracleRecognizer oracle(page.glyphs);
    for (size_t i : {size_t{2}, size_t{7}}) {
        const zokglyphs::PageBox& b = page.glyphs[i].box;
        oracle.Script({_OTBOX{static_cast<int16_t>(b.x1), static_cast<int16_t>(b.y1), static_cast<int16_t>(b.x2),
                              static_cast<int16_t>(b.y2)},
                       {{kSmallO, 700, 0}, {kCapitalO, 720, 0}},
                       true,
                       0});
    }
    _ZOK_CandInf* chain = Read(page, oracle);
    std::vector<uint16_t> codes;
    for (const _ZOK_CandInf* r = chain; r; r = r->next)
        if (r->nominee[0].code != kLineEndCode && r->nominee[0].code != kSpaceCode) codes.push_back(r->nominee[0].code);
    ASSERT_EQ(codes.size(), 10u);
    EXPECT_EQ(codes[2], kCapitalO);
    EXPECT_EQ(codes[7], kCapitalO);
    ZOK2FreeCandInf(chain);
}

}  // namespace
