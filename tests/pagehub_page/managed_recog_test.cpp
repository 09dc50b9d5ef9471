// The managed-host family's layout iterator, area reading, flat character
// records, UTF-16 candidates and settings, on the recording engine double
// (scripted regions and area steps) and on records the test builds. The
// UTF-16 of each Shift-JIS code is checked against iconv's CP932.
#include <gtest/gtest.h>
#include <iconv.h>

#include <cstring>
#include <string>

#include "pagehub/include/pagehub.h"
#include "platform/basis/process/memory.h"
#include "tests/kit/dib_builder.h"
#include "tests/pagehub/front_fixture.h"

namespace {
// Shared end status of the layout iterator, the character walk and, in the scripted steps, the
// area reading.
constexpr int kEnd = -1;

// The UTF-16 unit iconv gives for one Shift-JIS code (lead byte high).
uint16_t Cp932ToUtf16(uint16_t code) {
    // Only codes from 256 up make sense here, as the high byte is always sent as a lead byte. A
    // return of 0 means that iconv could not be opened or refused the code.
    iconv_t cd = iconv_open("UTF-16LE", "CP932");
    if (cd == reinterpret_cast<iconv_t>(-1)) return 0;
    char in[2] = {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
    unsigned char out[4] = {};
    char* inPtr = in;
    char* outPtr = reinterpret_cast<char*>(out);
    size_t inLeft = 2, outLeft = sizeof out;
    const size_t done = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    iconv_close(cd);
    if (done == static_cast<size_t>(-1)) return 0;
    return static_cast<uint16_t>(out[0] | (out[1] << 8));
}

// Binds the engine double before the page is set, so each test starts with a blank 200 by 100
// page. What a test reads comes from its script and not from the dots. TearDown ends the family,
// so no page is left for the next test.
class ManagedRecog : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(fronttest::BindFullDouble(engine_));
        page_ = testkit::ColourDib(200, 100, [](int, int) { return testkit::Rgb{255, 255, 255}; });
        ASSERT_EQ(ZOKSetImageCS(page_.header()), 0);
    }
    void TearDown() override { ZOKTerminateCS(); }
    DoubleControls engine_;
    testkit::DibBlock page_{1, 1, 24, 0};
};

TEST_F(ManagedRecog, TheIteratorMapsKindsWalksTheTopLevelAndFreesAtItsEnd) {
    // Each entry holds a kind, a rectangle and a parent index, -1 for the top level. The third
    // region lies under region 0 and must not be delivered, so six regions give five results.
    // Kinds 0 and 1 share the host kind 6 and differ in the sub kind. Kind 7 has no host kind and
    // comes out as -1, still with status 0: the end shows in the status, not in the kind.
    const ZokDoubleRegion regions[] = {{0, {1, 2, 30, 10}, -1}, {1, {40, 2, 10, 60}, -1}, {3, {5, 5, 3, 3}, 0},
                                       {2, {60, 0, 20, 20}, -1}, {5, {90, 0, 20, 20}, -1}, {7, {120, 0, 5, 5}, -1}};
    engine_.scriptRegions(regions, 6);
    ZOK_RECT all{0, 0, 200, 100};
    ASSERT_EQ(ZOKColorLayoutRecogCS(&all), 0);
    struct Expected {
        ZOK_RECT rect;
        int kind;
        int sub;
    } expected[] = {{{1, 2, 30, 10}, 6, 0}, {{40, 2, 10, 60}, 6, 1}, {{60, 0, 20, 20}, 2, 0},
                    {{90, 0, 20, 20}, 5, 0}, {{120, 0, 5, 5}, -1, 0}};
    for (const Expected& e : expected) {
        ZOK_RECT rect{};
        // Neither 99 is an expected result, so an output left unwritten fails the comparison.
        int kind = 99, sub = 99;
        ASSERT_EQ(ZOKLayoutIteratorCS(&rect, &kind, &sub), 0);
        EXPECT_EQ(rect.x, e.rect.x);
        EXPECT_EQ(rect.y, e.rect.y);
        EXPECT_EQ(rect.width, e.rect.width);
        EXPECT_EQ(rect.height, e.rect.height);
        EXPECT_EQ(kind, e.kind);
        EXPECT_EQ(sub, e.sub);
    }
    ZOK_RECT rect{};
    int kind = 0, sub = 0;
    EXPECT_EQ(ZOKLayoutIteratorCS(&rect, &kind, &sub), kEnd);
    // The call that reports the end also frees the region tree. The repeated call below must
    // report the end again without a second free.
    EXPECT_EQ(engine_.counts().regionTreesFreed, 1);
    EXPECT_EQ(ZOKLayoutIteratorCS(&rect, &kind, &sub), kEnd);
    EXPECT_EQ(engine_.counts().regionTreesFreed, 1);
}

