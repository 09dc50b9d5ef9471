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
// Ownership of results. Beside each export that hands something out it is
// written who frees it, with which export, and how long it stays valid. In
// short:
//   - chains of candidate records: the host's, freed with ZOKFreeCandInf
//     from their first record; but the chains of the area road's earlier
//     steps stay the engine's (below), and those of cells read with the
//     plain cell exports the table's;
//   - region trees: ZOKFreeRegionInf; tables: ZOKFreeTableInf;
//   - DIBs: ZOKFreeImage; rows put into a host's ZOK_IMAGE: ZOKMemFree;
//   - the images that ZOKGetMImagePtr and its kin point at: the system's.
// A result holds nothing of the page: it outlives the page and the next
// one. ZOKTerminateKanjiRecog (also through ZOKTerminateCS and
// ZOKInitKanjiRecogCS) frees every candidate record still allocated, the
// host's chains and the chains that tables' cells hold included: free the
// chains, and the tables whose cells were read, before it, and never touch
// them after. An export that stops before it reaches the engine (2, 17,
// 18, a failed preparation) may leave its out pointer unwritten: set it to
// null before the call.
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
#include "kanji/common/candidates/cand_inf.h"
#include "kanji/imagelib/tiff/img_extra.h"
#include "platform/basis/records/dib_header.h"
#include "platform/basis/records/region_record.h"
#include "platform/basis/records/zok_records.h"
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
// The log writes to the host's stream, borrowed until it is replaced: the
// host keeps it open till then and closes it itself. Returns the stream
// replaced, or the new one when the replaced stream was the log's own
// file, which is then closed.
ZOK_API FILE* ZOKSetLogOutput(FILE* stream);
// Opens the file as the log's own stream (closed by the next ZOKSetLogFile
// or when the library is unloaded; the host never closes it) and returns
// the stream replaced as ZOKSetLogOutput does, or null when that was the
// file this export had opened before.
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
// One cleared candidate record, the host's (freed with ZOKFreeCandInf);
// null when no memory.
ZOK_API _ZOK_CandInf* ZOKCreateCandInf();
// Frees a chain from the record given: every record after it (next) and
// the alternatives (alt) of each.
ZOK_API int ZOKFreeCandInf(_ZOK_CandInf* chain);
// Frees a region list from the region given: the regions after it and all
// their children.
ZOK_API int ZOKFreeRegionInf(_ZOK_REGN* list);
// Frees a table whole: line tables, segments, stray lines, cells and the
// chains the cells hold. When it is the engine's current table there is
// none afterwards.
ZOK_API int ZOKFreeTableInf(ZOK_TABLECTL* tables);
ZOK_API char ZOKE_SjisToAsc(uint16_t code);
ZOK_API void ZOKSetSpeedMode(int mode);
ZOK_API uint32_t ZOK2SetCharClass(uint32_t classes);
ZOK_API int ZOKSetPostProcMode(int mode);
ZOK_API int ZOK2SetPostProcMode(int mode);
ZOK_API void ZOKSetParameters(void* word);
ZOK_API int ZOKSetRecogCallBack(RecogCallBackFn callback);
// The faint-print test of segmentation: an area's print is faint (strokes
// thickened, single dots kept) when isolated specks, boxes of the 4:1
// reduced area whose width + height is below speckSize, are more than
// speckRatio per mille of its boxes and it has more than minBoxes boxes.
// 0; 2 for a negative value; 17 before the engine is bound; 16 when the
// engine lacks the setting. The engine starts with the defaults below.
#define ZOK_FAINT_SPECK_SIZE 4
#define ZOK_FAINT_SPECK_RATIO 5
#define ZOK_FAINT_MIN_BOXES 0
ZOK_API int ZOKSetFaintPrintThresholds(int speckSize, int speckRatio, int minBoxes);
// A resolution outside 1-30000 dpi is ignored; the previous one stays.
ZOK_API void ZOKLayoutSetResolution(int32_t dpi);
ZOK_API int32_t ZOKLayoutGetResolution();
ZOK_API void ZOKSetTableRectChangeFlag(int on);
// Edit the host's table in place; coordinates are narrowed to 16 bits. A
// delete frees the chains of the cells it merges (a chain read from such a
// cell is gone); an append splits cells, and the part that keeps the old
// cell keeps its chain.
ZOK_API int ZOKAppendTableLine(ZOK_TABLECTL* tables, int x1, int y1, int x2, int y2);
ZOK_API int ZOKDeleteTableLine(ZOK_TABLECTL* tables, int x1, int y1, int x2, int y2);
// The segment pool of the table named with ZOKTBF_SetHyoptr: a record from
// ZOKTBF_AllocHLINE belongs to that table and is freed with it. The Init
// exports start a separate list of pool blocks and return its first node,
// which the caller stores in a table (aloclist_top) for the table to free
// it. The stray-line block of ZOKTBF_AllocAloneline is freed with the table
// that holds it (aloneline), else with ZOKMemFree.
ZOK_API void* ZOKTBF_InitAllocLINE();
ZOK_API void* ZOKTBF_InitAllocHLINE();
ZOK_API void* ZOKTBF_InitAllocVLINE();
ZOK_API ZOK_line* ZOKTBF_AllocHLINE();
ZOK_API ZOK_AloneLine* ZOKTBF_AllocAloneline();
ZOK_API void ZOKTBF_SetHyoptr(ZOK_TABLECTL* tables);
// Makes the table the engine's current table, the one the plain cell
// exports read; it stays the host's. Table recognition makes the table it
// hands out current, and the line addition's Term the host's table;
// freeing the current table leaves none, and ZOKColor_RotateImageAuto,
// which reads the page's tables on its own, may leave none.
ZOK_API void ZOKSetTablePtr(ZOK_TABLECTL* tables);
ZOK_API int ZOKGetFilterNum(int16_t kind);
ZOK_API int ZOKGetLastFilterWeight();
ZOK_API void ZOKSetRubyMode(int);
// Adaptors.
// Bits 0x2000 or 0x8000 also set 0x2000, 0x8000 and bits 16-31; the value
// then goes on as a sign-extended 16-bit value.
ZOK_API uint32_t ZOKSetCharClass(int classes);
// Area recognition on the host's image (only read), with the chains owned
// as on the area road.
ZOK_API int ZOKColorPartCharRecog_AutoRotateExport(const ZOK_IMAGE* image, int kind, ZOK_RECT* rect, int direction, int16_t* cursor, _ZOK_CandInf** out);
ZOK_API void ZOK2InitRotateAuto_AutoRotateExport(int probe);
ZOK_API void ZOK2TermRotateAuto_AutoRotateExport();

