// Exported TIFF operations of the engine library.
#pragma once
#include <cstdint>

#include "kanji/imagelib/tiff/img_extra.h"
#include "platform/basis/records/zok_records.h"
#include "platform/export.h"

// Loads page 1 of a TIFF file. Both resolutions are written (as 16-bit
// values, after the square-dot correction) whatever the result. Status: 0;
// 1 memory; 2 bad argument; 1537 cannot open; 1538 read failed, no such
// page or undecodable; 1540 more than 100 entries; 1541 width or length of
// a type other than SHORT or LONG; 1546 width or height above 7136; 1547
// unsupported compression; 1548 bits per sample not 1 or photometric not 0/1.
ZOK_API int ZOK2LoadTiff(ZOK_IMAGE* image, const char* path, int16_t* xResolution, int16_t* yResolution);

// Loads page extra->pageNumber (from 1) and fills the resolutions, the unit
// and the page count of `extra`. Status as ZOK2LoadTiff.
ZOK_API int ZOK2LoadTiffEX(ZOK_IMAGE* image, const char* path, ZOK_IMGEXTRA* extra);

// Appends `image` to a TIFF file (created when absent), MMR-coded when
// `mmr` is non-zero, with resolutions in dots per inch when both are
// non-zero. Status: 0; 1 memory (or MMR code too large); 2 bad argument;
// 1544 the file could not be opened, read or written, or is not a TIFF
// file whose directory chain can be followed.
ZOK_API int ZOK2SaveTiff(const ZOK_IMAGE* image, const char* path, int16_t mmr, int16_t xResolution,
                         int16_t yResolution);
