// A host program in C++17, built against the installed header and library
// (pkg-config zokocr, or find_package(zokocr) and zokocr::pagehub): reads
// the page file given through the public exports and prints the first
// candidate of every character as Shift-JIS codes in hexadecimal, one line
// of the page a line (the test compares them with the C host's text).
// Exit 0 when every call succeeded.
#include <zokocr/pagehub.h>

#include <cstdio>
#include <memory>
#include <string>

namespace {
constexpr int kCursorDone = -1;
constexpr int kTextRegion = 0;

int ReadArea(ZOK_RECT area, std::string& out) {
    int cursor = 0;
    int status = ZOK_OK;
    _ZOK_CandInf* chain = nullptr;
    do {
        chain = nullptr;
        status = ZOK2ColorPartCharRecog(1, &area, 0, &cursor, &chain);
    } while (status == ZOK_OK && cursor != kCursorDone);
    const std::unique_ptr<_ZOK_CandInf, int (*)(_ZOK_CandInf*)> owned(chain, &ZOKFreeCandInf);
    for (const _ZOK_CandInf* c = chain; c != nullptr; c = c->next) {
        char code[8];
        std::snprintf(code, sizeof code, "%04x ", c->nominee[0].code);
        out += c->nominee[0].code == ZOK_LINE_END_CODE ? std::string("\n") : std::string(code);
    }
    return status;
}
}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    // The engine reads TIFF files: it starts first.
    int status = ZOKInitKanjiRecog(1);
    if (status == ZOK_OK) status = ZOKInitJPostProc();
    if (status != ZOK_OK) {
        std::fprintf(stderr, "the engine does not start: status %d\n", status);
        return 1;
    }
    BITMAPINFOHEADER* page = nullptr;
    if (ZOKLoadImage(argv[1], 1, &page) != 1 || page == nullptr) return 3;
    const std::unique_ptr<BITMAPINFOHEADER, int (*)(BITMAPINFOHEADER*)> ownedPage(page, &ZOKFreeImage);
    const int dpi = page->biXPelsPerMeter > 0 ? page->biXPelsPerMeter * 254 / 10000 : 400;
    status = ZOKSetOriginalImage(page, dpi, dpi);
    _ZOK_REGN* regions = nullptr;
    ZOK_RECT whole{0, 0, static_cast<int16_t>(page->biWidth), static_cast<int16_t>(page->biHeight)};
    if (status == ZOK_OK) status = ZOKColorLayoutRecog(&whole, &regions);
    std::string text;
    for (const _ZOK_REGN* region = regions; status == ZOK_OK && region != nullptr; region = region->next)
        if (region->type == kTextRegion && region->bound != nullptr) status = ReadArea(*region->bound, text);
    if (regions) ZOKFreeRegionInf(regions);
    ZOKSetOriginalImage(nullptr, 0, 0);
    ZOKTerminateJPostProc();
    ZOKTerminateKanjiRecog();
    std::fputs(text.c_str(), stdout);
    if (status != ZOK_OK) std::fprintf(stderr, "status %d\n", status);
    return status == ZOK_OK ? 0 : 1;
}