// ---- Dictionaries ----
// The enumerations copy one record into the host's; nothing is handed out.
ZOK_API int ZOKPostProcUserADD(uint16_t* word, int length, int kind, int byDate, int* outIndex);
ZOK_API int ZOKPostProcUserDEL(uint16_t* word, int length, int kind);
ZOK_API int ZOKPostProcUserGetRec(int* index, Pp_UserRec* rec);
ZOK_API int ZOKPostProcUserGetRecDate(int* index, Pp_UserRec* rec);
// A path that is not a regular file is never opened, removed or replaced:
// 512, or 1285 when a previous dictionary was current and is current again.
// Only an empty regular file at the path is removed.
ZOK_API int ZOKPostProcUserCHANGE(const char* path);
// Registers the shape inside rect of the page under the Shift-JIS code
// (18 without a page); the copy image is prepared in mode 1 for rect and
// left in place.
ZOK_API int ZOKColorCharUserADD(ZOK_RECT* rect, int code, int order, int* position);
ZOK_API int ZOKCharUserDEL(int item);
ZOK_API int ZOKCharUserGetRec(int* cursor, ZOK_UDICT_Info* out);
ZOK_API int ZOKCharUserGetRecDate(int* cursor, ZOK_UDICT_Info* out);
// The path is UTF-8; the engine gets it in wide characters. 2 for a null
// path or one that is not valid UTF-8. A path that is not a regular file is
// left as it is: 512, or 534 when a previous dictionary is current again.
ZOK_API int ZOKCharUserCHANGE(const char* path);
ZOK_API int ZOKConvertPtrDict(char* path);
ZOK_API int ZOKSetUserDefineChar(uint16_t* codes, int count);
ZOK_API int ZOKCheckUserDefineChar(uint16_t* codes, int count);
ZOK_API int ZOKSetSpecialTermDict(int highMask, int lowMask);
ZOK_API int ZOKColorAddOneUserDict(int a, int b);
ZOK_API void ZOKDeleteAllUserDict();

