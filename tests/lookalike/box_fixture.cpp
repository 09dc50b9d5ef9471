// The current-box set-up of the look-alike tests.
#include "tests/lookalike/box_fixture.h"

#include "kanji/char/classifier/classifier.h"
#include "kanji/char/features/features.h"
#include "kanji/char/lookalike/look_alike_gate.h"
#include "kanji/char/entry/recog_entry.h"
#include "kanji/char/dict/recog_work.h"
#include "kanji/common/setup/settings.h"

namespace lookalike {

void MakeCurrentBox(const ZOK_IMAGE& image, int x1, int y1, int x2, int y2, int lineSize, int centreOffset,
                    _ZOK_CandInf* record) {
    const _OTBOX box{static_cast<int16_t>(x1), static_cast<int16_t>(y1), static_cast<int16_t>(x2),
                     static_cast<int16_t>(y2)};
    // Both corners are inclusive, hence the + 1: x from 1 to 5 is a width of 5.
    record->rect = ZOK_RECT{box.x1, box.y1, static_cast<int16_t>(x2 - x1 + 1), static_cast<int16_t>(y2 - y1 + 1)};
    SetRecogBoxGlobals(&box, record, &image, lineSize, centreOffset);
    GetMeshFeat(&image, &box, MeshBuffer);
    GetPeriFeat(&image, &box, PeriBuffer);
    // Takes no arguments and works on the shared peripheral features, so it must follow
    // GetPeriFeat.
    SquarePeriFeat();
    PublishSizeRatios(lineSize, centreOffset, record->flags);
}

// Leaves out the outer ring: art 7 wide and 6 high gives the box (1, 1)-(5, 4), which is 5 by 4
// dots.
ArtBox MakeArtBox(const std::vector<std::string>& art, int lineSize, int centreOffset) {
    ArtBox out;
    out.bitmap = testkit::FromAscii(art);
    MakeCurrentBox(out.bitmap.image(), 1, 1, out.bitmap.width() - 2, out.bitmap.height() - 2, lineSize, centreOffset,
                   &out.record);
    return out;
}

// Clears the whole list first, so no earlier candidate remains behind the new ones. With step 201,
// two codes get the distances 800 and 1001. There must be no more codes than nominee has entries.
void SetCandidates(_ZOK_CandInf* record, std::initializer_list<uint16_t> codes, int step) {
    for (auto& n : record->nominee) n = ZOK_NOMINEE{0, 0, 0};
    int i = 0;
    for (uint16_t c : codes) {
        record->nominee[i] = ZOK_NOMINEE{c, static_cast<uint16_t>(800 + step * i), 0};
        ++i;
    }
    record->flags = 0;
    // Keeps the low byte, which tests set beforehand, and clears the high one: 0x1234 becomes
    // 0x0034.
    record->flags2 = static_cast<int16_t>(record->flags2 & 0xFF);
}

uint16_t SelectedCode(const _ZOK_CandInf& record) { return record.nominee[SelectedIndex(&record)].code; }

void LookAlikeTest::SetUp() {
    ASSERT_EQ(ZOKInitKanjiRcg(), 0);
    ZOKCharClass = static_cast<int16_t>(0xFF00);
    ZOKTateYokoFlag = 0;
    ZOKLastRecogChar = 0;
}

void LookAlikeTest::TearDown() {
    ZOKFreeKanjiRcg();
    // A test may have switched to vertical text, so the flag is put back for whatever runs next.
    ZOKTateYokoFlag = 0;
}

}  // namespace lookalike
