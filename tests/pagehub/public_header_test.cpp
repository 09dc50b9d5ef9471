// The public header's records against the system's own definitions: every
// record that zokocr/pagehub.h defines for a host has the size of the
// engine's record and each field its offset and size. The public header is
// read inside a namespace of its own here, so that both definitions stand
// side by side in one translation unit (its standard headers are included
// first, so their guards keep them out of the namespace). The public
// header's exports are not declared in this file: the front end's sources
// are compiled against them.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "kanji/char/userdict/udict_info.h"
#include "kanji/common/candidates/cand_inf.h"
#include "kanji/imagelib/tiff/img_extra.h"
#include "kanji/table/structure/table_records.h"
#include "platform/basis/records/dib_header.h"
#include "platform/basis/records/region_record.h"
#include "platform/basis/records/zok_records.h"
#include "post/user_rec.h"

namespace pub {
#include "pagehub/include/zokocr/pagehub.h"
}  // namespace pub

namespace {

// Compares the host's records with the engine's while the file compiles, so a mismatch stops the
// build before a test can run. Each record gets one size check, followed by one check per listed
// field for its offset and size. The pub:: side is the host's definition and the leading :: picks
// the engine's. Both sides are only compared with each other, so a change made in both alike
// passes.
#define SAME_SIZE(record) static_assert(sizeof(pub::record) == sizeof(::record), #record)
// The offset alone would miss a field that became narrower and left padding behind it, so the size
// is compared too. The last assertion has no semicolon because the line that uses the macro
// supplies it. The message joins both names, as in "ZOK_IMAGE.width".
#define SAME_FIELD(record, field)                                                             \
    static_assert(offsetof(pub::record, field) == offsetof(::record, field), #record "." #field); \
    static_assert(sizeof(pub::record::field) == sizeof(::record::field), #record "." #field)

// The record's size catches what the field lines cannot: a member added at the end that has no
// line of its own. A new member that fits into padding changes neither size nor offsets, so give
// every new field its own line.
SAME_SIZE(ZOK_IMAGE);
SAME_FIELD(ZOK_IMAGE, data);
SAME_FIELD(ZOK_IMAGE, width);
SAME_FIELD(ZOK_IMAGE, height);
SAME_FIELD(ZOK_IMAGE, bytesPerRow);

SAME_SIZE(ZOK_RECT);
SAME_FIELD(ZOK_RECT, x);
SAME_FIELD(ZOK_RECT, y);
SAME_FIELD(ZOK_RECT, width);
SAME_FIELD(ZOK_RECT, height);

SAME_SIZE(_ZOK_MODE);
// For an array member the size covers all its elements, so a different length on one side fails
// here.
SAME_FIELD(_ZOK_MODE, value);

// Checked as a record of its own because the field lines for nominee in _ZOK_CandInf compare only
// the position and total size, not the layout inside.
SAME_SIZE(ZOK_NOMINEE);
SAME_FIELD(ZOK_NOMINEE, code);
SAME_FIELD(ZOK_NOMINEE, score);
SAME_FIELD(ZOK_NOMINEE, extra);

SAME_SIZE(_ZOK_CandInf);
SAME_FIELD(_ZOK_CandInf, rect);
SAME_FIELD(_ZOK_CandInf, nominee);
SAME_FIELD(_ZOK_CandInf, scoreLevel);
SAME_FIELD(_ZOK_CandInf, flags);
SAME_FIELD(_ZOK_CandInf, flags2);
// The reserved members are listed as well; they hold the later fields in place, and resizing one
// would move everything after it.
SAME_FIELD(_ZOK_CandInf, reserved0);
// For a pointer only its place and width are compared. The two sides point to different C++ types,
// pub::_ZOK_CandInf and ::_ZOK_CandInf, so comparing the types would fail.
SAME_FIELD(_ZOK_CandInf, next);
SAME_FIELD(_ZOK_CandInf, alt);
SAME_FIELD(_ZOK_CandInf, coordA);
SAME_FIELD(_ZOK_CandInf, coordB);
SAME_FIELD(_ZOK_CandInf, color);
SAME_FIELD(_ZOK_CandInf, coordC);
SAME_FIELD(_ZOK_CandInf, reserved1);
SAME_FIELD(_ZOK_CandInf, marks);
SAME_FIELD(_ZOK_CandInf, reserved2);
SAME_FIELD(_ZOK_CandInf, lineRect);
SAME_FIELD(_ZOK_CandInf, reserved3);
SAME_FIELD(_ZOK_CandInf, stamp);

SAME_SIZE(_ZOK_REGN);
SAME_FIELD(_ZOK_REGN, rectCount);
SAME_FIELD(_ZOK_REGN, rects);
// This is a pointer or record seen only from outside; what lies behind rects is covered by the
// ZOK_RECT lines above.
SAME_FIELD(_ZOK_REGN, bound);
SAME_FIELD(_ZOK_REGN, type);
SAME_FIELD(_ZOK_REGN, reserved1);
SAME_FIELD(_ZOK_REGN, reserved2);
SAME_FIELD(_ZOK_REGN, next);
SAME_FIELD(_ZOK_REGN, parent);
SAME_FIELD(_ZOK_REGN, child);

SAME_SIZE(BITMAPINFOHEADER);
// The fields of this bitmap header have fixed widths in the file format, so a plain long, which is
// 8 bytes on 64-bit Linux, must not slip into one side.
SAME_FIELD(BITMAPINFOHEADER, biSize);
SAME_FIELD(BITMAPINFOHEADER, biWidth);
SAME_FIELD(BITMAPINFOHEADER, biHeight);
SAME_FIELD(BITMAPINFOHEADER, biPlanes);
SAME_FIELD(BITMAPINFOHEADER, biBitCount);
SAME_FIELD(BITMAPINFOHEADER, biCompression);
SAME_FIELD(BITMAPINFOHEADER, biSizeImage);
SAME_FIELD(BITMAPINFOHEADER, biXPelsPerMeter);
SAME_FIELD(BITMAPINFOHEADER, biYPelsPerMeter);
SAME_FIELD(BITMAPINFOHEADER, biClrUsed);
SAME_FIELD(BITMAPINFOHEADER, biClrImportant);

SAME_SIZE(ZOK_IMGEXTRA);
SAME_FIELD(ZOK_IMGEXTRA, xResolution);
SAME_FIELD(ZOK_IMGEXTRA, yResolution);
SAME_FIELD(ZOK_IMGEXTRA, resolutionUnit);
SAME_FIELD(ZOK_IMGEXTRA, pageCount);
SAME_FIELD(ZOK_IMGEXTRA, pageNumber);

SAME_SIZE(ZOK_UDICT_Info);
SAME_FIELD(ZOK_UDICT_Info, code);
// A host reads pattern and mesh by the lengths that the public constants give, which is why those
// are compared with the engine's at the end.
SAME_FIELD(ZOK_UDICT_Info, pattern);
SAME_FIELD(ZOK_UDICT_Info, mesh);
SAME_FIELD(ZOK_UDICT_Info, unused);
SAME_FIELD(ZOK_UDICT_Info, itemPosition);
SAME_FIELD(ZOK_UDICT_Info, time);
SAME_FIELD(ZOK_UDICT_Info, userValue);

SAME_SIZE(Pp_UserRec);
SAME_FIELD(Pp_UserRec, word);
SAME_FIELD(Pp_UserRec, wordLength);
SAME_FIELD(Pp_UserRec, posName);
SAME_FIELD(Pp_UserRec, posNameLength);
SAME_FIELD(Pp_UserRec, posKind);
SAME_FIELD(Pp_UserRec, date);

// Hosts walk arrays of such records, so the total size has to agree as well as the fields: one
// extra byte would shift every element after the first.
SAME_SIZE(ZOK_line);
SAME_FIELD(ZOK_line, norm_table1);
SAME_FIELD(ZOK_line, norm_table2);
SAME_FIELD(ZOK_line, x1);
SAME_FIELD(ZOK_line, y1);
SAME_FIELD(ZOK_line, x2);
SAME_FIELD(ZOK_line, y2);
SAME_FIELD(ZOK_line, style);
SAME_FIELD(ZOK_line, width);
SAME_FIELD(ZOK_line, celldata);
SAME_FIELD(ZOK_line, reserve);
SAME_FIELD(ZOK_line, color);

SAME_SIZE(_ZOK_lineTable);
SAME_FIELD(_ZOK_lineTable, line);
SAME_FIELD(_ZOK_lineTable, maxIndex);
SAME_FIELD(_ZOK_lineTable, x);
SAME_FIELD(_ZOK_lineTable, y);

// Ties in with ZOK_TABLE_LINE_TABLES_MAX below: the constant and the record must change together.
SAME_SIZE(ZOK_LineTables);
SAME_FIELD(ZOK_LineTables, table);
SAME_FIELD(ZOK_LineTables, count);

SAME_SIZE(ZOK_AloneLine);
SAME_FIELD(ZOK_AloneLine, norm_x1);
SAME_FIELD(ZOK_AloneLine, norm_y1);
SAME_FIELD(ZOK_AloneLine, norm_x2);
SAME_FIELD(ZOK_AloneLine, norm_y2);
SAME_FIELD(ZOK_AloneLine, x1);
SAME_FIELD(ZOK_AloneLine, y1);
SAME_FIELD(ZOK_AloneLine, x2);
SAME_FIELD(ZOK_AloneLine, y2);
SAME_FIELD(ZOK_AloneLine, style);
SAME_FIELD(ZOK_AloneLine, width);
SAME_FIELD(ZOK_AloneLine, color);

SAME_SIZE(ZOK_Cell);
SAME_FIELD(ZOK_Cell, boxlist);
SAME_FIELD(ZOK_Cell, candinf);
SAME_FIELD(ZOK_Cell, x);
SAME_FIELD(ZOK_Cell, y);
SAME_FIELD(ZOK_Cell, width);
SAME_FIELD(ZOK_Cell, height);
SAME_FIELD(ZOK_Cell, corner);
SAME_FIELD(ZOK_Cell, mode);
SAME_FIELD(ZOK_Cell, direction);
SAME_FIELD(ZOK_Cell, color);

SAME_SIZE(TBF_BlockNode);
SAME_FIELD(TBF_BlockNode, block);
SAME_FIELD(TBF_BlockNode, next);

// The top record of a table, and the one whose pointer a host passes back to exports such as
// ZOKAppendTableLine, so both sides read the same memory through their own definition.
SAME_SIZE(ZOK_TABLECTL);
SAME_FIELD(ZOK_TABLECTL, vltables);
SAME_FIELD(ZOK_TABLECTL, hltables);
SAME_FIELD(ZOK_TABLECTL, x0);
SAME_FIELD(ZOK_TABLECTL, y0);
SAME_FIELD(ZOK_TABLECTL, xl);
SAME_FIELD(ZOK_TABLECTL, yl);
SAME_FIELD(ZOK_TABLECTL, co);
SAME_FIELD(ZOK_TABLECTL, si);
SAME_FIELD(ZOK_TABLECTL, xmid);
SAME_FIELD(ZOK_TABLECTL, ymid);
SAME_FIELD(ZOK_TABLECTL, charSizeInTable);
SAME_FIELD(ZOK_TABLECTL, alonelinenum);
SAME_FIELD(ZOK_TABLECTL, aloneline);
SAME_FIELD(ZOK_TABLECTL, aloclist_top);
SAME_FIELD(ZOK_TABLECTL, aloclist_cur);
SAME_FIELD(ZOK_TABLECTL, block_head);
SAME_FIELD(ZOK_TABLECTL, block_adr);

// The constants the public header names for the engine's own.
static_assert(ZOK_CANDIDATE_COUNT == kCandidateCount);
// These two codes are values inside the data, not lengths, so no size or offset check would notice
// a difference.
static_assert(ZOK_LINE_END_CODE == kLineEndCode && ZOK_SPACE_CODE == kSpaceCode);
static_assert(ZOK_UDICT_PATTERN_BYTES == kUdictInfoPatternBytes && ZOK_UDICT_MESH_BYTES == kUdictInfoMeshBytes);
static_assert(ZOK_TABLE_LINE_TABLES_MAX == kTableLineTablesMax);
static_assert(ZOK_LINE_TABLE_SEGMENTS_MAX == kLineTableSegmentsMax);

// The records are checked at compile time; this names the check in the
// test list.
TEST(PublicHeader, RecordsHaveTheEnginesLayout) { SUCCEED(); }

}  // namespace
