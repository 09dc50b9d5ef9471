/* A host program in C11, built against the installed header and library
 * (pkg-config zokocr): reads the page file given through the public
 * exports, the engine started from where the installed tree put it, and
 * prints the first candidate of every character as UTF-8, one line of the
 * page a line. Exit 0 when every call succeeded. */
#include <iconv.h>
#include <stdio.h>
#include <string.h>
#include <zokocr/pagehub.h>

enum { kCursorDone = -1, kPaperKind = 1, kHorizontal = 0, kTextRegion = 0, kInchesPerMetreTimes10000 = 254 };

static iconv_t toUtf8;

static void PrintCode(uint16_t code) {
    char in[2];
    size_t inLength = 0;
    if (code < 0x100) {
        in[inLength++] = (char)code;
    } else {
        in[inLength++] = (char)(code >> 8);
        in[inLength++] = (char)(code & 0xFF);
    }
    char out[8];
    char* inPointer = in;
    char* outPointer = out;
    size_t outLength = sizeof out;
    if (iconv(toUtf8, &inPointer, &inLength, &outPointer, &outLength) == (size_t)-1) return;
    fwrite(out, 1, sizeof out - outLength, stdout);
}

static int ReadArea(ZOK_RECT area) {
    int cursor = 0;
    int status = 0;
    _ZOK_CandInf* chain = NULL;
    do {
        chain = NULL;
        status = ZOK2ColorPartCharRecog(1, &area, kHorizontal, &cursor, &chain);
    } while (status == ZOK_OK && cursor != kCursorDone);
    for (const _ZOK_CandInf* c = chain; c != NULL; c = c->next) {
        if (c->nominee[0].code == ZOK_LINE_END_CODE)
            fputc('\n', stdout);
        else
            PrintCode(c->nominee[0].code);
    }
    if (chain) ZOKFreeCandInf(chain);
    return status;
}

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    toUtf8 = iconv_open("UTF-8", "CP932");
    if (toUtf8 == (iconv_t)-1) return 2;
    // The engine reads TIFF files: it starts first.
    int status = ZOKInitKanjiRecog(kPaperKind);
    if (status == ZOK_OK) status = ZOKInitJPostProc();
    if (status != ZOK_OK) {
        fprintf(stderr, "the engine does not start: status %d\n", status);
        return 1;
    }
    BITMAPINFOHEADER* page = NULL;
    ZOK_IMGEXTRA extra;
    memset(&extra, 0, sizeof extra);
    if (ZOKLoadImageEx(argv[1], 1, &page, &extra) != 1 || page == NULL) return 3;
    int dpi = (int)(page->biXPelsPerMeter * kInchesPerMetreTimes10000 / 10000);
    if (dpi <= 0) dpi = 400;
    status = ZOKSetOriginalImage(page, dpi, dpi);
    _ZOK_REGN* regions = NULL;
    ZOK_RECT whole = {0, 0, (int16_t)page->biWidth, (int16_t)page->biHeight};
    if (status == ZOK_OK) status = ZOKColorLayoutRecog(&whole, &regions);
    for (const _ZOK_REGN* region = regions; status == ZOK_OK && region != NULL; region = region->next)
        if (region->type == kTextRegion && region->bound != NULL) status = ReadArea(*region->bound);
    if (regions) ZOKFreeRegionInf(regions);
    ZOKSetOriginalImage(NULL, 0, 0);
    ZOKTerminateJPostProc();
    ZOKTerminateKanjiRecog();
    ZOKFreeImage(page);
    iconv_close(toUtf8);
    if (status != ZOK_OK) fprintf(stderr, "status %d\n", status);
    return status == ZOK_OK ? 0 : 1;
}
