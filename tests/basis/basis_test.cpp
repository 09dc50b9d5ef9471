// The support library: shared allocator, log line format, parameter snapshots,
// bit tables, part images and the dictionary directory.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/basis/images/bit_tables.h"
#include "platform/basis/process/debug_log.h"
#include "platform/basis/process/dict_dir.h"
#include "platform/basis/process/engine_const.h"
#include "platform/basis/process/memory.h"
#include "platform/basis/images/part_image.h"
#include "platform/win/keyboard.h"
#include "platform/win/module.h"
#include "tests/kit/allocation_failure.h"
#include "tests/kit/env_scope.h"
#include "tests/kit/page_builder.h"

namespace {

// The live-block count is read through the directly linked support library, while the blocks are
// made and freed partly through the kanji library's exports. Each block crosses over: a is made
// there and freed here, b the other way round, so the count returns to its start only if both
// sides work on the same heap and counter.
TEST(Allocator, BlockFromOneLibraryFreedByAnother) {
    ZokModule* kanji = ZokLoadLibrary(ZOK_TEST_LIB_DIR "/kanji.dll");
    ASSERT_NE(kanji, nullptr) << ZokModuleError();
    using AllocFn = void* (*)(size_t);
    using FreeFn = void (*)(void*);
    // The exports are looked up by their stdcall-decorated names, where the 4 gives the bytes of
    // arguments. The cast checks nothing, so the two function types above must be kept in step
    // with the exports by hand.
    auto kanjiAlloc = reinterpret_cast<AllocFn>(ZokGetProcAddress(kanji, "_ZOKMemAlloc@4"));
    auto kanjiFree = reinterpret_cast<FreeFn>(ZokGetProcAddress(kanji, "_ZOKMemFree@4"));
    ASSERT_TRUE(kanjiAlloc && kanjiFree);
    const long live = ZOKBasisLiveBlocks();
    void* a = kanjiAlloc(100);
    EXPECT_EQ(ZOKBasisLiveBlocks(), live + 1);  // one allocator: the count is shared
    ZOK2MemFree(a);
    void* b = ZOK2MemAlloc(50);
    kanjiFree(b);
    EXPECT_EQ(ZOKBasisLiveBlocks(), live);
    // The library is released last, since kanjiAlloc and kanjiFree point into it.
    ZokFreeLibrary(kanji);
}

TEST(Allocator, FailureHookCountsAllocations) {
    // The hook counts down over allocation calls of either kind: a is the first, b (a calloc) the
    // second, and c the third, which fails. It fires once, so d succeeds again.
    ZOKBasisFailAllocation(3);
    void* a = ZOK2MemAlloc(8);
    void* b = ZOK2MemCalloc(2, 8);
    void* c = ZOK2MemAlloc(8);
    void* d = ZOK2MemAlloc(8);
    EXPECT_TRUE(a && b && d);
    EXPECT_EQ(c, nullptr);
    // A successful reallocation takes over a, so from here only grown may be freed.
    void* grown = ZOK2MemReAlloc(a, 64);
    ASSERT_NE(grown, nullptr);
    ZOKBasisFailAllocation(1);
    EXPECT_EQ(ZOK2MemReAlloc(grown, 128), nullptr);  // the old block stays
    ZOK2MemFree(grown);
    ZOK2MemFree(b);
    ZOK2MemFree(d);
    ZOK2MemFree(nullptr);
}

TEST(DebugLog, LineFormatAndLevels) {
    const std::string dir = testkit::ScratchDir("debuglog");
    const std::string path = dir + "/sdk_typeset.log";
    ZOKDebug log(path.c_str());
    EXPECT_EQ(log.Level(), -1);  // no level from the keyboard here
    // At level -1 a message is dropped before any file is opened, which the null stream shows.
    log.Log("charseg/zokinitj", 12, "%d\n", 5);
    EXPECT_EQ(log.Stream(), nullptr);
    // Raising the level opens the file by itself: the stream is already owned before the next
    // message is logged.
    log.SetLevel(2);
    EXPECT_TRUE(log.OwnsStream());
    log.Log("charseg/zokinitj", 12, "%d\n", 5);
    // LogText writes its text as it stands, so the %d must reach the file unexpanded, whereas Log
    // above formats its arguments.
    log.LogText("imagelib/tiff", 7, "100%d\n");
    log.SetLevel(0);
    log.Log("x", 1, "hidden\n");
    // The file is read while log is still alive, so both lines must have reached it by now rather
    // than wait for the destructor.
    const std::string text = testkit::ReadFileText(path);
    // Each line: the time in seconds, then "::source(line)::" and the message.
    const auto first = text.find("::charseg/zokinitj(12)::5\n");
    const auto second = text.find("::imagelib/tiff(7)::100%d\n");
    ASSERT_NE(first, std::string::npos) << text;
    ASSERT_NE(second, std::string::npos) << text;
    const long stamp = std::strtol(text.c_str(), nullptr, 10);
    EXPECT_GT(stamp, 1700000000L);
    // The first character that is not a digit must be where the source tag begins, so nothing but
    // the time stands before it and no older text precedes the line.
    EXPECT_EQ(text.find_first_not_of("0123456789"), first);
    // The file must end with the second line, which proves that the message logged at level 0 left
    // nothing behind.
    EXPECT_EQ(text.size(), second + std::string("::imagelib/tiff(7)::100%d\n").size());
}

// The platform has no keyboard state: the level comes from ZOK_LOG_LEVEL,
// and a value that is not a whole integer leaves the log off.
TEST(DebugLog, LevelComesFromTheEnvironment) {
    // A sign is accepted and negative levels pass through unchanged, so -3 stays -3. Empty text, a
    // blank, trailing characters, a fraction and a number too large for the type all give -1.
    const struct {
        const char* value;
        int level;
    } cases[] = {{"2", 2}, {"0", 0}, {"-3", -3}, {"+4", 4}, {"", -1}, {"two", -1}, {"2x", -1},
                 {"1.5", -1}, {" ", -1}, {"99999999999999999999", -1}};
    for (const auto& c : cases) {
        testkit::EnvScope env("ZOK_LOG_LEVEL", c.value);
        EXPECT_EQ(ZokGetLogLevelFromKeys(), c.level) << '"' << c.value << '"';
    }
    const std::string path = testkit::ScratchDir("debuglog_env") + "/sdk_typeset.log";
    // A file left by an earlier run could already hold the expected line, so it is removed first.
    std::remove(path.c_str());
    {
        // The variable must be set before the log is built, because the constructor takes its
        // level from it. The block ends the log's life before the file is read.
        testkit::EnvScope env("ZOK_LOG_LEVEL", "1");
        ZOKDebug log(path.c_str());
        EXPECT_EQ(log.Level(), 1);
        log.Log("basis/env", 3, "on\n");
    }
    EXPECT_NE(testkit::ReadFileText(path).find("::basis/env(3)::on\n"), std::string::npos);
}

TEST(DebugLog, SetOutputReturnsPreviousOrNew) {
    ZOKDebug log("");
    log.SetLevel(1);
    EXPECT_EQ(log.Stream(), nullptr);  // no path: nothing opened
    FILE* first = std::tmpfile();
    // SetOutput returns the stream it replaces: null for the first call, then first for the
    // second.
    EXPECT_EQ(log.SetOutput(first), nullptr);
    FILE* second = std::tmpfile();
    EXPECT_EQ(log.SetOutput(second), first);
    // The test closes both temporary files itself. Each is detached from the log before its
    // fclose, so the log never holds a closed stream.
    std::fclose(first);
    log.SetOutput(nullptr);
    std::fclose(second);
}

TEST(ParameterObject, SaveRestoreIsAStack) {
    g_pConst->Reset();
    g_pConst->Restore();  // no snapshot: live fields stay
    g_pConst->postProcMode = 2;
    g_pConst->Restore();
    EXPECT_EQ(g_pConst->postProcMode, 2);
    // This snapshot holds postProcMode 2 and probeMode 0; the next one holds 0 and 1. The first
    // Restore therefore undoes only segVariant, and the second brings back 2 and 0.
    g_pConst->Save();
    g_pConst->probeMode = 1;
    g_pConst->postProcMode = 0;
    g_pConst->Save();
    g_pConst->segVariant = 1;
    g_pConst->Restore();
    EXPECT_EQ(g_pConst->segVariant, 0);
    EXPECT_EQ(g_pConst->probeMode, 1);
    g_pConst->Restore();
    EXPECT_EQ(g_pConst->probeMode, 0);
    EXPECT_EQ(g_pConst->postProcMode, 2);
    EXPECT_EQ(g_pConst->maxCoordinate, 32767);
    g_pConst->Reset();
}

// An inner user that restores down to the count it found leaves its
// caller's snapshot in place for the caller's own restore.
TEST(ParameterObject, RestoreToKeepsOlderSnapshots) {
    g_pConst->Reset();
    g_pConst->Save();
    g_pConst->postProcMode = 2;  // the caller's setting
    const int entry = g_pConst->SavedCount();
    EXPECT_EQ(entry, 1);
    g_pConst->Save();
    g_pConst->probeMode = 1;
    g_pConst->Save();
    // Two snapshots lie above entry. The fields must come from the older of them, taken before
    // probeMode became 1; stopping at the newer would leave probeMode at 1.
    g_pConst->RestoreTo(entry);
    EXPECT_EQ(g_pConst->SavedCount(), 1);
    EXPECT_EQ(g_pConst->probeMode, 0);
    EXPECT_EQ(g_pConst->postProcMode, 2);
    g_pConst->RestoreTo(entry);  // nothing newer: unchanged
    EXPECT_EQ(g_pConst->postProcMode, 2);
    // Going down to 0 also applies the caller's snapshot, taken before postProcMode was set to 2,
    // so it reads 0 again.
    g_pConst->RestoreTo(0);
    EXPECT_EQ(g_pConst->SavedCount(), 0);
    EXPECT_EQ(g_pConst->postProcMode, 0);
    g_pConst->Reset();
}

// Bit 0 is the leftmost dot, the high bit of the byte. The mask table has nine entries, for 0 to 8
// leading dots: 3 gives 0xE0 and 8 gives 0xFF. The add table holds the number of set bits, so 0x0B
// gives 3.
TEST(BitTables, MatchTheirDefinitions) {
    for (int k = 0; k < 8; ++k) EXPECT_EQ(ZOK_bit[k], 0x80 >> k);
    for (int k = 0; k <= 8; ++k) {
        int mask = 0;
        for (int j = 0; j < k; ++j) mask |= 0x80 >> j;
        EXPECT_EQ(ZOK_mask_bit[k], mask) << k;
    }
    for (int b = 0; b < 256; ++b) {
        int n = 0;
        for (int v = b; v; v >>= 1) n += v & 1;
        EXPECT_EQ(ZOK_add_table[b], n) << b;
    }
}

// The dot pattern changes when shifted by one column or by one row, so a cut that is off by either
// fails the comparison.
TEST(PartImage, CutsExactlyOrWithMargin) {
    testkit::Bitmap page(37, 20);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 37; ++x)
            if ((x * 7 + y * 3) % 5 == 0) page.Set(x, y);
    ZOK_RECT rect{5, 3, 19, 9};
    ZOK_IMAGE cut{};
    ASSERT_EQ(ZOKGetPartImage(&cut, &page.image(), &rect, 2, nullptr), 0);
    testkit::Bitmap part = testkit::Bitmap::Adopt(cut);
    ASSERT_EQ(part.width(), 19);
    ASSERT_EQ(part.height(), 9);
    // Rows take an even number of bytes: 19 dots need 3, so a row has at least 4, and the bits
    // from dot 19 on must be clear.
    EXPECT_EQ(part.image().bytesPerRow % 2, 0);
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 19; ++x) EXPECT_EQ(part.Get(x, y), page.Get(x + 5, y + 3));
    for (int x = 19; x < part.image().bytesPerRow * 8; ++x) EXPECT_FALSE((part.image().data[x / 8] >> (7 - x % 8)) & 1);

    ZOK_RECT inside{};
    ZOK_IMAGE withMargin{};
    // Passing a rectangle for the last argument asks for a margin, here 4 dots. The width is 4 +
    // 19 + 4 = 27; above the box only 3 rows exist, so the height is 3 + 9 + 4 = 16. The rectangle
    // returns the box's place within the cut.
    ASSERT_EQ(ZOKGetPartImage(&withMargin, &page.image(), &rect, 4, &inside), 0);
    testkit::Bitmap wide = testkit::Bitmap::Adopt(withMargin);
    EXPECT_EQ(wide.width(), 27);
    EXPECT_EQ(wide.height(), 16);
    EXPECT_EQ(inside.x, 4);
    EXPECT_EQ(inside.y, 3);  // clipped at the top edge
    EXPECT_EQ(wide.Get(inside.x, inside.y), page.Get(5, 3));

    ZOK_IMAGE none{};
    // Columns 30 to 39 pass the right edge of the 37-dot page. The exact cut refuses this with 2
    // instead of clipping; 1 is kept for a failed allocation.
    ZOK_RECT outside{30, 0, 10, 5};
    EXPECT_EQ(ZOKGetPartImage(&none, &page.image(), &outside, 2, nullptr), 2);
    ZOK_RECT empty{0, 0, 0, 5};
    EXPECT_EQ(ZOKGetPartImage(&none, &page.image(), &empty, 2, nullptr), 2);
    ZOKBasisFailAllocation(1);
    EXPECT_EQ(ZOKGetPartImage(&none, &page.image(), &rect, 2, nullptr), 1);
}

