// End to end: an area whose middle line holds more boxes than a line of the
// box array takes (ZOKCs_LINE_BOX_MAX, 120 at paper kind 1) is read whole.
// Rendered text (a real Japanese face) with 300 specks drawn along the
// middle line, horizontal and vertical, and a line of 200 characters set
// small, each between two ordinary lines: the area reads with status 0, all
// three lines come out, the ordinary lines as they were set, the long line
// with its text (the specks left out) and few character errors.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "kanji/charseg/driver/area_recog.h"
#include "kanji/common/candidates/cand_inf_api.h"
#include "kanji/common/records/seg_tables.h"
#include "kanji/common/setup/engine_setup_api.h"
#include "kanji/common/setup/settings.h"
#include "kanji/engine/engine_start.h"
#include "kanji/japanese/post_processor.h"
#include "tests/charseg/real_engine_fixture.h"
#include "tests/kit/env_scope.h"
#include "tools/glyphs/code_distance.h"
#include "tools/glyphs/glyphs.h"
#include "tools/glyphs/page_setter.h"

namespace {

constexpr int kPaperKind = 1;
constexpr int kLineBoxLimit = 120;  // ZOKCs_LINE_BOX_MAX at paper kind 1
constexpr int kSpecks = 300;
constexpr int kSpeckDots = 4;       // side of a speck; smaller than a character's stroke run
constexpr int kSpeckPitchDots = 8;  // from one speck to the next along the line
constexpr int kLongLineChars = 200;
constexpr size_t kUtf8BytesPerChar = 3;
constexpr int kSmallEmDots = 24;    // 200 characters in 4,800 dots: within an area's length
// Generous guards: the bench has the tight targets.
constexpr double kMaxCharErrors = 0.10;
constexpr double kMaxCharErrorsSmall = 0.25;
const char* const kFirst = "吾輩は猫である。";
const char* const kLast = "どこで生れたか。";
const char* const kSpeckLineStart = "名前は";
const char* const kSpeckLineEnd = "まだ無い。";
const char* const kFullWidthSpace = "\xE3\x80\x80";
const char* const kProse =
    "吾輩は猫である。名前はまだ無い。どこで生れたかとんと見当がつかぬ。"
    "何でも薄暗いじめじめした所で泣いていた事だけは記憶している。";

std::vector<std::vector<uint16_t>> Truth(const zokglyphs::SetPage& page) {
    std::vector<std::vector<uint16_t>> lines;
    for (const auto& g : page.glyphs) {
        if (g.box.Empty()) continue;
        if (g.line >= static_cast<int>(lines.size())) lines.resize(static_cast<size_t>(g.line) + 1);
        lines[static_cast<size_t>(g.line)].push_back(g.code);
    }
    return lines;
}

void FillDots(zokglyphs::SetPage& page, int x, int y, int w, int h) {
    for (int yy = y; yy < y + h; ++yy)
        for (int xx = x; xx < x + w; ++xx)
            page.bits[static_cast<size_t>(yy) * page.image.bytesPerRow + static_cast<size_t>(xx / 8)] |=
                static_cast<uint8_t>(0x80 >> (xx % 8));
}

class LongLine : public RealEngineTest {
protected:
    static void SetUpTestSuite() { StartEngine(kPaperKind); }
    static void TearDownTestSuite() { StopEngine(); }
    void SetUp() override {
        if (!DictionariesPresent()) GTEST_SKIP() << "dictionaries not generated";
        ASSERT_TRUE(EngineReady());
        ASSERT_EQ(ZOKCs_LINE_BOX_MAX, kLineBoxLimit);
        ASSERT_FALSE(zokglyphs::TrainingFonts().empty());
        ASSERT_TRUE(renderer_.Open(zokglyphs::TrainingFonts().front()));
    }
    zokglyphs::SetPage Set(const std::string& text, bool vertical, int pixelSize = 0) {
        zokglyphs::PageLayout layout;
        layout.vertical = vertical;
        layout.pixelSize = pixelSize;
        zokglyphs::SetPage page = zokglyphs::SetText(renderer_, text, layout);
        EXPECT_TRUE(page.ok) << page.error;
        return page;
    }
    // Reads the page as one area: the status, and the lines of its chain.
    static int Read(zokglyphs::SetPage& page, bool vertical, std::vector<std::vector<uint16_t>>* lines) {
        ZOK_RECT rect{0, 0, static_cast<int16_t>(page.Width()), static_cast<int16_t>(page.Height())};
        _ZOK_CandInf* chain = nullptr;
        const int status = ZOK2CharRecog(&page.image, 0, &rect, vertical ? 1 : 0, &chain);
        *lines = FirstCodeLines(chain);
        ZOK2FreeCandInf(chain);
        return status;
    }
    zokglyphs::Renderer renderer_;
};

// The middle line is two words with a run of 300 specks between them, in
// the middle of the line's band: each speck is a box of its own, so the
// line has more than twice the boxes the array takes.
TEST_F(LongLine, SpecksAlongALineLeaveTheAreaRead) {
    for (const bool vertical : {false, true}) {
        SCOPED_TRACE(vertical ? "vertical" : "horizontal");
        const int em = zokglyphs::EmDots(zokglyphs::PageLayout{});
        const int gapChars = (kSpecks * kSpeckPitchDots + em - 1) / em + 2;
        std::string middle = kSpeckLineStart;
        for (int k = 0; k < gapChars; ++k) middle += kFullWidthSpace;
        middle += kSpeckLineEnd;
        zokglyphs::SetPage page = Set(std::string(kFirst) + "\n" + middle + "\n" + kLast, vertical);
        ASSERT_EQ(page.lines.size(), 3u);
        const zokglyphs::PageBox band = page.lines[1].band;
        // The specks start one em after the first word's pen end.
        int along = 0;
        for (const auto& g : page.glyphs)
            if (g.line == 1 && g.index == 2) along = (vertical ? g.box.y2 : g.box.x2) + em;
        ASSERT_GT(along, 0);
        const int across = vertical ? (band.x1 + band.x2) / 2 : (band.y1 + band.y2) / 2;
        for (int k = 0; k < kSpecks; ++k) {
            const int a = along + k * kSpeckPitchDots;
            if (vertical) FillDots(page, across, a, kSpeckDots, kSpeckDots);
            else FillDots(page, a, across, kSpeckDots, kSpeckDots);
        }
        const auto truth = Truth(page);
        ASSERT_EQ(truth.size(), 3u);

        std::vector<std::vector<uint16_t>> lines;
        ASSERT_EQ(Read(page, vertical, &lines), 0);
        ASSERT_EQ(lines.size(), 3u);
        int errors = 0, total = 0;
        for (size_t i = 0; i < 3; ++i) {
            errors += zokglyphs::CodeEditDistance(lines[i], truth[i]);
            total += static_cast<int>(truth[i].size());
        }
        std::printf("%s, 300 specks: %d errors in %d characters\n", vertical ? "vertical" : "horizontal", errors,
                    total);
        EXPECT_LE(static_cast<double>(errors) / total, kMaxCharErrors);
        // The line with the specks reads as its words: nothing of the specks
        // is left in it.
        EXPECT_LE(lines[1].size(), truth[1].size() + 2);
        EXPECT_EQ(lines[1].front(), truth[1].front());
    }
}

// 200 characters in one line, set at 24 dots an em, between two lines of
// the same size: the long line is read in pieces of the box array.
TEST_F(LongLine, TwoHundredCharactersInALineReadToTheEnd) {
    // The prose is all full width: three bytes of UTF-8 a character.
    std::string text;
    while (text.size() < kLongLineChars * kUtf8BytesPerChar) text += kProse;
    const std::string line = text.substr(0, kLongLineChars * kUtf8BytesPerChar);
    zokglyphs::SetPage page = Set(std::string(kFirst) + "\n" + line + "\n" + kLast, false, kSmallEmDots);
    const auto truth = Truth(page);
    ASSERT_EQ(truth.size(), 3u);
    ASSERT_EQ(truth[1].size(), static_cast<size_t>(kLongLineChars));

    std::vector<std::vector<uint16_t>> lines;
    ASSERT_EQ(Read(page, false, &lines), 0);
    ASSERT_EQ(lines.size(), 3u);
    const int errors = zokglyphs::CodeEditDistance(lines[1], truth[1]);
    std::printf("200 characters at %d dots: %d errors, %zu read\n", kSmallEmDots, errors, lines[1].size());
    EXPECT_LE(static_cast<double>(errors) / kLongLineChars, kMaxCharErrorsSmall);
    // Its last characters are read: the line went on past the array's end.
    const std::vector<uint16_t> tail(truth[1].end() - 10, truth[1].end());
    const std::vector<uint16_t> readTail(lines[1].end() - std::min<size_t>(10, lines[1].size()), lines[1].end());
    EXPECT_LE(zokglyphs::CodeEditDistance(readTail, tail), 5);
    EXPECT_LE(zokglyphs::CodeEditDistance(lines[0], truth[0]), 2);
    EXPECT_LE(zokglyphs::CodeEditDistance(lines[2], truth[2]), 2);
}

}  // namespace
