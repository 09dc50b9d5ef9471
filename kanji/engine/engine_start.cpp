// Engine start-up and shut-down: paper size, recognition data (tables, the
// three character dictionaries, the user character dictionary), default
// character classes and the printed-character chain-dictionary recognizer;
// at shut-down the white-on-black list, the recognition data and the chain
// recognizers are freed. Segmentation's limits are set from the paper kind
// at start; an area left under way is ended (line chains, region, boxes,
// work memory) at start-up and, at shut-down, before the candidate blocks
// are freed.
#include "kanji/engine/engine_start.h"

#include "kanji/char/chain/chain_dic_recog.h"
#include "kanji/char/dict/dict_tables.h"
#include "kanji/char/features/page_facts.h"
#include "kanji/charseg/driver/area_steps.h"
#include "kanji/charseg/memory/seg_limits.h"
#include "kanji/common/setup/engine_setup_api.h"
#include "platform/basis/process/debug_log.h"

namespace {
constexpr const char* kSource = "charseg/zokinitj";
constexpr int kBadArgument = 2;
constexpr int kStartFailure = 512;
constexpr int kPaperKindField = 1;  // int 1 of the mode record
}  // namespace

ZOK_API int ZOK2InitKanjiRecog(const _ZOK_MODE* mode) {
    try {
        ZOK_LOG(kSource, "ZOK2InitKanjiRecog 実行中…\n");
        if (!mode) {
            ZOK_LOG(kSource, "no mode record\n");
            return kBadArgument;
        }
        const int paperKind = mode->value[kPaperKindField];
        ZOK2SetPaperSize(paperKind);
        const int data = ZOKInitKanjiData();
        if (data != 0) {
            ZOK_LOG(kSource, "%d\n", data);
            return data;
        }
        const int label = CsLabelInit(paperKind);
        if (label != 0) {
            ZOK_LOG(kSource, "%d\n", label);
            return kStartFailure;
        }
        const int charseg = ZOKInitCharseg(paperKind);
        if (charseg != 0) {
            ZOK_LOG(kSource, "%d\n", charseg);
            return kStartFailure;
        }
        ZOK2SetCharClass0(0);
        if (InitFontChainDicRecog() != 0) {
            ZOK_LOG(kSource, "chain dictionary recognizer not created\n");
            return kStartFailure;
        }
        ZOK_LOG(kSource, "ZOK2InitKanjiRecog end\n");
        return 0;
    } catch (...) {
        ZOK_LOG(kSource, "ZOK2InitKanjiRecog failed\n");
        return kStartFailure;
    }
}

ZOK_API int ZOK2TerminateKanjiRecog() {
    try {
        ZOK_LOG(kSource, "ZOK2TerminateKanjiRecog 実行中…\n");
        FreeReverseRectList();
        // An area under way goes before the candidate blocks do, so that its
        // line chains are freed once, by the area's own release.
        CsEndArea();
        const int result = ZOKFreeKanjiData();
        TermChainDicRecogs();
        ZOK_LOG(kSource, "ZOK2TerminateKanjiRecog end\n");
        return result;
    } catch (...) {
        ZOK_LOG(kSource, "ZOK2TerminateKanjiRecog failed\n");
        return 1;
    }
}
