// ZOK2PartCharRecog, ZOK2CharRecog and ZOK2PartCharRecog_abort, and the
// slope of an area's lines without reading it (CsAreaLineSlope).
//
// A step checks its arguments and the cursor before it touches anything,
// then arms its recovery frame (a CsRecoveryGuard) with guards beside it for
// the current-area record, the italic pass's re-entry guard and the
// parameter object's snapshots; every way out, the early returns and the
// return after a fatal error included, leaves them as they were found. A
// fatal error inside a step aborts the area and returns its code with the
// chain of the lines handed out so far. A step that ends the area always
// returns cursor -1; when the end-of-area passes fail it returns their code
// with no chain.
#include "kanji/charseg/driver/area_recog.h"

#include <cstring>

#include "kanji/char/entry/reverse_area.h"
#include "kanji/char/rotate/rotate_auto.h"
#include "kanji/charseg/driver/area_state.h"
#include "kanji/charseg/driver/area_steps.h"
#include "kanji/charseg/handover/cand_chain.h"
#include "kanji/charseg/handover/handover.h"
#include "kanji/charseg/lines/regions.h"
#include "kanji/charseg/driver/seg_calls.h"
#include "kanji/charseg/memory/work_memory.h"
#include "kanji/common/records/box_index.h"
#include "kanji/common/candidates/cand_inf_api.h"
#include "kanji/common/setup/engine_setup_api.h"
#include "kanji/common/recovery/export_guard.h"
#include "kanji/common/recovery/fatal_error.h"
#include "kanji/common/setup/host_callbacks.h"
#include "kanji/common/records/seg_tables.h"
#include "kanji/common/setup/settings.h"
#include "platform/basis/process/debug_log.h"
#include "platform/basis/process/engine_const.h"
#include "platform/basis/process/memory.h"

