// Loader of jocr1-3.dic: every failure of a synthetic set gives its status
// with nothing left loaded; a good set fills the tables and the two forms
// of the bracket and dash slots; the per-call work data comes and goes
// idempotently; the dictionaries the build generated follow the layout the
// rules name.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "kanji/char/dict/category_anchors.h"
#include "kanji/char/dict/dict_tables.h"
#include "kanji/char/dict/recog_work.h"
#include "platform/basis/process/memory.h"
#include "tests/char/dict_test_support.h"
#include "tests/kit/allocation_failure.h"
#include "tests/kit/page_builder.h"

namespace {

using chartest::DictDirScope;
using chartest::SyntheticDict;

// The directory scope ends when this returns, but the tables of a successful load stay in place,
// so the caller can inspect them and must then release them with ZOKFreeKanjiData. The name keeps
// the scratch directories of the cases apart.
int LoadWith(const SyntheticDict& d, const std::string& name) {
    const std::string dir = testkit::ScratchDir("char_dict_" + name);
    d.Write(dir);
    DictDirScope scope(dir);
    return ZOKInitKanjiData();
}

// breakIt changes a freshly built SyntheticDict, whose defaults form a valid set, so the status
// can be put down to that one change.
struct FailureCase {
    const char* name;
    std::function<void(SyntheticDict&)> breakIt;
    int status;
};

TEST(DictLoader, EveryBrokenSetIsRefused) {
    // The sizes sit at the edges: n = 1999 is below the 2000 records that belong in jocr1.dic, and
    // n = 3000 needs 1000 records in jocr2.dic, so 999 is one short. The shortmeans case also
    // drops the peripheral records, because they follow the means in jocr3.dic and their bytes
    // could otherwise be read as the missing mean.
    const FailureCase cases[] = {
        {"missing1", [](SyntheticDict& d) { d.writeFirst = false; }, 512},
        {"missing2", [](SyntheticDict& d) { d.writeSecond = false; }, 512},
        {"missing3", [](SyntheticDict& d) { d.writeThird = false; }, 512},
        {"emptyheader", [](SyntheticDict& d) { d.headerBytes = 0; }, 512},
        {"shortheader", [](SyntheticDict& d) { d.headerBytes = 5; }, 512},
        {"toofew", [](SyntheticDict& d) { d.n = 1999; }, 512},
        {"toomany", [](SyntheticDict& d) { d.n = 4000; }, 512},
        {"n3000short2", [](SyntheticDict& d) { d.n = 3000; d.secondRecords = 999; }, 512},
        {"k11", [](SyntheticDict& d) { d.k = 11; }, 512},
        {"a60", [](SyntheticDict& d) { d.a = 60; }, 512},
        {"shortmeans", [](SyntheticDict& d) { d.meanRecords = d.n - 1; d.periRecords = 0; }, 512},
        {"shortperis", [](SyntheticDict& d) { d.periRecords = d.n - 1; }, 512},
        {"meshpos", [](SyntheticDict& d) { d.badMeshPosition = 77; }, 512},
        {"peripos", [](SyntheticDict& d) { d.badPeriPosition = 2099; }, 512},
        {"anchor_digit_zero", [](SyntheticDict& d) { d.shiftedCode = 142; }, 512},
        {"dupvertical", [](SyntheticDict& d) {
             // CodeOf falls back to 0xF040 + v beyond the end of this vector, so all 21 default
             // codes are written out before a single one is replaced.
             for (int v = 0; v < 21; ++v) d.verticalCodes.push_back(static_cast<uint16_t>(0xF040 + v));
             // 0xF040 now occurs twice and 0xF054 not at all: the count is still 21, but one form
             // has no record.
             d.verticalCodes[20] = 0xF040;
         }, 512},
        {"nonvertical", [](SyntheticDict& d) {
             for (int v = 0; v < 21; ++v) d.verticalCodes.push_back(static_cast<uint16_t>(0xF040 + v));
             // 0x8140 lies outside the range 0xF040 to 0xF054 that the vertical codes occupy.
             d.verticalCodes[3] = 0x8140;
         }, 512},
    };
    for (const FailureCase& c : cases) {
        SyntheticDict d;
        c.breakIt(d);
        EXPECT_EQ(LoadWith(d, c.name), c.status) << c.name;
        EXPECT_EQ(CategoryCount, 0) << c.name;
        // This reads through CategoryTable, so it has to come before ZOKFreeKanjiData, which
        // leaves the pointer itself null.
        EXPECT_EQ(CategoryTable[0], nullptr) << c.name;
        EXPECT_EQ(MeanBlock, nullptr) << c.name;
        EXPECT_EQ(ZOKFreeKanjiData(), 0);
    }
}

// The set on disk is good, so the armed failure is the sole reason to fail. Status 1 tells lack of
// memory from the 512 of a bad file.
TEST(DictLoader, MemoryFailuresGiveOneAndLeakNothing) {
    SyntheticDict d;
    const std::string dir = testkit::ScratchDir("char_dict_memory");
    d.Write(dir);
    DictDirScope scope(dir);
    const long before = ZOKBasisLiveBlocks();
    for (int failing = 1; failing <= 16; ++failing) {
        ZOKBasisFailAllocation(failing);
        const int status = ZOKInitKanjiData();
        // Disarmed before the checks, so that a failure still pending cannot hit a later
        // allocation.
        ZOKBasisFailAllocation(0);
        EXPECT_EQ(status, 1) << failing;
        EXPECT_EQ(ZOKFreeKanjiData(), 0);
        EXPECT_EQ(ZOKBasisLiveBlocks(), before) << failing;
    }
}

TEST(DictLoader, GoodSetFillsTablesAndDirectionForms) {
    SyntheticDict d;
    ASSERT_EQ(LoadWith(d, "good"), 0);
    EXPECT_EQ(CategoryCount, 2100);
    EXPECT_EQ(CategoryTable[2100], nullptr);
    EXPECT_EQ(CategoryTable[5][0], 0x8146);
    // Native-order fields at their fixed places; the low bit of the constant stays as stored.
    EXPECT_EQ(MeanTable[7]->meshWeight, 256 + 7);
    // The files hold 16-bit values high byte first: 1009 is stored as 03 F1, and an unswapped read
    // on a little-endian machine would give 0xF103.
    EXPECT_EQ(MeanTable[7]->eigenWeight[9], 1009);
    EXPECT_EQ(MeanTable[7]->projection, 3);
    EXPECT_EQ(MeanTable[7]->constant, 15);
    // A category owns 20 consecutive references. The writer stores position p * 2, so reference
    // 143 is cell 6 of category 7, whose byte is 7 * 7 + 6 = 55.
    EXPECT_EQ(MeshScreenRefs[7 * 20 + 3], MeanTable[7]->mean[MeanTable[7]->screenPos[3]]);
    // Peripheral positions are p * 3, so reference 184 is cell 12 of category 9, with the value 9
    // + 12 = 21.
    EXPECT_EQ(PeriScreenRefs[9 * 20 + 4], PeriMeanTable[9]->mean[12]);

    // Horizontal forms are live after loading; the vertical record of slot 0
    // is the one that held 0xF054, now reading 0x815B.
    const uint16_t* horizontal26 = CategoryTable[26];
    EXPECT_EQ(horizontal26[0], 0x815B);
    SwitchDirectionForms(1);
    // 0xF054 is 0xF040 + 20, hence record 2100 - 21 + 20 = 2099. The mean and peripheral pointers
    // must move to the same record, or the slot would pair one form's code with the other form's
    // features.
    EXPECT_EQ(CategoryTable[26], &CategoryBlock[2099].code);
    EXPECT_EQ(CategoryTable[26][0], 0x815B);
    EXPECT_EQ(MeanTable[26], MeanBlock + 2099);
    EXPECT_EQ(PeriMeanTable[26], PeriBlock + 2099);
    EXPECT_EQ(CategoryTable[28][0], 0x815D);
    EXPECT_EQ(CategoryTable[31][0], 0x8160);
    EXPECT_EQ(CategoryTable[40][0], 0x8169);
    EXPECT_EQ(CategoryTable[55][0], 0x8178);
    EXPECT_EQ(CategoryTable[56][0], 0x8179);
    EXPECT_EQ(CategoryTable[57][0], 0x817A);
    for (int s = 0; s < 21; ++s) EXPECT_NE(VerticalForms.category[s], nullptr);
    SwitchDirectionForms(0);
    // Both forms read 0x815B, so only comparing the pointers shows that the horizontal record is
    // back.
    EXPECT_EQ(CategoryTable[26], horizontal26);
    EXPECT_EQ(ZOKFreeKanjiData(), 0);
    EXPECT_EQ(CategoryTable, nullptr);
}

TEST(DictLoader, PermutedVerticalCodesLandInTheirSlots) {
    SyntheticDict d;
    // Descending codes put 0xF054 in record 2079 and 0xF040 in record 2099, so a loader that
    // assigned slots by file order instead of by code would fail here.
    for (int v = 20; v >= 0; --v) d.verticalCodes.push_back(static_cast<uint16_t>(0xF040 + v));
    ASSERT_EQ(LoadWith(d, "permuted"), 0);
    SwitchDirectionForms(1);
    // 0xF054 now sits first among the last 21.
    EXPECT_EQ(reinterpret_cast<const CategoryRecord*>(CategoryTable[26]), CategoryBlock + (2100 - 21));
    EXPECT_EQ(reinterpret_cast<const CategoryRecord*>(CategoryTable[40]), CategoryBlock + (2100 - 1));
    EXPECT_EQ(ZOKFreeKanjiData(), 0);
}

TEST(RecogWork, InitAndFreeAreIdempotent) {
    ASSERT_EQ(ZOKInitKanjiRcg(), 0);
    uint8_t* mesh = MeshBuffer;
    // A mark in the buffer shows that the second start keeps the allocation but clears its
    // contents.
    MeshBuffer[3] = 9;
    ASSERT_EQ(ZOKInitKanjiRcg(), 0);
    EXPECT_EQ(MeshBuffer, mesh);
    EXPECT_EQ(MeshBuffer[3], 0);
    EXPECT_EQ(PeriSecondHalf, PeriBuffer + 32);
    EXPECT_EQ(RunRows[404], RunStore + 404 * 405);
    ZOKFreeKanjiRcg();
    ZOKFreeKanjiRcg();
    EXPECT_EQ(MeshBuffer, nullptr);
    EXPECT_EQ(TopCodes, nullptr);
    EXPECT_EQ(RunRows, nullptr);
}

TEST(RecogWork, FailedStartIsReleasedByFree) {
    const long before = ZOKBasisLiveBlocks();
    // The live block count is compared after every round, so a leak shows at the allocation whose
    // failure caused it.
    for (int failing = 1; failing <= 18; ++failing) {
        ZOKBasisFailAllocation(failing);
        EXPECT_EQ(ZOKInitKanjiRcg(), 1) << failing;
        ZOKBasisFailAllocation(0);
        ZOKFreeKanjiRcg();
        ZOKFreeKanjiRcg();  // a start that failed before the mesh buffer leaves the rest
        EXPECT_EQ(ZOKBasisLiveBlocks(), before) << failing;
    }
}

TEST(GeneratedDictionaries, FollowTheLayoutTheRulesName) {
    // No directory scope is set, so the loader looks in its usual place. The assertion stops the
    // test there, since the checks below read the tables.
    ASSERT_EQ(ZOKInitKanjiData(), 0) << "dictionaries of the build not found";
    EXPECT_EQ(CategoryCount, kLayoutCategoryCount);
    for (const CategoryAnchor& a : kCategoryAnchors) {
        if (a.index >= kLayoutCategoryCount - 21) continue;  // vertical codes are rewritten
        EXPECT_EQ(CategoryTable[a.index][0], a.code) << a.index;
    }
    // The loop ends before the last 21 records: once loaded they carry horizontal codes such as
    // 0x815B, which would break the ascending order.
    for (int i = 1; i < kLayoutCategoryCount - 21; ++i) EXPECT_LT(CategoryTable[i - 1][0], CategoryTable[i][0]);
    // The extra-code targets of the rules.
    const std::pair<int, uint16_t> named[] = {{425, 0x86A0}, {429, 0x86A9}, {430, 0x86AA}, {3410, 0x98A5},
                                              {1559, 0x8E91}, {3106, 0x96BC}};
    for (const auto& [index, code] : named) EXPECT_EQ(CategoryTable[index][0], code) << index;
    // Codes that cannot be drawn never rank.
    for (int i = 441; i <= 444; ++i) EXPECT_EQ(MeanTable[i]->constant, 0xFFFE);
    EXPECT_EQ(ZOKFreeKanjiData(), 0);
}

}  // namespace
