// The scripted step, the recording doubles and the cell fixture's set-up.
#include "tests/table/cell_fixture.h"

#include "kanji/char/features/page_facts.h"
#include "kanji/char/rotate/rotate_auto.h"
#include "kanji/charseg/driver/area_state.h"
#include "kanji/charseg/driver/area_steps.h"
#include "kanji/charseg/lines/region_skew.h"
#include "kanji/charseg/driver/seg_calls.h"
#include "kanji/charseg/memory/seg_limits.h"
#include "kanji/common/records/box_index.h"
#include "kanji/common/setup/engine_const_object.h"
#include "kanji/common/setup/engine_setup_api.h"
#include "kanji/common/recovery/fatal_error.h"
#include "kanji/common/setup/host_callbacks.h"
#include "kanji/common/records/record_pools.h"
#include "kanji/common/records/seg_tables.h"
#include "kanji/common/setup/settings.h"
#include "kanji/common/setup/westrec_binding.h"
#include "kanji/imagelib/image/label.h"
#include "kanji/table/cells/cell_recog.h"
#include "kanji/table/structure/table_recog.h"
#include "platform/basis/process/engine_const.h"
#include "tests/kit/allocation_failure.h"
#include "tests/table/table_fixture.h"

namespace celltest {

// Lets cell reading run on a scripted segmentation step in place of the real one. Set-up puts the
// step into the call table and clears the shared state; Read then hands the inked page and the
// cell to ZOK2CellCharRecog, and each call of the step moves one prepared line into charBox and
// advances CharSegNo. The script and the record of calls are globals because the doubles carry no
// state of their own, so every test starts by resetting both. Tear-down puts the saved globals
// back and then checks for leftovers.
Script script;
std::vector<std::string> recorded;

namespace {

constexpr int kRegionDone = -1;
constexpr int kBoxSide = 24;
constexpr int kBoxPitch = 30;
constexpr int kInset = 10;
// The setCharColors double captures nothing, so RecordCallbacks leaves its answer here.
int colourResult = 0;

void AppendBox(int index, uint16_t code, int x, int y, int w, int h) {
    _ZOK_CandInf* box = AllocCharBox();
    *box = _ZOK_CandInf{};
    box->rect = {static_cast<int16_t>(x), static_cast<int16_t>(y), static_cast<int16_t>(w), static_cast<int16_t>(h)};
    box->nominee[0] = {code, 700, 0};
    // The link is set even for the last box placed, so it may name a slot that the next scripted
    // line has yet to fill.
    SetBoxNextIndex(box, index + 1);
    charBox[index] = box;
}

int ScriptedStep(ZOK_RECT* rect, int, int cursor, const ZOK_IMAGE*, int horizontal) {
    ++script.calls;
    script.horizontalFlags.push_back(horizontal);
    // A read that starts over at cursor 0 replays the lines from the first, while script.calls
    // keeps counting across reads.
    if (cursor == 0) script.line = 0;
    // Raised before a line is taken or a box placed, so the failing call adds nothing to the
    // table. The call is already counted, so raiseAtCall 1 means the very first one.
    if (script.raiseAlways || script.raiseAtCall == script.calls) CsFatalError(script.raiseCode);
    const int line = script.line++;
    if (line >= static_cast<int>(script.lines.size())) return kRegionDone;
    int index = CharSegNo;
    const Line& codes = script.lines[line];
    const int y = rect->y + kInset + kBoxPitch * line;
    for (size_t j = 0; j < codes.size(); ++j) {
        AppendBox(index++, codes[j], rect->x + kInset + kBoxPitch * static_cast<int>(j), y, kBoxSide, kBoxSide);
    }
    // For three codes the line end sits at rect->x + 10 + 90 with width 0. An empty line still
    // places this one record.
    AppendBox(index++, kLineEndCode, rect->x + kInset + kBoxPitch * static_cast<int>(codes.size()), y, 0, kBoxSide);
    CharSegNo = index;
    // CharSegNo has moved on in both cases; with placeButStay the caller is told the region is
    // done although boxes were added.
    return script.placeButStay ? kRegionDone : index;
}

}  // namespace

void InstallScript() {
    CsResetCallTable();
    csCalls.segmentStep = ScriptedStep;
}

testkit::Bitmap ToBitmap(int width, int height, const std::vector<uint8_t>& dots) {
    testkit::Bitmap page(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // The dots are row by row, one byte each, and any nonzero byte is ink; the vector must
            // hold at least width * height of them.
            if (dots[static_cast<size_t>(y) * width + x]) page.Set(x, y);
        }
    }
    return page;
}