// ---- Page ----
// Starts a page on the host's bitmap (1, 4, 8 or 24 bits, uncompressed,
// bottom-up, 1 to 32767 dots a side, a colour-table count of at most 2^bits
// for 1 to 8 bits and 256 for 24): 0, or 1542 for a bitmap the check
// refuses, 2 for a resolution above 30000 dpi; a resolution of 0 or less is
// taken as 400 dpi. Any refusal ends the page as a null bitmap does, so the
// host may free a refused bitmap at once (page exports then answer 18). A
// null bitmap ends the page (0). The bitmap is
// read in place and never freed: after a 0 the host keeps it alive
// and unchanged until the next page start or the end of the page
// (ZOKTerminateJPostProc and ZOKTerminateKanjiRecog end it too).
ZOK_API int ZOKSetOriginalImage(BITMAPINFOHEADER* page, int xdpi, int ydpi);
// Replaces the page resolution only; returns xdpi, or 2 (nothing changed)
// when either value is above 30000 dpi.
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
// The background of the rectangle with its text removed, a new DIB, the
// host's, freed with ZOKFreeImage; or null.
ZOK_API BITMAPINFOHEADER* ZOKGetBgndImage(ZOK_RECT* rect);
// Write the address of the binary page, the copy image or the rotated
// image into *out and return out (null for a null out). The records and
// their rows stay the system's: the host reads them in place and never
// frees or keeps them. The address is fixed; the rows change with the calls
// that prepare the image (the copy image with nearly every engine call, the
// binary page with the page, the rotated image with ZOKCreateRotImage and
// ZOKTermRotateAuto).
ZOK_API ZOK_IMAGE** ZOKGetMImagePtr(ZOK_IMAGE** out);
ZOK_API ZOK_IMAGE** ZOKGetCopyImagePtr(ZOK_IMAGE** out);
ZOK_API ZOK_IMAGE** ZOKGetRotateImagePtr(ZOK_IMAGE** out);

// ---- Memory: the system's allocator (a negative size gives null) ----
// A block from ZOKMemAlloc or ZOKMemReAlloc is the host's, freed with
// ZOKMemFree.
ZOK_API void* ZOKMemAlloc(int32_t size);
ZOK_API void* ZOKMemReAlloc(void* block, int32_t size);
ZOK_API void ZOKMemFree(void* block);

