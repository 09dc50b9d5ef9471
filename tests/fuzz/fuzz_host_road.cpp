// Fuzz target of the host roads through the public header: the input is a
// short program of public calls (host_road_ops.h) on a small rendered page
// (tests/data/host_road/page.bmp, read once per process): pages with
// hostile header values, layout, area recognition in steps and its abort,
// table structure, cell reading, the automatic line addition, the managed
// family, the end of the page and saving, with every free the header
// allows.
//
// The harness keeps the ownership rules of pagehub.h: it frees only what
// the header gives the host, with the export named there, never reads a
// result after it is gone, keeps a page block alive while it is the page
// and a table while a line addition reads it, and frees a cell's chain and
// clears it before reading the cell again. So any sanitizer report, and any
// crash that the front end's guard catches (the guard's report in the event
// log, or the crash status), is a fault of the system: the target aborts on
// both. Rectangles and indices the exports check come from the input as
// they are; pointers into tables are only taken through the table's own
// counts. At the end of an input everything still held is freed and the
// page ended, so inputs are independent. The engine is started once per
// process from the library folder given at build time (ZOK_FUZZ_ENGINE_DIR)
// with the dictionaries of ZOK_FUZZ_DIC_DIR (unless ZOK_DICT_DIR is set).
// With ZOK_HOST_ROAD_TRACE in the environment each call's status is printed.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "kanji/table/structure/table_records.h"
#include "pagehub/include/pagehub.h"
#include "tests/fuzz/host_road_ops.h"

namespace {
using namespace hostroad;

constexpr int kPaperKind = 1;
constexpr int kPostProcOn = 1;
constexpr size_t kMaxOps = 24;          // operations read from one input
constexpr size_t kMaxHeld = 4;          // region trees, tables, managed tables held at once
constexpr size_t kMaxChains = 32;       // chains held at once
constexpr int kMaxStepsPerArea = 64;    // area steps before the harness aborts the area
constexpr int kMaxChainWalk = 4096;     // records read of one chain
constexpr size_t kMaxBlockBytes = 4u << 20;  // largest page block described by a hostile header
constexpr size_t kDibHeaderBytes = 40;
constexpr size_t kBmpFileHeaderBytes = 14;
constexpr uint32_t kDefaultEntries = 2;

[[noreturn]] void Fail(const char* what, int status) {
    std::fprintf(stderr, "host road: %s answered %d (a caught crash)\n", what, status);
    std::abort();
}

// ---- The input ----

struct Reader {
    const uint8_t* data;
    size_t size;
    size_t at = 0;
    uint8_t Byte() { return at < size ? data[at++] : 0; }
    uint16_t U16() {
        const uint16_t lo = Byte();
        return static_cast<uint16_t>(lo | Byte() << 8);
    }
    uint32_t U32() {
        const uint32_t lo = U16();
        return lo | static_cast<uint32_t>(U16()) << 16;
    }
    bool Done() const { return at >= size; }
};

// ---- The process: engine, page bits, event log ----

struct Process {
    bool started = false;
    std::vector<uint8_t> rows;  // the page's 1-bit rows, top row first, kRowBytes each
    int rowBytes = 0;
    std::string scratch;
    std::string eventLog;
    size_t eventBytes = 0;
};
Process g;

size_t FileBytes(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 ? static_cast<size_t>(st.st_size) : 0;
}

// A report of a caught crash in the event log since the last look.
void CheckEventLog(const char* what) {
    const size_t now = FileBytes(g.eventLog);
    if (now == g.eventBytes) return;
    std::ifstream in(g.eventLog, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    const std::string added = text.substr(std::min(g.eventBytes, text.size()));
    g.eventBytes = now;
    if (added.find("ex : ") != std::string::npos) {
        std::fprintf(stderr, "host road: the guard caught a crash in %s:\n%s\n", what, added.c_str());
        std::abort();
    }
}

// ZOK_HOST_ROAD_TRACE set: every call and its status on stderr.
bool Tracing() {
    static const bool on = std::getenv("ZOK_HOST_ROAD_TRACE") != nullptr;
    return on;
}

int Checked(const char* what, int status) {
    if (Tracing()) std::fprintf(stderr, "%s: %d\n", what, status);
    if (status == ZOK_CRASH) Fail(what, status);
    CheckEventLog(what);
    return status;
}

// Reads the committed page: a bottom-up 1-bit BMP of kPageWidth x kPageHeight.
bool ReadPage() {
    std::ifstream in(ZOK_HOST_ROAD_PAGE, std::ios::binary);
    const std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)), {});
    g.rowBytes = (kPageWidth + 31) / 32 * 4;
    const size_t bitsAt = kBmpFileHeaderBytes + kDibHeaderBytes + kDefaultEntries * 4;
    if (file.size() != bitsAt + static_cast<size_t>(g.rowBytes) * kPageHeight) return false;
    BITMAPINFOHEADER h{};
    std::memcpy(&h, file.data() + kBmpFileHeaderBytes, sizeof h);
    if (h.biWidth != kPageWidth || h.biHeight != kPageHeight || h.biBitCount != 1) return false;
    g.rows.resize(static_cast<size_t>(g.rowBytes) * kPageHeight);
    for (int y = 0; y < kPageHeight; ++y)
        std::memcpy(&g.rows[static_cast<size_t>(y) * g.rowBytes],
                    file.data() + bitsAt + static_cast<size_t>(kPageHeight - 1 - y) * g.rowBytes, g.rowBytes);
    return true;
}

