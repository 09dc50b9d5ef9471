// The exports of the table-line addition and their adaptors: each runs
// under the crash guard, logs its entry with its arguments and its exit as a
// bare line, and works on the one run held in g_lineAddContext.
#include "pagehub/include/pagehub.h"
#include "pagehub/src/binding/guard.h"
#include "pagehub/src/lineadd/line_add.h"
#include "pagehub/src/page/page_context.h"
#include "pagehub/src/page/page_prepare.h"
#include "pagehub/src/binding/status_codes.h"
#include "platform/basis/process/debug_log.h"

namespace {
// Drives the table-line addition as a sequence of Init, one Add per table row, then Term, which
// infers the lines and frees the run. The caller gets no handle, so an Init that passes its checks
// replaces a run still open. The run keeps a pointer into the binary page's rows, not a copy of
// them.
constexpr const char* kSource = "pagehub/lineadd";
}  // namespace

ZOK_API int ZOK2AutoTableLineAddInit(ZOK_TABLECTL* table, int* rows) {
    return RunGuarded("ZOK2AutoTableLineAddInit", kStatusCrash, [&] {
        ZOK_LOG(kSource, "ZOK2AutoTableLineAddInit(%x, %x)実行中…\n", LowBits(table), LowBits(rows));
        int result = kStatusOk;
        // The page is prepared before the arguments are checked, so a page failure hides a null
        // argument. Neither failure reaches AutoTableLineAddInit: an earlier run stays open and
        // *rows is not written.
        if (PrepareBinaryPage(&g_page.binaryPage) != kStatusOk) {
            result = kStatusFailure;
        } else if (table == nullptr || rows == nullptr) {
            result = kStatusBadArgument;
        } else {
            const ZOK_IMAGE& page = g_page.binaryPage;
            result = AutoTableLineAddInit(table, page.data, page.width, page.height, page.bytesPerRow, rows);
        }
        ZOK_LOG(kSource, "\n");
        return result;
    });
}

ZOK_API int ZOK2AutoTableLineAdd() {
    return RunGuarded("ZOK2AutoTableLineAdd", kStatusCrash, [&] {
        ZOK_LOG(kSource, "ZOK2AutoTableLineAdd()実行中…\n");
        const int result = AutoTableLineAdd(g_lineAddContext);
        ZOK_LOG(kSource, "\n");
        return result;
    });
}

ZOK_API int ZOK2AutoTableLineAddTerm() {
    return RunGuarded("ZOK2AutoTableLineAddTerm", kStatusCrash, [&] {
        ZOK_LOG(kSource, "ZOK2AutoTableLineAddTerm()実行中…\n");
        LineAddContext* run = g_lineAddContext;
        // Cleared first because AutoTableLineAddTerm frees the context; a crash inside it then
        // leaves no dangling global for the next export.
        g_lineAddContext = nullptr;
        const int result = AutoTableLineAddTerm(run);
        ZOK_LOG(kSource, "\n");
        return result;
    });
}

ZOK_API int ZOKAutoTableLineAddInit(ZOK_TABLECTL* table, int* rows) { return ZOK2AutoTableLineAddInit(table, rows); }
ZOK_API int ZOKAutoTableLineAdd() { return ZOK2AutoTableLineAdd(); }
ZOK_API int ZOKAutoTableLineAddTerm() { return ZOK2AutoTableLineAddTerm(); }
