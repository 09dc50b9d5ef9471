// Look-alike tests: a box of an image made the current box with its
// features and size ratios, as the recognition entry leaves them before
// verification, and the shared work buffers around each test.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kanji/common/candidates/cand_inf.h"
#include "platform/basis/records/zok_records.h"
#include "tests/kit/page_builder.h"

namespace lookalike {

// Makes (x1, y1)-(x2, y2) of the image the current box on a line of the
// given size and centre offset: RecogBox, mesh, squared peripheral bytes,
// and the published size ratios. The record's rect becomes the box.
void MakeCurrentBox(const ZOK_IMAGE& image, int x1, int y1, int x2, int y2, int lineSize, int centreOffset,
                    _ZOK_CandInf* record);

// ASCII art whose outer ring of dots is the margin: the box is the art
// without its first and last row and column.
struct ArtBox {
    testkit::Bitmap bitmap;
    _ZOK_CandInf record{};
};
ArtBox MakeArtBox(const std::vector<std::string>& art, int lineSize, int centreOffset);

// Candidates by hand: codes with distances 800, 810, 820, ...
void SetCandidates(_ZOK_CandInf* record, std::initializer_list<uint16_t> codes, int step = 10);
// The selected candidate's code.
uint16_t SelectedCode(const _ZOK_CandInf& record);

// Work buffers of the recognizer, all character classes, horizontal text.
class LookAlikeTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
};

}  // namespace lookalike