bool Ink(int x, int y) {
    if (x < 0 || y < 0 || x >= kPageWidth || y >= kPageHeight) return false;
    return (g.rows[static_cast<size_t>(y) * g.rowBytes + x / 8] >> (7 - x % 8)) & 1;
}

void Start() {
    if (g.started) return;
    g.started = true;
    if (!ReadPage()) {
        std::fprintf(stderr, "host road: cannot read %s\n", ZOK_HOST_ROAD_PAGE);
        std::abort();
    }
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/zokhostroad-XXXXXX";
    if (!mkdtemp(pattern.data())) std::abort();
    g.scratch = pattern;
    g.eventLog = g.scratch + "/events";
    setenv("ZOK_EVENT_LOG_FILE", g.eventLog.c_str(), 1);
    const char* dic = std::getenv("ZOK_DICT_DIR");
    if (dic == nullptr || *dic == '\0') setenv("ZOK_DICT_DIR", ZOK_FUZZ_DIC_DIR, 1);
    if (ZOKSetOCRPath(ZOK_FUZZ_ENGINE_DIR) != 0 || ZOKInitKanjiRecog(kPaperKind) != 0) {
        std::fprintf(stderr, "host road: the engine does not start from %s\n", ZOK_FUZZ_ENGINE_DIR);
        std::abort();
    }
    if (ZOKInitJPostProc() == 0) ZOKSetPostProcMode(kPostProcOn);
    g.eventBytes = FileBytes(g.eventLog);
    // The engine frees what it still holds, so that a leak check at the
    // exit sees only what was lost.
    std::atexit([] {
        ZOKTerminateJPostProc();
        ZOKTerminateKanjiRecog();
        std::remove(g.eventLog.c_str());
        rmdir(g.scratch.c_str());
    });
}

// ---- Reading results (so that a result already freed shows) ----

volatile uint32_t g_sink;

void ReadChain(const _ZOK_CandInf* chain) {
    int walked = 0;
    for (const _ZOK_CandInf* c = chain; c != nullptr && walked < kMaxChainWalk; c = c->next, ++walked) {
        g_sink = g_sink + c->rect.x + c->nominee[0].code + c->flags;
        for (const _ZOK_CandInf* a = c->alt; a != nullptr && walked < kMaxChainWalk; a = a->next, ++walked)
            g_sink = g_sink + a->nominee[0].code;
    }
}

void ReadManagedChain(uint64_t chain) {
    CharRecordCS record{};
    if (chain == 0 || Checked("ZOKCreateRecogCS", ZOKCreateRecogCS(&record, chain)) != 0) return;
    uint64_t at = chain;
    for (int walked = 0; walked < kMaxChainWalk; ++walked) {
        NomineeCS first{};
        if (ZOKGetnThNominieeCS(&first, at, 0) == 0) g_sink = g_sink + first.code;
        if (ZOKCreateRecogNextCS(&record, at) != 0) break;
        at = static_cast<uint64_t>(record.candHigh) << 32 | record.candLow;
    }
}

