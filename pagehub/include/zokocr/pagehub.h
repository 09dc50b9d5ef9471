/* zokocr/pagehub.h: the host interface of the front end, libpagehub.so,
 * the only library a host links (pkg-config zokocr, or find_package(zokocr)
 * and the target zokocr::pagehub). It declares every export under its
 * plain C name, with the records, constants and status codes a host needs;
 * it includes only standard headers and compiles as C11 and as C++.
 * Records have the layout of the 64-bit (LP64) build, pinned below. */
#ifndef ZOKOCR_PAGEHUB_H
#define ZOKOCR_PAGEHUB_H

#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#ifndef __cplusplus
#include <uchar.h> /* char16_t */
#endif

#if defined(__GNUC__)
#define ZOKOCR_API __attribute__((visibility("default")))
#else
#define ZOKOCR_API
#endif
#ifdef __cplusplus
#define ZOKOCR_STATIC_ASSERT(condition, text) static_assert(condition, text)
#else
#define ZOKOCR_STATIC_ASSERT(condition, text) _Static_assert(condition, text)
#endif

// A record's name: a tag and a type name in C, a class in C++.
#ifdef __cplusplus
#define ZOKOCR_RECORD(name) struct name;
#else
#define ZOKOCR_RECORD(name) typedef struct name name;
#endif

