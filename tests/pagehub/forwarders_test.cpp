// The thin forwarders, the adaptors and the dictionary exports against the
// recording double: the values before binding (and that the double sees no
// call), the arguments passed on, the width changes and the path conversion.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "pagehub/src/dictionaries/dictionary_exports.h"
#include "pagehub/src/binding/forwarders.h"
#include "tests/pagehub/front_fixture.h"

namespace {

// Checks the exports in two tables. The first calls them while nothing is bound and compares each
// result; the second binds the full double and compares the one call it recorded, by entry name
// and arguments. Smaller tests then set results or install handlers in the double to follow values
// on their way back. Handlers are plain functions, so they talk to their tests through file-level
// variables, which must be set before the call and read after it. The first test must never bind,
// as binding lasts for the whole process.
struct UnboundCase {
    const char* name;
    // Results are widened to int64_t so that pointers, status codes and character codes fit one
    // table; an allocator that returns null shows up as 0.
    std::function<int64_t()> call;
    int64_t expected;
};

// These live at namespace level so that the lambdas can use them without a capture, and so that
// the call and the expected row see the same addresses.
int word = 0;
uint16_t codes[2] = {0x8260, 0};

// Every forwarder and dictionary export before any initialisation.
TEST(Forwarders, BeforeInitialisationEachReturnsItsNotBoundValue) {
    DoubleControls controls;
    // Only the controls are loaded here. BindFullDouble would also run ZOKSetOCRPath and
    // ZOKInitKanjiRecog, and the exports would then be bound.
    ASSERT_TRUE(controls.Load(fronttest::DoubleDir("full") + "/libkanji.so"));
    controls.reset();
    // Two answers occur: 17 from exports that report a status, and 0 from those that return a
    // pointer, a character or a count. ZOKColorAddOneUserDict also answers 0.
    const UnboundCase cases[] = {
        {"ZOKCreateCandInf", [] { return int64_t(reinterpret_cast<uintptr_t>(ZOKCreateCandInf())); }, 0},
        {"ZOKFreeCandInf", [] { return int64_t(ZOKFreeCandInf(nullptr)); }, 17},
        {"ZOKFreeRegionInf", [] { return int64_t(ZOKFreeRegionInf(nullptr)); }, 17},
        {"ZOKFreeTableInf", [] { return int64_t(ZOKFreeTableInf(nullptr)); }, 17},
        {"ZOKE_SjisToAsc", [] { return int64_t(ZOKE_SjisToAsc(0x8260)); }, 0},
        {"ZOK2SetCharClass", [] { return int64_t(ZOK2SetCharClass(1)); }, 0},
        {"ZOKSetCharClass", [] { return int64_t(ZOKSetCharClass(0x2000)); }, 0},
        {"ZOKSetPostProcMode", [] { return int64_t(ZOKSetPostProcMode(1)); }, 17},
        {"ZOK2SetPostProcMode", [] { return int64_t(ZOK2SetPostProcMode(1)); }, 17},
        {"ZOKSetRecogCallBack", [] { return int64_t(ZOKSetRecogCallBack(nullptr)); }, 17},
        {"ZOKLayoutGetResolution", [] { return int64_t(ZOKLayoutGetResolution()); }, 17},
        {"ZOKAppendTableLine", [] { return int64_t(ZOKAppendTableLine(nullptr, 1, 2, 3, 4)); }, 17},
        {"ZOKDeleteTableLine", [] { return int64_t(ZOKDeleteTableLine(nullptr, 1, 2, 3, 4)); }, 17},
        {"ZOKTBF_InitAllocLINE", [] { return int64_t(reinterpret_cast<uintptr_t>(ZOKTBF_InitAllocLINE())); }, 0},
        {"ZOKTBF_InitAllocHLINE", [] { return int64_t(reinterpret_cast<uintptr_t>(ZOKTBF_InitAllocHLINE())); }, 0},
        {"ZOKTBF_InitAllocVLINE", [] { return int64_t(reinterpret_cast<uintptr_t>(ZOKTBF_InitAllocVLINE())); }, 0},
        {"ZOKTBF_AllocHLINE", [] { return int64_t(reinterpret_cast<uintptr_t>(ZOKTBF_AllocHLINE())); }, 0},
        {"ZOKTBF_AllocAloneline", [] { return int64_t(reinterpret_cast<uintptr_t>(ZOKTBF_AllocAloneline())); }, 0},
        {"ZOKGetFilterNum", [] { return int64_t(ZOKGetFilterNum(1)); }, 0},
        {"ZOKGetLastFilterWeight", [] { return int64_t(ZOKGetLastFilterWeight()); }, 0},
        {"ZOKColorPartCharRecog_AutoRotateExport",
         [] {
             // A real cursor is passed because the bound export answers a null one with 2, which
             // would be a different refusal from the 17 expected here.
             int16_t cursor = 0;
             return int64_t(ZOKColorPartCharRecog_AutoRotateExport(nullptr, 0, nullptr, 0, &cursor, nullptr));
         },
         17},
        {"ZOKPostProcUserADD", [] { return int64_t(ZOKPostProcUserADD(codes, 1, 0, 0, &word)); }, 17},
        {"ZOKPostProcUserDEL", [] { return int64_t(ZOKPostProcUserDEL(codes, 1, 0)); }, 17},
        {"ZOKPostProcUserGetRec", [] { return int64_t(ZOKPostProcUserGetRec(&word, nullptr)); }, 17},
        {"ZOKPostProcUserGetRecDate", [] { return int64_t(ZOKPostProcUserGetRecDate(&word, nullptr)); }, 17},
        {"ZOKPostProcUserCHANGE", [] { return int64_t(ZOKPostProcUserCHANGE("/x")); }, 17},
        {"ZOKCharUserDEL", [] { return int64_t(ZOKCharUserDEL(1)); }, 17},
        {"ZOKCharUserGetRec", [] { return int64_t(ZOKCharUserGetRec(&word, nullptr)); }, 17},
        {"ZOKCharUserGetRecDate", [] { return int64_t(ZOKCharUserGetRecDate(&word, nullptr)); }, 17},
        {"ZOKCharUserCHANGE", [] { return int64_t(ZOKCharUserCHANGE("/x")); }, 17},
        {"ZOKConvertPtrDict", [] { return int64_t(ZOKConvertPtrDict(nullptr)); }, 17},
        {"ZOKSetUserDefineChar", [] { return int64_t(ZOKSetUserDefineChar(codes, 1)); }, 17},
        {"ZOKCheckUserDefineChar", [] { return int64_t(ZOKCheckUserDefineChar(codes, 1)); }, 17},
        {"ZOKSetSpecialTermDict", [] { return int64_t(ZOKSetSpecialTermDict(1, 2)); }, 17},
        {"ZOKColorAddOneUserDict", [] { return int64_t(ZOKColorAddOneUserDict(1, 2)); }, 0},
        {"ZOKSetFaintPrintThresholds", [] { return int64_t(ZOKSetFaintPrintThresholds(4, 5, 0)); }, 17},
    };
    // The rows share this one line, so the name in the message is what tells a failing export
    // apart.
    for (const auto& c : cases) EXPECT_EQ(c.call(), c.expected) << c.name;
    // The exports without a result.
    ZOKSetSpeedMode(1);
    ZOKSetParameters(&word);
    ZOKLayoutSetResolution(300);
    ZOKSetTableRectChangeFlag(1);
    ZOKTBF_SetHyoptr(nullptr);
    ZOKSetTablePtr(nullptr);
    ZOKSetRubyMode(1);
    ZOK2InitRotateAuto_AutoRotateExport(1);
    ZOK2TermRotateAuto_AutoRotateExport();
    ZOKDeleteAllUserDict();
    // The counter was cleared ahead of the table, so this covers its rows as well as the exports
    // without a result, for which it is the only check.
    EXPECT_EQ(controls.callCount(), 0);
}

// Bound: {export call, entry reached, the arguments the entry receives}.
struct PassCase {
    const char* name;
    std::function<void()> call;
    // The name the double records, which can differ from the export's: ZOKTBF_InitAllocHLINE and
    // ZOKTBF_InitAllocVLINE both arrive at ZOK2TBF_InitAllocLINE.
    const char* entry;
    // Arguments in call order, pointers as their addresses. The length matters too, since it is
    // compared with the recorded argument count.
    std::vector<int64_t> args;
};

int64_t Address(const void* p) { return int64_t(reinterpret_cast<uintptr_t>(p)); }
// A made-up address that this test only compares and never reads through. It needs more than 32
// bits, so a pointer cut to an int would arrive as 0x456789A0 and fail the row; kTables works the
// same way.
Pp_UserRec* const kRecord = reinterpret_cast<Pp_UserRec*>(uintptr_t(0x123456789A0));
ZOK_TABLECTL* const kTables = reinterpret_cast<ZOK_TABLECTL*>(uintptr_t(0x7F0012345678));

TEST(Forwarders, BoundExportsPassTheirArgumentsOn) {
    DoubleControls controls;
    ASSERT_TRUE(fronttest::BindFullDouble(controls));
    // Table line coordinates are cut to 16 bits: 70000 - 65536 = 4464, 40000 - 65536 = -25536, and
    // 65537 becomes 1. For ZOKSetCharClass, either of the bits 0x2000 and 0x8000 brings in the
    // other, and the 16-bit value is then sign-extended to 32 bits: 0x2000 becomes 0xA000 and
    // arrives as 0xFFFFA000, 0x8001 becomes 0xA001 and arrives as 0xFFFFA001. 0x0100 has neither
    // bit and arrives as it is.
    const PassCase cases[] = {
        {"PostProcUserADD", [] { ZOKPostProcUserADD(codes, 3, 4, 5, &word); }, "_ZOKPostProcUserADD@20",
         {Address(codes), 3, 4, 5, Address(&word)}},
        {"PostProcUserDEL", [] { ZOKPostProcUserDEL(codes, 6, 7); }, "_ZOKPostProcUserDEL@12",
         {Address(codes), 6, 7}},
        {"PostProcUserGetRec", [] { ZOKPostProcUserGetRec(&word, kRecord); }, "_ZOKPostProcUserGetRec@8",
         {Address(&word), Address(kRecord)}},
        {"PostProcUserGetRecDate", [] { ZOKPostProcUserGetRecDate(&word, kRecord); },
         "_ZOKPostProcUserGetRecDate@8", {Address(&word), Address(kRecord)}},
        {"SetSpecialTermDict", [] { ZOKSetSpecialTermDict(-1, 9); }, "_ZOKSetSpecialTermDict3@8", {-1, 9}},
        {"CharUserDEL", [] { ZOKCharUserDEL(11); }, "ZOK2CharUserDEL", {11}},
        {"SetUserDefineChar", [] { ZOKSetUserDefineChar(codes, 2); }, "ZOK2SetUserDefineChar", {Address(codes), 2}},
        {"CheckUserDefineChar", [] { ZOKCheckUserDefineChar(codes, 2); }, "ZOK2CheckUserDefineChar",
         {Address(codes), 2}},
        {"TableLineNarrowed", [] { ZOKAppendTableLine(kTables, 70000, -1, 40000, 5); }, "ZOK2AppendTableLine",
         {Address(kTables), int16_t(70000), -1, int16_t(40000), 5}},
        {"DeleteTableLineNarrowed", [] { ZOKDeleteTableLine(kTables, 1, 65537, 2, 3); }, "ZOK2DeleteTableLine",
         {Address(kTables), 1, 1, 2, 3}},
        {"HLineIsLine", [] { ZOKTBF_InitAllocHLINE(); }, "ZOK2TBF_InitAllocLINE", {}},
        {"VLineIsLine", [] { ZOKTBF_InitAllocVLINE(); }, "ZOK2TBF_InitAllocLINE", {}},
        {"CharClassWide", [] { ZOKSetCharClass(0x2000); }, "ZOK2SetCharClass0", {0xFFFFA000ll}},
        {"CharClassWideHigh", [] { ZOKSetCharClass(0x8001); }, "ZOK2SetCharClass0", {0xFFFFA001ll}},
        {"CharClassPlain", [] { ZOKSetCharClass(0x0100); }, "ZOK2SetCharClass0", {0x100}},
        {"LayoutResolution", [] { ZOKLayoutSetResolution(600); }, "ZOK2LayoutSetResolution", {600}},
        {"Parameters", [] { ZOKSetParameters(&word); }, "ZOKSetParameters", {Address(&word)}},
        {"FaintPrintThresholds", [] { EXPECT_EQ(ZOKSetFaintPrintThresholds(3, 40, 12), 0); }, "ZOKSetKasureThresh",
         {3, 40, 12}},
    };
    for (const auto& c : cases) {
        // Cleared for each row, so that index 0 below is this row's call and not an earlier one.
        controls.reset();
        c.call();
        // Stops the test here on a wrong count, because the record at index 0 is read next. It
        // also catches a forwarder that calls a second entry.
        ASSERT_EQ(controls.callCount(), 1) << c.name;
        const ZokDoubleCall* call = controls.callAt(0);
        EXPECT_STREQ(call->name, c.entry) << c.name;
        // This has to stop the test as well, since the loop below indexes the recorded arguments
        // by the expected length.
        ASSERT_EQ(call->argCount, int(c.args.size())) << c.name;
        for (size_t i = 0; i < c.args.size(); ++i) EXPECT_EQ(call->args[i].value, c.args[i]) << c.name << " #" << i;
    }
}

// A negative threshold never reaches the engine.
TEST(Forwarders, FaintPrintThresholdsRefuseNegativeValues) {
    DoubleControls controls;
    // Without the binding the double would see no call in any case, and the count at the end would
    // prove nothing.
    ASSERT_TRUE(fronttest::BindFullDouble(controls));
    controls.reset();
    // Each row has one negative value, in a different position, so each of the three checks is
    // tried alone. Zero is allowed: the last argument is 0 in the first two rows.
    const int refused[][3] = {{-1, 5, 0}, {4, -5, 0}, {4, 5, -1}};
    for (const auto& v : refused) EXPECT_EQ(ZOKSetFaintPrintThresholds(v[0], v[1], v[2]), 2) << v[0] << v[1] << v[2];
    EXPECT_EQ(controls.callCount(), 0);
}

TEST(Forwarders, ResultsComeBackUnchanged) {
    DoubleControls controls;
    ASSERT_TRUE(fronttest::BindFullDouble(controls));
    controls.setResult("ZOK2LayoutGetResolution", 123);
    EXPECT_EQ(ZOKLayoutGetResolution(), 123);
    // 1234567 does not fit in 16 bits, so a result narrowed on the way back would show.
    controls.setResult("ZOK2CharUserDEL", 1234567);
    EXPECT_EQ(ZOKCharUserDEL(1), 1234567);
    controls.setResult("ZOKE2SjisToAsc", 'A');
    EXPECT_EQ(ZOKE_SjisToAsc(0x8260), 'A');
    // The result is set on ZOK2SetCharClass0, the entry that ZOK2SetCharClass reaches; the two
    // names differ.
    controls.setResult("ZOK2SetCharClass0", 0x1234);
    EXPECT_EQ(ZOK2SetCharClass(1), 0x1234u);
    // No result is set for this one; 0 is also its answer before binding.
    EXPECT_EQ(ZOKColorAddOneUserDict(5, 6), 0);
}

// The 16-bit cursor of the direct area road: widened, and the engine's
// cursor written back as its low 16 bits.
int cursorSeen = 0;
// What the handler stores as the engine's new cursor; set before each call.
int cursorToWrite = 0;
// The parameters must match what the forwarder passes, with the cursor as a 32-bit int. The cast
// to void* at setHandler hides a mismatch from the compiler.
int PartCharRecogCursor(const ZOK_IMAGE*, int, ZOK_RECT*, int, int* cursor, _ZOK_CandInf**) {
    cursorSeen = *cursor;
    *cursor = cursorToWrite;
    return 0;
}

TEST(Forwarders, CursorIsWidenedAndWrittenBack) {
    DoubleControls controls;
    ASSERT_TRUE(fronttest::BindFullDouble(controls));
    controls.setHandler("ZOK2PartCharRecog", reinterpret_cast<void*>(&PartCharRecogCursor));
    // In the first row -1 must be seen as -1 and not 65535, which shows that the widening keeps
    // the sign. In the second the engine writes 40000, and the caller gets 40000 - 65536 = -25536.
    struct {
        int16_t given;
        int written;
        int seen;
        int16_t back;
    } cases[] = {{-1, 0, -1, 0}, {0, 40000, 0, int16_t(40000)}, {7, -1, 7, -1}};
    ZOK_IMAGE image{};
    for (const auto& c : cases) {
        // The cursor is both input and output, so each row works on a fresh copy.
        int16_t cursor = c.given;
        cursorToWrite = c.written;
        EXPECT_EQ(ZOKColorPartCharRecog_AutoRotateExport(&image, 0, nullptr, 0, &cursor, nullptr), 0);
        EXPECT_EQ(cursorSeen, c.seen);
        EXPECT_EQ(cursor, c.back);
    }
    // With the engine bound and a valid image, a null cursor is refused with 2.
    EXPECT_EQ(ZOKColorPartCharRecog_AutoRotateExport(&image, 0, nullptr, 0, nullptr, nullptr), 2);
}

// Holds a copy of the text, because the test reads it after the export has returned, when the
// pointer given to the handler need not be valid any more.
std::wstring pathSeen;
int CharUserChange(const wchar_t* path) {
    // A std::wstring cannot be built from a null pointer, so null is stored as an empty string.
    pathSeen = path ? path : L"";
    return 0;
}

TEST(DictionaryExports, CharUserChangeGivesTheEngineTheWidePath) {
    DoubleControls controls;
    ASSERT_TRUE(fronttest::BindFullDouble(controls));
    controls.setHandler("ZOK2CharUserCHANGE", reinterpret_cast<void*>(&CharUserChange));
    // The four escaped bytes are the UTF-8 form of U+1F4D6, a character beyond 16 bits, which must
    // arrive as one wide character.
    EXPECT_EQ(ZOKCharUserCHANGE("/tmp/辞書/ユーザ\xF0\x9F\x93\x96.dic"), 0);
    EXPECT_EQ(pathSeen, L"/tmp/辞書/ユーザ\U0001F4D6.dic");
    pathSeen.clear();
    // Four kinds of malformed UTF-8: a byte that can never occur, a three-byte sequence cut after
    // two bytes, an overlong form of the slash, and an encoded surrogate (U+D800).
    for (const char* bad : {"/tmp/\xFF.dic", "/tmp/\xE8\xBE.dic", "/tmp/\xC0\xAF.dic", "/tmp/\xED\xA0\x80.dic"}) {
        EXPECT_EQ(ZOKCharUserCHANGE(bad), 2) << bad;
        EXPECT_TRUE(pathSeen.empty());
    }
    EXPECT_EQ(ZOKCharUserCHANGE(nullptr), 2);
    // Only the first, well-formed path was passed on; the four malformed ones and the null path
    // stopped before the engine.
    EXPECT_EQ(controls.CountOf("ZOK2CharUserCHANGE"), 1);
}

}  // namespace
