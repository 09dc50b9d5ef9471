// The host interface of the front end, libpagehub.so: the only library a
// host links. It declares every export under its plain C name and the
// records a host reads, each from its one definition.
//
// A page is the host's bitmap (a packed DIB: BITMAPINFOHEADER, colour table,
// rows bottom-up), borrowed from ZOKSetOriginalImage until the next page or
// ZOKSetOriginalImage(NULL, 0, 0). Exports return the status codes listed
// below unless their comment says otherwise; memory that the system hands
// out comes from ZOKMemAlloc's allocator and is freed with ZOKMemFree (or
// the freeing export named).
//
// Ownership of result chains on the area road (ZOK2ColorPartCharRecog,
// ZOKColorPartCharRecog): an area is read in steps, each call returning a
// chain and a cursor. The host frees only three kinds of chain, with
// ZOKFreeCandInf:
//   - the chain of the step that returns cursor -1 (the area's whole chain);
//   - the chain that ZOKPartCharRecog_abort returns;
//   - a chain returned together with a non-zero status.
// The chains of earlier steps stay the engine's: the engine keeps them in
// its line table and frees them when it builds the area's whole chain. A
// host may read such a chain until the area ends and must never free it.
#pragma once
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>

#include "kanji/char/userdict/udict_info.h"
#include "kanji/common/cand_inf.h"
#include "kanji/imagelib/img_extra.h"
#include "platform/basis/dib_header.h"
#include "platform/basis/region_record.h"
#include "platform/basis/zok_records.h"
#include "platform/export.h"
#include "post/user_rec.h"

// Records of table recognition, read through the engine's own functions.
struct ZOK_TABLECTL;
struct ZOK_Cell;
struct ZOK_line;
struct ZOK_AloneLine;

// The host function that recognition calls back.
typedef int (*RecogCallBackFn)();

// Status codes.
#define ZOK_OK 0
#define ZOK_FAILURE 1             // out of memory, or a preparation step failed
#define ZOK_BAD_ARGUMENT 2        // null pointer, rectangle off the page, type outside the accepted ones
#define ZOK_ENTRY_MISSING 16      // an entry point was missing while binding a library
#define ZOK_NOT_BOUND 17          // the engine is not bound; also a preparation mode outside 0..4
#define ZOK_NO_PAGE 18            // no page has been set
#define ZOK_NO_REGION 256         // layout found no region
#define ZOK_FILE_OPEN 1537        // opening a file failed
#define ZOK_BAD_PAGE 1542         // the bitmap given as page is not acceptable
#define ZOK_FILE_WRITE 1544       // writing a file stopped short
#define ZOK_LOAD_ENGINE 65539     // loading the engine library failed
#define ZOK_LOAD_LATIN 65540      // loading the Latin-script recognizer failed
#define ZOK_LOAD_FIGURE 65541     // loading the figure recognizer failed
#define ZOK_BASIS_FAILURE 65543   // a box-list or background operation failed
#define ZOK_CRASH 0x7FFFFFFF      // a guarded export caught a crash

// ---- Logging ----
ZOK_API void ZOKSetLogLevel(int level);
ZOK_API void ZOKSetLog(const char* file, int line, const char* text);
ZOK_API FILE* ZOKSetLogOutput(FILE* stream);
ZOK_API FILE* ZOKSetLogFile(const char* path);

// ---- Set-up and settings ----
ZOK_API int ZOKSetOCRPath(const char* dir);
ZOK_API int ZOKCheckLocale(unsigned lcid);
ZOK_API int ZOKSetLocale(unsigned lcid);
ZOK_API void ZOKGetDefaultMode(_ZOK_MODE* out);
ZOK_API void ZOKGetProcMode(_ZOK_MODE* out);
ZOK_API void ZOKSetProcMode(const _ZOK_MODE* mode);
ZOK_API int ZOKInitKanji(const _ZOK_MODE* mode);
ZOK_API int ZOKInitKanjiRecog(int paperKind);
ZOK_API int ZOKInitJPostProc();
// End the page and shut the engine's subsystems down (17 when not bound).
ZOK_API int ZOKTerminateJPostProc();
ZOK_API int ZOKTerminateKanjiRecog();