namespace {

constexpr const char* kSource = "charseg/zokpartr";
constexpr int kCursorAgain = -2;
constexpr int kAutoRotateSingle = 1;      // probe argument that lets an area run to its count
constexpr int kAutoRotateEnoughChars = 40;
constexpr uint16_t kFirstRealCode = 0x8141;
constexpr uint16_t kLastCode = 0xFCFF;
constexpr uint16_t kLatinClassesAll = 0xB800;
constexpr int kDirectionHorizontal = 0;

// Puts the italic pass's re-entry guard and the parameter object's
// snapshot count back on every way out.
class StepStateKeeper {
public:
    StepStateKeeper() : italic_(italicRunGuard), snapshots_(g_pConst->SavedCount()) {}
    ~StepStateKeeper() {
        g_pConst->RestoreTo(snapshots_);
        italicRunGuard = italic_;
    }
    StepStateKeeper(const StepStateKeeper&) = delete;
    StepStateKeeper& operator=(const StepStateKeeper&) = delete;

private:
    bool italic_;
    int snapshots_;
};

// Clipping in place: 0 when nothing is left of the rectangle.
bool ClipToImage(ZOK_RECT* rect, const ZOK_IMAGE* image) {
    if (rect->x < 0) rect->x = 0;
    if (rect->y < 0) rect->y = 0;
    if (rect->x + rect->width > image->width) rect->width = static_cast<int16_t>(image->width - rect->x);
    if (rect->y + rect->height > image->height) rect->height = static_cast<int16_t>(image->height - rect->y);
    return rect->width > 0 && rect->height > 0;
}

_ZOK_CandInf* BoxAt(int index) {
    if (!charBox || index < 0 || index >= ZOKCs_CHAR_MAX) return nullptr;
    return charBox[index];
}

// Codes outside Shift-JIS (line ends aside) become blanks; real codes
// count towards automatic rotation.
void CleanCodes(int from, int to) {
    for (int i = from; i >= 0 && i < to;) {
        _ZOK_CandInf* box = BoxAt(i);
        if (!box) break;
        uint16_t& code = box->nominee[0].code;
        if ((code < kSpaceCode || code > kLastCode) && code != kLineEndCode) {
            code = kSpaceCode;
        } else if (code >= kFirstRealCode && code <= kLastCode) {
            ++autoRotateCharCount;
        }
        const int next = static_cast<int>(GetBoxNextIndex(box));
        if (next <= i) break;
        i = next;
    }
}

bool ProbeEndsArea() {
    return autoRotateProbe != 0 &&
           (autoRotateProbe != kAutoRotateSingle || autoRotateCharCount > kAutoRotateEnoughChars);
}

bool LatinPassWanted(int direction) {
    return g_westrecReady && g_pConst->probeMode == 0 &&
           (static_cast<uint16_t>(ZOKCharClass) & kLatinClassesAll) == kLatinClassesAll &&
           direction == kDirectionHorizontal;
}

// Step 8: the area ends in this step. The result, with the chain handed to
// the caller and the cursor -1.
int EndArea(const ZOK_IMAGE* image, ZOK_RECT* rect, int direction, int c, int m, int* cursor,
            _ZOK_CandInf** chain) {
    if (m != kCursorDone) {
        CsEmitLines(c, cursor, chain);
        c = *cursor;
    }
    int result = CsRunPostPasses(c, direction, chain, image);
    *cursor = kCursorDone;
    if (result != 0) {
        // The area's work is gone: no chain and no host callbacks.
        *chain = nullptr;
        CsForgetArea();
        return result;
    }
    if (LatinPassWanted(direction)) csCalls.recogLatinRuns(image, chain);
    if (suppressFontCallback == 0 && hostCallbacks.calcLineFontSize) {
        hostCallbacks.calcLineFontSize(chain, rect, static_cast<short>(direction), csLastSlope, 0, 0);
    }
    CsForgetArea();
    if (suppressColourCallback == 0) {
        const int reversed = IsInReverseArea(rect->x, rect->y, rect->width, rect->height);
        if (hostCallbacks.setCharColors) result = hostCallbacks.setCharColors(chain, reversed);
    }
    return result;
}

// Steps 4 to 10 under an armed frame.
int RunStep(const ZOK_IMAGE* image, ZOK_RECT* rect, int direction, int* cursor, _ZOK_CandInf** chain) {
    if (!ClipToImage(rect, image)) return kAreaNothing;
    int c = *cursor;
    if (c == 0) {
        // A new area over an unfinished one: the old one goes first.
        if (csMem512K) CsEndArea();
        const int rc = CsStartArea(image, rect, direction);
        if (rc != 0) CsFatalError(rc);
    }
    const int horizontal = direction == kDirectionHorizontal ? 1 : 0;
    int m = kCursorAgain;
    while (m == kCursorAgain) {
        m = csCalls.segmentStep(rect, 0, c, image, horizontal);
        *cursor = m;
    }
    if (m != kCursorDone) CleanCodes(c, m);

    int result = 0;
    const bool ends = m == kCursorDone || ProbeEndsArea();
    if (ends) {
        result = EndArea(image, rect, direction, c, m, cursor, chain);
    } else {
        result = CsEmitLines(c, cursor, chain);
    }
    csLastCursor = *cursor;
    CsSetLineBounds(*chain, direction, rect);
    if (autoRotateProbe != 0) {
        CsUnionLineBounds(*chain);
        if (ends && m != kCursorDone && autoRotateCharCount > kAutoRotateEnoughChars) *rect = autoRotateRect;
    }
    return result;
}

int PartCharRecog(const ZOK_IMAGE* image, ZOK_RECT* rect, int direction, int* cursor, _ZOK_CandInf** chain) {
    if (!image || !rect || !cursor || !chain) return kAreaBadCursor;
    if (!CsIsDirectionCode(CsDirectionCode(direction))) return kAreaBadCursor;
    const int c = *cursor;
    if (c > 0 && !csMem512K) return kAreaBadCursor;  // no area under way

    CsAreaRecordGuard areaRecord;
    StepStateKeeper state;
    CsRecoveryGuard frame(kRecoveryArea);
    if (!frame.Armed()) return kAreaCapacity;

    CsRememberArea(*rect, direction, image);
    ZOK_LOG(kSource, "\n");
    *chain = nullptr;
    csAbortMode = 0;
    if (c == kCursorAbort) {
        CsAbortArea(chain);
        *cursor = kCursorDone;
        ZOK_LOG(kSource, "\n");
        return 0;
    }
    if (c < 0) {
        ZOK_LOG(kSource, "\n");
        return kAreaBadCursor;
    }
    int result = 0;
    bool leftThroughFrame = false;
    try {
        result = RunStep(image, rect, direction, cursor, chain);
    } catch (const CsFatalException& e) {
        result = e.code;
        leftThroughFrame = true;
    } catch (...) {
        result = kAreaMemory;
        leftThroughFrame = true;
    }
    // Left through the frame: the area goes, and the lines handed out so
    // far come back with the code.
    if (leftThroughFrame) CsAbortArea(chain);
    ZOK_LOG(kSource, "\n");
    return result;
}

// The slope of the area's lines as its first step measures it. The first
// step fixes the slope when it sets the region up, before any character is
// recognised, so the set-up alone gives the same value; the area is ended
// on every way out, and nothing is handed out.
int AreaLineSlope(const ZOK_IMAGE* image, const ZOK_RECT* rect, int direction, int16_t* slope) {
    if (!image || !rect || !slope) return kAreaBadCursor;
    if (!CsIsDirectionCode(CsDirectionCode(direction))) return kAreaBadCursor;

    CsAreaRecordGuard areaRecord;
    StepStateKeeper state;
    CsRecoveryGuard frame(kRecoveryArea);
    if (!frame.Armed()) return kAreaCapacity;

    ZOK_RECT area = *rect;
    CsRememberArea(area, direction, image);
    ZOK_LOG(kSource, "\n");
    csAbortMode = 0;
    int result = 0;
    try {
        if (!ClipToImage(&area, image)) {
            result = kAreaNothing;
        } else {
            // A new area over an unfinished one: the old one goes first.
            if (csMem512K) CsEndArea();
            const int rc = CsPrepareArea(image, &area, direction);
            if (rc != 0) CsFatalError(rc);
            *slope = ZOKGetLineSlopeData();
        }
    } catch (const CsFatalException& e) {
        result = e.code;
    } catch (...) {
        result = kAreaMemory;
    }
    CsAbortArea(nullptr);
    ZOK_LOG(kSource, "\n");
    return result;
}

}  // namespace