TEST_F(ManagedRecog, ALayoutWithoutRegionIsSuccessAndAnIteratorAtItsEnd) {
    // Status 256 from the engine means that no region was found; the family turns it into success
    // with an empty iterator. Another status, such as the 1 set below, reaches the caller
    // unchanged.
    engine_.setResult("ZOK2LayoutRecog", 256);
    ZOK_RECT all{0, 0, 200, 100};
    EXPECT_EQ(ZOKColorLayoutRecogCS(&all), 0);
    ZOK_RECT rect{};
    int kind = 0, sub = 0;
    EXPECT_EQ(ZOKLayoutIteratorCS(&rect, &kind, &sub), kEnd);
    engine_.setResult("ZOK2LayoutRecog", 1);
    EXPECT_EQ(ZOKColorLayoutRecogCS(&all), 1);
}

TEST_F(ManagedRecog, AnAreaComesBackWholeAsA64BitHandleAndWalksToItsLastCharacter) {
    // Each step holds a status, the position to go on from, a character count, the first code and
    // the first rectangle. The export must call the engine until the position is kEnd, here three
    // times. The chain handed back is that of the last step: four characters from 0x889F on, not
    // the two of an earlier step.
    const ZokDoubleStep steps[] = {{0, 3, 2, 0x82A0, {0, 0, 10, 10}},
                                   {0, 6, 2, 0x82A2, {0, 12, 10, 10}},
                                   {0, kEnd, 4, 0x889F, {0, 0, 10, 10}}};
    engine_.scriptSteps(steps, 3);
    ZOK_RECT area{0, 0, 200, 100};
    uint64_t chain = 0;
    ASSERT_EQ(ZOKColorPartCharRecogCS(&chain, &area, 0, 0), 0);
    EXPECT_EQ(engine_.CountOf("ZOK2PartCharRecog"), 3);
    EXPECT_EQ(engine_.LastOf("ZOK2PartCharRecog")->args[1].value, 1);  // area kind 1
    ASSERT_NE(chain >> 32, 0U) << "a heap address above 4 GiB keeps its high half";

    CharRecordCS record{};
    ASSERT_EQ(ZOKCreateRecogCS(&record, chain), 0);
    // Starts at 1 because ZOKCreateRecogCS has already delivered the first character.
    int characters = 1;
    for (;;) {
        const uint64_t at = (uint64_t{record.candHigh} << 32) | record.candLow;
        NomineeCS first{};
        ASSERT_EQ(ZOKGetnThNominieeCS(&first, at, 0), 0);
        // Codes and x positions rise with each character: the third must be 0x88A1 at x 20. This
        // shows that the walk neither skips nor repeats a record.
        EXPECT_EQ(first.code, Cp932ToUtf16(static_cast<uint16_t>(0x889F + characters - 1)));
        EXPECT_EQ(record.x, (characters - 1) * 10);
        const int next = ZOKCreateRecogNextCS(&record, at);
        if (next == kEnd) break;
        ASSERT_EQ(next, 0);
        ++characters;
    }
    EXPECT_EQ(characters, 4);
    EXPECT_EQ(ZOKFreeCandInfCS(chain), 0);
    // Three engine steps leave one chain for the caller, and one free through the head handle
    // releases it.
    EXPECT_EQ(engine_.counts().chainsFreed, 1);
    EXPECT_EQ(engine_.counts().badFrees, 0);
}

TEST_F(ManagedRecog, AFailingStepEndsTheReadWithItsStatusAndChain) {
    // The second step fails with 514 although its position is not kEnd, so the reading must stop
    // on the status alone. The chain still comes back with the failure, and the caller has to free
    // it.
    const ZokDoubleStep steps[] = {{0, 3, 1, 0x82A0, {0, 0, 10, 10}}, {514, 5, 1, 0x82A2, {0, 0, 10, 10}}};
    engine_.scriptSteps(steps, 2);
    ZOK_RECT area{0, 0, 200, 100};
    uint64_t chain = 0;
    EXPECT_EQ(ZOKColorPartCharRecogCS(&chain, &area, 0, 1), 514);
    EXPECT_NE(chain, 0U);
    EXPECT_EQ(ZOKFreeCandInfCS(chain), 0);
    EXPECT_EQ(engine_.counts().badFrees, 0);
}