// ---- Engine settings, records and freeing ----
ZOK_API _ZOK_CandInf* ZOKCreateCandInf();
ZOK_API int ZOKFreeCandInf(_ZOK_CandInf* chain);
ZOK_API int ZOKFreeRegionInf(_ZOK_REGN* list);
ZOK_API int ZOKFreeTableInf(ZOK_TABLECTL* tables);
ZOK_API char ZOKE_SjisToAsc(uint16_t code);
ZOK_API void ZOKSetSpeedMode(int mode);
ZOK_API uint32_t ZOK2SetCharClass(uint32_t classes);
ZOK_API int ZOKSetPostProcMode(int mode);
ZOK_API int ZOK2SetPostProcMode(int mode);
ZOK_API void ZOKSetParameters(void* word);
ZOK_API int ZOKSetRecogCallBack(RecogCallBackFn callback);
ZOK_API void ZOKLayoutSetResolution(int32_t dpi);
ZOK_API int32_t ZOKLayoutGetResolution();
ZOK_API void ZOKSetTableRectChangeFlag(int on);
// Coordinates are narrowed to 16 bits.
ZOK_API int ZOKAppendTableLine(ZOK_TABLECTL* tables, int x1, int y1, int x2, int y2);
ZOK_API int ZOKDeleteTableLine(ZOK_TABLECTL* tables, int x1, int y1, int x2, int y2);
ZOK_API void* ZOKTBF_InitAllocLINE();
ZOK_API void* ZOKTBF_InitAllocHLINE();
ZOK_API void* ZOKTBF_InitAllocVLINE();
ZOK_API ZOK_line* ZOKTBF_AllocHLINE();
ZOK_API ZOK_AloneLine* ZOKTBF_AllocAloneline();
ZOK_API void ZOKTBF_SetHyoptr(ZOK_TABLECTL* tables);
ZOK_API void ZOKSetTablePtr(ZOK_TABLECTL* tables);
ZOK_API int ZOKGetFilterNum(int16_t kind);
ZOK_API int ZOKGetLastFilterWeight();
ZOK_API void ZOKSetRubyMode(int);
// Adaptors.
// Bits 0x2000 or 0x8000 also set 0x2000, 0x8000 and bits 16-31; the value
// then goes on as a sign-extended 16-bit value.
ZOK_API uint32_t ZOKSetCharClass(int classes);
ZOK_API int ZOKColorPartCharRecog_AutoRotateExport(const ZOK_IMAGE* image, int kind, ZOK_RECT* rect, int direction, int16_t* cursor, _ZOK_CandInf** out);
ZOK_API void ZOK2InitRotateAuto_AutoRotateExport(int probe);
ZOK_API void ZOK2TermRotateAuto_AutoRotateExport();

// ---- Dictionaries ----
ZOK_API int ZOKPostProcUserADD(uint16_t* word, int length, int kind, int byDate, int* outIndex);
ZOK_API int ZOKPostProcUserDEL(uint16_t* word, int length, int kind);
ZOK_API int ZOKPostProcUserGetRec(int* index, Pp_UserRec* rec);
ZOK_API int ZOKPostProcUserGetRecDate(int* index, Pp_UserRec* rec);
ZOK_API int ZOKPostProcUserCHANGE(const char* path);
// Registers the shape inside rect of the page under the Shift-JIS code
// (18 without a page); the copy image is prepared in mode 1 for rect and
// left in place.
ZOK_API int ZOKColorCharUserADD(ZOK_RECT* rect, int code, int order, int* position);
ZOK_API int ZOKCharUserDEL(int item);
ZOK_API int ZOKCharUserGetRec(int* cursor, ZOK_UDICT_Info* out);
ZOK_API int ZOKCharUserGetRecDate(int* cursor, ZOK_UDICT_Info* out);
// The path is UTF-8; the engine gets it in wide characters. 2 for a null
// path or one that is not valid UTF-8.
ZOK_API int ZOKCharUserCHANGE(const char* path);
ZOK_API int ZOKConvertPtrDict(char* path);
ZOK_API int ZOKSetUserDefineChar(uint16_t* codes, int count);
ZOK_API int ZOKCheckUserDefineChar(uint16_t* codes, int count);
ZOK_API int ZOKSetSpecialTermDict(int highMask, int lowMask);
ZOK_API int ZOKColorAddOneUserDict(int a, int b);
ZOK_API void ZOKDeleteAllUserDict();