// ---- Image files ----
// Reads a BMP or JPEG file, or page `page` (from 1) of a 1-bit TIFF file,
// into a new DIB in *out: 1, else 0 (no DIB). The DIB is the host's,
// freed with ZOKFreeImage. `extra`, when given, gets the file's resolution
// and unit and its page count; its page number is set from `page`. A
// resolution in dots per centimetre is converted to dots per inch in the
// DIB. BMP rows are read at the file header's pixel offset, which must lie
// after the colour table and inside the file; another offset, or a colour
// count above the depth's, gives 0.
ZOK_API int ZOKLoadImageEx(const char* path, int page, BITMAPINFOHEADER** out, ZOK_IMGEXTRA* extra);
ZOK_API int ZOKLoadImage(const char* path, int page, BITMAPINFOHEADER** out);
// Frees a DIB that an export handed out: 1, or 0 for null.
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
// Layout of the rectangle: *out the region tree, the host's, freed with
// ZOKFreeRegionInf; a failure (256: no region) hands out no tree.
ZOK_API int ZOKColorLayoutRecog(ZOK_RECT* rect, _ZOK_REGN** out);
// Area recognition in steps; who owns the chains is written at the top of
// this header.
ZOK_API int ZOK2ColorPartCharRecog(int kind, ZOK_RECT* rect, int direction, int* cursor, _ZOK_CandInf** out);
// Area recognition of the page with a 16-bit cursor, widened and written
// back (2 for a null cursor); kind and direction are taken as 16-bit values.
ZOK_API int ZOKColorPartCharRecog(int kind, ZOK_RECT* rect, int direction, int16_t* cursor, _ZOK_CandInf** out);
// One character in the rectangle, written into the host's record `cand`
// whole: its links (next, alt) are cleared, so give a record that heads no
// chain. Nothing is allocated.
ZOK_API int ZOKColorRecogOneChar0(ZOK_RECT* rect, _ZOK_CandInf* cand, int mode);
ZOK_API int ZOKColorRecogOneChar(ZOK_RECT* rect, _ZOK_CandInf* cand);
ZOK_API int ZOKColorRecogOneCharENGNUM(ZOK_RECT* rect, _ZOK_CandInf* cand);
ZOK_API void ZOKPartCharRecog_abort(_ZOK_CandInf** out);
// Reads a cell (second argument: 0 horizontal writing, 1 vertical, 2 judge
// the direction) of the engine's current table (ZOKSetTablePtr; 2 without
// one). The chain in *out is also stored in the cell (candinf) and belongs
// to the table, whatever the status: the host reads it and never frees it.
// It stays valid until the table is freed (ZOKFreeTableInf), rebuilt by the
// line addition, or the cell merged by ZOKDeleteTableLine, and at most until
// ZOKTerminateKanjiRecog. Reading the cell again stores a new chain without
// freeing the one before: free that first with ZOKFreeCandInf and clear the
// cell's chain (candinf).
ZOK_API int ZOK2ColorCellCharRecog(ZOK_Cell* cell, int a, _ZOK_CandInf** out);
// Cell recognition with its second argument taken as a 16-bit value; the
// chain belongs to the table as above.
ZOK_API int ZOKColorCellCharRecog(ZOK_Cell* cell, int a, _ZOK_CandInf** out);
// Table structure in the rectangle: *out a new table, the host's, freed with
// ZOKFreeTableInf; it becomes the engine's current table. Status 1 from the
// colour step still hands the table out; a failed recognition hands out
// none.
ZOK_API int ZOKColorTableStructureRecog(ZOK_RECT* rect, ZOK_TABLECTL** out);
// Automatic table-line addition over one recognised table: Init (rows
// receives the number of Add calls to make), Add once per row, then Term,
// which draws the missing lines and replaces *table by the engine's new
// recognition when that succeeds. 0, 1 (memory), 2 (bad argument or wrong
// order), 17 (table recognition not bound) or the engine's status.
// The table stays the host's; the run reads it from Init to Term, so the
// host keeps it until Term. A Term that rebuilds frees the table's old tree
// (the chains of its cells with it) and puts the new one into the same
// record: the host's pointer stays valid, pointers into the old tree (line
// tables, cells, chains read from cells) do not. A Term that had the
// engine recognise the table again, successfully or not, leaves the table
// the engine's current table. The run reads the binary page of Init's page:
// a new page, the end of the page or a new binary page during the run stops
// it, and its Add then answers 2 and its Term draws nothing (0, or 2 after
// every row was added).
ZOK_API int ZOK2AutoTableLineAddInit(ZOK_TABLECTL* table, int* rows);
ZOK_API int ZOK2AutoTableLineAdd();
ZOK_API int ZOK2AutoTableLineAddTerm();
ZOK_API int ZOKAutoTableLineAddInit(ZOK_TABLECTL* table, int* rows);
ZOK_API int ZOKAutoTableLineAdd();
ZOK_API int ZOKAutoTableLineAddTerm();
// Reads the area through a filter (a: the direction, b: Latin-script
// reading, c: the filter's index): *out the area's chain, the host's, freed
// with ZOKFreeCandInf; a failure hands out none.
ZOK_API int ZOKColorNewspaperRecog(ZOK_RECT* rect, int a, int b, _ZOK_CandInf** out, int c);
ZOK_API int ZOKColorGetMeshFeat49(int x, int y, int w, int h, unsigned char* out);
ZOK_API int ZOKColorGetPeriFeat49(int x, int y, int w, int h, unsigned char* out);
ZOK_API int ZOKColorCalcFilter(ZOK_RECT* rect, int16_t a, int16_t b, int16_t c);
// The colour-filter probes on a host DIB, read during the call only.
ZOK_API int ZOKColorGetColorFilterRect(BITMAPINFOHEADER* dib, int xdpi, int ydpi, ZOK_RECT* rect, int16_t* a,
                                       int* b, int* c);
