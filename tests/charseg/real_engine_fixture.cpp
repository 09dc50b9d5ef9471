// The start and stop of the engine for RealEngineTest (see the header).
#include "tests/charseg/real_engine_fixture.h"

#include "kanji/common/setup/engine_setup_api.h"
#include "kanji/engine/engine_start.h"
#include "kanji/japanese/post_processor.h"
#include "tests/kit/env_scope.h"

bool RealEngineTest::ready_ = false;

bool RealEngineTest::DictionariesPresent() {
    return testkit::DictionaryFilesPresent({"jocr1.dic", "jocr2.dic", "jocr3.dic", "jocr4.dic", "jpost.dic"});
}

void RealEngineTest::StartEngine(int paperKind) {
    ready_ = false;
    if (!DictionariesPresent()) return;
    _ZOK_MODE mode{};
    mode.value[1] = paperKind;
    ready_ = ZOK2InitKanjiRecog(&mode) == 0;
    ZOK2SetPostProcMode0(1);
    ready_ = ready_ && ZOK2InitJPostProc() == 0;
}

void RealEngineTest::StopEngine() {
    ZOK2TerminateJPostProc();
    ZOK2SetPostProcMode0(0);
    ZOK2TerminateKanjiRecog();
}

bool RealEngineTest::EngineReady() { return ready_; }