// ---- Page ----
// Starts a page on the host's bitmap (1, 4, 8 or 24 bits, uncompressed,
// bottom-up, at most 32767 dots a side): 0 or 1542. A resolution of 0 or
// less is taken as 400 dpi. A null bitmap ends the page (0).
ZOK_API int ZOKSetOriginalImage(BITMAPINFOHEADER* page, int xdpi, int ydpi);
// Replaces the page resolution only; returns xdpi.
ZOK_API int ZOKSetResolution(int xdpi, int ydpi);
// Stores the callback handed to the page analysis; returns it.
ZOK_API void* ZOKSetCallBackFunction(void* callback);
// Adds a box (type 1 white-on-black candidate area, 2 or 3 plain area) of
// the page to the box list; a box given twice is kept once: 0, 2, 65543.
ZOK_API int ZOKAddRect(ZOK_RECT* rect, int type);
// Removes the box at the rectangle: 0, or 2 for null or no box there.
ZOK_API int ZOKDeleteRect(ZOK_RECT* rect);
// Empties the box list: 0.
ZOK_API int ZOKDeleteAllRect(void);
// The background of the rectangle with its text removed, a new DIB freed
// with ZOKFreeImage, or null.
ZOK_API BITMAPINFOHEADER* ZOKGetBgndImage(ZOK_RECT* rect);
// Write the address of the binary page, the copy image or the rotated
// image into *out and return out (null for a null out). The records are
// read in place.
ZOK_API ZOK_IMAGE** ZOKGetMImagePtr(ZOK_IMAGE** out);
ZOK_API ZOK_IMAGE** ZOKGetCopyImagePtr(ZOK_IMAGE** out);
ZOK_API ZOK_IMAGE** ZOKGetRotateImagePtr(ZOK_IMAGE** out);

// ---- Memory: the system's allocator (a negative size gives null) ----
ZOK_API void* ZOKMemAlloc(int32_t size);
ZOK_API void* ZOKMemReAlloc(void* block, int32_t size);
ZOK_API void ZOKMemFree(void* block);

// ---- Image files ----
// Reads a BMP or JPEG file, or page `page` (from 1) of a 1-bit TIFF file,
// into a new DIB in *out: 1, else 0. `extra`, when given, gets the file's resolution and unit and
// its page count; its page number is set from `page`. A resolution in dots
// per centimetre is converted to dots per inch in the DIB.
ZOK_API int ZOKLoadImageEx(const char* path, int page, BITMAPINFOHEADER** out, ZOK_IMGEXTRA* extra);
ZOK_API int ZOKLoadImage(const char* path, int page, BITMAPINFOHEADER** out);
// Frees a DIB of the image functions: 1, or 0 for null.
ZOK_API int ZOKFreeImage(BITMAPINFOHEADER* dib);
// Saves the page: type 1 the current 1-bit image as MMR-coded TIFF, 6 as
// uncoded TIFF (a page appended to an existing file), 2 the colour page as
// BMP, 5 as JPEG (quality 70, baseline): 1, else 0.
ZOK_API int ZOKSaveImage(const char* path, int type);
// Writes the current 1-bit image: kind 0 BMP, 1 uncoded TIFF, 2 MMR-coded
// TIFF: 0, 1 (preparation failed), 2 (bad kind), 17, 1544.
ZOK_API int ZOKBinaryImage(int kind, const char* path);
// The engine's 1-bit BMP writer, or 17 when the engine is not bound.
ZOK_API int ZOKSaveBmp(const ZOK_IMAGE* image, const char* path, unsigned xdpi, unsigned ydpi);
// Keep the binary page in a TIFF file of its own (one MMR-coded page at
// 400 dpi) and read it back (a page of another size is refused with 2).
ZOK_API int ZOKSaveBinImageFile(const char* path);
ZOK_API int ZOKLoadBinImageFile(const char* path);
// Keep the page's box list in a file of 32-byte little-endian records and
// read it back (a box off the page stops the load).
ZOK_API int ZOKSaveBlkFile(const char* path);
ZOK_API int ZOKLoadBlkFile(const char* path);