// A chain of two records of the test's own.
struct TwoRecords {
    // Zeroed memory leaves the second record's next pointer null, which is what ends the walk. The
    // struct owns both records and frees each by itself, so they must not go to the chain free as
    // well.
    TwoRecords() {
        first = static_cast<_ZOK_CandInf*>(ZOK2MemCalloc(1, sizeof(_ZOK_CandInf)));
        second = static_cast<_ZOK_CandInf*>(ZOK2MemCalloc(1, sizeof(_ZOK_CandInf)));
        first->next = second;
    }
    ~TwoRecords() {
        ZOK2MemFree(first);
        ZOK2MemFree(second);
    }
    _ZOK_CandInf* first;
    _ZOK_CandInf* second;
};

TEST(ManagedRecords, TheFlatRecordCarriesEveryFieldAndTheWholeAddress) {
    TwoRecords chain;
    // The fields are set on the second record because ZOKCreateRecogNextCS takes the handle of one
    // record and describes its successor.
    _ZOK_CandInf& c = *chain.second;
    c.rect = ZOK_RECT{-3, 1200, 45, 46};
    c.flags = 0xE001;
    c.color = 0x00332211;  // blue 0x33, green 0x22, red 0x11
    c.coordC = -7;
    c.marks = 0x2;
    CharRecordCS record{};
    ASSERT_EQ(ZOKCreateRecogNextCS(&record, reinterpret_cast<uintptr_t>(chain.first)), 0);
    EXPECT_EQ((uint64_t{record.candHigh} << 32) | record.candLow, reinterpret_cast<uintptr_t>(chain.second));
    EXPECT_EQ(record.x, -3);
    EXPECT_EQ(record.y, 1200);
    EXPECT_EQ(record.width, 45);
    EXPECT_EQ(record.height, 46);
    EXPECT_EQ(record.flags, 0xE001U);
    // Red and blue change places: the engine's record has red in the low byte, the flat one has it
    // in bits 16 to 23.
    EXPECT_EQ(record.color, 0x112233U);
    // The signed -7 travels as its 32-bit two's complement.
    EXPECT_EQ(record.value, 0xFFFFFFF9U);
    EXPECT_EQ(record.marks, 0x2U);
    EXPECT_EQ(ZOKCreateRecogNextCS(&record, reinterpret_cast<uintptr_t>(chain.second)), kEnd);
}

TEST(ManagedRecords, CandidateCodesAsIconvGivesThemAndTheBoundsOfN) {
    TwoRecords chain;
    // The list mixes double-byte codes with 0x41, 0xB1 and 10, which are below 256 and must pass
    // unchanged. So 0xB1 stays 0xB1, although CP932 would make it a half-width katakana. For
    // 0x8160 the CP932 table gives U+FF5E, where other Shift-JIS tables give U+301C.
    const uint16_t codes[] = {0x82A0, 0x889F, 0x8140, 0x8160, 0x815F, 0x41, 0xB1, 10, 0xEAA4, 0x8394};
    for (int n = 0; n < 10; ++n) {
        chain.first->nominee[n].code = codes[n];
        // Scores from 60000 up do not fit a signed 16-bit number, so a distance widened with its
        // sign would come out negative.
        chain.first->nominee[n].score = static_cast<uint16_t>(60000 + n);
    }
    const uint64_t at = reinterpret_cast<uintptr_t>(chain.first);
    for (int n = 0; n < 10; ++n) {
        SCOPED_TRACE(codes[n]);
        NomineeCS got{};
        ASSERT_EQ(ZOKGetnThNominieeCS(&got, at, n), 0);
        EXPECT_EQ(got.code, codes[n] >= 256 ? Cp932ToUtf16(codes[n]) : codes[n]);
        EXPECT_EQ(got.distance, 60000 + n);
    }
    NomineeCS got{};
    // A record has ten candidates, so n runs from 0 to 9; both neighbours of that range and a zero
    // handle give 2.
    EXPECT_EQ(ZOKGetnThNominieeCS(&got, at, 10), 2);
    EXPECT_EQ(ZOKGetnThNominieeCS(&got, at, -1), 2);
    EXPECT_EQ(ZOKGetnThNominieeCS(&got, 0, 0), 2);
}

