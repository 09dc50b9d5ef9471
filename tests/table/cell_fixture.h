// Fixture of the cell-driver tests: a hand-built level table with one cell
// over a page whose ink the real labeller finds, a scripted segmentation
// step in segmentation's call table that puts prepared lines of boxes into
// the character-box table, and recording doubles for the passes and the
// front end's callbacks.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "kanji/common/candidates/cand_inf.h"
#include "kanji/table/structure/table_records.h"
#include "tests/kit/page_builder.h"

namespace celltest {

// One prepared line: the first codes of its boxes; box j of line i sits at
// (cell left + 10 + 30 j, cell top + 10 + 30 i), 24 x 24, and a line-end
// record of width 0 follows.
using Line = std::vector<uint16_t>;

struct Script {
    std::vector<Line> lines;
    int calls = 0;          // every call of the step
    int line = 0;           // line of the current read (restarts at cursor 0)
    int raiseAtCall = 0;    // 1-based over all calls; 0: never
    int raiseCode = 0;
    bool raiseAlways = false;   // every call raises raiseCode
    bool placeButStay = false;  // boxes go into the table but the cursor never moves
    std::vector<int> horizontalFlags;  // the flag of each call
};
extern Script script;
extern std::vector<std::string> recorded;  // passes and callbacks in call order

// Puts the scripted step into the call table (every other entry back to
// its default).
void InstallScript();

class CellTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Ink: blobs of 24 x 24 dots, `count` of them along a row (or a column)
    // starting 12 dots inside the cell.
    void InkRow(int count);
    void InkColumn(int count);
    void InkBlob(int dx, int dy, int w, int h);
    // The cell with its inner corners at the grid box and the marker.
    void ResetCell();
    void RecordPasses();
    void RecordCallbacks(int colourResult);
    int Read(int mode, _ZOK_CandInf** out);

    testkit::Bitmap page_{400, 300};
    ZOK_TABLECTL table_{};
    ZOK_Cell cell_{};
    long liveAtStart_ = 0;
    uint32_t savedParameters_ = 0;
    int16_t savedClass_ = 0;
    int savedWestrec_ = 0;

    static constexpr int kTableX = 40;
    static constexpr int kTableY = 30;
    static constexpr int kCellWidth = 160;
    static constexpr int kCellHeight = 140;
};

// A page maker's page as a bitmap.
testkit::Bitmap ToBitmap(int width, int height, const std::vector<uint8_t>& dots);

int Records(const _ZOK_CandInf* chain);
std::string Joined(const std::vector<std::string>& items);

}  // namespace celltest
