// zokocr's page road against the recording engine double: the layout walk
// (list order, children after their parent, kinds and directions, every
// rectangle of a region, figures skipped, a text region's text children
// inside its rectangle read with it, a table whose structure is not
// recognised read as one area), the area loop's chain ownership, failed
// areas keeping their characters, the "not bound" stop, --no-layout,
// and the engine directory beside libpagehub.so. Each test runs in its own
// process, so the double is bound as the only engine.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "pagehub/include/pagehub.h"
#include "tests/kit/dib_builder.h"
#include "tests/pagehub/double_control.h"
#include "zokocr/reading/code_text.h"
#include "zokocr/session/engine_session.h"
#include "zokocr/reading/page_reading.h"

namespace {

// The page is a blank square of this side. The hand-made rectangles below must stay inside it; the
// widest reach, third, ends at x 33 + 30 = 63.
constexpr int kPageSide = 64;
// Given as the layout call's result, this must make ReadPage return an empty page that counts as
// read, not a failure.
constexpr int kNoRegion = 256;

// A tree of its own, for regions of more than one rectangle: built and
// freed by handlers put in place of the double's layout and free.
struct OwnRegion {
    // As the expected areas show, 0 is horizontal text, 1 vertical text, 2 a figure and 3 a table.
    int16_t type;
    // Must hold at least one rectangle, because OwnLayout copies the first into bound.
    std::vector<ZOK_RECT> rects;
    // Index of an earlier entry of g_ownTree, or -1 for a top-level region. A parent has to come
    // before its children, since OwnLayout looks it up among the nodes already made.
    int parent;
};
// Global because the handlers are plain functions with the engine's signatures, which leave no
// room for a test's own data.
std::vector<OwnRegion> g_ownTree;
int g_ownTreesFreed = 0;

// Walks the siblings in a loop and the children by recursion. The next pointer is saved first
// because the node holding it is freed before the loop moves on.
void FreeOwn(_ZOK_REGN* node) {
    while (node) {
        _ZOK_REGN* next = node->next;
        FreeOwn(node->child);
        ZOKMemFree(node->rects);
        ZOKMemFree(node->bound);
        ZOKMemFree(node);
        node = next;
    }
}

// Builds the region tree from g_ownTree in one pass and hands it out through the last argument.
// Every block comes from ZOKMemAlloc, to match the ZOKMemFree calls in FreeOwn.
int OwnLayout(const ZOK_IMAGE*, ZOK_RECT*, _ZOK_REGN** out) {
    std::vector<_ZOK_REGN*> made;
    _ZOK_REGN* root = nullptr;
    for (const OwnRegion& r : g_ownTree) {
        // The node is cleared right after allocation: the search for the end of a list and FreeOwn
        // both rely on unset links being null.
        auto* node = static_cast<_ZOK_REGN*>(ZOKMemAlloc(sizeof(_ZOK_REGN)));
        *node = _ZOK_REGN{};
        node->rectCount = static_cast<int16_t>(r.rects.size());
        node->rects = static_cast<ZOK_RECT*>(ZOKMemAlloc(static_cast<int32_t>(sizeof(ZOK_RECT) * r.rects.size())));
        for (size_t i = 0; i < r.rects.size(); ++i) node->rects[i] = r.rects[i];
        // This is the first rectangle, not the hull of all of them. For the region {second, third}
        // it covers only x 1 to 31, so a reader that used bound alone would miss third.
        node->bound = static_cast<ZOK_RECT*>(ZOKMemAlloc(sizeof(ZOK_RECT)));
        *node->bound = r.rects[0];
        node->type = r.type;
        // Points at the head of the list the node belongs to, either the top level or its parent's
        // children. Following it to the first null link appends the node, so siblings keep the
        // order of g_ownTree.
        _ZOK_REGN** link = &root;
        if (r.parent >= 0) {
            node->parent = made[r.parent];
            link = &node->parent->child;
        }
        while (*link) link = &(*link)->next;
        *link = node;
        // Keeps positions in made equal to those in g_ownTree, which is what makes parent usable
        // as an index.
        made.push_back(node);
    }
    *out = root;
    return 0;
}

// Counts calls, not nodes, so one release of a whole tree adds one.
int OwnFree(_ZOK_REGN* list) {
    FreeOwn(list);
    ++g_ownTreesFreed;
    return 0;
}

class DoubleRoad : public ::testing::Test {
protected:
    // The session is started first, then the controls are loaded from the libkanji.so of the same
    // directory, so that scripts and call records concern the engine the session uses.
    void SetUp() override {
        engineDir_ = std::string(ZOK_DOUBLE_DIR) + "/full";
        options_.engineDir = engineDir_;
        ASSERT_TRUE(session_.Start(options_));
        ASSERT_TRUE(controls_.Load(engineDir_ + "/libkanji.so"));
        controls_.reset();
        ASSERT_EQ(ZOKSetOriginalImage(dib_.header(), 300, 300), 0);
        // ReadPage receives result_ with the page size already filled in, so the fixture has to
        // set it before any Read.
        result_.width = kPageSide;
        result_.height = kPageSide;
    }
    // Runs before the fixture's members are destroyed, so the image is withdrawn while dib_ still
    // exists.
    void TearDown() override { ZOKSetOriginalImage(nullptr, 0, 0); }