// ---- Layout, recognition, tables, features and filters ----
ZOK_API int ZOKColorLayoutRecog(ZOK_RECT* rect, _ZOK_REGN** out);
ZOK_API int ZOK2ColorPartCharRecog(int kind, ZOK_RECT* rect, int direction, int* cursor, _ZOK_CandInf** out);
// Area recognition of the page with a 16-bit cursor, widened and written
// back (2 for a null cursor); kind and direction are taken as 16-bit values.
ZOK_API int ZOKColorPartCharRecog(int kind, ZOK_RECT* rect, int direction, int16_t* cursor, _ZOK_CandInf** out);
ZOK_API int ZOKColorRecogOneChar0(ZOK_RECT* rect, _ZOK_CandInf* cand, int mode);
ZOK_API int ZOKColorRecogOneChar(ZOK_RECT* rect, _ZOK_CandInf* cand);
ZOK_API int ZOKColorRecogOneCharENGNUM(ZOK_RECT* rect, _ZOK_CandInf* cand);
ZOK_API void ZOKPartCharRecog_abort(_ZOK_CandInf** out);
ZOK_API int ZOK2ColorCellCharRecog(ZOK_Cell* cell, int a, _ZOK_CandInf** out);
// Cell recognition with its second argument taken as a 16-bit value.
ZOK_API int ZOKColorCellCharRecog(ZOK_Cell* cell, int a, _ZOK_CandInf** out);
ZOK_API int ZOKColorTableStructureRecog(ZOK_RECT* rect, ZOK_TABLECTL** out);
ZOK_API int ZOKColorNewspaperRecog(ZOK_RECT* rect, int a, int b, _ZOK_CandInf** out, int c);
ZOK_API int ZOKColorGetMeshFeat49(int x, int y, int w, int h, unsigned char* out);
ZOK_API int ZOKColorGetPeriFeat49(int x, int y, int w, int h, unsigned char* out);
ZOK_API int ZOKColorCalcFilter(ZOK_RECT* rect, int16_t a, int16_t b, int16_t c);
ZOK_API int ZOKColorGetColorFilterRect(BITMAPINFOHEADER* dib, int xdpi, int ydpi, ZOK_RECT* rect, int16_t* a,
                                       int* b, int* c);
ZOK_API int ZOKColorCalcFilterWeight(BITMAPINFOHEADER* dib, int xdpi, int ydpi, int16_t a, int b, int* c);
// Prepares the image of an engine call into the host's record (modes 0-4):
// 0, 1, 2 (null image, or mode 4 without a rectangle), 17 or 18.
ZOK_API int SetCurrentImage_AutoRotateExport(int mode, ZOK_RECT* rect, ZOK_IMAGE* image);

// ---- Font size ----
// The last estimate of recognised text (made at the end of every area and
// cell the engine reads, or by the three exports below): the size in tenths
// of a point at the page resolution (400 dpi without a page), the extra
// spacing between characters and between lines in dots, each at most 400.
// A null pointer is skipped.
ZOK_API void ZOKGetFontSize(int* size, int* characterPitch, int* linePitch);
// Estimate the size of a chain of the host's own, read in `rect` (direction
// 1 vertical, else horizontal), with the area's fit, a cell's fit or the
// old fit (lines also end where a record goes back along the line). The
// chain is not changed: 0, or 2 for a null chain pointer or rectangle.
ZOK_API int ZOKCalcFontSize(_ZOK_CandInf** chain, ZOK_RECT* rect, int direction);
ZOK_API int ZOKCalcCellFontSize(_ZOK_CandInf** chain, ZOK_RECT* rect, int16_t direction);
ZOK_API int ZOKCalcOldFontSize(_ZOK_CandInf** chain, ZOK_RECT* rect, int direction);

