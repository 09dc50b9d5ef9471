// Bounded robustness run of whole-area recognition: small random pages
// (blobs of random size, noise dots) with a random truth for the oracle
// recognizer, whose distances are then drawn at random for every accepted
// box, all from fixed seeds, go through ZOK2CharRecog in each direction.
// Only the statuses of area recognition may come out (0, 1 memory, 514
// nothing to read, which an area whose region has lines never gives, 516
// broken chain, 518 capacity); every record with a
// width lies inside the clipped area; a read area has one newline record per
// line of its region; and the chains, once freed, leave no block behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "kanji/char/rotate/rotate_auto.h"
#include "kanji/charseg/driver/area_recog.h"
#include "kanji/charseg/driver/seg_calls.h"
#include "kanji/common/candidates/cand_inf_api.h"
#include "kanji/engine/engine_start.h"
#include "tests/kit/allocation_failure.h"
#include "tests/charseg/engine_suite.h"
#include "tests/kit/env_scope.h"
#include "tests/kit/oracle_recognizer.h"
#include "tests/kit/page_builder.h"

namespace {

using testkit::Bitmap;

constexpr int kPages = 90;
constexpr int kMinDistance = 300;
constexpr int kDistanceSpread = 900;  // first distances 300 .. 1199
constexpr int kStepSpread = 120;      // between neighbouring candidates
constexpr int kDirections[] = {0, 1, 0x4000};
// Codes the random truth draws from: kana, kanji, a digit, a bar, a mark.
constexpr uint16_t kTruthCodes[] = {0x82A0, 0x82A2, 0x8341, 0x889F, 0x9363, 0x8CFB, 0x8250, 0x815B, 0x8142};

std::mt19937 distanceRng(424242);
int regionLines = -1;
CsBuildLineCellsFn defaultLineCells = nullptr;

// The oracle's answer, its distances then drawn at random (rising).
int NoisyOracle(_ZOK_CandInf* record, const ZOK_IMAGE* image, _OTBOX** box, int lineSize, int charSize,
                int centreOffset, int* confidence, int* second) {
    const int rc = testkit::OracleRecognizer::Recognize(record, image, box, lineSize, charSize, centreOffset,
                                                        confidence, second);
    if (rc != 0 || !record) return rc;
    int d = kMinDistance + static_cast<int>(distanceRng() % kDistanceSpread);
    for (ZOK_NOMINEE& n : record->nominee) {
        if (n.code == 0) break;
        n.score = static_cast<uint16_t>(d);
        d += static_cast<int>(distanceRng() % kStepSpread);
    }
    return rc;
}

void CountingLineCells(_LNINF* region, int size, const ZOK_RECT* rect, int code, ZOK_IMAGE* image) {
    defaultLineCells(region, size, rect, code, image);
    // Areas read again inside the re-reading passes (which raise the
    // font-callback counter) are not the area under test.
    if (region && suppressFontCallback == 0) regionLines = region->lineCount;
}

// A page of random blobs (filled rectangles of character size, some
// touching) and noise, and a random truth over parts of it.
Bitmap RandomPage(std::mt19937& rng, std::vector<zokglyphs::GlyphTruth>* truth) {
    const int w = 14 + static_cast<int>(rng() % 300), h = 14 + static_cast<int>(rng() % 200);
    Bitmap page = testkit::RandomBitmap(w, h, rng, 40 + static_cast<int>(rng() % 400));
    const int blobs = static_cast<int>(rng() % 30);
    for (int k = 0; k < blobs; ++k) {
        const int bw = 2 + static_cast<int>(rng() % 40), bh = 2 + static_cast<int>(rng() % 40);
        const int x = static_cast<int>(rng() % w), y = static_cast<int>(rng() % h);
        page.FillRect(x, y, bw, bh);
        if (rng() % 3 == 0) page.FillRect(x + 2, y + 2, std::max(1, bw - 4), std::max(1, bh - 4), false);
        if (rng() % 2 == 0) {
            zokglyphs::GlyphTruth g;
            g.code = kTruthCodes[rng() % (sizeof kTruthCodes / sizeof kTruthCodes[0])];
            g.box = {x, y, std::min(w - 1, x + bw - 1), std::min(h - 1, y + bh - 1)};
            truth->push_back(g);
        }
    }
    return page;
}

class CharRecogFuzz : public EngineSuite {
protected:
    void SetUp() override {
        EngineSuite::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        defaultLineCells = csCalls.buildLineCells;
        csCalls.buildLineCells = CountingLineCells;
    }
    void TearDown() override {
        if (defaultLineCells) csCalls.buildLineCells = defaultLineCells;
    }
};

TEST_F(CharRecogFuzz, RandomPagesAndDistances) {
    std::mt19937 rng(97531);
    int read = 0;
    for (int k = 0; k < kPages; ++k) {
        std::vector<zokglyphs::GlyphTruth> truth;
        Bitmap page = RandomPage(rng, &truth);
        const int direction = kDirections[rng() % 3];
        const std::string what = "page " + std::to_string(k) + " " + std::to_string(page.width()) + "x" +
                                 std::to_string(page.height()) + " direction " + std::to_string(direction);
        testkit::OracleRecognizer oracle(truth);
        csCalls.recognize = NoisyOracle;
        if (k == 0) {  // the first area sets up what stays for the process; not counted
            ZOK_RECT warm{0, 0, static_cast<int16_t>(page.width()), static_cast<int16_t>(page.height())};
            _ZOK_CandInf* chain = nullptr;
            ZOK2CharRecog(&page.image(), 0, &warm, direction, &chain);
            ZOK2FreeCandInf(chain);
        }
        const long before = ZOKBasisLiveBlocks();
        ZOK_RECT rect{0, 0, static_cast<int16_t>(page.width()), static_cast<int16_t>(page.height())};
        _ZOK_CandInf* chain = nullptr;
        regionLines = -1;
        const int status = ZOK2CharRecog(&page.image(), 0, &rect, direction, &chain);
        EXPECT_TRUE(status == 0 || status == 1 || status == 514 || status == 516 || status == 518)
            << what << ": status " << status;
        int newlines = 0;
        for (const _ZOK_CandInf* r = chain; r; r = r->next) {
            if (r->nominee[0].code == kLineEndCode) ++newlines;
            if (r->rect.width <= 0) continue;
            EXPECT_TRUE(r->rect.x >= rect.x && r->rect.y >= rect.y && r->rect.height > 0 &&
                        r->rect.x + r->rect.width <= rect.x + rect.width &&
                        r->rect.y + r->rect.height <= rect.y + rect.height)
                << what << ": record at " << r->rect.x << "," << r->rect.y << " " << r->rect.width << "x"
                << r->rect.height;
        }
        // An area whose region had lines is read: 514 only when there was none.
        if (regionLines > 0) {
            EXPECT_NE(status, 514) << what << ": lines but nothing read";
        }
        if (status == 0) {
            ++read;
            EXPECT_EQ(newlines, regionLines) << what;
        }
        ZOK2FreeCandInf(chain);
        EXPECT_EQ(ZOKBasisLiveBlocks(), before) << what;
    }
    RecordProperty("areas read", read);
}

}  // namespace