    PageOutcome Read(const Options& options) {
        return ReadPage(options, "page.tif", codes_, &result_);
    }
    // The rectangles and directions the engine was asked to read, in order.
    std::vector<std::pair<ZOK_RECT, int>> AreaCalls() const {
        std::vector<std::pair<ZOK_RECT, int>> calls;
        for (int i = 0; i < controls_.callCount(); ++i) {
            const ZokDoubleCall* call = controls_.callAt(i);
            // Other engine calls are recorded too and are passed over here. The fourth argument is
            // the direction, 0 for horizontal and 1 for vertical.
            if (std::string(call->name) == "ZOK2PartCharRecog")
                calls.push_back({call->rect, static_cast<int>(call->args[3].value)});
        }
        return calls;
    }

    std::string engineDir_;
    Options options_;
    EngineSession session_;
    DoubleControls controls_;
    testkit::DibBlock dib_ = testkit::OneBitDib(testkit::Bitmap(kPageSide, kPageSide));
    CodeText codes_;
    PageResult result_;
};

bool SameRect(const ZOK_RECT& a, const ZOK_RECT& b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

TEST_F(DoubleRoad, LayoutWithNoRegionGivesAnEmptyPage) {
    controls_.setResult("ZOK2LayoutRecog", kNoRegion);
    EXPECT_EQ(Read(options_), PageOutcome::kRead);
    EXPECT_TRUE(result_.areas.empty());
    EXPECT_TRUE(AreaCalls().empty());
}

struct TreeCase {
    const char* name;
    DirectionChoice direction;
    std::vector<int> directions;  // expected per area
};

void PrintTo(const TreeCase& c, std::ostream* os) { *os << c.name; }

class DoubleTree : public DoubleRoad, public ::testing::WithParamInterface<TreeCase> {};

TEST_P(DoubleTree, AreasInListOrderChildrenAfterParentEveryRectangleReadFiguresSkipped) {
    // nested spans x 41 to 47 and y 5 to 15, inside v's 40 to 48 and 1 to 31, so it is read with
    // v. child has the same parent but starts at x 50, beyond v's right edge, and has to become an
    // area of its own.
    const ZOK_RECT h{1, 1, 20, 8}, v{40, 1, 8, 30}, nested{41, 5, 6, 10}, child{50, 5, 6, 10}, figure{1, 20, 10, 10},
        table{1, 40, 30, 10}, second{1, 52, 30, 8}, third{33, 52, 30, 8};
    // The two entries with parent 1 hang under v, the entry at index 1.
    g_ownTree = {{0, {h}, -1},      {1, {v}, -1},      {0, {nested}, 1},           {0, {child}, 1},
                 {2, {figure}, -1}, {3, {table}, -1}, {0, {second, third}, -1}};
    g_ownTreesFreed = 0;
    // Layout and free are replaced as a pair, so the tree OwnLayout allocates comes back to
    // OwnFree and is counted there.
    controls_.setHandler("ZOK2LayoutRecog", reinterpret_cast<void*>(&OwnLayout));
    controls_.setHandler("ZOK2FreeRegionInf", reinterpret_cast<void*>(&OwnFree));
    Options options = options_;
    options.direction = GetParam().direction;
    testing::internal::CaptureStderr();  // the double recognises no table structure
    EXPECT_EQ(Read(options), PageOutcome::kRead);
    const std::string messages = testing::internal::GetCapturedStderr();
    EXPECT_NE(messages.find("table 4 (1,40 30x10) was not recognised"), std::string::npos) << messages;
    // Seven regions carry eight rectangles; nested is covered by v and figure is skipped, which
    // leaves six areas. child follows v because children come straight after their parent, before
    // the next top-level region.
    const std::vector<ZOK_RECT> rects = {h, v, child, table, second, third};
    const auto calls = AreaCalls();
    // Fatal on a mismatch, since the loop indexes calls by the positions of rects.
    ASSERT_EQ(calls.size(), rects.size());
    for (size_t i = 0; i < rects.size(); ++i) {
        EXPECT_TRUE(SameRect(calls[i].first, rects[i])) << "area " << i;
        EXPECT_EQ(calls[i].second, GetParam().directions[i]) << "area " << i;
    }
    EXPECT_EQ(g_ownTreesFreed, 1);
}

// With kAuto each area follows its own region's type: only v gives 1, and child stays 0 although
// its parent is vertical. A forced direction overrides every area, the table included.
INSTANTIATE_TEST_SUITE_P(
    Directions, DoubleTree,
    ::testing::Values(TreeCase{"Auto", DirectionChoice::kAuto, {0, 1, 0, 0, 0, 0}},
                      TreeCase{"ForcedH", DirectionChoice::kHorizontal, {0, 0, 0, 0, 0, 0}},
                      TreeCase{"ForcedV", DirectionChoice::kVertical, {1, 1, 1, 1, 1, 1}}),
    [](const auto& info) { return std::string(info.param.name); });

// A step lists the status, a continuation value, the character count, the first Shift-JIS code and
// a rectangle. The area is called again until a step has -1 in second place. The last step's five
// codes run from 0x82A0 to 0x82A4, giving あぃいぅう.
TEST_F(DoubleRoad, OnlyTheLastStepsChainIsPrintedAndFreedOnce) {
    const ZokDoubleStep steps[] = {{0, 3, 3, 0x8250, {0, 0, 4, 4}},
                                   {0, 5, 2, 0x8260, {0, 8, 4, 4}},
                                   {0, -1, 5, 0x82A0, {0, 0, 4, 4}}};
    controls_.scriptSteps(steps, 3);
    Options options = options_;
    options.layout = false;
    EXPECT_EQ(Read(options), PageOutcome::kRead);
    ASSERT_EQ(result_.areas.size(), 1u);
    EXPECT_EQ(result_.areas[0].Text(), "あぃいぅう");
    const ZokDoubleCounts counts = controls_.counts();
    // Three steps make three chains: the engine releases the first two itself, and the caller must
    // free only the last. Freeing an earlier one as well would be a double free.
    EXPECT_EQ(counts.chainsFreed, 1);
    EXPECT_EQ(counts.badFrees, 0);
    EXPECT_EQ(counts.engineChainsFreed, 2);
    EXPECT_EQ(AreaCalls().size(), 3u);
}

struct FailedAreaCase {
    const char* name;
    int status;
    int characters;  // in the chain handed back with the failing status
    PageOutcome outcome;
    const char* text;
};

void PrintTo(const FailedAreaCase& c, std::ostream* os) { *os << c.name; }

class DoubleFailedArea : public DoubleRoad, public ::testing::WithParamInterface<FailedAreaCase> {};

// The failing area's characters are kept and the run fails only when the
// area gave none; an area with nothing in it to recognise (514) is empty.
TEST_P(DoubleFailedArea, IsReportedKeepsWhatItReadAndTheNextAreaIsRead) {
    // The failing step has 4 in second place, not -1, yet the next scripted step must go to the
    // second area: a failing status ends the area at once.
    const ZokDoubleStep steps[] = {{GetParam().status, 4, GetParam().characters, 0x8250, {0, 0, 4, 4}},
                                   {0, -1, 1, 0x82A0, {0, 0, 4, 4}}};
    controls_.scriptSteps(steps, 2);
    const ZokDoubleRegion regions[] = {{0, {0, 0, 30, 10}, -1}, {0, {0, 20, 30, 10}, -1}};
    controls_.scriptRegions(regions, 2);
    testing::internal::CaptureStderr();
    EXPECT_EQ(Read(options_), GetParam().outcome);
    const std::string messages = testing::internal::GetCapturedStderr();
    // Status 514 without characters is the one silent case. A 520 is reported even when its two
    // characters are kept and the page counts as read.
    const bool reported = GetParam().outcome == PageOutcome::kFailed || GetParam().characters > 0;
    EXPECT_EQ(messages.find("zokocr: page.tif: area 1") != std::string::npos, reported) << messages;
    EXPECT_EQ(messages.find("status " + std::to_string(GetParam().status)) != std::string::npos, reported) << messages;
    // A failed area still takes its place in the result, so the second area stays at index 1.
    // Messages count from 1, hence "area 1" for index 0.
    ASSERT_EQ(result_.areas.size(), 2u);
    EXPECT_EQ(result_.areas[0].status, GetParam().status);
    EXPECT_EQ(result_.areas[0].Text(), GetParam().text);
    EXPECT_EQ(result_.areas[1].Text(), "あ");
    // A step with no characters leaves no chain to free, so only the second area's chain is
    // counted then.
    EXPECT_EQ(controls_.counts().chainsFreed, GetParam().characters > 0 ? 2 : 1);
    EXPECT_EQ(controls_.counts().badFrees, 0);
}

INSTANTIATE_TEST_SUITE_P(Chains, DoubleFailedArea,
                         ::testing::Values(FailedAreaCase{"WithCharacters", 520, 2, PageOutcome::kRead, "１２"},
                                           FailedAreaCase{"Empty", 520, 0, PageOutcome::kFailed, ""},
                                           FailedAreaCase{"NothingToRecognise", 514, 0, PageOutcome::kRead, ""}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DoubleRoad, StatusSeventeenStopsWithTheNotBoundMessage) {
    const ZokDoubleStep steps[] = {{17, -1, 0, 0, {0, 0, 0, 0}}};
    controls_.scriptSteps(steps, 1);
    // Two regions are laid out so that the single recorded area call proves the page was abandoned
    // after the first.
    const ZokDoubleRegion regions[] = {{0, {0, 0, 30, 10}, -1}, {0, {0, 20, 30, 10}, -1}};
    controls_.scriptRegions(regions, 2);
    testing::internal::CaptureStderr();
    EXPECT_EQ(Read(options_), PageOutcome::kEngineNotBound);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("the engine is not bound (status 17)"),
              std::string::npos);
    EXPECT_EQ(AreaCalls().size(), 1u);
}

struct NoLayoutCase {
    DirectionChoice choice;
    int direction;
};
void PrintTo(const NoLayoutCase& c, std::ostream* os) { *os << "direction " << c.direction; }

class DoubleNoLayout : public DoubleRoad, public ::testing::WithParamInterface<NoLayoutCase> {};

TEST_P(DoubleNoLayout, ThePageRectangleIsOneArea) {
    Options options = options_;
    options.layout = false;
    options.direction = GetParam().choice;
    EXPECT_EQ(Read(options), PageOutcome::kRead);
    EXPECT_EQ(controls_.CountOf("ZOK2LayoutRecog"), 0);
    const auto calls = AreaCalls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_TRUE(SameRect(calls[0].first, ZOK_RECT{0, 0, kPageSide, kPageSide}));
    EXPECT_EQ(calls[0].second, GetParam().direction);
}

INSTANTIATE_TEST_SUITE_P(Directions, DoubleNoLayout,
                         ::testing::Values(NoLayoutCase{DirectionChoice::kAuto, 0},
                                           NoLayoutCase{DirectionChoice::kVertical, 1}));

TEST(EngineDirectory, IsTheFrontEndsOwnDirectory) {
    EXPECT_EQ(FrontEndDirectory(), std::string(ZOK_TEST_LIB_DIR));
}

}  // namespace
