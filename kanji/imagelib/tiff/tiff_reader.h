// Reading one page of a black-and-white TIFF file into a 1-bit image:
// uncompressed, CCITT T.4 (Modified Huffman or Modified READ) and CCITT T.6
// strips, either byte order, any page of a chain.
#pragma once
#include "kanji/imagelib/tiff/img_extra.h"
#include "kanji/imagelib/tiff/tiff_source.h"
#include "platform/basis/records/zok_records.h"

// Codes of the reader core; the exports add 0x600 (memory becomes 1).
constexpr int kTiffOk = 0;
constexpr int kTiffCannotOpen = 1;
constexpr int kTiffReadFailed = 2;        // also: no such page, undecodable data, a bad strip layout
constexpr int kTiffTooManyEntries = 4;
constexpr int kTiffBadFieldType = 5;      // width or length neither SHORT nor LONG
constexpr int kTiffTooLarge = 10;         // width or length above 7136
constexpr int kTiffBadCompression = 11;
constexpr int kTiffBadSamples = 12;       // bits per sample not 1, photometric not 0 or 1
constexpr int kTiffNoMemory = 13;

constexpr int kTiffMaxDimension = 7136;

// Reads page extra->pageNumber (from 1). Fills the resolutions, unit and
// page count of `extra` (the resolutions after the square-dot correction).
// On success `image` receives the page (rows from ZOK2MemAlloc); on
// failure it is left as it was.
int ReadTiffPage(TiffSource& source, ZOK_IMAGE* image, ZOK_IMGEXTRA* extra);
int ReadTiffPageFile(const char* path, ZOK_IMAGE* image, ZOK_IMGEXTRA* extra);

// The status an export returns for a reader code.
int TiffReaderStatus(int code);
