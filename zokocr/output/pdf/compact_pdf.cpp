// zokocr --pdf (see compact_pdf.h). The steps run in the order listed there on
// the page the front end holds; whatever ZOKPdfPreProc hands out is freed
// by ZOKFreeRegionImage on every way out, and the temporary background file
// is removed as soon as its bytes are read.
#include "zokocr/output/pdf/compact_pdf.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <sstream>

#include "zokocr/cli/exit_codes.h"

namespace {

// Turns a page bitmap into the parts of a PDF page and hands them to a callback. WithPreparedPage
// runs the layout, flattens its region tree into a linked list with HostRegionList, has
// ZOKPdfPreProc split the page into layers, and adds the background JPEG and the text. AddPagePdf
// and WritePagePdf differ only in the callback, which adds to an open document or writes a file.
// The page's layers point into the engine's records, so these are freed only after the callback
// returns.
constexpr int kLayoutNoRegion = 256;
constexpr int kJpegSaveType = 5;
constexpr int kSaved = 1;
constexpr int16_t kLayoutHorizontal = 0;
constexpr int16_t kLayoutVertical = 1;
constexpr int16_t kLayoutFigure = 2;
constexpr int16_t kLayoutTable = 3;
constexpr uint16_t kHostHorizontal = 0;
constexpr uint16_t kHostVertical = 1;
constexpr uint16_t kHostTable = 2;
constexpr uint16_t kHostFigure = 3;
constexpr uint16_t kHostOther = 4;
constexpr const char* kBackgroundName = "/zokocr-background-XXXXXX";

// Negative values become 0 and large ones stop at 32767 instead of wrapping: 40000 gives 32767.
int16_t Clamp16(int value) {
    return static_cast<int16_t>(std::clamp(value, 0, static_cast<int>(std::numeric_limits<int16_t>::max())));
}

// The region's bounding rectangle: its bound, else the union of its pieces.
bool BoundOf(const _ZOK_REGN& region, ZOK_RECT* out) {
    if (region.bound) {
        *out = *region.bound;
        return true;
    }
    // A region with neither a bound nor pieces has no rectangle, and HostRegionList skips it.
    if (!region.rects || region.rectCount <= 0) return false;
    int left = region.rects[0].x, top = region.rects[0].y;
    int right = left + region.rects[0].width, bottom = top + region.rects[0].height;
    // Edges are compared as int, so x + width cannot overflow 16 bits. Pieces at (10, 10) sized 20
    // by 5 and at (25, 12) sized 30 by 10 span 10 to 55 and 10 to 22, giving 45 by 12.
    for (int i = 1; i < region.rectCount; ++i) {
        const ZOK_RECT& r = region.rects[i];
        left = std::min(left, static_cast<int>(r.x));
        top = std::min(top, static_cast<int>(r.y));
        right = std::max(right, r.x + r.width);
        bottom = std::max(bottom, r.y + r.height);
    }
    *out = ZOK_RECT{Clamp16(left), Clamp16(top), Clamp16(right - left), Clamp16(bottom - top)};
    return true;
}

std::string TemporaryDirectory() {
    const char* dir = std::getenv("TMPDIR");
    // A TMPDIR that is set but empty counts as unset.
    return dir && *dir ? dir : "/tmp";
}

bool ReadBytes(const std::string& path, std::string* out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    *out = bytes.str();
    // An empty file also counts as read; SaveBackground checks for that itself.
    return static_cast<bool>(in) || in.eof();
}

// The painted page as ZOKSaveImage writes it at type 5, through a
// temporary file of this process.
bool SaveBackground(std::string* jpeg, std::string* error) {
    std::string path = TemporaryDirectory() + kBackgroundName;
    // mkstemp replaces the X's in place, so path holds the real name afterwards.
    const int fd = mkstemp(path.data());
    if (fd < 0) {
        *error = "no temporary file for the background";
        return false;
    }
    // Only the reserved name is needed, as ZOKSaveImage takes a path.
    close(fd);
    const bool saved = ZOKSaveImage(path.c_str(), kJpegSaveType) == kSaved && ReadBytes(path, jpeg) && !jpeg->empty();
    // Removed whether or not the save succeeded.
    unlink(path.c_str());
    if (!saved) *error = "the background cannot be saved as JPEG";
    return saved;
}

// The layers of the records that hold any, in record and slot order.
std::vector<const PdfLayer*> LayersOf(const PdfRegionLayers* records) {
    std::vector<const PdfLayer*> layers;
    if (!records) return layers;
    // The first record carries the count for the whole array; a negative count is taken as none.
    const int count = std::max(0, records[0].recordsWithLayers);
    for (int k = 0; k < count; ++k)
        for (int i = 0; i < std::min(records[k].layerCount, ZOK_PDF_LAYER_SLOTS); ++i)
            layers.push_back(&records[k].slots[i]);
    return layers;
}

}  // namespace

// The two numberings swap table and figure: layout 2 is a figure but host 2 is a table, so a kind
// must not be passed on unconverted.
uint16_t HostKindOf(int16_t layoutKind) {
    switch (layoutKind) {
        case kLayoutHorizontal: return kHostHorizontal;
        case kLayoutVertical: return kHostVertical;
        case kLayoutTable: return kHostTable;
        case kLayoutFigure: return kHostFigure;
        default: return kHostOther;
    }
}