int CsAreaLineSlope(const ZOK_IMAGE* image, const ZOK_RECT* rect, int direction, int16_t* slope) {
    return GuardedExport(kAreaMemory, [&] { return AreaLineSlope(image, rect, direction, slope); });
}

ZOK_API int ZOK2PartCharRecog(const ZOK_IMAGE* image, int /*areaKind*/, ZOK_RECT* rect, int direction, int* cursor,
                              _ZOK_CandInf** chain) {
    return GuardedExport(kAreaMemory, [&] { return PartCharRecog(image, rect, direction, cursor, chain); });
}

ZOK_API void ZOK2PartCharRecog_abort(_ZOK_CandInf** chain) {
    GuardedExportVoid([chain] { CsAbortArea(chain); });
}

ZOK_API int ZOK2CharRecog(const ZOK_IMAGE* image, int areaKind, ZOK_RECT* rect, int direction,
                          _ZOK_CandInf** chain) {
    return GuardedExport(kAreaMemory, [&] {
        if (!image || !rect || !chain) return kAreaBadCursor;
        *chain = nullptr;
        const size_t bytes = image->height > 0 && image->bytesPerRow > 0
                                 ? static_cast<size_t>(image->height) * static_cast<size_t>(image->bytesPerRow)
                                 : 1;
        auto* rows = static_cast<uint8_t*>(ZOK2MemAlloc(bytes));
        if (!rows) return kAreaMemory;
        if (image->data && bytes > 1) std::memcpy(rows, image->data, bytes);
        ZOK_IMAGE copy = *image;
        copy.data = rows;
        const int probe = autoRotateProbe;
        autoRotateProbe = 0;
        int cursor = 0;
        int result = 0;
        do {
            result = ZOK2PartCharRecog(&copy, areaKind, rect, direction, &cursor, chain);
        } while (result == 0 && cursor != kCursorDone);
        autoRotateProbe = probe;
        ZOK2MemFree(rows);
        return result;
    });
}