// Runs without the fixture, so no page is set and no engine is bound. The status 2 shows that the
// pointers are checked before either is needed.
TEST(ManagedRecords, NullPointersGive2OrNothing) {
    TwoRecords chain;
    const uint64_t at = reinterpret_cast<uintptr_t>(chain.first);
    CharRecordCS record{};
    int n = 0;
    uint64_t handle = 0;
    EXPECT_EQ(ZOKGetImageRectCS(nullptr), 2);
    EXPECT_EQ(ZOKLayoutIteratorCS(nullptr, &n, &n), 2);
    EXPECT_EQ(ZOKLayoutIteratorCS(nullptr, nullptr, nullptr), 2);
    EXPECT_EQ(ZOKCreateRecogCS(nullptr, at), 2);
    EXPECT_EQ(ZOKCreateRecogCS(&record, 0), 2);
    EXPECT_EQ(ZOKCreateRecogNextCS(nullptr, at), 2);
    EXPECT_EQ(ZOKCreateRecogNextCS(&record, 0), 2);
    EXPECT_EQ(ZOKGetnThNominieeCS(nullptr, at, 0), 2);
    EXPECT_EQ(ZOKColorPartCharRecogCS(nullptr, nullptr, 0, 0), 2);
    EXPECT_EQ(ZOKColorTableStructureRecogCS(nullptr, &handle, nullptr), 2);
    EXPECT_EQ(ZOKColorTableStructureRecogCS(&n, nullptr, nullptr), 2);
    EXPECT_EQ(ZOKColorTableColCS(nullptr, at, 0), 2);
    EXPECT_EQ(ZOKColorCellCharRecogCS(nullptr, nullptr, nullptr, at, 0, 0), 2);
    // These four return nothing; the test is that they come back from a null pointer.
    ZOKGetDefaultModeCS(nullptr);
    ZOKGetProcModeCS(nullptr);
    ZOKSetProcModeCS(nullptr);
    ZOKSetUserDefineCharCS(nullptr);
}

// The UTF-16 text is measured as bytes and the count is the number of whole pairs before the first
// zero byte. On a little-endian machine 0x8250 0x0041 is 50 82 41 00: three bytes, count 1. With
// 0x0041 first there is one byte before the zero, so the engine is called with count 0. Empty text
// makes no call.
TEST_F(ManagedRecog, UserDefinedTextIsCountedInBytesUpToTheFirstZeroByte) {
    struct Case {
        const char16_t* text;
        int calls;
        int count;
    } cases[] = {{u"", 0, 0}, {u"\x8250\x8251\x8252", 1, 3}, {u"\x8250\x0041", 1, 1}, {u"\x0041\x8250", 1, 0}};
    for (const Case& c : cases) {
        // Forgets the calls of the earlier cases, so that the count below belongs to this case
        // alone.
        engine_.reset();
        ZOKSetUserDefineCharCS(c.text);
        ASSERT_EQ(engine_.CountOf("ZOK2SetUserDefineChar"), c.calls);
        if (c.calls == 0) continue;
        const ZokDoubleCall* call = engine_.LastOf("ZOK2SetUserDefineChar");
        // The engine gets the host's own pointer, not a converted copy.
        EXPECT_EQ(call->args[0].value, static_cast<int64_t>(reinterpret_cast<uintptr_t>(c.text)));
        EXPECT_EQ(call->args[1].value, c.count);
    }
}

TEST_F(ManagedRecog, ModeRecordsStartWithTheirSizeAndTheSetOneIsKept) {
    _ZOK_MODE plain{};
    ZOKGetDefaultMode(&plain);
    _ZOK_MODE mode{};
    // A wrong size in the first value, which the call must overwrite.
    mode.value[0] = -5;
    ZOKGetDefaultModeCS(&mode);
    EXPECT_EQ(std::memcmp(&mode, &plain, sizeof mode), 0);

    _ZOK_MODE set{};
    for (int i = 0; i < 8; ++i) set.value[i] = 100 + i;
    ZOKSetProcModeCS(&set);
    // The set call writes the record's size, eight values of four bytes, into the caller's own
    // record in place of the 100. The values 101 to 107 stay, which the comparison after reading
    // the mode back confirms.
    EXPECT_EQ(set.value[0], 32);
    _ZOK_MODE got{};
    ZOKGetProcModeCS(&got);
    EXPECT_EQ(std::memcmp(&got, &set, sizeof got), 0);
    // The mode outlives this test's record, so the defaults are put back for the tests that
    // follow.
    ZOKSetProcMode(&plain);
}

TEST_F(ManagedRecog, CharacterClassesAndTheLogOnlyExports) {
    // A scripted result shows that the engine's return value is passed on, and the recorded
    // argument that the class mask arrives unchanged.
    engine_.setResult("ZOK2SetCharClass0", 0x1234);
    EXPECT_EQ(ZOKSetCharClassCS(0xB800), 0x1234U);
    EXPECT_EQ(engine_.LastOf("ZOK2SetCharClass0")->args[0].value, 0xB800);
    EXPECT_EQ(ZOKClearNoiseCS(3, 4), 0);
    // Despite its name this call leaves the page in place; the fixture's ZOKTerminateCS is what
    // ends it.
    ZOKFreeImageCS();
    ZOK_RECT rect{};
    EXPECT_EQ(ZOKGetImageRectCS(&rect), 0);  // the page is still there
}

}  // namespace
