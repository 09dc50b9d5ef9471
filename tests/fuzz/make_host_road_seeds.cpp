// Writes the page and the seed corpus of the host-road fuzz target:
//   make_host_road_seeds <repo>/tests/data/host_road
// gives page.bmp (two lines of Japanese text set with the first training
// font above a ruled table of 2 x 3 cells with a word in each, 1 bit at
// 200 dpi, drawn by zoktablepages and the page setter) and corpus/, one
// small program per road of host_road_ops.h. The page depends only on the
// font; the seeds only on the encoding.
#include <sys/stat.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "tests/fuzz/host_road_ops.h"
#include "tools/glyphs/glyphs.h"
#include "tools/glyphs/page_setter.h"
#include "tools/tablepages/table_pages.h"

namespace {
using namespace hostroad;

// Makes two kinds of input for the fuzz target below one directory. WritePage has the table
// builder draw the ruled grid on a page of one byte a dot, lays the set text over it and packs the
// result through OneBitBmp. Seeds puts the operation programs together in memory with the encoders
// of host_road_ops.h, and main writes each program's bytes to a file named after it. The page goes
// out first, and a failure there ends the run before a seed is written.
constexpr double kTextPoints = 11.0;
constexpr int kTextLeft = 30;
constexpr int kCellTextPixels = 30;
// 200 dots an inch over 0.0254 metres an inch is 7874.02, taken as a whole number.
constexpr int kPelsPerMetre200 = 7874;  // 200 dpi
constexpr const char* kText = "文字を読む試験の頁です。\n下の表にも言葉を入れた。";

// Success needs both a full count from fwrite and a good fclose, since buffered bytes may reach
// the disk only at the close. fclose stands first in the return expression, so the file is closed
// after a short write too.
bool WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

// Appends the low 16 bits of v, low byte first, as BMP files want them: 7874 (0x1EC2) becomes C2
// 1E. Higher bits are dropped, which lets Put32 pass its whole value for the low half.
void Put16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}
void Put32(std::vector<uint8_t>& out, uint32_t v) {
    Put16(out, v);
    Put16(out, v >> 16);
}

