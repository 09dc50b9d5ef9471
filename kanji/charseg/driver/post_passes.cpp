// The end of an area: the consistency walk over the box chains, the whole
// chain of the area, the release of the area's work (from then on only the
// chain exists), and the line passes chosen by the parameter word, each
// reached through the call table in the order below.
#include "kanji/charseg/driver/area_steps.h"

#include "kanji/char/rotate/rotate_auto.h"
#include "kanji/charseg/driver/area_state.h"
#include "kanji/charseg/handover/cand_chain.h"
#include "kanji/charseg/driver/seg_calls.h"
#include "kanji/common/recovery/fatal_error.h"
#include "kanji/common/setup/settings.h"

namespace {

constexpr int kDirectionHorizontal = 0;
constexpr int kDirectionVertical = 1;
constexpr uint32_t kVerticalPassWord = 0x806000;  // the word while the vertical passes run

// Keeps the parameter word for the life of the object.
class ParameterWordKeeper {
public:
    ParameterWordKeeper() : saved_(recogParameters) {}
    ~ParameterWordKeeper() { recogParameters = saved_; }
    ParameterWordKeeper(const ParameterWordKeeper&) = delete;
    ParameterWordKeeper& operator=(const ParameterWordKeeper&) = delete;

private:
    uint32_t saved_;
};

void FreeLineChainsOrFail() {
    if (CsFreeLinePtrs() != 0) CsFatalError(kAreaMemory);
}

void RunReRecognitionPasses(int direction, _ZOK_CandInf** chain, const ZOK_IMAGE* image) {
    if (direction == kDirectionHorizontal) {
        csCalls.recogItalicRuns(chain, image);
        csCalls.endArea();  // the nested recognitions may have left work data
    } else if (direction == kDirectionVertical) {
        ParameterWordKeeper keep;
        recogParameters = (recogParameters & kParamItalicWordBit) | kVerticalPassWord;
        csCalls.recheckDigitsVertical(chain, image);
        csCalls.recogSidewaysRuns(chain, image);
        csCalls.resetItalicGuard();
    }
}

}  // namespace

int CsRunPostPasses(int start, int direction, _ZOK_CandInf** chain, const ZOK_IMAGE* image) {
    if (!chain) return kAreaBadCursor;
    csLastCursor = start;
    const int walk = CsCheckCharBoxChains();
    if (walk != 0 && !autoRotateMode) {
        FreeLineChainsOrFail();
        CsEndArea();
        return walk;
    }
    FreeLineChainsOrFail();
    const int built = CsMakeCandChain(0, start, chain);
    if (built != 0) return built;
    if (ParamLinePasses() && direction == kDirectionHorizontal) csCalls.setCharWidthFlags(*chain);
    CsEndArea();

    if (ParamCorrectionPasses()) {
        csCalls.clearLangChangedFlags(*chain);
        csCalls.setLimitUsedFlag(1);
    }
    if (ParamLinePasses()) csCalls.postProcessor(direction, *chain);
    if (ParamCorrectionPasses()) {
        csCalls.fixSmallKanaBySize(*chain);
        csCalls.recheckKanjiAllCategories(*chain, image);
        csCalls.setLimitUsedFlag(0);
    }
    if (ParamLinePasses()) {
        csCalls.postProcessor(direction, *chain);
        csCalls.unifySameShapeKanji(*chain, image);
    }
    if (ParamReRecognitionPasses()) RunReRecognitionPasses(direction, chain, image);
    if (ParamChainRecheck()) csCalls.recheckWithChainDic(*chain, image, direction == kDirectionVertical ? 1 : 0);
    if (ParamCorrectionPasses()) {
        csCalls.applyCorrectionRules(*chain, direction);
        csCalls.applyCorrectionRules(*chain, direction);
    }
    // The passes since the width classes may have made a quote of a Latin
    // run (〃 or ¨ read for ").
    if (ParamLinePasses() && direction == kDirectionHorizontal && csCalls.halveQuotesOfLatinRuns)
        csCalls.halveQuotesOfLatinRuns(*chain);
    return 0;
}