int Records(const _ZOK_CandInf* chain) {
    int n = 0;
    for (const _ZOK_CandInf* r = chain; r; r = r->next) ++n;
    return n;
}

std::string Joined(const std::vector<std::string>& items) {
    std::string s;
    // The separator depends on the text so far, so {"a", "b"} gives "a b" and a leading empty item
    // leaves no space.
    for (const auto& i : items) s += (s.empty() ? "" : " ") + i;
    return s;
}

void CellTest::SetUp() {
    tabletest::ResetTableState();
    CsLabelInit(1);
    InstallScript();
    script = Script{};
    // The default is a single line of three codes; a test replaces it before calling Read.
    script.lines = {{0x82A0, 0x82A2, 0x82A4}};
    recorded.clear();
    savedParameters_ = recogParameters;
    savedClass_ = ZOKCharClass;
    savedWestrec_ = g_westrecReady;
    g_pConst->Reset();
    suppressFontCallback = suppressColourCallback = 0;
    italicRunGuard = false;
    ZOKCs_kind = kRecoveryAll;
    table_ = ZOK_TABLECTL{};
    table_.x0 = kTableX;
    table_.y0 = kTableY;
    // The cosine is scaled by 10000, so this pair describes a level table.
    table_.co = 10000;
    table_.si = 0;
    ResetCell();
    ZOK2SetTablePtr(&table_);
    // Counted last, so that blocks taken during set-up belong to the baseline.
    liveAtStart_ = ZOKBasisLiveBlocks();
}

void CellTest::TearDown() {
    CsEndArea();
    ZOK2CsLabelFree();
    ZOKBasisFailAllocation(0);
    CsResetCallTable();
    hostCallbacks = HostCallbacks{};
    recogParameters = savedParameters_;
    ZOKCharClass = savedClass_;
    g_westrecReady = savedWestrec_;
    g_pConst->Reset();
    suppressFontCallback = suppressColourCallback = 0;
    ZOK2JSetReverseRect(nullptr);
    // table_ is a member of the fixture, so its address must not stay registered after the test.
    ZOK2SetTablePtr(nullptr);
    EXPECT_EQ(ZOKCs_kind, kRecoveryAll);
    EXPECT_EQ(GetEngineConst().jumpDepth, -1);
    // Meaningful only after the area and the labels have been released above.
    EXPECT_EQ(ZOKBasisLiveBlocks(), liveAtStart_) << "blocks left behind";
}

void CellTest::ResetCell() {
    cell_ = ZOK_Cell{};
    // A null list is what labelling leaves for a cell without components, so an unlabelled cell
    // needs the marker instead.
    cell_.boxlist = CellNotLabelled();
    cell_.width = kCellWidth;
    cell_.height = kCellHeight;
    // x, y pairs in the order top left, top right, bottom left, bottom right, relative to the
    // table's origin.
    const int16_t corners[8] = {0, 0, kCellWidth, 0, 0, kCellHeight, kCellWidth, kCellHeight};
    for (int i = 0; i < 8; ++i) cell_.corner[i] = corners[i];
}

void CellTest::InkBlob(int dx, int dy, int w, int h) { page_.FillRect(kTableX + dx, kTableY + dy, w, h); }

void CellTest::InkRow(int count) {
    // A pitch of 40 leaves gaps of 16 dots. Four blobs fit the width of 160, the last covering 132
    // to 155; a fifth would start outside the cell.
    for (int i = 0; i < count; ++i) InkBlob(12 + 40 * i, 50, kBoxSide, kBoxSide);
}