void ReadRegions(const _ZOK_REGN* list, int depth) {
    for (const _ZOK_REGN* r = list; r != nullptr && depth < 8; r = r->next) {
        g_sink = g_sink + static_cast<uint32_t>(r->type);
        if (r->bound != nullptr) g_sink = g_sink + r->bound->width;
        for (int i = 0; i < r->rectCount && r->rects != nullptr; ++i) g_sink = g_sink + r->rects[i].x;
        ReadRegions(r->child, depth + 1);
    }
}

// ---- One input's state ----

struct PageBlock {
    std::unique_ptr<uint8_t[]> bytes;  // exactly the size the header describes
    BITMAPINFOHEADER* header() { return reinterpret_cast<BITMAPINFOHEADER*>(bytes.get()); }
};

struct Area {
    bool open = false;
    int kind = 0;
    int direction = 0;
    int cursor = 0;
    int steps = 0;
    ZOK_RECT rect{};
    bool nullRect = false;
};

struct Run {
    std::unique_ptr<PageBlock> page;  // the page's bitmap while it may be the page
    std::vector<_ZOK_REGN*> regions;
    std::vector<_ZOK_CandInf*> chains;  // the host's chains of the area road
    std::vector<ZOK_TABLECTL*> tables;
    std::vector<ZOK_TABLECTL*> lineAddTables;  // read by a line addition until Term
    bool lineAddOpen = false;
    std::vector<uint64_t> managedTables;
    std::vector<uint64_t> managedChains;
    Area area;
};

bool InLineAdd(const Run& run, const ZOK_TABLECTL* table) {
    return run.lineAddOpen &&
           std::find(run.lineAddTables.begin(), run.lineAddTables.end(), table) != run.lineAddTables.end();
}

void KeepChain(Run& run, _ZOK_CandInf* chain) {
    if (chain == nullptr) return;
    ReadChain(chain);
    if (run.chains.size() >= kMaxChains) {
        Checked("ZOKFreeCandInf", ZOKFreeCandInf(chain));
        return;
    }
    run.chains.push_back(chain);
}

// ---- Pages ----

uint64_t PaletteEntries(const BITMAPINFOHEADER& h) {
    if (h.biBitCount <= 8) {
        const uint64_t full = uint64_t{1} << h.biBitCount;
        return h.biClrUsed != 0 && h.biClrUsed < full ? h.biClrUsed : full;
    }
    return h.biClrUsed <= 256 ? h.biClrUsed : 0;
}

// Bytes of the block that the header describes (header, colour table,
// rows), or 0 when that is beyond what the harness allocates.
size_t DescribedBytes(const BITMAPINFOHEADER& h) {
    if (h.biBitCount == 0 || h.biBitCount > 32 || h.biWidth < 0 || h.biWidth > 32767) return 0;
    const int64_t height = h.biHeight < 0 ? -static_cast<int64_t>(h.biHeight) : h.biHeight;
    const uint64_t row = (static_cast<uint64_t>(h.biWidth) * h.biBitCount + 31) / 32 * 4;
    const uint64_t header = std::max<uint64_t>(h.biSize, kDibHeaderBytes);
    const uint64_t bytes = header + PaletteEntries(h) * 4 + row * static_cast<uint64_t>(height);
    return bytes <= kMaxBlockBytes ? static_cast<size_t>(bytes) : 0;
}

