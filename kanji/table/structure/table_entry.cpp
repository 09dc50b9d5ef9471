// The entry of table structure recognition. It checks the page and the
// rectangle, creates the control record (also the engine's current table),
// starts from the parameter defaults, and runs the driver under the error
// exit: a TableErrorExit carries its code back here, where the work area,
// the table and the labels are freed and the code returned. Guards make
// sure no exception leaves the export. The colour pass afterwards hands the
// finished table to the front end's table and cell colour callbacks.
#include <new>

#include "kanji/char/entry/reverse_area.h"
#include "kanji/char/rotate/rotate_auto.h"
#include "kanji/common/setup/host_callbacks.h"
#include "kanji/imagelib/image/label.h"
#include "kanji/table/structure/line_pool.h"
#include "kanji/table/structure/table_error.h"
#include "kanji/table/structure/table_params.h"
#include "kanji/table/structure/table_recog.h"
#include "kanji/table/structure/table_work.h"
#include "platform/basis/process/debug_log.h"
#include "platform/basis/process/memory.h"

ZOK_TABLECTL* ZOKTBG_hyoctl_store = nullptr;

namespace {

constexpr const char* kSource = "table/tbf_recog";
constexpr int kStatusBadArgument = 4;

// Frees what a failed recognition built and clears the out pointer.
int Abandon(ZOK_TABLECTL* table, ZOK_TABLECTL** out, int code) {
    TBF_FreeWorkArea();
    ZOK2FreeTableInf(table);
    ZOK2CsLabelFree();
    *out = nullptr;
    ZOK_LOG(kSource, "ZOK2TableStructureRecog out %d\n", code);
    return code;
}

// Step 7: the colour callbacks of the front end.
int ColourPass(const ZOK_IMAGE* image, const ZOK_RECT* rect, ZOK_TABLECTL** out) {
    if (suppressColourCallback != 0) return 0;
    int light = IsInReverseArea(rect->x, rect->y, rect->width, rect->height) ? 1 : 0;
    if (hostCallbacks.setCharColor == nullptr) return 0;
    if (hostCallbacks.setTableColors == nullptr) return 0;
    int rc = hostCallbacks.setTableColors(out, const_cast<ZOK_IMAGE*>(image), light);
    if (rc != 0) return rc;
    if (hostCallbacks.setCellColors == nullptr) return 0;
    hostCallbacks.setCellColors(out, light);
    return 0;
}

}  // namespace

bool TBF_IsValidImageRect(const ZOK_IMAGE* image, const ZOK_RECT* rect) {
    if (image == nullptr || rect == nullptr) return false;
    int width = image->width, height = image->height, bytes = image->bytesPerRow;
    if (width <= 0 || height <= 0 || bytes <= 0) return false;
    if (bytes < (width + 7) / 8) return false;
    if (rect->x < 0 || rect->y < 0 || rect->width <= 0 || rect->height <= 0) return false;
    return static_cast<int>(rect->x) + rect->width <= width && static_cast<int>(rect->y) + rect->height <= height;
}

void ZOK2SetTablePtr(ZOK_TABLECTL* table) {
    ZOK_LOG("table/tbf_cell", "ZOK2SetTablePtr %p\n", static_cast<void*>(table));
    ZOKTBG_hyoctl_store = table;
}

int ZOK2TableStructureRecog(const ZOK_IMAGE* image, ZOK_RECT* rect, ZOK_TABLECTL** out) {
    ZOK_LOG(kSource, "ZOK2TableStructureRecog in\n");
    if (out == nullptr) return kStatusBadArgument;
    *out = nullptr;
    if (!TBF_IsValidImageRect(image, rect)) {
        ZOK_LOG(kSource, "ZOK2TableStructureRecog out %d\n", kStatusBadArgument);
        return kStatusBadArgument;
    }
    auto* table = static_cast<ZOK_TABLECTL*>(ZOK2MemCalloc(1, sizeof(ZOK_TABLECTL)));
    if (table == nullptr) {
        ZOK_LOG(kSource, "ZOK2TableStructureRecog out %d\n", kTableErrNoMemory);
        return kTableErrNoMemory;
    }
    *out = table;
    ZOKTBG_hyoctl_store = table;
    TBF_ResetTableParams();
    try {
        TableOperationFrame frame;
        ZOK2TBF_SetHyoptr(table);
        table->aloclist_top = static_cast<TBF_BlockNode*>(ZOK2TBF_InitAllocLINE());
        TBF_AllocLineTables(table);
        TBF_RecogStructure(image, rect, table);
    } catch (const TableErrorExit& e) {
        TBF_ResetTableParams();
        return Abandon(table, out, e.code);
    } catch (const std::bad_alloc&) {
        TBF_ResetTableParams();
        return Abandon(table, out, kTableErrNoMemory);
    } catch (...) {
        TBF_ResetTableParams();
        return Abandon(table, out, kTableErrNoMemory);
    }
    ZOK2CsLabelFree();
    int rc = ColourPass(image, rect, out);
    ZOK_LOG(kSource, "ZOK2TableStructureRecog out %d\n", rc);
    return rc;
}