ZOK_API int ZOKColorCalcFilterWeight(BITMAPINFOHEADER* dib, int xdpi, int ydpi, int16_t a, int b, int* c);
// Prepares the image of an engine call into the host's record (modes 0-4):
// 0, 1, 2 (null image, or mode 4 without a rectangle), 17 or 18. A record
// that already has rows is used as it is; an empty one gets rows of its
// own, the host's, freed with ZOKMemFree (also after a failure that comes
// once they were made).
ZOK_API int SetCurrentImage_AutoRotateExport(int mode, ZOK_RECT* rect, ZOK_IMAGE* image);

// ---- Managed-host family ----
// A flat view for hosts of a managed run time. These exports are not run
// under the crash guard; they call the guarded ones. Pointers cross as
// 64-bit values holding the whole pointer (0 is null). The family owns a
// copy of the page (freed by the next page of the family, ZOKFreeImage-style
// on ZOKTerminateCS) and the last layout result, which the iterator hands
// out region by region. Chains and tables handed out are the host's, freed
// with ZOKFreeCandInfCS and ZOKFreeTableInfCS, in either order, before
// ZOKTerminateCS (which frees every chain still allocated). A candidate
// value (ZOKCreateRecogCS's candLow and candHigh, the `cand` arguments)
// points into a chain and is valid while the chain is.

// One character as a flat record, filled by ZOKCreateRecogCS.
struct CharRecordCS {
    uint32_t candLow;   // the candidate record's address, low 32 bits
    uint32_t candHigh;  // its high 32 bits
    int32_t x;          // the character rectangle in page dots
    int32_t y;
    int32_t width;
    int32_t height;
    uint32_t flags;  // the record's 16-bit flag word
    uint32_t color;  // 0xRRGGBB
    uint32_t value;  // the 32-bit value after the colour in the candidate record
    uint32_t marks;  // the marks word
};
static_assert(sizeof(CharRecordCS) == 40 && offsetof(CharRecordCS, x) == 8 && offsetof(CharRecordCS, flags) == 24 &&
              offsetof(CharRecordCS, marks) == 36);

// One candidate, filled by ZOKGetnThNominieeCS.
struct NomineeCS {
    uint16_t code;     // UTF-16 for Shift-JIS codes of 256 or more, else the code itself
    int32_t distance;  // the candidate's distance
};
static_assert(sizeof(NomineeCS) == 8 && offsetof(NomineeCS, distance) == 4);

// Values of ZOKLayoutIteratorCS's kind (text regions of either direction
// are kind 6, sub 0 horizontal and 1 vertical; kinds 2 to 5 pass).
#define ZOK_CS_KIND_TEXT 6
#define ZOK_CS_KIND_OTHER (-1)