// The page drawn into a block for the header `h` (its depth, size and
// colour table as declared): ink as index 1 or `ink`, paper as index 0 or
// white. A header whose block would be too large gets the plain page's.
std::unique_ptr<PageBlock> MakeBlock(BITMAPINFOHEADER h, uint32_t ink) {
    auto block = std::make_unique<PageBlock>();
    size_t bytes = DescribedBytes(h);
    BITMAPINFOHEADER plain = h;
    plain.biSize = kDibHeaderBytes, plain.biWidth = kPageWidth, plain.biHeight = kPageHeight;
    plain.biBitCount = 1, plain.biClrUsed = kDefaultEntries;
    bytes = std::max(bytes, DescribedBytes(plain));
    block->bytes = std::make_unique<uint8_t[]>(bytes);
    std::memset(block->bytes.get(), 0, bytes);
    std::memcpy(block->bytes.get(), &h, sizeof h);
    if (DescribedBytes(h) == 0) return block;
    const size_t header = std::max<size_t>(h.biSize, kDibHeaderBytes);
    const uint64_t entries = PaletteEntries(h);
    uint8_t* palette = block->bytes.get() + header;
    for (uint64_t i = 0; i < entries; ++i) {
        const uint8_t grey = i == 0 ? 255 : i == 1 ? 0 : static_cast<uint8_t>(i * 37);
        palette[i * 4] = palette[i * 4 + 1] = palette[i * 4 + 2] = grey;
    }
    const int width = h.biWidth;
    const int height = h.biHeight < 0 ? -h.biHeight : h.biHeight;
    const size_t row = (static_cast<size_t>(width) * h.biBitCount + 31) / 32 * 4;
    uint8_t* rows = palette + entries * 4;
    const int bits = h.biBitCount;
    for (int y = 0; y < height; ++y) {
        // Bottom-up unless the height is negative.
        uint8_t* r = rows + row * static_cast<size_t>(h.biHeight < 0 ? y : height - 1 - y);
        for (int x = 0; x < width; ++x) {
            const bool black = Ink(x, y);
            if (bits == 24) {
                uint8_t* p = r + static_cast<size_t>(x) * 3;
                p[0] = black ? static_cast<uint8_t>(ink >> 16) : 255;
                p[1] = black ? static_cast<uint8_t>(ink >> 8) : 255;
                p[2] = black ? static_cast<uint8_t>(ink) : 255;
            } else if (bits == 1 || bits == 4 || bits == 8) {
                if (!black) continue;
                const size_t bit = static_cast<size_t>(x) * bits;
                r[bit / 8] |= static_cast<uint8_t>(1u << (8 - bits - bit % 8));
            }
        }
    }
    return block;
}

void SetPage(Run& run, Reader& in) {
    const uint8_t variant = in.Byte() % kVariantCount;
    const uint32_t value = in.U32();
    BITMAPINFOHEADER h{};
    h.biSize = kDibHeaderBytes;
    h.biWidth = kPageWidth;
    h.biHeight = kPageHeight;
    h.biPlanes = 1;
    h.biBitCount = 1;
    h.biClrUsed = kDefaultEntries;
    int xdpi = kPageDpi, ydpi = kPageDpi;
    uint32_t ink = 0;
    switch (variant) {
        case kVariantWidth: h.biWidth = static_cast<int32_t>(value % (kPageWidth + 200)); break;
        case kVariantHeight: h.biHeight = static_cast<int32_t>(value % (2 * kPageHeight + 1)) - kPageHeight; break;
        case kVariantColoursUsed: h.biClrUsed = value; break;
        case kVariantResolution:
            xdpi = static_cast<int16_t>(value & 0xFFFF);
            ydpi = static_cast<int16_t>(value >> 16);
            break;
        case kVariantBitCount: h.biBitCount = static_cast<uint16_t>(value); break;
        case kVariantHeaderSize: h.biSize = value; break;
        case kVariantCompression: h.biCompression = value; break;
        case kVariantPlanes: h.biPlanes = static_cast<uint16_t>(value); break;
        case kVariantColour:
            h.biBitCount = 24;
            h.biClrUsed = 0;
            ink = value & 0xFFFFFF;
            break;
        case kVariantImageSize: h.biSizeImage = value; break;
        default: break;
    }
    if (h.biSizeImage == 0 && variant != kVariantImageSize && DescribedBytes(h) != 0)
        h.biSizeImage = static_cast<uint32_t>(DescribedBytes(h) - std::max<size_t>(h.biSize, kDibHeaderBytes) -
                                              PaletteEntries(h) * 4);
    std::unique_ptr<PageBlock> block = MakeBlock(h, ink);
    const int status = Checked("ZOKSetOriginalImage", ZOKSetOriginalImage(block->header(), xdpi, ydpi));
    // The previous page is no longer the page either way; a refused bitmap
    // may go at once.
    run.page.reset();
    if (status == 0) run.page = std::move(block);
}

void EndPage(Run& run) {
    Checked("ZOKSetOriginalImage(NULL)", ZOKSetOriginalImage(nullptr, 0, 0));
    run.page.reset();
}

// ---- Rectangles ----

ZOK_RECT TableRect() {
    return ZOK_RECT{kTableLeft - kTableMargin, kTableTop - kTableMargin,
                    kTableColumns * kTableColumnWidth + 2 * kTableMargin, kTableRows * kTableRowHeight + 2 * kTableMargin};
}