// A bottom-up 1-bit BMP file of one byte a dot (1 = ink): entry 0 white,
// entry 1 black.
std::vector<uint8_t> OneBitBmp(int width, int height, const std::vector<uint8_t>& dots) {
    // BMP rows are padded to whole 4-byte words, so the width is rounded up to a multiple of 32
    // dots: 33 dots give 64 / 32 * 4 = 8 bytes.
    const int rowBytes = (width + 31) / 32 * 4;
    // The dots begin after the 14-byte file header, the 40-byte info header and two palette
    // entries of 4 bytes, at byte 62.
    const uint32_t bitsAt = 14 + 40 + 8;
    std::vector<uint8_t> out;
    out.push_back('B');
    out.push_back('M');
    Put32(out, bitsAt + static_cast<uint32_t>(rowBytes * height));
    Put32(out, 0);
    Put32(out, bitsAt);
    Put32(out, 40);
    Put32(out, static_cast<uint32_t>(width));
    // A positive height declares the rows as stored from the bottom up; the order of the row loop
    // below depends on it.
    Put32(out, static_cast<uint32_t>(height));
    Put16(out, 1);
    Put16(out, 1);
    Put32(out, 0);
    Put32(out, static_cast<uint32_t>(rowBytes * height));
    Put32(out, kPelsPerMetre200);
    Put32(out, kPelsPerMetre200);
    // Two colours in use, then 0 important ones, which in a BMP means that all of them matter.
    Put32(out, 2);
    Put32(out, 0);
    Put32(out, 0x00FFFFFF);
    Put32(out, 0);
    // Each row starts zeroed, so white dots and the padding need no work and only ink sets a bit.
    for (int y = height - 1; y >= 0; --y) {
        std::vector<uint8_t> row(static_cast<size_t>(rowBytes), 0);
        // The leftmost dot takes the top bit: x = 10 sets 0x80 >> 2 = 0x20 in byte 1.
        for (int x = 0; x < width; ++x)
            if (dots[static_cast<size_t>(y) * width + x]) row[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
        out.insert(out.end(), row.begin(), row.end());
    }
    return out;
}

// Returns false without touching page.bmp when the table, the font or the text cannot be made. The
// table must come first, because its page is the canvas the text is drawn on.
bool WritePage(const std::string& dir) {
    zoktables::TableDesign design;
    design.pageWidth = kPageWidth;
    design.pageHeight = kPageHeight;
    design.left = kTableLeft;
    design.top = kTableTop;
    // One height serves for every row and one width for every column; the words array below is
    // sized by the same two counts, so each cell gets exactly one text.
    design.rowHeights.assign(kTableRows, kTableRowHeight);
    design.columnWidths.assign(kTableColumns, kTableColumnWidth);
    design.textPixelSize = kCellTextPixels;
    const char* words[kTableRows][kTableColumns] = {{"氏名", "住所", "電話"}, {"山田", "東京", "番号"}};
    for (int r = 0; r < kTableRows; ++r)
        for (int c = 0; c < kTableColumns; ++c) design.texts.push_back({r, c, words[r][c]});
    zoktables::TablePage page = zoktables::MakeTablePage(design);
    if (!page.error.empty()) {
        std::fprintf(stderr, "table: %s\n", page.error.c_str());
        return false;
    }
    const auto& fonts = zokglyphs::TrainingFonts();
    // front() on an empty list is undefined, so this case has to leave before the renderer is
    // opened.
    if (fonts.empty()) {
        std::fprintf(stderr, "no training font installed\n");
        return false;
    }
    zokglyphs::Renderer renderer;
    if (!renderer.Open(fonts.front())) return false;
    zokglyphs::PageLayout layout;
    layout.pointSize = kTextPoints;
    layout.dpi = kPageDpi;
    // No margin here: the place of the text on the page comes from kTextLeft and kTextTop, added
    // in the copy below.
    layout.margin = 0;
    const zokglyphs::SetPage text = zokglyphs::SetText(renderer, kText, layout);
    if (!text.ok) {
        std::fprintf(stderr, "text: %s\n", text.error.c_str());
        return false;
    }
    // Only ink is copied, so the white of the text leaves the table's dots as they are. The limits
    // cut text that is too large: rows stop before kTextBottom, and columns before kPageWidth,
    // because in this flat row-by-row array a longer line would run on into the start of the next
    // row.
    for (int y = 0; y < text.Height() && kTextTop + y < kTextBottom; ++y)
        for (int x = 0; x < text.Width() && kTextLeft + x < kPageWidth; ++x)
            if (text.Ink(x, y)) page.page[static_cast<size_t>(kTextTop + y) * kPageWidth + kTextLeft + x] = 1;
    return WriteBytes(dir + "/page.bmp", OneBitBmp(kPageWidth, kPageHeight, page.page));
}

// Returns pairs of a file name and a program. Names must differ, since main would write two equal
// ones to the same file. Every program opens with kSetPage; after that the order of the operations
// is what a seed is about, so it should not be tidied. An Add without bytes gives an operation
// with no arguments.
std::vector<std::pair<std::string, Program>> Seeds() {
    const std::vector<uint8_t> page = PageArgs(kVariantPlain);
    const std::vector<uint8_t> whole = Rect(kRectPage);
    const std::vector<uint8_t> table = Rect(kRectTable);
    std::vector<std::pair<std::string, Program>> seeds;
    auto add = [&](const char* name, Program p) { seeds.emplace_back(name, std::move(p)); };
    add("layout_free", Program().Add(kSetPage, page).Add(kLayout, whole).Add(kFreeRegions));
    // No kFreeRegions follows either layout, so the results are left for the target to deal with.
    add("layout_left_to_end", Program().Add(kSetPage, page).Add(kLayout, Rect(kRectText)).Add(kLayout, whole));
    // The first kAreaStep carries two bytes and a rectangle; the four after it are empty and carry
    // the same area on until kFreeChain.
    add("area_text_steps", Program()
                               .Add(kSetPage, page)
                               .Add(kAreaStep, Concat({1, 0}, Rect(kRectText)))
                               .Add(kAreaStep).Add(kAreaStep).Add(kAreaStep).Add(kAreaStep).Add(kFreeChain));
    // kRectRegion is used after a kLayout of the whole page, so the layout has to stay in front of
    // the area step.
    add("area_of_region", Program()
                              .Add(kSetPage, page)
                              .Add(kLayout, whole)
                              .Add(kAreaStep, Concat({0, 0}, Rect(kRectRegion)))
                              .Add(kAreaStep).Add(kAreaStep));
    add("area_abort", Program().Add(kSetPage, page).Add(kAreaStep, Concat({1, 0}, Rect(kRectText))).Add(kAreaAbort));
    // The raw rectangle mixes a negative number with 32767, the largest signed 16-bit value. The
    // second area is begun with no abort or free in between.
    add("area_raw_rect", Program()
                             .Add(kSetPage, page)
                             .Add(kAreaStep, Concat({1, 0}, Rect(kRectRaw, 590, -5, 400, 32767)))
                             .Add(kAreaStep, Concat({1, 1}, Rect(kRectClamped, 100, 20, 300, 60))));
    // The reads differ in their last two bytes; 0x80 is the first value that turns negative when a
    // byte is taken as signed.
    add("table_cells", Program()
                           .Add(kSetPage, page)
                           .Add(kTable, table)
                           .Add(kCellRead, {0, 1, 0, 0})
                           .Add(kCellRead, {0, 1, 1, 0x80})
                           .Add(kCellRead, {0, 1, 0, 2})
                           .Add(kFreeTable, {0}));
    // The regular order of a line addition: table, init, add, term, and then a cell read from the
    // same table. The next seed breaks this order.
    add("line_add", Program()
                        .Add(kSetPage, page)
                        .Add(kTable, table)
                        .Add(kLineAddInit, {0})
                        .Add(kLineAdd, {3})
                        .Add(kLineAddTerm)
                        .Add(kCellRead, {0, 0, 0, 0}));
    // Adds and ends a line before any init, calls init before a table exists, then calls it twice
    // and frees the table with no term.
    add("line_add_wrong_order", Program()
                                    .Add(kSetPage, page)
                                    .Add(kLineAdd, {0})
                                    .Add(kLineAddTerm)
                                    .Add(kLineAddInit, {0xFF})
                                    .Add(kTable, table)
                                    .Add(kLineAddInit, {0})
                                    .Add(kLineAddInit, {0})
                                    .Add(kFreeTable, {0}));
    // Frees chains before their table, giving index 0 twice after two cell reads; the next seed
    // turns the order round.
    add("managed_chains_first", Program()
                                    .Add(kSetPage, page)
                                    .Add(kManagedTable, table)
                                    .Add(kManagedCell, {0, 1, 0})
                                    .Add(kManagedCell, {0, 1, 2})
                                    .Add(kManagedFreeChain, {0})
                                    .Add(kManagedFreeChain, {0})
                                    .Add(kManagedFreeTable, {0}));
    // The table goes while chains from its cells are still held, and a chain is freed after it.
    // 0x80 and 0x7F are the two ends of a signed byte, -128 and 127.
    add("managed_table_first", Program()
                                   .Add(kSetPage, page)
                                   .Add(kManagedTable, table)
                                   .Add(kManagedCell, {0, 2, 1})
                                   .Add(kManagedCell, {0, 0x80, 0x7F})
                                   .Add(kManagedFreeTable, {0})
                                   .Add(kManagedFreeChain, {0}));
    // The table is made before kEndPage and read after it, followed by layout, area and save calls
    // with no page set again.
    add("end_page_then_calls", Program()
                                   .Add(kSetPage, page)
                                   .Add(kTable, table)
                                   .Add(kEndPage)
                                   .Add(kCellRead, {0, 1, 1, 0})
                                   .Add(kLayout, whole)
                                   .Add(kAreaStep, Concat({1, 0}, whole))
                                   .Add(kSaveImage, {1}));
    add("save_types", Program()
                          .Add(kSetPage, page)
                          .Add(kSaveImage, {1})
                          .Add(kSaveImage, {2})
                          .Add(kSaveImage, {5})
                          .Add(kSaveImage, {6})
                          .Add(kSaveImage, {3}));
    // Each PageArgs names one variant of the header and a value for it, and recognition calls
    // stand between some of them, so they run straight after such a page was offered. 30001 |
    // 30001u << 16 puts 30001 into both 16-bit halves, 0x75317531.
    add("hostile_headers", Program()
                               .Add(kSetPage, PageArgs(kVariantWidth, 0))
                               .Add(kLayout, whole)
                               .Add(kSetPage, PageArgs(kVariantColoursUsed, 3))
                               .Add(kTable, table)
                               .Add(kSetPage, PageArgs(kVariantResolution, 30001 | 30001u << 16))
                               .Add(kAreaStep, Concat({1, 0}, whole))
                               .Add(kSetPage, PageArgs(kVariantHeight, 0))
                               .Add(kSetPage, PageArgs(kVariantBitCount, 4))
                               .Add(kSetPage, PageArgs(kVariantHeaderSize, 108))
                               .Add(kSetPage, PageArgs(kVariantCompression, 1))
                               .Add(kSetPage, PageArgs(kVariantPlanes, 2))
                               .Add(kSetPage, PageArgs(kVariantImageSize, 0xFFFFFFFFu))
                               .Add(kLayout, whole));
    // The same packing with 100 in both halves, 0x00640064.
    add("low_resolution", Program()
                              .Add(kSetPage, PageArgs(kVariantResolution, 100 | 100u << 16))
                              .Add(kAreaStep, Concat({1, 0}, Rect(kRectText)))
                              .Add(kAreaAbort)
                              .Add(kTable, table)
                              .Add(kCellRead, {0, 1, 1, 0}));
    add("colour_page", Program()
                           .Add(kSetPage, PageArgs(kVariantColour, 0x203060))
                           .Add(kLayout, whole)
                           .Add(kManagedTable, table)
                           .Add(kManagedCell, {0, 1, 1})
                           .Add(kSaveImage, {2}));
    // The page itself is plain; the raw rectangles bring negative, large and all-zero numbers, and
    // kRectNull comes in between.
    add("off_page_rects", Program()
                              .Add(kSetPage, page)
                              .Add(kLayout, Rect(kRectRaw, -10, -10, 20, 20))
                              .Add(kTable, Rect(kRectRaw, 500, 300, 200, 200))
                              .Add(kManagedTable, Rect(kRectNull))
                              .Add(kLayout, Rect(kRectNull))
                              .Add(kAreaStep, Concat({5, 7}, Rect(kRectRaw, 0, 0, 0, 0))));
    // An area left between steps while table recognition or layout runs
    // (they free the labelling pool the area's lines point into), then
    // read on, aborted, or replaced by a cell's region.
    const std::vector<uint8_t> textStep = Concat({1, 0}, Rect(kRectText));
    add("open_area_table_cell",
        Program().Add(kSetPage, page).Add(kAreaStep, textStep).Add(kTable, table).Add(kCellRead, {0, 1, 0, 0}));
    add("open_area_table_abort", Program().Add(kSetPage, page).Add(kAreaStep, textStep).Add(kTable, table).Add(kAreaAbort));
    add("open_area_table_steps", Program()
                                     .Add(kSetPage, page)
                                     .Add(kAreaStep, textStep)
                                     .Add(kTable, table)
                                     .Add(kAreaStep).Add(kAreaStep).Add(kAreaStep));
    add("open_area_layout_steps",
        Program().Add(kSetPage, page).Add(kAreaStep, textStep).Add(kLayout, whole).Add(kAreaStep).Add(kAreaStep));
    // A line addition whose page is replaced or ended during the run.
    add("line_add_new_page", Program()
                                 .Add(kSetPage, page)
                                 .Add(kTable, table)
                                 .Add(kLineAddInit, {0})
                                 .Add(kSetPage, page)
                                 .Add(kLineAdd, {3})
                                 .Add(kLineAddTerm));
    // Unlike the seed before, the page ends after one kLineAdd, and both another add and the term
    // follow with no page set.
    add("line_add_end_page", Program()
                                 .Add(kSetPage, page)
                                 .Add(kTable, table)
                                 .Add(kLineAddInit, {0})
                                 .Add(kLineAdd, {7})
                                 .Add(kEndPage)
                                 .Add(kLineAdd, {0})
                                 .Add(kLineAddTerm));
    return seeds;
}

}  // namespace

// Exits with 2 for a wrong argument count, 1 when the page or a seed could not be written and 0
// otherwise.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_host_road_seeds <repo>/tests/data/host_road\n");
        return 2;
    }
    const std::string dir = argv[1];
    // The results of mkdir are not looked at, so a run over existing directories works; a
    // directory that could not be made shows up as a failed write below. mkdir makes one level
    // only, so the parent of dir must exist and dir comes before corpus.
    mkdir(dir.c_str(), 0755);
    mkdir((dir + "/corpus").c_str(), 0755);
    if (!WritePage(dir)) return 1;
    // Seeds of the same name are overwritten; other files already in corpus/ stay.
    for (const auto& [name, program] : Seeds())
        if (!WriteBytes(dir + "/corpus/" + name, program.bytes)) return 1;
    return 0;
}
