// The segment pool and the allocation and release of table records.
// Segments are handed out from blocks of 100 records; each block hangs on a
// node of the owner table's list (aloclist_top .. aloclist_cur), and the
// pool state is written back into the owner after every call, so that an
// edit of the table later can continue its pool (TBF_RestoreLinePool).
// A list started for an owner that already has one is linked after that
// list's last node, so that freeing from aloclist_top reaches every block.
// Line tables, cells and arrays are single zero-filled blocks. Freeing a
// table tolerates a half-built record: a missing array or pool is empty.
#include "kanji/table/structure/line_pool.h"

#include "kanji/common/candidates/cand_inf_api.h"
#include "kanji/table/structure/table_error.h"
#include "kanji/table/structure/table_recog.h"
#include "platform/basis/process/debug_log.h"
#include "platform/basis/process/memory.h"

LinePool g_linePool = {};

namespace {

constexpr const char* kSource = "table/tbf_pool";

void WriteStateToOwner() {
    ZOK_TABLECTL* owner = g_linePool.owner;
    if (owner == nullptr) return;
    owner->aloclist_cur = g_linePool.last;
    owner->block_head = g_linePool.block;
    owner->block_adr = g_linePool.used;
}

// A new block with its node, or NULL (nothing kept) when either fails.
TBF_BlockNode* NewBlockNode() {
    auto* block = static_cast<ZOK_line*>(ZOK2MemAlloc(sizeof(ZOK_line) * kLinePoolBlockRecords));
    if (block == nullptr) return nullptr;
    auto* node = static_cast<TBF_BlockNode*>(ZOK2MemAlloc(sizeof(TBF_BlockNode)));
    if (node == nullptr) {
        ZOK2MemFree(block);
        return nullptr;
    }
    node->block = block;
    node->next = nullptr;
    return node;
}

// The last node reachable from a list's first node.
TBF_BlockNode* LastNodeOf(TBF_BlockNode* node) {
    while (node != nullptr && node->next != nullptr) node = node->next;
    return node;
}

ZOK_line* HandOut() {
    if (g_linePool.block == nullptr) {
        TBF_BlockNode* node = NewBlockNode();
        if (node == nullptr) return nullptr;
        // An owner that already holds blocks keeps them reachable: the new
        // node goes after the last node of its list.
        ZOK_TABLECTL* owner = g_linePool.owner;
        TBF_BlockNode* tail = owner != nullptr ? LastNodeOf(owner->aloclist_top) : nullptr;
        if (tail != nullptr) {
            tail->next = node;
        } else if (owner != nullptr) {
            owner->aloclist_top = node;  // an owner without a list: this one is its list
        }
        g_linePool.first = node;
        g_linePool.last = node;
        g_linePool.block = node->block;
        g_linePool.used = 1;
        return &node->block[0];
    }
    if (g_linePool.used < kLinePoolBlockRecords) return &g_linePool.block[g_linePool.used++];
    TBF_BlockNode* node = NewBlockNode();
    if (node == nullptr) return nullptr;  // the full block stays current: the next call tries again
    if (g_linePool.last != nullptr) g_linePool.last->next = node;
    g_linePool.last = node;
    g_linePool.block = node->block;
    g_linePool.used = 1;
    return &node->block[0];
}

void ClearState() {
    g_linePool.block = nullptr;
    g_linePool.used = 0;
    g_linePool.first = nullptr;
    g_linePool.last = nullptr;
}

// Zero-filled block for a record, or the error exit with 1.
void* AllocRecord(size_t bytes) {
    void* block = ZOK2MemCalloc(1, bytes);
    if (block == nullptr) TBF_ErrorExit(kTableErrNoMemory);
    return block;
}

}  // namespace

void ZOK2TBF_SetHyoptr(ZOK_TABLECTL* table) {
    ClearState();
    g_linePool.owner = table;
}

ZOK_line* ZOK2TBF_AllocLINE() {
    ZOK_line* record = HandOut();
    WriteStateToOwner();
    return record;
}

void* ZOK2TBF_InitAllocLINE() {
    ClearState();
    // A separate list: its caller stores the first node, so the node is not
    // linked to the owner's existing list.
    ZOK_TABLECTL* owner = g_linePool.owner;
    g_linePool.owner = nullptr;
    ZOK_line* record = HandOut();
    g_linePool.owner = owner;
    WriteStateToOwner();
    return record != nullptr ? g_linePool.first : nullptr;
}

ZOK_AloneLine* ZOK2TBF_AllocAloneline() {
    auto* alone = static_cast<ZOK_AloneLine*>(ZOK2MemAlloc(sizeof(ZOK_AloneLine) * kTableAloneLinesMax));
    if (alone == nullptr && g_tableOperationDepth > 0) TBF_ErrorExit(kTableErrNoMemory);
    return alone;
}

void TBF_AllocLineTables(ZOK_TABLECTL* table) {
    if (table == nullptr) return;
    table->alonelinenum = 0;
    table->aloneline = ZOK2TBF_AllocAloneline();
    if (table->aloneline == nullptr) TBF_ErrorExit(kTableErrNoMemory);
    table->hltables = TBF_AllocLineTableArray();
    table->vltables = TBF_AllocLineTableArray();
}

ZOK_LineTables* TBF_AllocLineTableArray() { return static_cast<ZOK_LineTables*>(AllocRecord(sizeof(ZOK_LineTables))); }