// A rectangle argument; false for a null rectangle.
bool ReadRect(const Run& run, Reader& in, ZOK_RECT* out) {
    const uint8_t mode = in.Byte() % kRectCount;
    const uint16_t v[4] = {in.U16(), in.U16(), in.U16(), in.U16()};
    switch (mode) {
        case kRectClamped: {
            const int x = v[0] % kPageWidth, y = v[1] % kPageHeight;
            *out = ZOK_RECT{static_cast<int16_t>(x), static_cast<int16_t>(y),
                            static_cast<int16_t>(1 + v[2] % (kPageWidth - x)),
                            static_cast<int16_t>(1 + v[3] % (kPageHeight - y))};
            return true;
        }
        case kRectRaw:
            *out = ZOK_RECT{static_cast<int16_t>(v[0]), static_cast<int16_t>(v[1]), static_cast<int16_t>(v[2]),
                            static_cast<int16_t>(v[3])};
            return true;
        case kRectTable: *out = TableRect(); return true;
        case kRectText: *out = ZOK_RECT{0, kTextTop, kPageWidth, kTextBottom - kTextTop}; return true;
        case kRectNull: return false;
        case kRectRegion:
            if (!run.regions.empty()) {
                int n = v[0] % 16;
                for (const _ZOK_REGN* r = run.regions.back(); r != nullptr; r = r->next, --n) {
                    if (n == 0 && r->bound != nullptr) {
                        *out = *r->bound;
                        return true;
                    }
                }
            }
            break;
        default: break;
    }
    *out = ZOK_RECT{0, 0, kPageWidth, kPageHeight};
    return true;
}

// ---- Layout and the area road ----

void Layout(Run& run, Reader& in) {
    ZOK_RECT rect{};
    const bool given = ReadRect(run, in, &rect);
    _ZOK_REGN* tree = nullptr;
    const int status = Checked("ZOKColorLayoutRecog", ZOKColorLayoutRecog(given ? &rect : nullptr, &tree));
    if (tree == nullptr) return;
    ReadRegions(tree, 0);
    if (status != 0 || run.regions.size() >= kMaxHeld) {
        // A failure hands out no tree; one that came anyway is the host's too.
        Checked("ZOKFreeRegionInf", ZOKFreeRegionInf(tree));
        return;
    }
    run.regions.push_back(tree);
}

void FreeRegions(Run& run) {
    if (run.regions.empty()) return;
    Checked("ZOKFreeRegionInf", ZOKFreeRegionInf(run.regions.front()));
    run.regions.erase(run.regions.begin());
}

void AbortArea(Run& run) {
    _ZOK_CandInf* out = nullptr;
    ZOKPartCharRecog_abort(&out);
    CheckEventLog("ZOKPartCharRecog_abort");
    KeepChain(run, out);
    run.area.open = false;
}

void AreaStep(Run& run, Reader& in) {
    const int8_t kind = static_cast<int8_t>(in.Byte());
    const int8_t direction = static_cast<int8_t>(in.Byte());
    ZOK_RECT rect{};
    const bool given = ReadRect(run, in, &rect);
    Area& a = run.area;
    if (!a.open) {
        a = Area{true, kind % 4, direction % 3, 0, 0, rect, !given};
    }
    _ZOK_CandInf* out = nullptr;
    const int status = Checked("ZOK2ColorPartCharRecog",
                               ZOK2ColorPartCharRecog(a.kind, a.nullRect ? nullptr : &a.rect, a.direction, &a.cursor, &out));
    ++a.steps;
    if (status != 0 || a.cursor == -1) {
        // The area's whole chain, or a chain with a failure: the host's.
        a.open = false;
        KeepChain(run, out);
        return;
    }
    ReadChain(out);  // a step's chain: the engine's, read until the area ends
    if (a.steps >= kMaxStepsPerArea) AbortArea(run);
}

void FreeChain(Run& run, Reader& in) {
    const uint8_t n = in.Byte();
    if (run.chains.empty()) return;
    const size_t i = n % run.chains.size();
    ReadChain(run.chains[i]);
    Checked("ZOKFreeCandInf", ZOKFreeCandInf(run.chains[i]));
    run.chains.erase(run.chains.begin() + static_cast<std::ptrdiff_t>(i));
}

// ---- Plain tables ----

