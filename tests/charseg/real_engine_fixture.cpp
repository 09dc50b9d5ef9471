// The start and stop of the engine for RealEngineTest, and the line-by-line
// reading of a chain that the tests compare (see the header).
#include "tests/charseg/real_engine_fixture.h"

#include "kanji/common/setup/engine_setup_api.h"
#include "kanji/engine/engine_start.h"
#include "kanji/japanese/post_processor.h"
#include "tests/kit/env_scope.h"

namespace {
constexpr uint16_t kHalfBlankRecord = 0xA000;
constexpr uint16_t kAsciiSpace = 0x20;
}  // namespace

bool IsChainBlank(uint16_t code) { return code == kSpaceCode || code == kHalfBlankRecord || code == kAsciiSpace; }

// The list starts with one open line, so back() is valid from the first record. Each line end
// opens another, and the empty line left at the end is dropped. For codes A, end, end, B, end the
// result is {A}, {}, {B}: a blank line in the middle stays. A null chain gives no lines.
std::vector<std::vector<uint16_t>> FirstCodeLines(const _ZOK_CandInf* chain) {
    std::vector<std::vector<uint16_t>> lines(1);
    for (const _ZOK_CandInf* r = chain; r; r = r->next) {
        const uint16_t c = r->nominee[0].code;
        if (c == kLineEndCode) {
            lines.emplace_back();
        } else if (!IsChainBlank(c)) {
            lines.back().push_back(c);
        }
    }
    if (lines.back().empty()) lines.pop_back();
    return lines;
}

bool RealEngineTest::ready_ = false;

bool RealEngineTest::DictionariesPresent() {
    return testkit::DictionaryFilesPresent({"jocr1.dic", "jocr2.dic", "jocr3.dic", "jocr4.dic", "jpost.dic"});
}

void RealEngineTest::StartEngine(int paperKind) {
    // Cleared before the dictionary check, since the flag is static and a value from an earlier
    // suite would otherwise survive the early return.
    ready_ = false;
    if (!DictionariesPresent()) return;
    _ZOK_MODE mode{};
    mode.value[1] = paperKind;
    ready_ = ZOK2InitKanjiRecog(&mode) == 0;
    ZOK2SetPostProcMode0(1);
    // The && skips the post-processor's start when the recogniser failed to start.
    ready_ = ready_ && ZOK2InitJPostProc() == 0;
}

void RealEngineTest::StopEngine() {
    ZOK2TerminateJPostProc();
    ZOK2SetPostProcMode0(0);
    ZOK2TerminateKanjiRecog();
}

bool RealEngineTest::EngineReady() { return ready_; }