// Ends the family and the engine, then starts the engine and the language
// post-processing: the first failure.
ZOK_API int ZOKInitKanjiRecogCS(int paperKind);
// Frees the layout result, ends the page and frees the family page, and
// shuts post-processing and the engine down.
ZOK_API void ZOKTerminateCS(void);
// Copies the host's DIB (32-bit and bit-field DIBs converted to 24 bits) and
// starts the page on the copy at its own resolution (400 dpi when it gives
// none): the page start's status; 1542 for a DIB the page refuses, before
// anything is copied; 2 for a resolution above 30000 dpi; 1 when no memory.
// Any failure frees the family page and leaves no page. The host's DIB is
// read only during the call; the copy is the family's.
ZOK_API int ZOKSetImageCS(BITMAPINFOHEADER* dib);
// Loads page `page` of an image file and starts the page on it: 0, or 1537
// when nothing was loaded (the previous page stays). The loaded DIB is the
// family's page.
ZOK_API int ZOKLoadImageCS(const char* path, int page);
// As ZOKSaveImage: 1, else 0.
ZOK_API int ZOKSaveImageCS(const char* path, int type);
// {0, 0, width, height} of the family page: 0, 2 (null), 18 (no page).
ZOK_API int ZOKGetImageRectCS(ZOK_RECT* out);
// The family page sloped, straightened or turned becomes the page (at the
// same resolution; the new DIB is the family's, the old one is freed): the
// turning export's status, 2 for a null out, 18 without a family page.
// ZOKRotateImageAutoCS gives index 0 and success, the page unchanged, when
// the page has no region.
ZOK_API int ZOKSlopeImageManualCS(double angle);
ZOK_API int ZOKSlopeImageAutoCS(double* angle);
ZOK_API int ZOKRotateImageManualCS(int index);
ZOK_API int ZOKRotateImageAutoCS(int* index);
// Layout of the page (256, no region, gives 0 and an empty result); the
// iterator then stands at the first region. The result is the family's:
// freed by the next layout, at the iterator's end or by ZOKTerminateCS.
ZOK_API int ZOKColorLayoutRecogCS(ZOK_RECT* rect);
// The next top-level region: its first rectangle (copied out), kind and
// sub-kind: 0; -1 at the end (the result is freed then); 2 for a null
// pointer.
ZOK_API int ZOKLayoutIteratorCS(ZOK_RECT* out, int* kind, int* sub);
// Reads a whole area (kind 1) and hands back the area's whole chain: the
// last status; 2 for a null out. The chain is the host's, freed with
// ZOKFreeCandInfCS, also when it comes with a non-zero status.
ZOK_API int ZOKColorPartCharRecogCS(uint64_t* chain, ZOK_RECT* rect, int ignored, int direction);
// Table recognition: the table and its count of horizontal line tables.
// The table is the host's, freed with ZOKFreeTableInfCS; with a non-zero
// status none is handed out.
ZOK_API int ZOKColorTableStructureRecogCS(int* rowCount, uint64_t* table, ZOK_RECT* rect);
// The number of segments of horizontal line table `row`: 0, or 2 for a null
// pointer or a row out of range.
ZOK_API int ZOKColorTableColCS(int* lineCount, uint64_t table, int row);
// Recognises the cell hung on segment `col` of horizontal line table `row`:
// its rectangle in page dots, its mode and its chain (0 and no chain when
// no cell hangs there); 2 for a null pointer or a row or column out of range.
// The cell is read in `table`, which becomes the engine's current table.
// The chain is the host's, freed with ZOKFreeCandInfCS: it is taken from
// the cell, which keeps no chain, so it outlives the table and the two are
// freed in either order; reading the cell again hands out a new chain.
// With a non-zero status no chain is handed out (one the cell kept is freed
// with the table).
ZOK_API int ZOKColorCellCharRecogCS(uint64_t* chain, ZOK_RECT* cellRect, int* cellMode, uint64_t table, int row,
                                    int col);