void Table(Run& run, Reader& in) {
    ZOK_RECT rect{};
    const bool given = ReadRect(run, in, &rect);
    if (run.tables.size() >= kMaxHeld) return;
    ZOK_TABLECTL* table = nullptr;
    const int status = Checked("ZOKColorTableStructureRecog", ZOKColorTableStructureRecog(given ? &rect : nullptr, &table));
    (void)status;  // status 1 from the colour step still hands the table out
    if (table != nullptr) run.tables.push_back(table);
}

ZOK_TABLECTL* PickTable(const Run& run, uint8_t n) {
    return run.tables.empty() ? nullptr : run.tables[n % run.tables.size()];
}

// The cell of a table at a row and column taken modulo the table's own
// counts, or null.
ZOK_Cell* CellAt(ZOK_TABLECTL* table, uint8_t row, uint8_t column) {
    if (table == nullptr || table->hltables == nullptr) return nullptr;
    const int rows = std::min<int>(table->hltables->count, kTableLineTablesMax);
    if (rows <= 0) return nullptr;
    _ZOK_lineTable* line = table->hltables->table[row % rows];
    if (line == nullptr) return nullptr;
    const int segments = std::min<int>(line->maxIndex, kLineTableSegmentsMax);
    if (segments <= 0) return nullptr;
    ZOK_line* segment = line->line[column % segments];
    return segment != nullptr ? segment->celldata : nullptr;
}

void CellRead(Run& run, Reader& in) {
    ZOK_TABLECTL* table = PickTable(run, in.Byte());
    const uint8_t row = in.Byte(), column = in.Byte(), mode = in.Byte();
    if (table == nullptr || InLineAdd(run, table)) return;
    ZOK_Cell* cell = CellAt(table, row, column);
    if (cell == nullptr) return;
    if (cell->candinf != nullptr) {
        // Read again: the cell's chain is freed and cleared first.
        Checked("ZOKFreeCandInf", ZOKFreeCandInf(cell->candinf));
        cell->candinf = nullptr;
    }
    ZOKSetTablePtr(table);
    _ZOK_CandInf* out = nullptr;
    const int direction = static_cast<int8_t>(mode & 0x7F) % 4;
    const int status = (mode & 0x80) != 0 ? Checked("ZOKColorCellCharRecog", ZOKColorCellCharRecog(cell, direction, &out))
                                          : Checked("ZOK2ColorCellCharRecog", ZOK2ColorCellCharRecog(cell, direction, &out));
    (void)status;
    ReadChain(out);  // the table's
}

void LineAddInit(Run& run, Reader& in) {
    const uint8_t n = in.Byte();
    ZOK_TABLECTL* table = n == 0xFF ? nullptr : PickTable(run, n);
    int rows = 0;
    const int status = Checked("ZOK2AutoTableLineAddInit", ZOK2AutoTableLineAddInit(table, &rows));
    if (table != nullptr && (status == 0 || run.lineAddOpen)) {
        run.lineAddTables.push_back(table);
    }
    if (status == 0) run.lineAddOpen = true;
}

void LineAdd(Reader& in) {
    const int count = 1 + in.Byte() % 8;
    for (int i = 0; i < count; ++i)
        if (Checked("ZOK2AutoTableLineAdd", ZOK2AutoTableLineAdd()) != 0) break;
}

void LineAddTerm(Run& run) {
    Checked("ZOK2AutoTableLineAddTerm", ZOK2AutoTableLineAddTerm());
    run.lineAddOpen = false;
    run.lineAddTables.clear();
}

void FreeTable(Run& run, Reader& in) {
    const uint8_t n = in.Byte();
    if (run.tables.empty()) return;
    const size_t i = n % run.tables.size();
    if (InLineAdd(run, run.tables[i])) return;
    Checked("ZOKFreeTableInf", ZOKFreeTableInf(run.tables[i]));
    run.tables.erase(run.tables.begin() + static_cast<std::ptrdiff_t>(i));
}

// ---- The managed family ----

void ManagedTable(Run& run, Reader& in) {
    ZOK_RECT rect{};
    const bool given = ReadRect(run, in, &rect);
    if (run.managedTables.size() >= kMaxHeld) return;
    int rowCount = 0;
    uint64_t table = 0;
    const int status =
        Checked("ZOKColorTableStructureRecogCS", ZOKColorTableStructureRecogCS(&rowCount, &table, given ? &rect : nullptr));
    if (status == 0 && table != 0) run.managedTables.push_back(table);
}