// ---- Rotation, slope and image operations ----
// The DIB images handed out belong to the host, which frees them with
// ZOKFreeImage. Quarter-turn indices: 0 none (a copy), 1 a quarter turn
// clockwise, 2 a half turn, 3 a quarter turn counter-clockwise.
// The page turned by the index into *out: 0, 1 (index outside 0..3, or no
// memory), 2 (null out), 18.
ZOK_API int ZOKColor_RotateImageManual(int index, BITMAPINFOHEADER** out);
// The page rotated by the angle in degrees (clockwise as displayed), same
// size, uncovered corners black (index 0 below 16 bits); 0 gives a copy.
ZOK_API int ZOK2Color_SlopeImageManual(double angle, BITMAPINFOHEADER** out);
ZOK_API int ZOKColor_SlopeImageManual(float angle, BITMAPINFOHEADER** out);
// Finds the skew of the page through the engine (the copy image is
// straightened too): *angle the skew in degrees, in single precision; with
// `correct` set, *out the page sloped by that angle. Engine statuses pass.
ZOK_API int ZOK2Color_SlopeImageAuto(double* angle, int correct, BITMAPINFOHEADER** out);
ZOK_API int ZOKColor_SlopeImageAuto(float* angle, int correct, BITMAPINFOHEADER** out);
// Straightens (automatic set) or turns by the angle the copy image that the
// next engine call sees.
ZOK_API int ZOKColor_TurnImageAutoManual(double angle, int automatic);
// Measures the skew of a host bitmap (checked as a page: 1542) and leaves
// it for ZOK_GetLastAngle; nothing of the page changes.
ZOK_API int ZOKColor_TurnLocalImageAutoManual(double angle, int automatic, const BITMAPINFOHEADER* dib);
// The skew in degrees of the last automatic estimation; 0.0 when unbound.
ZOK_API double ZOK_GetLastAngle(void);
// The engine's operations on the copy image inside the rectangle, kept for
// the next engine call: dilation by n dots, n thinning passes, cleaning of
// a white-on-black topic (2 for a null rectangle).
ZOK_API int ZOKColorImageExpansion(ZOK_RECT* rect, int n);
ZOK_API int ZOKColorImageContraction(ZOK_RECT* rect, int n);
ZOK_API int ZOKColorImageReverseForTopic(ZOK_RECT* rect);
// Removes from the binary page, inside the rectangle, every black component
// at most `size` dots wide and high, for the rest of the page.
ZOK_API int ZOKClearNoiseImage(ZOK_RECT* rect, int size);
// A fresh binary image of the page into *out, whose rows (if any) must come
// from the system's allocator and are freed first: 0, 1, 2 (null), 18.
ZOK_API int ZOKSetBinaryImage(ZOK_IMAGE* out);

// ---- Orientation ----
// The host's progress function: the percentage done; setting *cancel to
// non-zero stops the search. Its result is not used.
typedef int (*Progress)(int percent, int* cancel);
// Finds the reading orientation of the page: *angleIndex the quarter-turn
// index that turns it upright, or -1 when undecided; with `rotate` set,
// *out the page turned by it (a copy when undecided). `out` may be null
// when `rotate` is 0; a null angleIndex, or a null out with rotate set,
// gives 2. Layout and table statuses pass (256: no region). A cancel gives
// 0 with -1 and no DIB. The page's box list is emptied.
ZOK_API int ZOKColor_RotateImageAuto(int* angleIndex, int rotate, Progress progress, BITMAPINFOHEADER** out);
// Auto-rotation mode: the rotated image (ZOKGetRotateImagePtr) starts as
// the binary page; area recognition then reads it and scores each
// completed area for the current angle. 0, 1, 18.
ZOK_API int ZOKInitRotateAuto(int arg);
// Turns the rotated image to 0, 90, 180 or 270 degrees (counter-clockwise)
// and opens that angle's score: 0, 1, 2 (another angle).
ZOK_API int ZOKCreateRotImage(int angle);
// 1 when the current angle has a score.
ZOK_API int ZOKIsValidRegion(void);
// 1 when an area scored below 800 since the mode started.
ZOK_API int ZOKIsFixAngle(void);
// Leaves the mode: the angle with the lowest score (0 when none).
ZOK_API int ZOKTermRotateAuto(void);

