// Writing a 1-bit image as one more page of a TIFF file, uncompressed or
// MMR-coded: a new file gets a little-endian header; an existing file gets
// the page appended at its end and hooked into its directory chain.
#pragma once
#include "kanji/imagelib/tiff/img_extra.h"
#include "platform/basis/records/zok_records.h"

constexpr int kTiffWriteOk = 0;
constexpr int kTiffWriteBadArgument = 2;
constexpr int kTiffWriteFailed = 8;     // open, read or write failure; a file that cannot take a page
constexpr int kTiffWriteNoMemory = 13;  // also: the MMR code does not fit its buffer

constexpr int kTiffCompressionNone = 1;
constexpr int kTiffCompressionMmr = 4;

// Appends `image` as a page. X and Y resolution and unit come from `extra`
// (resolution entries are written only when both are non-zero). On any
// failure the file is left as it was (a file the call created is removed).
int WriteTiffPage(const char* path, const ZOK_IMAGE* image, const ZOK_IMGEXTRA* extra, int compression);

// The status an export returns for a writer code: 0, 1 memory, 2 bad argument, 1544.
int TiffWriterStatus(int code);