#ifdef __cplusplus
extern "C" {
#endif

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

// Threads. The engine is one per process and the page is process-wide:
// every export takes one process-wide lock for the whole call, so calls
// from several threads run one after another, never at once. The lock is
// recursive (an export may call another, and a host callback that the
// engine calls during an export may call exports again) and is released
// on every way out of an export, a crash caught by the guard (status
// 0x7FFFFFFF) included. What one thread sets (the page, the settings, the
// table, the rotation mode) is what the next call of any thread sees: a
// host that reads pages on two threads gives each page its own run of
// calls (ZOKSetOriginalImage to the last result) under a lock of its own.

// ---- Records ----
// The system's own build defines the records in its source tree
// (ZOKOCR_ENGINE_RECORDS); a test there checks that the definitions below
// have the same layout, field by field.
#define ZOK_CANDIDATE_COUNT 10        // candidates of one character
#define ZOK_LINE_END_CODE 10          // code of the record that ends a line
#define ZOK_SPACE_CODE 0x8140         // full-width space; also an unrecognised box
#define ZOK_UDICT_PATTERN_BYTES 512   // 64 rows of 8 bytes
#define ZOK_UDICT_MESH_BYTES 49
#define ZOK_TABLE_LINE_TABLES_MAX 256 // line tables of one direction
#define ZOK_LINE_TABLE_SEGMENTS_MAX 128
#define ZOK_PALETTE_ENTRY_BYTES 4     // one colour of a DIB's table (blue, green, red, 0)

ZOKOCR_RECORD(ZOK_IMAGE)
ZOKOCR_RECORD(ZOK_RECT)
ZOKOCR_RECORD(_ZOK_MODE)
ZOKOCR_RECORD(ZOK_NOMINEE)
ZOKOCR_RECORD(_ZOK_CandInf)
ZOKOCR_RECORD(_ZOK_REGN)
ZOKOCR_RECORD(BITMAPINFOHEADER)
ZOKOCR_RECORD(ZOK_IMGEXTRA)
ZOKOCR_RECORD(ZOK_UDICT_Info)
ZOKOCR_RECORD(Pp_UserRec)
ZOKOCR_RECORD(ZOK_line)
ZOKOCR_RECORD(_ZOK_lineTable)
ZOKOCR_RECORD(ZOK_LineTables)
ZOKOCR_RECORD(ZOK_AloneLine)
ZOKOCR_RECORD(ZOK_Cell)
ZOKOCR_RECORD(TBF_BlockNode)
ZOKOCR_RECORD(ZOK_TABLECTL)
struct _OUTBOX;  // the components of a cell while it is read: the system's

#ifndef ZOKOCR_ENGINE_RECORDS
// A 1-bit image: rows top first, most significant bit leftmost, 1 = black;
// bytesPerRow is even. Rows come from the system's allocator (ZOKMemAlloc).
struct ZOK_IMAGE {
    uint8_t* data;
    int16_t width;
    int16_t height;
    int16_t bytesPerRow;
};

// An area of an image in dots: top-left dot and size (never corners).
struct ZOK_RECT {
    int16_t x;
    int16_t y;
    int16_t width;
    int16_t height;
};

// The mode record of engine start-up: int 1 is the paper kind, int 6 the
// twofold enlargement switch.
struct _ZOK_MODE {
    int32_t value[8];
};

// One candidate of a character.
struct ZOK_NOMINEE {
    uint16_t code;   // Shift-JIS code; 0 ends the list
    uint16_t score;  // distance, lower is better
    int16_t extra;
};

// One recognised character; `next` links the characters of a chain (a
// record with code ZOK_LINE_END_CODE ends a line), `alt` its alternatives.
struct _ZOK_CandInf {
    ZOK_RECT rect;
    ZOK_NOMINEE nominee[ZOK_CANDIDATE_COUNT];
    int16_t scoreLevel;  // -1 before recognition
    uint16_t flags;      // 0x8000: the first candidate is settled
    int16_t flags2;
    uint16_t reserved0;
    _ZOK_CandInf* next;
    _ZOK_CandInf* alt;
    int32_t coordA;
    int32_t coordB;
    int32_t color;  // 0x00BBGGRR
    int32_t coordC;
    uint8_t reserved1[32];
    uint32_t marks;  // 0x2: from the italic pass
    uint8_t reserved2[4];
    ZOK_RECT lineRect;  // bounding box of the character's line
    uint8_t reserved3[20];
    uint32_t stamp;
};

// One region of a layout result.
struct _ZOK_REGN {
    int16_t rectCount;  // number of rectangles in rects
    ZOK_RECT* rects;    // the region's pieces, page dots
    ZOK_RECT* bound;    // one bounding rectangle, page dots
    int16_t type;       // 0 horizontal text, 1 vertical text, 2 figure, 3 table, ...
    int32_t reserved1;
    int32_t reserved2;
    _ZOK_REGN* next;    // next region of the same level
    _ZOK_REGN* parent;  // enclosing region, null at the top level
    _ZOK_REGN* child;   // first region inside this one
};

// The information header at the start of a DIB (the Windows layout).
struct BITMAPINFOHEADER {
    uint32_t biSize;
    int32_t biWidth;
    int32_t biHeight;  // positive: rows bottom-up
    uint16_t biPlanes;
    uint16_t biBitCount;
    uint32_t biCompression;
    uint32_t biSizeImage;
    int32_t biXPelsPerMeter;
    int32_t biYPelsPerMeter;
    uint32_t biClrUsed;
    uint32_t biClrImportant;
};

// What an image file tells beside its pixels (ZOKLoadImageEx).
struct ZOK_IMGEXTRA {
    int32_t xResolution;     // dots per unit across, 0 when the file gives none
    int32_t yResolution;
    int16_t resolutionUnit;  // 2 inch, 3 centimetre
    int16_t pageCount;       // out: pages in the file
    int16_t pageNumber;      // in: the page to load, from 1
};

// One pattern of the user character dictionary.
struct ZOK_UDICT_Info {
    uint16_t code;
    uint8_t pattern[ZOK_UDICT_PATTERN_BYTES];
    uint8_t mesh[ZOK_UDICT_MESH_BYTES];
    uint8_t unused;
    int32_t itemPosition;
    int32_t time;
    int32_t userValue;
};

// One user word of language post-processing.
struct Pp_UserRec {
    uint16_t word[20];  // Shift-JIS codes in reading order
    int32_t wordLength;
    uint16_t posName[10];
    int32_t posNameLength;
    int32_t posKind;  // 0-23
    uint32_t date;    // seconds since 1970 at registration (low 32 bits)
};

// Table recognition. A table (ZOK_TABLECTL) holds its vertical and
// horizontal line tables; a line table holds the segments at one position;
// a horizontal segment names the cell whose top edge starts on it.
struct ZOK_line {
    _ZOK_lineTable* norm_table1;  // crossing line table at the start, or null
    _ZOK_lineTable* norm_table2;  // crossing line table at the end, or null
    int16_t x1;
    int16_t y1;
    int16_t x2;
    int16_t y2;
    char style;         // 0 unseen, 1 solid, 2 broken, 4 merged, 5 confirmed
    signed char width;  // thickness in dots
    ZOK_Cell* celldata;  // horizontal segments: the cell whose top edge starts here, or null
    char reserve[2];
    int32_t color;
};

struct _ZOK_lineTable {
    ZOK_line* line[ZOK_LINE_TABLE_SEGMENTS_MAX];
    int16_t maxIndex;  // segments in use
    union {
        int16_t y;  // horizontal table
        int16_t x;  // vertical table
    };
};

struct ZOK_LineTables {
    _ZOK_lineTable* table[ZOK_TABLE_LINE_TABLES_MAX];
    int16_t count;  // tables in use
};

struct ZOK_AloneLine {
    int16_t norm_x1;
    int16_t norm_y1;
    int16_t norm_x2;
    int16_t norm_y2;
    int16_t x1;
    int16_t y1;
    int16_t x2;
    int16_t y2;
    char style;
    signed char width;
    int32_t color;
};

struct ZOK_Cell {
    struct _OUTBOX* boxlist;
    _ZOK_CandInf* candinf;  // the recognised characters, or null
    int16_t x;              // grid box: left and top line-table positions
    int16_t y;
    int16_t width;
    int16_t height;
    int16_t corner[8];  // inner corners (x, y): top-left, top-right, bottom-left, bottom-right
    int16_t mode;
    int16_t direction;
    int32_t color;
};

struct TBF_BlockNode {
    ZOK_line* block;
    TBF_BlockNode* next;
};

struct ZOK_TABLECTL {
    ZOK_LineTables* vltables;
    ZOK_LineTables* hltables;
    int16_t x0;  // table rectangle in page dots
    int16_t y0;
    int16_t xl;
    int16_t yl;
    int32_t co;  // cosine and sine of the table skew, times 10000
    int32_t si;
    int16_t xmid;
    int16_t ymid;
    int16_t charSizeInTable;
    int16_t alonelinenum;
    ZOK_AloneLine* aloneline;
    TBF_BlockNode* aloclist_top;
    TBF_BlockNode* aloclist_cur;
    ZOK_line* block_head;
    int32_t block_adr;
};

#if UINTPTR_MAX == 0xFFFFFFFFFFFFFFFFu
ZOKOCR_STATIC_ASSERT(sizeof(ZOK_IMAGE) == 16 && sizeof(ZOK_RECT) == 8 && sizeof(_ZOK_MODE) == 32, "layout");
ZOKOCR_STATIC_ASSERT(sizeof(ZOK_NOMINEE) == 6 && offsetof(_ZOK_CandInf, next) == 80, "layout");
ZOKOCR_STATIC_ASSERT(offsetof(_ZOK_CandInf, lineRect) == 152 && sizeof(_ZOK_CandInf) == 184, "layout");
ZOKOCR_STATIC_ASSERT(offsetof(_ZOK_REGN, next) == 40 && sizeof(_ZOK_REGN) == 64, "layout");
ZOKOCR_STATIC_ASSERT(sizeof(BITMAPINFOHEADER) == 40 && sizeof(ZOK_IMGEXTRA) == 16, "layout");
ZOKOCR_STATIC_ASSERT(sizeof(ZOK_UDICT_Info) == 576 && sizeof(Pp_UserRec) == 76, "layout");
ZOKOCR_STATIC_ASSERT(offsetof(ZOK_line, color) == 44 && offsetof(ZOK_Cell, color) == 44, "layout");
ZOKOCR_STATIC_ASSERT(offsetof(ZOK_TABLECTL, block_adr) == 72, "layout");
#endif
#endif  // ZOKOCR_ENGINE_RECORDS

// The host function that recognition calls back.
typedef int (*RecogCallBackFn)(void);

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
ZOKOCR_API void ZOKSetLogLevel(int level);
ZOKOCR_API void ZOKSetLog(const char* file, int line, const char* text);
// The log writes to the host's stream, borrowed until it is replaced: the
// host keeps it open till then and closes it itself. Returns the stream
// replaced, or the new one when the replaced stream was the log's own
// file, which is then closed.
ZOKOCR_API FILE* ZOKSetLogOutput(FILE* stream);
// Opens the file as the log's own stream (closed by the next ZOKSetLogFile
// or when the library is unloaded; the host never closes it) and returns
// the stream replaced as ZOKSetLogOutput does, or null when that was the
// file this export had opened before.
ZOKOCR_API FILE* ZOKSetLogFile(const char* path);

// ---- Set-up and settings ----
ZOKOCR_API int ZOKSetOCRPath(const char* dir);
ZOKOCR_API int ZOKCheckLocale(unsigned lcid);
ZOKOCR_API int ZOKSetLocale(unsigned lcid);
ZOKOCR_API void ZOKGetDefaultMode(_ZOK_MODE* out);
ZOKOCR_API void ZOKGetProcMode(_ZOK_MODE* out);
ZOKOCR_API void ZOKSetProcMode(const _ZOK_MODE* mode);
ZOKOCR_API int ZOKInitKanji(const _ZOK_MODE* mode);
ZOKOCR_API int ZOKInitKanjiRecog(int paperKind);
ZOKOCR_API int ZOKInitJPostProc(void);
// End the page and shut the engine's subsystems down (17 when not bound).
ZOKOCR_API int ZOKTerminateJPostProc(void);
ZOKOCR_API int ZOKTerminateKanjiRecog(void);

// ---- Engine settings, records and freeing ----
// One cleared candidate record, the host's (freed with ZOKFreeCandInf);
// null when no memory.
ZOKOCR_API _ZOK_CandInf* ZOKCreateCandInf(void);
// Frees a chain from the record given: every record after it (next) and
// the alternatives (alt) of each.
ZOKOCR_API int ZOKFreeCandInf(_ZOK_CandInf* chain);
// Frees a region list from the region given: the regions after it and all
// their children.
ZOKOCR_API int ZOKFreeRegionInf(_ZOK_REGN* list);
// Frees a table whole: line tables, segments, stray lines, cells and the
// chains the cells hold. When it is the engine's current table there is
// none afterwards.
ZOKOCR_API int ZOKFreeTableInf(ZOK_TABLECTL* tables);
ZOKOCR_API char ZOKE_SjisToAsc(uint16_t code);
ZOKOCR_API void ZOKSetSpeedMode(int mode);
ZOKOCR_API uint32_t ZOK2SetCharClass(uint32_t classes);
ZOKOCR_API int ZOKSetPostProcMode(int mode);
ZOKOCR_API int ZOK2SetPostProcMode(int mode);
ZOKOCR_API void ZOKSetParameters(void* word);
ZOKOCR_API int ZOKSetRecogCallBack(RecogCallBackFn callback);
// The faint-print test of segmentation: an area's print is faint (strokes
// thickened, single dots kept) when isolated specks, boxes of the 4:1
// reduced area whose width + height is below speckSize, are more than
// speckRatio per mille of its boxes and it has more than minBoxes boxes.
// 0; 2 for a negative value; 17 before the engine is bound; 16 when the
// engine lacks the setting. The engine starts with the defaults below.
#define ZOK_FAINT_SPECK_SIZE 4
#define ZOK_FAINT_SPECK_RATIO 5
#define ZOK_FAINT_MIN_BOXES 0
ZOKOCR_API int ZOKSetFaintPrintThresholds(int speckSize, int speckRatio, int minBoxes);
// The second reading of unsure kana and kanji by the printed-character chain
// dictionary at the end of every area (the parameter object's chainRecheck
// byte; the engine starts with it off): ZOK_CHAIN_RECHECK_ON or _OFF. 0; 2
// for another value. It may be set before the engine is bound and holds for
// every start of the engine afterwards. ZOKGetChainRecheck gives the setting.
#define ZOK_CHAIN_RECHECK_OFF 0
#define ZOK_CHAIN_RECHECK_ON 1
ZOKOCR_API int ZOKSetChainRecheck(int on);
ZOKOCR_API int ZOKGetChainRecheck();
// A resolution outside 1-30000 dpi is ignored; the previous one stays.
ZOKOCR_API void ZOKLayoutSetResolution(int32_t dpi);
ZOKOCR_API int32_t ZOKLayoutGetResolution(void);
ZOKOCR_API void ZOKSetTableRectChangeFlag(int on);
// Edit the host's table in place; coordinates are narrowed to 16 bits. A
// delete frees the chains of the cells it merges (a chain read from such a
// cell is gone); an append splits cells, and the part that keeps the old
// cell keeps its chain.
ZOKOCR_API int ZOKAppendTableLine(ZOK_TABLECTL* tables, int x1, int y1, int x2, int y2);
ZOKOCR_API int ZOKDeleteTableLine(ZOK_TABLECTL* tables, int x1, int y1, int x2, int y2);
// The segment pool of the table named with ZOKTBF_SetHyoptr: a record from
// ZOKTBF_AllocHLINE belongs to that table and is freed with it. The Init
// exports start a separate list of pool blocks and return its first node,
// which the caller stores in a table (aloclist_top) for the table to free
// it. The stray-line block of ZOKTBF_AllocAloneline is freed with the table
// that holds it (aloneline), else with ZOKMemFree.
ZOKOCR_API void* ZOKTBF_InitAllocLINE(void);
ZOKOCR_API void* ZOKTBF_InitAllocHLINE(void);
ZOKOCR_API void* ZOKTBF_InitAllocVLINE(void);
ZOKOCR_API ZOK_line* ZOKTBF_AllocHLINE(void);
ZOKOCR_API ZOK_AloneLine* ZOKTBF_AllocAloneline(void);
ZOKOCR_API void ZOKTBF_SetHyoptr(ZOK_TABLECTL* tables);
// Makes the table the engine's current table, the one the plain cell
// exports read; it stays the host's. Table recognition makes the table it
// hands out current, and the line addition's Term the host's table;
// freeing the current table leaves none, and ZOKColor_RotateImageAuto,
// which reads the page's tables on its own, may leave none.
ZOKOCR_API void ZOKSetTablePtr(ZOK_TABLECTL* tables);
ZOKOCR_API int ZOKGetFilterNum(int16_t kind);
ZOKOCR_API int ZOKGetLastFilterWeight(void);
ZOKOCR_API void ZOKSetRubyMode(int);
// Adaptors.
// Bits 0x2000 or 0x8000 also set 0x2000, 0x8000 and bits 16-31; the value
// then goes on as a sign-extended 16-bit value.
ZOKOCR_API uint32_t ZOKSetCharClass(int classes);
// Area recognition on the host's image (only read), with the chains owned
// as on the area road.
ZOKOCR_API int ZOKColorPartCharRecog_AutoRotateExport(const ZOK_IMAGE* image, int kind, ZOK_RECT* rect, int direction, int16_t* cursor, _ZOK_CandInf** out);
ZOKOCR_API void ZOK2InitRotateAuto_AutoRotateExport(int probe);
ZOKOCR_API void ZOK2TermRotateAuto_AutoRotateExport(void);

// ---- Dictionaries ----
// The enumerations copy one record into the host's; nothing is handed out.
ZOKOCR_API int ZOKPostProcUserADD(uint16_t* word, int length, int kind, int byDate, int* outIndex);
ZOKOCR_API int ZOKPostProcUserDEL(uint16_t* word, int length, int kind);
ZOKOCR_API int ZOKPostProcUserGetRec(int* index, Pp_UserRec* rec);
ZOKOCR_API int ZOKPostProcUserGetRecDate(int* index, Pp_UserRec* rec);
// A path that is not a regular file is never opened, removed or replaced:
// 512, or 1285 when a previous dictionary was current and is current again.
// Only an empty regular file at the path is removed.
ZOKOCR_API int ZOKPostProcUserCHANGE(const char* path);
// Registers the shape inside rect of the page under the Shift-JIS code
// (18 without a page); the copy image is prepared in mode 1 for rect and
// left in place.
ZOKOCR_API int ZOKColorCharUserADD(ZOK_RECT* rect, int code, int order, int* position);
ZOKOCR_API int ZOKCharUserDEL(int item);
ZOKOCR_API int ZOKCharUserGetRec(int* cursor, ZOK_UDICT_Info* out);
ZOKOCR_API int ZOKCharUserGetRecDate(int* cursor, ZOK_UDICT_Info* out);
// The path is UTF-8; the engine gets it in wide characters. 2 for a null
// path or one that is not valid UTF-8. A path that is not a regular file is
// left as it is: 512, or 534 when a previous dictionary is current again.
ZOKOCR_API int ZOKCharUserCHANGE(const char* path);
ZOKOCR_API int ZOKConvertPtrDict(char* path);
ZOKOCR_API int ZOKSetUserDefineChar(uint16_t* codes, int count);
ZOKOCR_API int ZOKCheckUserDefineChar(uint16_t* codes, int count);
ZOKOCR_API int ZOKSetSpecialTermDict(int highMask, int lowMask);
ZOKOCR_API int ZOKColorAddOneUserDict(int a, int b);
ZOKOCR_API void ZOKDeleteAllUserDict(void);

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
ZOKOCR_API int ZOKSetOriginalImage(BITMAPINFOHEADER* page, int xdpi, int ydpi);
// Replaces the page resolution only; returns xdpi, or 2 (nothing changed)
// when either value is above 30000 dpi.
ZOKOCR_API int ZOKSetResolution(int xdpi, int ydpi);
// Stores the callback handed to the page analysis; returns it.
ZOKOCR_API void* ZOKSetCallBackFunction(void* callback);
// Adds a box (type 1 white-on-black candidate area, 2 or 3 plain area) of
// the page to the box list; a box given twice is kept once: 0, 2, 65543.
ZOKOCR_API int ZOKAddRect(ZOK_RECT* rect, int type);
// Removes the box at the rectangle: 0, or 2 for null or no box there.
ZOKOCR_API int ZOKDeleteRect(ZOK_RECT* rect);
// Empties the box list: 0.
ZOKOCR_API int ZOKDeleteAllRect(void);
// The background of the rectangle with its text removed, a new DIB, the
// host's, freed with ZOKFreeImage; or null.
ZOKOCR_API BITMAPINFOHEADER* ZOKGetBgndImage(ZOK_RECT* rect);
// Write the address of the binary page, the copy image or the rotated
// image into *out and return out (null for a null out). The records and
// their rows stay the system's: the host reads them in place and never
// frees or keeps them. The address is fixed; the rows change with the calls
// that prepare the image (the copy image with nearly every engine call, the
// binary page with the page, the rotated image with ZOKCreateRotImage and
// ZOKTermRotateAuto).
ZOKOCR_API ZOK_IMAGE** ZOKGetMImagePtr(ZOK_IMAGE** out);
ZOKOCR_API ZOK_IMAGE** ZOKGetCopyImagePtr(ZOK_IMAGE** out);
ZOKOCR_API ZOK_IMAGE** ZOKGetRotateImagePtr(ZOK_IMAGE** out);

// ---- Memory: the system's allocator (a negative size gives null) ----
// A block from ZOKMemAlloc or ZOKMemReAlloc is the host's, freed with
// ZOKMemFree.
ZOKOCR_API void* ZOKMemAlloc(int32_t size);
ZOKOCR_API void* ZOKMemReAlloc(void* block, int32_t size);
ZOKOCR_API void ZOKMemFree(void* block);

// ---- Image files ----
// Reads a BMP or JPEG file, or page `page` (from 1) of a 1-bit TIFF file,
// into a new DIB in *out: 1, else 0 (no DIB). The DIB is the host's,
// freed with ZOKFreeImage. `extra`, when given, gets the file's resolution
// and unit and its page count; its page number is set from `page`. A
// resolution in dots per centimetre is converted to dots per inch in the
// DIB. BMP rows are read at the file header's pixel offset, which must lie
// after the colour table and inside the file; another offset, or a colour
// count above the depth's, gives 0.
ZOKOCR_API int ZOKLoadImageEx(const char* path, int page, BITMAPINFOHEADER** out, ZOK_IMGEXTRA* extra);
ZOKOCR_API int ZOKLoadImage(const char* path, int page, BITMAPINFOHEADER** out);
// Frees a DIB that an export handed out: 1, or 0 for null.
ZOKOCR_API int ZOKFreeImage(BITMAPINFOHEADER* dib);
// Saves the page: type 1 the current 1-bit image as MMR-coded TIFF, 6 as
// uncoded TIFF (a page appended to an existing file), 2 the colour page as
// BMP, 5 as JPEG (quality 70, baseline): 1, else 0.
ZOKOCR_API int ZOKSaveImage(const char* path, int type);
// Writes the current 1-bit image: kind 0 BMP, 1 uncoded TIFF, 2 MMR-coded
// TIFF: 0, 1 (preparation failed), 2 (bad kind), 17, 1544.
ZOKOCR_API int ZOKBinaryImage(int kind, const char* path);
// The engine's 1-bit BMP writer, or 17 when the engine is not bound.
ZOKOCR_API int ZOKSaveBmp(const ZOK_IMAGE* image, const char* path, unsigned xdpi, unsigned ydpi);
// Keep the binary page in a TIFF file of its own (one MMR-coded page at
// 400 dpi) and read it back (a page of another size is refused with 2).
ZOKOCR_API int ZOKSaveBinImageFile(const char* path);
ZOKOCR_API int ZOKLoadBinImageFile(const char* path);
// Keep the page's box list in a file of 32-byte little-endian records and
// read it back (a box off the page stops the load).
ZOKOCR_API int ZOKSaveBlkFile(const char* path);
ZOKOCR_API int ZOKLoadBlkFile(const char* path);

// ---- Layout, recognition, tables, features and filters ----
// Layout of the rectangle: *out the region tree, the host's, freed with
// ZOKFreeRegionInf; a failure (256: no region) hands out no tree.
ZOKOCR_API int ZOKColorLayoutRecog(ZOK_RECT* rect, _ZOK_REGN** out);
// Area recognition in steps; who owns the chains is written at the top of
// this header.
ZOKOCR_API int ZOK2ColorPartCharRecog(int kind, ZOK_RECT* rect, int direction, int* cursor, _ZOK_CandInf** out);
// Area recognition of the page with a 16-bit cursor, widened and written
// back (2 for a null cursor); kind and direction are taken as 16-bit values.
ZOKOCR_API int ZOKColorPartCharRecog(int kind, ZOK_RECT* rect, int direction, int16_t* cursor, _ZOK_CandInf** out);
// One character in the rectangle, written into the host's record `cand`
// whole: its links (next, alt) are cleared, so give a record that heads no
// chain. Nothing is allocated.
ZOKOCR_API int ZOKColorRecogOneChar0(ZOK_RECT* rect, _ZOK_CandInf* cand, int mode);
ZOKOCR_API int ZOKColorRecogOneChar(ZOK_RECT* rect, _ZOK_CandInf* cand);
ZOKOCR_API int ZOKColorRecogOneCharENGNUM(ZOK_RECT* rect, _ZOK_CandInf* cand);
ZOKOCR_API void ZOKPartCharRecog_abort(_ZOK_CandInf** out);
// Reads a cell (second argument: 0 horizontal writing, 1 vertical, 2 judge
// the direction) of the engine's current table (ZOKSetTablePtr; 2 without
// one). The chain in *out is also stored in the cell (candinf) and belongs
// to the table, whatever the status: the host reads it and never frees it.
// It stays valid until the table is freed (ZOKFreeTableInf), rebuilt by the
// line addition, or the cell merged by ZOKDeleteTableLine, and at most until
// ZOKTerminateKanjiRecog. Reading the cell again stores a new chain without
// freeing the one before: free that first with ZOKFreeCandInf and clear the
// cell's chain (candinf).
ZOKOCR_API int ZOK2ColorCellCharRecog(ZOK_Cell* cell, int a, _ZOK_CandInf** out);
// Cell recognition with its second argument taken as a 16-bit value; the
// chain belongs to the table as above.
ZOKOCR_API int ZOKColorCellCharRecog(ZOK_Cell* cell, int a, _ZOK_CandInf** out);
// Table structure in the rectangle: *out a new table, the host's, freed with
// ZOKFreeTableInf; it becomes the engine's current table. Status 1 from the
// colour step still hands the table out; a failed recognition hands out
// none.
ZOKOCR_API int ZOKColorTableStructureRecog(ZOK_RECT* rect, ZOK_TABLECTL** out);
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
ZOKOCR_API int ZOK2AutoTableLineAddInit(ZOK_TABLECTL* table, int* rows);
ZOKOCR_API int ZOK2AutoTableLineAdd(void);
ZOKOCR_API int ZOK2AutoTableLineAddTerm(void);
ZOKOCR_API int ZOKAutoTableLineAddInit(ZOK_TABLECTL* table, int* rows);
ZOKOCR_API int ZOKAutoTableLineAdd(void);
ZOKOCR_API int ZOKAutoTableLineAddTerm(void);
// Reads the area through a filter (a: the direction, b: Latin-script
// reading, c: the filter's index): *out the area's chain, the host's, freed
// with ZOKFreeCandInf; a failure hands out none.
ZOKOCR_API int ZOKColorNewspaperRecog(ZOK_RECT* rect, int a, int b, _ZOK_CandInf** out, int c);
ZOKOCR_API int ZOKColorGetMeshFeat49(int x, int y, int w, int h, unsigned char* out);
ZOKOCR_API int ZOKColorGetPeriFeat49(int x, int y, int w, int h, unsigned char* out);
ZOKOCR_API int ZOKColorCalcFilter(ZOK_RECT* rect, int16_t a, int16_t b, int16_t c);
// The colour-filter probes on a host DIB, read during the call only.
ZOKOCR_API int ZOKColorGetColorFilterRect(BITMAPINFOHEADER* dib, int xdpi, int ydpi, ZOK_RECT* rect, int16_t* a,
                                       int* b, int* c);
ZOKOCR_API int ZOKColorCalcFilterWeight(BITMAPINFOHEADER* dib, int xdpi, int ydpi, int16_t a, int b, int* c);
// Prepares the image of an engine call into the host's record (modes 0-4):
// 0, 1, 2 (null image, or mode 4 without a rectangle), 17 or 18. A record
// that already has rows is used as it is; an empty one gets rows of its
// own, the host's, freed with ZOKMemFree (also after a failure that comes
// once they were made).
ZOKOCR_API int SetCurrentImage_AutoRotateExport(int mode, ZOK_RECT* rect, ZOK_IMAGE* image);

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
typedef struct CharRecordCS {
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
} CharRecordCS;
ZOKOCR_STATIC_ASSERT(sizeof(CharRecordCS) == 40 && offsetof(CharRecordCS, x) == 8 && offsetof(CharRecordCS, flags) == 24 &&
              offsetof(CharRecordCS, marks) == 36, "layout");

// One candidate, filled by ZOKGetnThNominieeCS.
typedef struct NomineeCS {
    uint16_t code;     // UTF-16 for Shift-JIS codes of 256 or more, else the code itself
    int32_t distance;  // the candidate's distance
} NomineeCS;
ZOKOCR_STATIC_ASSERT(sizeof(NomineeCS) == 8 && offsetof(NomineeCS, distance) == 4, "layout");

// Values of ZOKLayoutIteratorCS's kind (text regions of either direction
// are kind 6, sub 0 horizontal and 1 vertical; kinds 2 to 5 pass).
#define ZOK_CS_KIND_TEXT 6
#define ZOK_CS_KIND_OTHER (-1)

// Ends the family and the engine, then starts the engine and the language
// post-processing: the first failure.
ZOKOCR_API int ZOKInitKanjiRecogCS(int paperKind);
// Frees the layout result, ends the page and frees the family page, and
// shuts post-processing and the engine down.
ZOKOCR_API void ZOKTerminateCS(void);
// Copies the host's DIB (32-bit and bit-field DIBs converted to 24 bits) and
// starts the page on the copy at its own resolution (400 dpi when it gives
// none): the page start's status; 1542 for a DIB the page refuses, before
// anything is copied; 2 for a resolution above 30000 dpi; 1 when no memory.
// Any failure frees the family page and leaves no page. The host's DIB is
// read only during the call; the copy is the family's.
ZOKOCR_API int ZOKSetImageCS(BITMAPINFOHEADER* dib);
// Loads page `page` of an image file and starts the page on it: 0, or 1537
// when nothing was loaded (the previous page stays). The loaded DIB is the
// family's page.
ZOKOCR_API int ZOKLoadImageCS(const char* path, int page);
// As ZOKSaveImage: 1, else 0.
ZOKOCR_API int ZOKSaveImageCS(const char* path, int type);
// {0, 0, width, height} of the family page: 0, 2 (null), 18 (no page).
ZOKOCR_API int ZOKGetImageRectCS(ZOK_RECT* out);
// The family page sloped, straightened or turned becomes the page (at the
// same resolution; the new DIB is the family's, the old one is freed): the
// turning export's status, 2 for a null out, 18 without a family page.
// ZOKRotateImageAutoCS gives index 0 and success, the page unchanged, when
// the page has no region.
ZOKOCR_API int ZOKSlopeImageManualCS(double angle);
ZOKOCR_API int ZOKSlopeImageAutoCS(double* angle);
ZOKOCR_API int ZOKRotateImageManualCS(int index);
ZOKOCR_API int ZOKRotateImageAutoCS(int* index);
// Layout of the page (256, no region, gives 0 and an empty result); the
// iterator then stands at the first region. The result is the family's:
// freed by the next layout, at the iterator's end or by ZOKTerminateCS.
ZOKOCR_API int ZOKColorLayoutRecogCS(ZOK_RECT* rect);
// The next top-level region: its first rectangle (copied out), kind and
// sub-kind: 0; -1 at the end (the result is freed then); 2 for a null
// pointer.
ZOKOCR_API int ZOKLayoutIteratorCS(ZOK_RECT* out, int* kind, int* sub);
// Reads a whole area (kind 1) and hands back the area's whole chain: the
// last status; 2 for a null out. The chain is the host's, freed with
// ZOKFreeCandInfCS, also when it comes with a non-zero status.
ZOKOCR_API int ZOKColorPartCharRecogCS(uint64_t* chain, ZOK_RECT* rect, int ignored, int direction);
// Table recognition: the table and its count of horizontal line tables.
// The table is the host's, freed with ZOKFreeTableInfCS; with a non-zero
// status none is handed out.
ZOKOCR_API int ZOKColorTableStructureRecogCS(int* rowCount, uint64_t* table, ZOK_RECT* rect);
// The number of segments of horizontal line table `row`: 0, or 2 for a null
// pointer or a row out of range.
ZOKOCR_API int ZOKColorTableColCS(int* lineCount, uint64_t table, int row);
// Recognises the cell hung on segment `col` of horizontal line table `row`:
// its rectangle in page dots, its mode and its chain (0 and no chain when
// no cell hangs there); 2 for a null pointer or a row or column out of range.
// The cell is read in `table`, which becomes the engine's current table.
// The chain is the host's, freed with ZOKFreeCandInfCS: it is taken from
// the cell, which keeps no chain, so it outlives the table and the two are
// freed in either order; reading the cell again hands out a new chain.
// With a non-zero status no chain is handed out (one the cell kept is freed
// with the table).
ZOKOCR_API int ZOKColorCellCharRecogCS(uint64_t* chain, ZOK_RECT* cellRect, int* cellMode, uint64_t table, int row,
                                    int col);
// As ZOKFreeTableInf and ZOKFreeCandInf.
ZOKOCR_API int ZOKFreeTableInfCS(uint64_t table);
ZOKOCR_API int ZOKFreeCandInfCS(uint64_t chain);
// The character at `cand` as a flat record: 0, or 2 for null.
ZOKOCR_API int ZOKCreateRecogCS(CharRecordCS* out, uint64_t cand);
// The character after `cand`: 0, -1 at the end of the chain, 2 for null.
ZOKOCR_API int ZOKCreateRecogNextCS(CharRecordCS* out, uint64_t cand);
// Candidate n (0..9) of `cand`: 0, or 2.
ZOKOCR_API int ZOKGetnThNominieeCS(NomineeCS* out, uint64_t cand, int n);
ZOKOCR_API uint32_t ZOKSetCharClassCS(int classes);
// The text's 16-bit units, counted in bytes up to the first zero byte and
// halved, go to ZOKSetUserDefineChar; an empty text does nothing.
ZOKOCR_API void ZOKSetUserDefineCharCS(const char16_t* text);
// Write 32 into the first int of the record, then get or set the mode
// through the plain exports; nothing for null.
ZOKOCR_API void ZOKGetDefaultModeCS(_ZOK_MODE* out);
ZOKOCR_API void ZOKGetProcModeCS(_ZOK_MODE* out);
ZOKOCR_API void ZOKSetProcModeCS(_ZOK_MODE* mode);
// Log only.
ZOKOCR_API int ZOKClearNoiseCS(int, int);
ZOKOCR_API void ZOKFreeImageCS(void);

// ---- Font size ----
// The last estimate of recognised text (made at the end of every area and
// cell the engine reads, or by the three exports below): the size in tenths
// of a point at the page resolution (400 dpi without a page), the extra
// spacing between characters and between lines in dots, each at most 400.
// A null pointer is skipped.
ZOKOCR_API void ZOKGetFontSize(int* size, int* characterPitch, int* linePitch);
// Estimate the size of a chain of the host's own, read in `rect` (direction
// 1 vertical, else horizontal), with the area's fit, a cell's fit or the
// old fit (lines also end where a record goes back along the line). The
// chain is not changed: 0, or 2 for a null chain pointer or rectangle.
ZOKOCR_API int ZOKCalcFontSize(_ZOK_CandInf** chain, ZOK_RECT* rect, int direction);
ZOKOCR_API int ZOKCalcCellFontSize(_ZOK_CandInf** chain, ZOK_RECT* rect, int16_t direction);
ZOKOCR_API int ZOKCalcOldFontSize(_ZOK_CandInf** chain, ZOK_RECT* rect, int direction);

// ---- Rotation, slope and image operations ----
// The DIB images handed out belong to the host, which frees them with
// ZOKFreeImage; each is a new block, apart from the page, and a failure
// hands out none. Quarter-turn indices: 0 none (a copy), 1 a quarter turn
// clockwise, 2 a half turn, 3 a quarter turn counter-clockwise.
// The page turned by the index into *out: 0, 1 (index outside 0..3, or no
// memory), 2 (null out), 18.
ZOKOCR_API int ZOKColor_RotateImageManual(int index, BITMAPINFOHEADER** out);
// The page rotated by the angle in degrees (clockwise as displayed), same
// size, uncovered corners black (index 0 below 16 bits); 0 gives a copy.
ZOKOCR_API int ZOK2Color_SlopeImageManual(double angle, BITMAPINFOHEADER** out);
ZOKOCR_API int ZOKColor_SlopeImageManual(float angle, BITMAPINFOHEADER** out);
// Finds the skew of the page through the engine (the copy image is
// straightened too): *angle the skew in degrees, in single precision; with
// `correct` set, *out the page sloped by that angle. Engine statuses pass.
ZOKOCR_API int ZOK2Color_SlopeImageAuto(double* angle, int correct, BITMAPINFOHEADER** out);
ZOKOCR_API int ZOKColor_SlopeImageAuto(float* angle, int correct, BITMAPINFOHEADER** out);
// Straightens (automatic set) or turns by the angle the copy image that the
// next engine call sees.
ZOKOCR_API int ZOKColor_TurnImageAutoManual(double angle, int automatic);
// Measures the skew of a host bitmap (checked as a page: 1542; read during
// the call only) and leaves it for ZOK_GetLastAngle; nothing of the page
// changes.
ZOKOCR_API int ZOKColor_TurnLocalImageAutoManual(double angle, int automatic, const BITMAPINFOHEADER* dib);
// The skew in degrees of the last automatic estimation; 0.0 when unbound.
ZOKOCR_API double ZOK_GetLastAngle(void);
// The engine's operations on the copy image inside the rectangle, kept for
// the next engine call: dilation by n dots, n thinning passes, cleaning of
// a white-on-black topic (2 for a null rectangle).
ZOKOCR_API int ZOKColorImageExpansion(ZOK_RECT* rect, int n);
ZOKOCR_API int ZOKColorImageContraction(ZOK_RECT* rect, int n);
ZOKOCR_API int ZOKColorImageReverseForTopic(ZOK_RECT* rect);
// Removes from the binary page, inside the rectangle, every black component
// at most `size` dots wide and high, for the rest of the page.
ZOKOCR_API int ZOKClearNoiseImage(ZOK_RECT* rect, int size);
// A fresh binary image of the page into *out, whose rows (if any) must come
// from the system's allocator and are freed first: 0, 1, 2 (null), 18. The
// new rows are the host's, freed with ZOKMemFree (or by the next call on
// the record); 1 leaves the record empty, 2 and 18 leave it untouched.
ZOKOCR_API int ZOKSetBinaryImage(ZOK_IMAGE* out);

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
ZOKOCR_API int ZOKColor_RotateImageAuto(int* angleIndex, int rotate, Progress progress, BITMAPINFOHEADER** out);
// Auto-rotation mode: the rotated image (ZOKGetRotateImagePtr) starts as
// the binary page; area recognition then reads it and scores each
// completed area for the current angle. 0, 1, 18.
ZOKOCR_API int ZOKInitRotateAuto(int arg);
// Turns the rotated image to 0, 90, 180 or 270 degrees (counter-clockwise)
// and opens that angle's score: 0, 1, 2 (another angle).
ZOKOCR_API int ZOKCreateRotImage(int angle);
// 1 when the current angle has a score.
ZOKOCR_API int ZOKIsValidRegion(void);
// 1 when an area scored below 800 since the mode started.
ZOKOCR_API int ZOKIsFixAngle(void);
// Leaves the mode: the angle with the lowest score (0 when none).
ZOKOCR_API int ZOKTermRotateAuto(void);

// ---- Outside recognizers ----
// The Latin-script, hand-writing and figure recognizers are libraries that
// are not part of the system: libwestrec.so, libzokhand.so and libzokfig.so,
// loaded only from the host program's directory. A missing library gives
// 65540, 65539 or 65541, a missing name 16, a call before the recognizer is
// bound 17; the recognizer's own statuses pass unchanged.
//
// Latin-script recognizer: loads and binds on the first call, starts the
// recognizer with `arg` and hands its module to the engine.
ZOKOCR_API int ZOKInitECharRecog(int arg);
// Ends the recognizer; the next start loads it again.
ZOKOCR_API int ZOKTerminateECharRecog(void);
// Latin-script recognition of a box (on the rotated image in auto-rotation
// mode); the chain comes back in page coordinates and is the host's, freed
// with ZOKFreeCandInf.
ZOKOCR_API int ZOKColorCharRecogENG(int a, ZOK_RECT* box, _ZOK_CandInf** out);
// Latin-script recognition inside a table cell.
ZOKOCR_API int ZOKColorCellCharRecogENG(int a, int b);
// Hand-writing recognizer: start (loads and binds on the first call) and
// end (frees the library).
ZOKOCR_API int ZOKInitHandCharRecog(void);
ZOKOCR_API void ZOKTerminateHandCharRecog(void);
ZOKOCR_API int ZOKHANDSetCharClass(int classes);
ZOKOCR_API int ZOKHANDSetUserDefineChar(const unsigned short* codes, int count);
ZOKOCR_API int ZOKHANDResetUserDefineChar(void);
// Hand-writing recognition of a rectangle; the chain's font sizes are
// filled. *out is set to null first; the chain the recognizer hands back is
// the host's, freed with ZOKFreeCandInf. A null out gives 2.
ZOKOCR_API int ZOKColorPartCharRecogHand(ZOK_RECT* rect, _ZOK_CandInf** out, int ignored);
// Figure recognizer: recognition on the binary page (loads and binds on
// the first call), and the release of a result (0 before any recognition).
// What the recognizer finds is its own, released with ZOKFreeFigInf.
ZOKOCR_API int ZOKColorFigRecog(int a, int b);
ZOKOCR_API int ZOKFreeFigInf(int info);

// ---- Compact PDF layers ----
// One region of the host's page, in a list the host builds for
// ZOKPdfPreProc. Only the rectangle, the kind, the resolutions (of the
// first record) and the link are read; the reserved bytes keep the places
// of the fields around them.
typedef struct PdfRegionInfo {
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
    struct PdfRegionInfo* next;  // null at the end
} PdfRegionInfo;

// One single-colour 1-bit layer of a region: rows top to bottom, most
// significant bit leftmost, 1 = ink; the image covers exactly the region
// rectangle (layer dot (0, 0) is page dot (x, y)).
typedef struct PdfLayer {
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
} PdfLayer;

#define ZOK_PDF_LAYER_SLOTS 512

// The layers of one text or table region; ZOKPdfPreProc hands out an array
// of these, one per text or table region in list order.
typedef struct PdfRegionLayers {
    int32_t recordsWithLayers;  // first record: records up to the last one holding layers; 0 in the others
    int32_t layerCount;         // slots 0 to layerCount - 1 are in use
    PdfLayer slots[ZOK_PDF_LAYER_SLOTS];
} PdfRegionLayers;

ZOKOCR_STATIC_ASSERT(offsetof(PdfRegionInfo, x) == 0 && offsetof(PdfRegionInfo, height) == 6, "layout");
ZOKOCR_STATIC_ASSERT(offsetof(PdfRegionInfo, kind) == 20, "layout");
ZOKOCR_STATIC_ASSERT(offsetof(PdfRegionInfo, xDpi) == 96 && offsetof(PdfRegionInfo, yDpi) == 98, "layout");
ZOKOCR_STATIC_ASSERT(offsetof(PdfRegionInfo, next) == 112 && sizeof(PdfRegionInfo) == 120, "layout");
ZOKOCR_STATIC_ASSERT(offsetof(PdfLayer, green) == 4 && offsetof(PdfLayer, blue) == 8, "layout");
ZOKOCR_STATIC_ASSERT(offsetof(PdfLayer, rows) == 16 && offsetof(PdfLayer, width) == 24, "layout");
ZOKOCR_STATIC_ASSERT(offsetof(PdfLayer, bytesPerRow) == 28 && offsetof(PdfLayer, x) == 32, "layout");
ZOKOCR_STATIC_ASSERT(offsetof(PdfLayer, regionHeight) == 38 && sizeof(PdfLayer) == 40, "layout");
ZOKOCR_STATIC_ASSERT(offsetof(PdfRegionLayers, slots) == 8 && sizeof(PdfRegionLayers) == 20488, "layout");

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
ZOKOCR_API int ZOKPdfPreProc(BITMAPINFOHEADER* page, PdfRegionInfo* regions, PdfRegionLayers** out);
// Frees what ZOKPdfPreProc handed out (null frees nothing). The region
// list is not read.
ZOKOCR_API void ZOKFreeRegionImage(PdfRegionInfo* regions, PdfRegionLayers* records);

#ifdef __cplusplus
}  // extern "C"
#endif

#endif  // ZOKOCR_PAGEHUB_H