void ManagedCell(Run& run, Reader& in) {
    const uint8_t n = in.Byte();
    const int row = static_cast<int8_t>(in.Byte()), column = static_cast<int8_t>(in.Byte());
    if (run.managedTables.empty() || run.managedChains.size() >= kMaxChains) return;
    const uint64_t table = run.managedTables[n % run.managedTables.size()];
    int segments = 0;
    Checked("ZOKColorTableColCS", ZOKColorTableColCS(&segments, table, row));
    uint64_t chain = 0;
    ZOK_RECT cellRect{};
    int mode = 0;
    const int status = Checked("ZOKColorCellCharRecogCS", ZOKColorCellCharRecogCS(&chain, &cellRect, &mode, table, row, column));
    if (status == 0 && chain != 0) {
        ReadManagedChain(chain);
        run.managedChains.push_back(chain);
    }
}

void ManagedFreeChain(Run& run, Reader& in) {
    const uint8_t n = in.Byte();
    if (run.managedChains.empty()) return;
    const size_t i = n % run.managedChains.size();
    ReadManagedChain(run.managedChains[i]);
    Checked("ZOKFreeCandInfCS", ZOKFreeCandInfCS(run.managedChains[i]));
    run.managedChains.erase(run.managedChains.begin() + static_cast<std::ptrdiff_t>(i));
}

void ManagedFreeTable(Run& run, Reader& in) {
    const uint8_t n = in.Byte();
    if (run.managedTables.empty()) return;
    const size_t i = n % run.managedTables.size();
    Checked("ZOKFreeTableInfCS", ZOKFreeTableInfCS(run.managedTables[i]));
    run.managedTables.erase(run.managedTables.begin() + static_cast<std::ptrdiff_t>(i));
}

// ---- Saving ----

void SaveImage(Reader& in) {
    const int type = in.Byte() % 8;
    const std::string path = g.scratch + "/saved";
    const int saved = ZOKSaveImage(path.c_str(), type);
    CheckEventLog("ZOKSaveImage");
    (void)saved;
    std::remove(path.c_str());
}

// ---- The end of an input ----

void FreeEverything(Run& run) {
    if (run.lineAddOpen) LineAddTerm(run);
    if (run.area.open) AbortArea(run);
    for (_ZOK_CandInf* chain : run.chains) {
        ReadChain(chain);
        Checked("ZOKFreeCandInf", ZOKFreeCandInf(chain));
    }
    run.chains.clear();
    while (!run.regions.empty()) FreeRegions(run);
    for (ZOK_TABLECTL* table : run.tables) Checked("ZOKFreeTableInf", ZOKFreeTableInf(table));
    run.tables.clear();
    // Managed chains and tables go in either order: chains first here,
    // since ManagedFreeTable already frees tables before their chains.
    for (uint64_t chain : run.managedChains) {
        ReadManagedChain(chain);
        Checked("ZOKFreeCandInfCS", ZOKFreeCandInfCS(chain));
    }
    run.managedChains.clear();
    for (uint64_t table : run.managedTables) Checked("ZOKFreeTableInfCS", ZOKFreeTableInfCS(table));
    run.managedTables.clear();
    EndPage(run);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Start();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Start();
    Reader in{data, size};
    Run run;
    for (size_t ops = 0; ops < kMaxOps && !in.Done(); ++ops) {
        switch (in.Byte() % kOpCount) {
            case kSetPage: SetPage(run, in); break;
            case kLayout: Layout(run, in); break;
            case kFreeRegions: FreeRegions(run); break;
            case kAreaStep: AreaStep(run, in); break;
            case kAreaAbort: AbortArea(run); break;
            case kTable: Table(run, in); break;
            case kCellRead: CellRead(run, in); break;
            case kLineAddInit: LineAddInit(run, in); break;
            case kLineAdd: LineAdd(in); break;
            case kLineAddTerm: LineAddTerm(run); break;
            case kFreeTable: FreeTable(run, in); break;
            case kManagedTable: ManagedTable(run, in); break;
            case kManagedCell: ManagedCell(run, in); break;
            case kManagedFreeChain: ManagedFreeChain(run, in); break;
            case kManagedFreeTable: ManagedFreeTable(run, in); break;
            case kEndPage: EndPage(run); break;
            case kSaveImage: SaveImage(in); break;
            case kFreeChain: FreeChain(run, in); break;
            default: break;
        }
    }
    FreeEverything(run);
    return 0;
}