_ZOK_lineTable* TBF_AllocLineTable() { return static_cast<_ZOK_lineTable*>(AllocRecord(sizeof(_ZOK_lineTable))); }

ZOK_Cell* TBF_AllocCell() { return static_cast<ZOK_Cell*>(AllocRecord(sizeof(ZOK_Cell))); }

ZOK_line* TBF_NewSegment(int x1, int y1, int x2, int y2, _ZOK_lineTable* startTable, _ZOK_lineTable* endTable,
                         int width, int style) {
    ZOK_line* seg = ZOK2TBF_AllocLINE();
    if (seg == nullptr) return nullptr;
    seg->norm_table1 = startTable;
    seg->norm_table2 = endTable;
    seg->x1 = static_cast<int16_t>(x1 < 0 ? 0 : x1);
    seg->y1 = static_cast<int16_t>(y1 < 0 ? 0 : y1);
    seg->x2 = static_cast<int16_t>(x2 < 0 ? 0 : x2);
    seg->y2 = static_cast<int16_t>(y2 < 0 ? 0 : y2);
    seg->style = static_cast<char>(style);
    seg->width = TBF_StoredWidth(width);
    seg->celldata = nullptr;
    seg->reserve[0] = seg->reserve[1] = 0;
    seg->color = 0;
    return seg;
}

ZOK_Cell* TBF_NewCell(int x, int y, int width, int height, const int16_t corner[8]) {
    ZOK_Cell* cell = TBF_AllocCell();
    cell->boxlist = nullptr;
    cell->candinf = nullptr;
    cell->x = static_cast<int16_t>(x);
    cell->y = static_cast<int16_t>(y);
    cell->width = static_cast<int16_t>(width);
    cell->height = static_cast<int16_t>(height);
    for (int i = 0; i < 8; ++i) cell->corner[i] = corner != nullptr ? corner[i] : 0;
    cell->mode = 0;
    cell->color = 0;
    return cell;
}

void TBF_RestoreLinePool(ZOK_TABLECTL* table) {
    if (table == nullptr) return;
    g_linePool.block = table->block_head;
    g_linePool.used = table->block_adr;
    g_linePool.first = table->aloclist_top;
    g_linePool.last = table->aloclist_cur;
}

void TBF_FreeLineTable(_ZOK_lineTable* lineTable) {
    if (lineTable == nullptr) return;
    for (int i = 0; i < lineTable->maxIndex && i < kLineTableSegmentsMax; ++i) {
        ZOK_line* seg = lineTable->line[i];
        if (seg != nullptr && seg->celldata != nullptr) {
            ZOK2MemFree(seg->celldata);
            seg->celldata = nullptr;
        }
    }
    ZOK2MemFree(lineTable);
}

namespace {
void FreeTablesOf(ZOK_LineTables* tables) {
    if (tables == nullptr) return;
    for (int i = 0; i < tables->count && i < kTableLineTablesMax; ++i) {
        TBF_FreeLineTable(tables->table[i]);
        tables->table[i] = nullptr;
    }
    tables->count = 0;
}
}  // namespace

void TBF_FreeLineTables(ZOK_TABLECTL* table) {
    if (table == nullptr) return;
    table->alonelinenum = 0;
    FreeTablesOf(table->vltables);
    FreeTablesOf(table->hltables);
}

void TBF_FreeLineStore(ZOK_TABLECTL* table) {
    if (table == nullptr) return;
    TBF_FreeLineTables(table);
    ZOK2MemFree(table->aloneline);
    ZOK2MemFree(table->hltables);
    ZOK2MemFree(table->vltables);
    table->aloneline = nullptr;
    table->hltables = nullptr;
    table->vltables = nullptr;
}

void TBF_FreeLinePool(TBF_BlockNode* first) {
    for (TBF_BlockNode* node = first; node != nullptr;) {
        TBF_BlockNode* next = node->next;
        // The pool state is cleared only when it points into this list (the
        // freed table was the one being filled).
        if (node->block == g_linePool.block) ClearState();
        ZOK2MemFree(node->block);
        ZOK2MemFree(node);
        node = next;
    }
}

int ZOK2FreeTableInf(ZOK_TABLECTL* table) {
    ZOK_LOG(kSource, "ZOK2FreeTableInf in\n");
    if (table == nullptr) return 0;
    ZOK_LineTables* h = table->hltables;
    for (int t = 0; h != nullptr && t < h->count && t < kTableLineTablesMax; ++t) {
        _ZOK_lineTable* lt = h->table[t];
        for (int i = 0; lt != nullptr && i < lt->maxIndex && i < kLineTableSegmentsMax; ++i) {
            ZOK_line* seg = lt->line[i];
            if (seg == nullptr || seg->celldata == nullptr || seg->celldata->candinf == nullptr) continue;
            int rc = ZOK2FreeCandInf(seg->celldata->candinf);
            if (rc != 0) {
                ZOK_LOG(kSource, "ZOK2FreeTableInf out %d\n", rc);
                return rc;
            }
            seg->celldata->candinf = nullptr;
        }
    }
    TBF_FreeLineStore(table);
    TBF_FreeLinePool(table->aloclist_top);
    if (g_linePool.owner == table) {
        ClearState();
        g_linePool.owner = nullptr;
    }
    if (ZOKTBG_hyoctl_store == table) ZOKTBG_hyoctl_store = nullptr;
    ZOK2MemFree(table);
    ZOK_LOG(kSource, "ZOK2FreeTableInf out 0\n");
    return 0;
}
