// The hand-writing exports over "jocr5.dic": the enabled classes, the
// user-defined characters and the recognition of one box. Each export
// creates the hand-writing recognizer on first use and fails with -1 when
// it cannot; nothing raised inside leaves the library.
#include <algorithm>
#include <new>

#include "kanji/char/chain/chain_dic_recog.h"
#include "kanji/common/setup/settings.h"
#include "platform/basis/process/debug_log.h"

namespace {

constexpr const char* kSource = "char/chainhand";
constexpr int kFailure = -1;
constexpr int kMemory = 1;
constexpr int kTinyBoxSide = 4;
constexpr int kMaxBoxSide = 405;  // the largest box recognition accepts, as on the main road

// Engine class bits (or the class-word codes 1 and 2) to chain classes.
uint32_t ChainClassesOf(int classes) {
    if ((classes & 0xFFFF) == 0) return 0xFFFFFFFFu;
    uint32_t chain = 0;
    if (classes & 0x200) chain |= 0x100;
    if (classes & 0x400) chain |= 0x200;
    if (classes & 0x100) chain |= 0x20;
    if (classes & (0x800 | 0x1)) chain |= 0x18;
    if (classes & (0x1000 | 0x1 | 0x2)) chain |= 0x4;
    if (classes & 0x2000) chain |= 0x1;
    if (classes & 0x8000) chain |= 0x2;
    return chain;
}

ChainDicRecog* HandRecognizer() {
    try {
        return GetHandChainDicRecog();
    } catch (const ChainDicError&) {
        ZOK_LOG(kSource, "no hand-writing dictionary\n");
        return nullptr;
    }
}

}  // namespace

ZOK_API int ZokHandSetClass(int classes) {
    try {
        ChainDicRecog* recog = HandRecognizer();
        if (!recog) return kFailure;
        return recog->Dic().SetEnableClass(ChainClassesOf(classes));
    } catch (...) {
        ZOK_LOG(kSource, "ZokHandSetClass failed\n");
        return kFailure;
    }
}

ZOK_API int ZokHandSetUserDefineChar(uint16_t* swappedCodes, int count) {
    try {
        ChainDicRecog* recog = HandRecognizer();
        if (!recog) return kFailure;
        return recog->Dic().SetUserDefineChar(swappedCodes, count);
    } catch (...) {
        ZOK_LOG(kSource, "ZokHandSetUserDefineChar failed\n");
        return kFailure;
    }
}

ZOK_API int RecogTavHand(_ZOK_CandInf* record, ZOK_IMAGE* image) {
    try {
        if (!record || !image || !image->data || image->width <= 0 || image->height <= 0) {
            ZOK_LOG(kSource, "ErrorM : %d, %d\n", image ? image->width : 0, image ? image->height : 0);
            return kFailure;
        }
        // The rectangle comes from the host: clip it to the image and refuse
        // an empty or oversized one before any work is sized by it.
        const int x1 = std::max<int>(record->rect.x, 0), y1 = std::max<int>(record->rect.y, 0);
        const int x2 = std::min<int>(record->rect.x + record->rect.width, image->width);
        const int y2 = std::min<int>(record->rect.y + record->rect.height, image->height);
        if (record->rect.width <= 0 || record->rect.height <= 0 || x2 <= x1 || y2 <= y1) return kFailure;
        if (x2 - x1 > kMaxBoxSide || y2 - y1 > kMaxBoxSide) return kFailure;
        const ZOK_RECT rect{static_cast<int16_t>(x1), static_cast<int16_t>(y1), static_cast<int16_t>(x2 - x1),
                            static_cast<int16_t>(y2 - y1)};

        ChainDicRecog* recog = HandRecognizer();
        if (!recog) return kFailure;
        if (rect.width > kTinyBoxSide || rect.height > kTinyBoxSide) {
            const int rc = recog->RecogRect(record, rect, image, image->height - 1, 0, 0);
            if (rc != 0) ZOK_LOG(kSource, "%d\n", rc);
            return rc;
        }
        record->nominee[0].code = kPeriodCode;
        record->nominee[0].score = kTinyBoxDistance;
        return 0;
    } catch (const ZOKMemoryError&) {
        return kMemory;
    } catch (const std::bad_alloc&) {
        return kMemory;
    } catch (...) {
        ZOK_LOG(kSource, "RecogTavHand failed\n");
        return kFailure;
    }
}