// As ZOKFreeTableInf and ZOKFreeCandInf.
ZOK_API int ZOKFreeTableInfCS(uint64_t table);
ZOK_API int ZOKFreeCandInfCS(uint64_t chain);
// The character at `cand` as a flat record: 0, or 2 for null.
ZOK_API int ZOKCreateRecogCS(CharRecordCS* out, uint64_t cand);
// The character after `cand`: 0, -1 at the end of the chain, 2 for null.
ZOK_API int ZOKCreateRecogNextCS(CharRecordCS* out, uint64_t cand);
// Candidate n (0..9) of `cand`: 0, or 2.
ZOK_API int ZOKGetnThNominieeCS(NomineeCS* out, uint64_t cand, int n);
ZOK_API uint32_t ZOKSetCharClassCS(int classes);
// The text's 16-bit units, counted in bytes up to the first zero byte and
// halved, go to ZOKSetUserDefineChar; an empty text does nothing.
ZOK_API void ZOKSetUserDefineCharCS(const char16_t* text);
// Write 32 into the first int of the record, then get or set the mode
// through the plain exports; nothing for null.
ZOK_API void ZOKGetDefaultModeCS(_ZOK_MODE* out);
ZOK_API void ZOKGetProcModeCS(_ZOK_MODE* out);
ZOK_API void ZOKSetProcModeCS(_ZOK_MODE* mode);
// Log only.
ZOK_API int ZOKClearNoiseCS(int, int);
ZOK_API void ZOKFreeImageCS(void);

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
// ZOKFreeImage; each is a new block, apart from the page, and a failure
// hands out none. Quarter-turn indices: 0 none (a copy), 1 a quarter turn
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
// Measures the skew of a host bitmap (checked as a page: 1542; read during
// the call only) and leaves it for ZOK_GetLastAngle; nothing of the page
// changes.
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
// from the system's allocator and are freed first: 0, 1, 2 (null), 18. The
// new rows are the host's, freed with ZOKMemFree (or by the next call on
// the record); 1 leaves the record empty, 2 and 18 leave it untouched.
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

// ---- Outside recognizers ----
// The Latin-script, hand-writing and figure recognizers are libraries that
// are not part of the system: libwestrec.so, libzokhand.so and libzokfig.so,
// loaded only from the host program's directory. A missing library gives
// 65540, 65539 or 65541, a missing name 16, a call before the recognizer is
// bound 17; the recognizer's own statuses pass unchanged.
//
// Latin-script recognizer: loads and binds on the first call, starts the
// recognizer with `arg` and hands its module to the engine.
ZOK_API int ZOKInitECharRecog(int arg);
// Ends the recognizer; the next start loads it again.
ZOK_API int ZOKTerminateECharRecog(void);
// Latin-script recognition of a box (on the rotated image in auto-rotation
// mode); the chain comes back in page coordinates and is the host's, freed
// with ZOKFreeCandInf.
ZOK_API int ZOKColorCharRecogENG(int a, ZOK_RECT* box, _ZOK_CandInf** out);
// Latin-script recognition inside a table cell.
ZOK_API int ZOKColorCellCharRecogENG(int a, int b);
// Hand-writing recognizer: start (loads and binds on the first call) and
// end (frees the library).
ZOK_API int ZOKInitHandCharRecog(void);
ZOK_API void ZOKTerminateHandCharRecog(void);
ZOK_API int ZOKHANDSetCharClass(int classes);
ZOK_API int ZOKHANDSetUserDefineChar(const unsigned short* codes, int count);
ZOK_API int ZOKHANDResetUserDefineChar(void);
// Hand-writing recognition of a rectangle; the chain's font sizes are
// filled. *out is set to null first; the chain the recognizer hands back is
// the host's, freed with ZOKFreeCandInf. A null out gives 2.
ZOK_API int ZOKColorPartCharRecogHand(ZOK_RECT* rect, _ZOK_CandInf** out, int ignored);
// Figure recognizer: recognition on the binary page (loads and binds on
// the first call), and the release of a result (0 before any recognition).
// What the recognizer finds is its own, released with ZOKFreeFigInf.
ZOK_API int ZOKColorFigRecog(int a, int b);
ZOK_API int ZOKFreeFigInf(int info);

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
// The records are the host's, freed with ZOKFreeRegionImage, and own their
// layer rows. *out is written as soon as the records exist, so a failure
// may come with records: set *out to null before the call and free what it
// holds after it. The region list stays the host's and is only read;
// `page` is borrowed for the call only, unless it is the page set before.
ZOK_API int ZOKPdfPreProc(BITMAPINFOHEADER* page, PdfRegionInfo* regions, PdfRegionLayers** out);
// Frees what ZOKPdfPreProc handed out (null frees nothing). The region
// list is not read.
ZOK_API void ZOKFreeRegionImage(PdfRegionInfo* regions, PdfRegionLayers* records);
