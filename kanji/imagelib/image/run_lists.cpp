// Building run lists. Row lists are assembled a byte at a time from the run
// tables: the first byte through ZOKFtable (only the dots from x on), middle
// bytes through ZOKTable and the last byte through ZOKLtable (only the dots
// up to the rectangle's end); a run that ends one byte is merged with a run
// of the same colour that starts the next. A rectangle inside one byte is
// listed dot by dot. Column lists are built dot by dot down the column.
#include "kanji/imagelib/image/run_lists.h"

#include <cstddef>

#include "kanji/imagelib/image/byte_tables.h"
#include "kanji/imagelib/image/row_spans.h"
#include "platform/basis/process/memory.h"

namespace imagelib {
namespace {

struct RunBuffers {
    int16_t** rowTable = nullptr;
    int16_t** columnTable = nullptr;
    int16_t* rowRuns = nullptr;
    int16_t* columnRuns = nullptr;
    int w = 0, h = 0;
};

RunBuffers g_buffers;

// Appends signed runs to a list, merging neighbours of the same colour and
// writing the leading 0 when the list starts black.
class RunWriter {
public:
    explicit RunWriter(int16_t* out) : out_(out) {}
    void Add(int run) {
        if (run == 0) return;
        if (!started_) {
            started_ = true;
            if (run > 0) *out_++ = 0;
            pending_ = run;
            return;
        }
        if ((run > 0) == (pending_ > 0)) {
            pending_ += run;
        } else {
            *out_++ = static_cast<int16_t>(pending_);
            pending_ = run;
        }
    }
    void AddTableEntry(const int8_t* entry) {
        for (int k = 0; k < entry[0]; ++k) Add(entry[1 + k]);
    }
    void Finish() {
        if (started_) *out_++ = static_cast<int16_t>(pending_);
    }
    int16_t* End() const { return out_; }

private:
    int16_t* out_;
    int pending_ = 0;
    bool started_ = false;
};

bool BuffersHold(int w, int h) {
    return g_buffers.rowTable && w > 0 && h > 0 && w <= g_buffers.w && h <= g_buffers.h;
}

// The list of one row inside a single byte, dot by dot.
void GetRowRunsInByte(const uint8_t* row, int x, int w, RunWriter& writer) {
    for (int d = x; d < x + w; ++d) writer.Add(DotAt(row, d) ? 1 : -1);
}

}  // namespace

int AllocRunBuffers(int w, int h) {
    FreeRunBuffers();
    if (w <= 0 || h <= 0) return 0;
    const size_t tableEntries = static_cast<size_t>(w) + static_cast<size_t>(h);
    const size_t runEntries = (static_cast<size_t>(w) + 1) * (static_cast<size_t>(h) + 1);
    g_buffers.rowTable = static_cast<int16_t**>(ZOK2MemCalloc(tableEntries, sizeof(int16_t*)));
    g_buffers.columnTable = static_cast<int16_t**>(ZOK2MemCalloc(tableEntries, sizeof(int16_t*)));
    g_buffers.rowRuns = static_cast<int16_t*>(ZOK2MemCalloc(runEntries, sizeof(int16_t)));
    g_buffers.columnRuns = static_cast<int16_t*>(ZOK2MemCalloc(runEntries, sizeof(int16_t)));
    if (!g_buffers.rowTable || !g_buffers.columnTable || !g_buffers.rowRuns || !g_buffers.columnRuns) {
        FreeRunBuffers();
        return 0;
    }
    g_buffers.w = w;
    g_buffers.h = h;
    return 1;
}

void FreeRunBuffers() {
    ZOK2MemFree(g_buffers.rowTable);
    ZOK2MemFree(g_buffers.columnTable);
    ZOK2MemFree(g_buffers.rowRuns);
    ZOK2MemFree(g_buffers.columnRuns);
    g_buffers = RunBuffers{};
}

int16_t** GetRowRuns(const uint8_t* rows, int strideWords, int x, int y, int w, int h) {
    if (!rows || !BuffersHold(w, h) || x < 0 || y < 0) return nullptr;
    const size_t stride = static_cast<size_t>(strideWords) * 2;
    const int firstByte = x >> 3, lastByte = (x + w - 1) >> 3;
    int16_t* out = g_buffers.rowRuns;
    for (int i = 0; i < h; ++i) {
        g_buffers.rowTable[i] = out;
        const uint8_t* row = rows + static_cast<size_t>(y + i) * stride;
        RunWriter writer(out);
        if (firstByte == lastByte) {
            GetRowRunsInByte(row, x, w, writer);
        } else {
            writer.AddTableEntry(ZOKFtable[x & 7][row[firstByte]]);
            for (int b = firstByte + 1; b < lastByte; ++b) writer.AddTableEntry(ZOKTable[row[b]]);
            writer.AddTableEntry(ZOKLtable[(x + w - 1) & 7][row[lastByte]]);
        }
        writer.Finish();
        out = writer.End();
    }
    return g_buffers.rowTable;
}

int16_t** GetColumnRuns(const uint8_t* rows, int strideWords, int x, int y, int w, int h) {
    if (!rows || !BuffersHold(w, h) || x < 0 || y < 0) return nullptr;
    const size_t stride = static_cast<size_t>(strideWords) * 2;
    int16_t* out = g_buffers.columnRuns;
    for (int i = 0; i < w; ++i) {
        g_buffers.columnTable[i] = out;
        const int column = x + i;
        const uint8_t mask = static_cast<uint8_t>(0x80 >> (column & 7));
        const uint8_t* cell = rows + static_cast<size_t>(y) * stride + (column >> 3);
        RunWriter writer(out);
        for (int j = 0; j < h; ++j, cell += stride) writer.Add((*cell & mask) ? 1 : -1);
        writer.Finish();
        out = writer.End();
    }
    return g_buffers.columnTable;
}

}  // namespace imagelib