// ---- Compact PDF layers ----
// One region of the host's page, in a list the host builds for
// ZOKPdfPreProc. Only the rectangle, the kind, the resolutions (of the
// first record) and the link are read; the reserved bytes keep the places
// of the fields around them.
struct PdfRegionInfo {
    int16_t x;  // region rectangle in page dots
    int16_t y;
    int16_t width;
    int16_t height;
    uint8_t reserved1[12];
    uint16_t kind;  // 0 horizontal text, 1 vertical text, 2 table, 3 figure, 4 other
    uint8_t reserved2[74];
    int16_t xDpi;  // page resolution, read from the first record only
    int16_t yDpi;
    uint8_t reserved3[12];
    PdfRegionInfo* next;  // null at the end
};

// One single-colour 1-bit layer of a region: rows top to bottom, most
// significant bit leftmost, 1 = ink; the image covers exactly the region
// rectangle (layer dot (0, 0) is page dot (x, y)).
struct PdfLayer {
    int32_t red;  // the layer's colour, 0 to 255 each
    int32_t green;
    int32_t blue;
    uint8_t* rows;  // owned by the record array
    int16_t width;  // layer image in dots
    int16_t height;
    int16_t bytesPerRow;
    int16_t reserved;  // 0
    int16_t x;         // region rectangle on the page
    int16_t y;
    int16_t regionWidth;
    int16_t regionHeight;
};

inline constexpr int kPdfLayerSlots = 512;

// The layers of one text or table region; ZOKPdfPreProc hands out an array
// of these, one per text or table region in list order.
struct PdfRegionLayers {
    int32_t recordsWithLayers;  // first record: records up to the last one holding layers; 0 in the others
    int32_t layerCount;         // slots 0 to layerCount - 1 are in use
    PdfLayer slots[kPdfLayerSlots];
};

static_assert(offsetof(PdfRegionInfo, x) == 0 && offsetof(PdfRegionInfo, height) == 6);
static_assert(offsetof(PdfRegionInfo, kind) == 20);
static_assert(offsetof(PdfRegionInfo, xDpi) == 96 && offsetof(PdfRegionInfo, yDpi) == 98);
static_assert(offsetof(PdfRegionInfo, next) == 112 && sizeof(PdfRegionInfo) == 120);
static_assert(offsetof(PdfLayer, green) == 4 && offsetof(PdfLayer, blue) == 8);
static_assert(offsetof(PdfLayer, rows) == 16 && offsetof(PdfLayer, width) == 24);
static_assert(offsetof(PdfLayer, bytesPerRow) == 28 && offsetof(PdfLayer, x) == 32);
static_assert(offsetof(PdfLayer, regionHeight) == 38 && sizeof(PdfLayer) == 40);
static_assert(offsetof(PdfRegionLayers, slots) == 8 && sizeof(PdfRegionLayers) == 20488);

// Prepares the layers of the page for a compact PDF (the page becomes the
// current page; the colour page set before is restored at the end):
//   - 1-bit page: one record whose one black layer is a copy of the page,
//     whatever the list holds;
//   - 8- and 24-bit pages: one record per text or table region (host kinds
//     0, 1, 2), up to 12 colour layers each, and the text of those regions
//     painted out of `page` itself, which is then the background picture;
//   - other depths, or no text or table region: 0 and *out not written.
// Rectangles are clipped to the page. 0, 1 (memory), 2 (a null argument),
// 17 (engine not bound, colour pages only), 18, 1542 (page refused).
ZOK_API int ZOKPdfPreProc(BITMAPINFOHEADER* page, PdfRegionInfo* regions, PdfRegionLayers** out);
// Frees what ZOKPdfPreProc handed out (null frees nothing). The region
// list is not read.
ZOK_API void ZOKFreeRegionImage(PdfRegionInfo* regions, PdfRegionLayers* records);