std::vector<PdfRegionInfo> HostRegionList(const _ZOK_REGN* tree, int width, int height, int xdpi, int ydpi) {
    std::vector<PdfRegionInfo> list;
    for (const _ZOK_REGN* region = tree; region; region = region->next) {
        ZOK_RECT bound{};
        if (!BoundOf(*region, &bound)) continue;
        PdfRegionInfo info{};
        info.x = bound.x, info.y = bound.y, info.width = bound.width, info.height = bound.height;
        info.kind = HostKindOf(region->type);
        list.push_back(info);
    }
    // With no usable region the whole page becomes one region of kind other, so the list is never
    // empty and list[0] below exists.
    if (list.empty()) {
        PdfRegionInfo whole{};
        whole.width = Clamp16(width), whole.height = Clamp16(height);
        whole.kind = kHostOther;
        list.push_back(whole);
    }
    // Only the first entry carries the resolution.
    list[0].xDpi = Clamp16(xdpi);
    list[0].yDpi = Clamp16(ydpi);
    // Linked only once the list is complete, because push_back may move the entries. Copying the
    // vector would leave the links pointing into the old one; the last entry's link stays null.
    for (size_t i = 0; i + 1 < list.size(); ++i) list[i].next = &list[i + 1];
    return list;
}

namespace {

// The page prepared as the header says, handed to `use` while
// ZOKPdfPreProc's records are alive; the exit code.
int WithPreparedPage(BITMAPINFOHEADER* dib, int xdpi, int ydpi, const PageResult* text, const CompactPdfHooks& hooks,
                     const std::function<bool(const CompactPdfPage&, std::string*)>& use, std::string* error) {
    if (!error) return ZOKOCR_EXIT_USAGE;
    if (!dib || dib->biWidth <= 0 || dib->biHeight == 0 || xdpi <= 0 || ydpi <= 0) {
        *error = "no page for the PDF";
        return ZOKOCR_EXIT_USAGE;
    }
    CompactPdfPage page;
    page.width = dib->biWidth;
    // A negative height marks a top-down bitmap: -800 means 800 rows.
    page.height = dib->biHeight < 0 ? -dib->biHeight : dib->biHeight;
    page.xdpi = xdpi;
    page.ydpi = ydpi;
    if (text) page.text = TextLayerOf(*text);

    ZOK_RECT whole{0, 0, Clamp16(page.width), Clamp16(page.height)};
    _ZOK_REGN* tree = nullptr;
    const int layout = ZOKColorLayoutRecog(&whole, &tree);
    // The no-region status is not a failure; the page goes on with the whole-page entry.
    if (layout != 0 && layout != kLayoutNoRegion) {
        *error = "layout failed (status " + std::to_string(layout) + ")";
        if (tree) ZOKFreeRegionInf(tree);
        return ZOKOCR_EXIT_RECOGNITION;
    }
    std::vector<PdfRegionInfo> regions = HostRegionList(layout == 0 ? tree : nullptr, page.width, page.height, xdpi, ydpi);
    // The list holds copies of the bounds and kinds, so the tree can go before the layers are
    // made.
    if (tree) ZOKFreeRegionInf(tree);

    if (hooks.beforePreProc) hooks.beforePreProc();
    PdfRegionLayers* records = nullptr;
    const int status = ZOKPdfPreProc(dib, regions.data(), &records);
    // Called on failure too, and before the records are freed, so the hook can still look at them.
    if (hooks.afterPreProc) hooks.afterPreProc(status, regions.data(), records);
    if (status != 0) {
        *error = "the page's layers cannot be prepared (status " + std::to_string(status) + ")";
        ZOKFreeRegionImage(regions.data(), records);
        return ZOKOCR_EXIT_RECOGNITION;
    }
    page.layers = LayersOf(records);
    int exitCode = ZOKOCR_EXIT_OK;
    // A page of one bit per pixel gets no background image.
    if (dib->biBitCount != 1 && !SaveBackground(&page.backgroundJpeg, error)) exitCode = ZOKOCR_EXIT_UNREADABLE;
    if (exitCode == ZOKOCR_EXIT_OK) {
        if (hooks.prepared) hooks.prepared(page);
        // A false return gives the same exit code as a background that could not be saved; the
        // message tells them apart.
        if (!use(page, error)) exitCode = ZOKOCR_EXIT_UNREADABLE;
    }
    ZOKFreeRegionImage(regions.data(), records);
    return exitCode;
}

}  // namespace

int AddPagePdf(PdfDocument& document, BITMAPINFOHEADER* dib, int xdpi, int ydpi, const PageResult* text,
               const CompactPdfHooks& hooks, std::string* error) {
    return WithPreparedPage(
        dib, xdpi, ydpi, text, hooks,
        [&](const CompactPdfPage& page, std::string* why) { return document.AddPage(page, why); }, error);
}

int WritePagePdf(const std::string& path, BITMAPINFOHEADER* dib, int xdpi, int ydpi, const PageResult* text,
                 const CompactPdfHooks& hooks, std::string* error) {
    // Checked here as well because the empty path is reported through error before
    // WithPreparedPage is reached.
    if (!error) return ZOKOCR_EXIT_USAGE;
    if (path.empty()) {
        *error = "no page for the PDF";
        return ZOKOCR_EXIT_USAGE;
    }
    return WithPreparedPage(
        dib, xdpi, ydpi, text, hooks,
        [&](const CompactPdfPage& page, std::string* why) { return WriteCompactPdf(path, page, why); }, error);
}