TEST(DictionaryDir, EnvironmentThenLibraryFolderThenBuildFolder) {
    // The test's environment names the build's dictionaries.
    const char* given = std::getenv("ZOK_DICT_DIR");
    // The text is copied before the environment changes, since setenv and unsetenv may invalidate
    // the pointer from getenv.
    const std::string buildDictionaries = given ? given : "";
    // Trailing slashes are dropped. The variable is read again on each call, as the next call,
    // after unsetenv, must give another folder.
    setenv("ZOK_DICT_DIR", "/opt/zok/dic///", 1);
    EXPECT_EQ(basis::WideToUtf8(ZOK2GetZOK_DICT_DIR()), "/opt/zok/dic");
    unsetenv("ZOK_DICT_DIR");
    const std::string dir = basis::WideToUtf8(ZOK2GetZOK_DICT_DIR());
    // A build that made its own dictionaries has them beside the libraries;
    // one that took another build's finds them where it was told.
    const std::string beside = std::string(ZOK_TEST_LIB_DIR) + "/dic";
    EXPECT_EQ(dir, std::filesystem::is_directory(beside) ? beside : buildDictionaries);
    // The variable is put back for the tests that run later in this process.
    if (given) setenv("ZOK_DICT_DIR", buildDictionaries.c_str(), 1);
    EXPECT_EQ(basis::WideToUtf8(basis::Utf8ToWide("辞書/jocr1.dic").c_str()), "辞書/jocr1.dic");
}

}  // namespace
