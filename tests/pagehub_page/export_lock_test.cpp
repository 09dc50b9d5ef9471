// The exports' process-wide lock: one thread at a time inside the exports;
// a crash caught inside nested locked calls releases every level; and two
// host threads reading two pages through the real engine, many rounds at
// once, each get their own page's text (a host keeps one page's run of
// calls together under a lock of its own, while its other calls, freeing
// results and making records, run at the same time as the other thread's
// page), or, with no lock of their own, at worst a status, never a crash.
// Run under the sanitizers these find the races the lock closes.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "pagehub/include/pagehub.h"
#include "pagehub/src/binding/export_lock.h"
#include "pagehub/src/binding/guard.h"
#include "pagehub/src/page/page_context.h"
#include "platform/win/crash_guard.h"
#include "tests/kit/dib_builder.h"
#include "tests/kit/env_scope.h"
#include "tools/glyphs/glyphs.h"
#include "tools/glyphs/page_setter.h"

namespace {

constexpr int kCrashValue = -7;
constexpr int kAreaDone = -1;
constexpr int kDpi = 300;
constexpr auto kPatience = std::chrono::seconds(20);  // for a thread that must get the lock

__attribute__((no_sanitize("undefined"), noinline)) void StoreThroughNull() {
    volatile int* volatile target = nullptr;
    *target = 1;
}

// True when another thread takes and releases the lock within kPatience.
bool AnotherThreadGetsTheLock() {
    auto done = std::make_shared<std::atomic<bool>>(false);
    std::thread other([done] {
        const ExportLock lock;
        *done = true;
    });
    const auto until = std::chrono::steady_clock::now() + kPatience;
    while (!*done && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (*done) {
        other.join();
        return true;
    }
    other.detach();  // it waits for ever on a lock that was never released
    return false;
}

TEST(ExportLock, ACrashInsideNestedLockedCallsReleasesEveryLevel) {
    ZokInstallCrashHandlers();
    testkit::EnvScope eventFile("ZOK_EVENT_LOG_FILE", testkit::ScratchDir("export-lock-crash") + "/events");
    EXPECT_EQ(ExportLockDepth(), 0);
    // Two unguarded exports inside a guarded one, the inner one faulting:
    // the jump passes over both of their releases.
    const int result = RunGuarded("outer", kCrashValue, [] {
        const ExportLock first;
        const ExportLock second;
        EXPECT_EQ(ExportLockDepth(), 3);
        StoreThroughNull();
        return 0;
    });
    EXPECT_EQ(result, kCrashValue);
    EXPECT_EQ(ExportLockDepth(), 0);
    EXPECT_TRUE(AnotherThreadGetsTheLock());
}

TEST(ExportLock, OneThreadAtATimeInsideTheExports) {
    std::atomic<int> inside{0}, most{0};
    auto call = [&] {
        for (int round = 0; round < 200; ++round) {
            RunGuardedVoid("call", [&] {
                const int now = ++inside;
                int seen = most.load();
                while (now > seen && !most.compare_exchange_weak(seen, now)) {
                }
                std::this_thread::yield();
                --inside;
            });
        }
    };
    std::thread a(call), b(call);
    a.join();
    b.join();
    EXPECT_EQ(most.load(), 1);
    EXPECT_EQ(ExportLockDepth(), 0);
}

// One page of text set from a real font, as a 1-bit DIB.
struct TextPage {
    testkit::DibBlock dib{1, 1, 1, 2};
    int width = 0;
    int height = 0;
};

bool SetPage(zokglyphs::Renderer& renderer, const char* text, TextPage* page) {
    zokglyphs::PageLayout layout;
    layout.dpi = kDpi;
    layout.pointSize = 12;
    const zokglyphs::SetPage set = zokglyphs::SetText(renderer, text, layout);
    if (!set.ok) return false;
    testkit::Bitmap bits(set.Width(), set.Height());
    for (int y = 0; y < set.Height(); ++y)
        for (int x = 0; x < set.Width(); ++x) bits.Set(x, y, set.Ink(x, y));
    page->dib = testkit::OneBitDib(bits);
    page->width = set.Width();
    page->height = set.Height();
    return true;
}

// What one run of calls over a page gave: the first status that was not 0
// (0 when all were), and the first candidate of every character.
struct PageRead {
    int status = 0;
    std::vector<uint16_t> codes;
    bool crashed = false;  // some export answered the guard's crash value
};

// Starts the page, lays it out and reads every text region, then ends the
// page. The results are freed by the caller's `release`, so that a test
// can free them outside its own lock.
struct PageResults {
    _ZOK_REGN* regions = nullptr;
    std::vector<_ZOK_CandInf*> chains;
};

PageRead ReadPage(TextPage& page, PageResults* results) {
    PageRead read;
    auto note = [&](int status) {
        if (status == ZOK_CRASH) read.crashed = true;
        if (read.status == 0) read.status = status;
        return status == 0;
    };
    if (!note(ZOKSetOriginalImage(page.dib.header(), kDpi, kDpi))) return read;
    ZOK_RECT whole{0, 0, static_cast<int16_t>(page.width), static_cast<int16_t>(page.height)};
    if (note(ZOKColorLayoutRecog(&whole, &results->regions))) {
        for (_ZOK_REGN* region = results->regions; region != nullptr; region = region->next) {
            if (region->type != 0 || region->bound == nullptr) continue;
            ZOK_RECT area = *region->bound;
            int cursor = 0;
            _ZOK_CandInf* chain = nullptr;
            int status = 0;
            do {
                chain = nullptr;
                status = ZOK2ColorPartCharRecog(0, &area, 0, &cursor, &chain);
            } while (status == 0 && cursor != kAreaDone);
            if (chain) results->chains.push_back(chain);
            if (!note(status)) break;
            for (const _ZOK_CandInf* c = chain; c != nullptr; c = c->next)
                if (c->nominee[0].code != kLineEndCode) read.codes.push_back(c->nominee[0].code);
        }
    }
    note(ZOKSetOriginalImage(nullptr, 0, 0));
    return read;
}

void Release(PageResults* results, bool* crashed) {
    for (_ZOK_CandInf* chain : results->chains)
        if (ZOKFreeCandInf(chain) == ZOK_CRASH) *crashed = true;
    if (results->regions && ZOKFreeRegionInf(results->regions) == ZOK_CRASH) *crashed = true;
    *results = PageResults{};
}

// Calls that need no page, made while the other thread reads its page.
bool OtherCalls() {
    bool crashed = false;
    for (int i = 0; i < 4; ++i) {
        _ZOK_CandInf* record = ZOKCreateCandInf();
        if (record && ZOKFreeCandInf(record) == ZOK_CRASH) crashed = true;
    }
    _ZOK_MODE mode{};
    ZOKGetProcMode(&mode);
    void* block = ZOKMemAlloc(4096);
    ZOKMemFree(block);
    return !crashed;
}

constexpr const char* kTexts[2] = {"日本語の文字を読む", "朝の電車で新聞を読む人"};

class TwoPages : public testing::Test {
protected:
    void SetUp() override {
        if (zokglyphs::TrainingFonts().empty()) GTEST_SKIP() << "no Japanese font installed";
        if (!testkit::DictionaryFilesPresent({"jocr1.dic", "jpost.dic"})) GTEST_SKIP() << "no dictionaries";
        zokglyphs::Renderer renderer;
        ASSERT_TRUE(renderer.Open(zokglyphs::TrainingFonts()[0]));
        for (int i = 0; i < 2; ++i) ASSERT_TRUE(SetPage(renderer, kTexts[i], &pages_[i]));
        ASSERT_EQ(ZOKSetOCRPath(ZOK_TEST_LIB_DIR), 0);
        ASSERT_EQ(ZOKInitKanjiRecog(1), 0);
        ASSERT_EQ(ZOKInitJPostProc(), 0);
        // Each page read alone: what its thread must read every time.
        for (int i = 0; i < 2; ++i) {
            PageResults results;
            const PageRead read = ReadPage(pages_[i], &results);
            bool crashed = false;
            Release(&results, &crashed);
            ASSERT_EQ(read.status, 0);
            ASSERT_FALSE(read.codes.empty());
            expected_[i] = read.codes;
        }
        ASSERT_NE(expected_[0], expected_[1]);
    }
    void TearDown() override {
        EndPage();
        ZOKTerminateJPostProc();
        ZOKTerminateKanjiRecog();
    }

    TextPage pages_[2];
    std::vector<uint16_t> expected_[2];
};

constexpr int kRounds = 40;

TEST_F(TwoPages, EachThreadReadsItsOwnPageWhileTheOtherFreesAndAllocates) {
    std::mutex pageRun;  // the host's: one page's run of calls at a time
    int wrong[2] = {0, 0};
    bool crashed[2] = {false, false};
    auto reader = [&](int which) {
        PageResults previous;
        for (int round = 0; round < kRounds; ++round) {
            PageResults results;
            PageRead read;
            {
                const std::lock_guard<std::mutex> run(pageRun);
                read = ReadPage(pages_[which], &results);
            }
            // Outside the host's lock, beside the other thread's page.
            Release(&previous, &crashed[which]);
            if (!OtherCalls()) crashed[which] = true;
            previous = results;
            if (read.crashed) crashed[which] = true;
            if (read.status != 0 || read.codes != expected_[which]) ++wrong[which];
        }
        Release(&previous, &crashed[which]);
    };
    std::thread a(reader, 0), b(reader, 1);
    a.join();
    b.join();
    for (int i = 0; i < 2; ++i) {
        EXPECT_FALSE(crashed[i]) << "thread " << i;
        EXPECT_EQ(wrong[i], 0) << "thread " << i << " read another text in some rounds";
    }
}

TEST_F(TwoPages, ThreadsWithoutALockOfTheirOwnNeverCrash) {
    bool crashed[2] = {false, false};
    int own[2] = {0, 0};
    auto reader = [&](int which) {
        for (int round = 0; round < kRounds; ++round) {
            PageResults results;
            const PageRead read = ReadPage(pages_[which], &results);
            Release(&results, &crashed[which]);
            if (read.crashed) crashed[which] = true;
            // The other thread may have ended or replaced the page between
            // two calls: then a status (18: no page) or the other's text.
            if (read.status == 0 && read.codes == expected_[which]) ++own[which];
        }
    };
    std::thread a(reader, 0), b(reader, 1);
    a.join();
    b.join();
    EXPECT_FALSE(crashed[0]);
    EXPECT_FALSE(crashed[1]);
    // Alone again, each page reads as before.
    for (int i = 0; i < 2; ++i) {
        PageResults results;
        const PageRead read = ReadPage(pages_[i], &results);
        bool releaseCrashed = false;
        Release(&results, &releaseCrashed);
        EXPECT_EQ(read.status, 0);
        EXPECT_EQ(read.codes, expected_[i]);
        EXPECT_FALSE(releaseCrashed);
    }
}

}  // namespace
