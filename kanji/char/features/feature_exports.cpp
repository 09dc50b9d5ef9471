// The two feature exports for hosts. Each checks its rectangle against the
// image (refused, never clipped), arms an area recovery frame for the
// computation, and reports memory failure and a fatal exit as 1 with the
// output cleared. The peripheral export brings its own run buffer and puts
// the recognizer's run-buffer slots back as it found them.
#include <cstring>

#include "kanji/char/features/feature_core.h"
#include "kanji/char/features/features.h"
#include "kanji/char/dict/recog_work.h"
#include "kanji/common/recovery/fatal_error.h"
#include "platform/basis/process/debug_log.h"
#include "platform/basis/process/memory.h"

namespace {
// Both exports take a rectangle as origin and size, clear the output, check the rectangle, arm a
// recovery guard and hand an inclusive-corner box to the engine's feature code. The mesh export
// can return from any point because it borrows nothing. The peripheral export swaps its own
// buffers into the global RunStore and RunRows, so once it has allocated, every path must run
// through the common tail that restores and frees.
constexpr const char* kSource = "char/zokfeat";
constexpr int kOk = 0;
constexpr int kNoMemory = 1;
constexpr int kBadArgument = 2;

// The row stride is checked as well as the size, since a row too short for the stated width would
// put dots outside it. A rectangle may touch the edge: in an image 100 wide, x = 90 with width 10
// passes and x = 91 does not.
bool RectInside(const ZOK_IMAGE* image, int x, int y, int width, int height) {
    if (!image || !image->data || image->width <= 0 || image->height <= 0) return false;
    if (image->bytesPerRow * 8 < image->width) return false;
    if (width <= 0 || height <= 0 || x < 0 || y < 0) return false;
    return static_cast<long>(x) + width <= image->width && static_cast<long>(y) + height <= image->height;
}

_OTBOX BoxOf(int x, int y, int width, int height) {
    return _OTBOX{static_cast<int16_t>(x), static_cast<int16_t>(y), static_cast<int16_t>(x + width - 1),
                  static_cast<int16_t>(y + height - 1)};
}
}  // namespace

ZOK_API int ZOK2GetMeshFeat49(const ZOK_IMAGE* image, int x, int y, int width, int height, uint8_t* out) {
    try {
        ZOK_LOG(kSource, "ZOK2GetMeshFeat49 (%d,%d,%d,%d) 実行中…\n", x, y, width, height);
        if (!out) return kBadArgument;
        // Cleared before the rectangle test, so a refused rectangle also leaves 49 zero bytes.
        std::memset(out, 0, charfeat::kMeshCells);
        if (!RectInside(image, x, y, width, height)) {
            ZOK_LOG(kSource, "ZOK2GetMeshFeat49: rectangle refused\n");
            return kBadArgument;
        }
        CsRecoveryGuard guard(kRecoveryArea);
        if (!guard.Armed()) return kNoMemory;
        // This inner try lies within the guard's lifetime, so a fatal exit is handled while the
        // frame is still armed.
        try {
            const _OTBOX box = BoxOf(x, y, width, height);
            GetMeshFeat(image, &box, out);
        } catch (const CsFatalException& e) {
            std::memset(out, 0, charfeat::kMeshCells);
            ZOK_LOG(kSource, "ZOK2GetMeshFeat49: fatal exit %d\n", e.code);
            return kNoMemory;
        }
        ZOK_LOG(kSource, "ZOK2GetMeshFeat49 end\n");
        return kOk;
    } catch (...) {
        if (out) std::memset(out, 0, charfeat::kMeshCells);
        return kNoMemory;
    }
}

ZOK_API int ZOK2GetPeriFeat49(const ZOK_IMAGE* image, int x, int y, int width, int height, uint8_t* out) {
    // Saved before anything can throw, so the tail has valid values to put back on every path.
    int16_t* const savedStore = RunStore;
    int16_t** const savedRows = RunRows;
    int16_t* store = nullptr;
    int16_t** rows = nullptr;
    int status = kOk;
    try {
        ZOK_LOG(kSource, "ZOK2GetPeriFeat49 (%d,%d,%d,%d) 実行中…\n", x, y, width, height);
        // This return and the next one may bypass the tail, because nothing is allocated and the
        // slots are unchanged so far.
        if (!out) return kBadArgument;
        std::memset(out, 0, charfeat::kPeriBytes);
        if (!RectInside(image, x, y, width, height)) {
            ZOK_LOG(kSource, "ZOK2GetPeriFeat49: rectangle refused\n");
            return kBadArgument;
        }
        using charfeat::kRunSide;
        // One block of 405 * 405 runs, 328050 bytes; the row pointers index into it, so row 2
        // starts at element 810.
        store = static_cast<int16_t*>(ZOK2MemCalloc(static_cast<size_t>(kRunSide) * kRunSide, sizeof(int16_t)));
        rows = static_cast<int16_t**>(ZOK2MemCalloc(kRunSide, sizeof(int16_t*)));
        if (!store || !rows) {
            status = kNoMemory;
        } else {
            for (int i = 0; i < kRunSide; ++i) rows[i] = store + static_cast<size_t>(i) * kRunSide;
            CsRecoveryGuard guard(kRecoveryArea);
            if (!guard.Armed()) {
                status = kNoMemory;
            } else {
                // The slots are switched only once both buffers exist and the guard is armed; a
                // failure before this leaves the recognizer's own buffers in place.
                RunStore = store;
                RunRows = rows;
                RecogBox.width = static_cast<uint16_t>(width);
                RecogBox.height = static_cast<uint16_t>(height);
                try {
                    const _OTBOX box = BoxOf(x, y, width, height);
                    GetPeriFeat(image, &box, out);
                } catch (const CsFatalException& e) {
                    ZOK_LOG(kSource, "ZOK2GetPeriFeat49: fatal exit %d\n", e.code);
                    // The failure is recorded rather than returned, so that control still reaches
                    // the tail.
                    status = kNoMemory;
                }
            }
        }
    } catch (...) {
        status = kNoMemory;
    }
    // The slots go back before the buffers are freed, so the globals do not point at released
    // memory.
    RunStore = savedStore;
    RunRows = savedRows;
    ZOK2MemFree(store);
    ZOK2MemFree(rows);
    // Wipes whatever a broken-off computation wrote. The null test matters because an exception
    // can arrive before out has been checked.
    if (status != kOk && out) std::memset(out, 0, charfeat::kPeriBytes);
    ZOK_LOG(kSource, "ZOK2GetPeriFeat49 end %d\n", status);
    return status;
}