void CellTest::InkColumn(int count) {
    // The height of 140 holds three blobs; a fourth would run from 132 past the bottom edge.
    for (int i = 0; i < count; ++i) InkBlob(60, 12 + 40 * i, kBoxSide, kBoxSide);
}

int CellTest::Read(int mode, _ZOK_CandInf** out) { return ZOK2CellCharRecog(&page_.image(), &cell_, mode, out); }

// Call after SetUp, since InstallScript resets the table. The doubles replace the passes, so apart
// from endArea they only log.
void CellTest::RecordPasses() {
    csCalls.setCharWidthFlags = [](_ZOK_CandInf*) { recorded.push_back("width"); };
    csCalls.clearLangChangedFlags = [](_ZOK_CandInf*) { recorded.push_back("clearLang"); };
    csCalls.setLimitUsedFlag = [](int f) { recorded.push_back(f ? "limit1" : "limit0"); };
    csCalls.postProcessor = [](int, _ZOK_CandInf*) {
        recorded.push_back("post");
        return 0;
    };
    csCalls.fixSmallKanaBySize = [](_ZOK_CandInf*) { recorded.push_back("smallKana"); };
    csCalls.recheckKanjiAllCategories = [](_ZOK_CandInf*, const ZOK_IMAGE*) { recorded.push_back("recheckKanji"); };
    csCalls.unifySameShapeKanji = [](_ZOK_CandInf*, const ZOK_IMAGE*) { recorded.push_back("unify"); };
    csCalls.recogItalicRuns = [](_ZOK_CandInf**, const ZOK_IMAGE*) { recorded.push_back("italic"); };
    csCalls.endArea = [] {
        recorded.push_back("endArea");
        // Still runs the real clean-up, which the block count in TearDown relies on.
        return CsEndArea();
    };
    csCalls.recheckDigitsVertical = [](_ZOK_CandInf**, const ZOK_IMAGE*) {
        // Logs italicPass as it stands at the moment of the call, so a test can see in which pass
        // the step ran.
        recorded.push_back("digitsV:" + std::to_string(g_pConst->italicPass));
    };
    csCalls.recogSidewaysRuns = [](_ZOK_CandInf**, const ZOK_IMAGE*) {
        recorded.push_back("sideways:" + std::to_string(g_pConst->italicPass));
    };
    csCalls.resetItalicGuard = [] { recorded.push_back("resetItalic"); };
    csCalls.recheckWithChainDic = [](_ZOK_CandInf*, const ZOK_IMAGE*, int) { recorded.push_back("chainDic"); };
    csCalls.applyCorrectionRules = [](_ZOK_CandInf*, int) { recorded.push_back("rules"); };
    csCalls.recogLatinRuns = [](const ZOK_IMAGE*, _ZOK_CandInf**) { recorded.push_back("latin"); };
}

void CellTest::RecordCallbacks(int result) {
    colourResult = result;
    hostCallbacks.resetFontSize = [] { recorded.push_back("reset"); };
    hostCallbacks.calcLineFontSize = [](_ZOK_CandInf**, ZOK_RECT* area, short direction, int slope, int unused,
                                        short mode) {
        // The slope is logged as a comparison: "slope1" means the argument equalled csLastSlope at
        // the time of the call.
        recorded.push_back("font:" + std::to_string(area->x) + "," + std::to_string(area->y) + "," +
                           std::to_string(area->width) + "," + std::to_string(area->height) + " dir" +
                           std::to_string(direction) + " slope" + std::to_string(slope == csLastSlope) + " " +
                           std::to_string(unused) + " mode" + std::to_string(mode));
        return 0;
    };
    hostCallbacks.setCharColor = [](_ZOK_CandInf*, int) { return 0; };
    hostCallbacks.setCharColors = [](_ZOK_CandInf** chain, int light) {
        // " empty" marks a call whose chain head is null; the pointer to the head itself must be
        // valid.
        recorded.push_back("colour:light" + std::to_string(light) + (*chain ? "" : " empty"));
        return colourResult;
    };
}

}  // namespace celltest
