// The structure of a TIFF file shared by the reader and the writer: the
// 8-byte header, image file directories of 12-byte entries, and the walk
// along the chain of directories (FindTiffPage).
#pragma once
#include <cstdint>

#include "kanji/imagelib/tiff/img_extra.h"
#include "kanji/imagelib/tiff/tiff_source.h"

constexpr int kTiffHeaderBytes = 8;
constexpr int kTiffEntryBytes = 12;
constexpr int kTiffMaxEntries = 100;     // a directory may hold at most this many entries
constexpr int kTiffMaxDirectories = 32767;  // the page count is a 16-bit value

// Field types.
constexpr uint16_t kTiffShort = 3;
constexpr uint16_t kTiffLong = 4;
constexpr uint16_t kTiffRational = 5;

struct TiffEntry {
    uint16_t tag;
    uint16_t type;
    uint32_t count;
    uint8_t raw[4];  // the value field as stored
};

// Header: byte 0 'I' little-endian, anything else big-endian; bytes 4-7 the
// first directory's offset. False when fewer than 8 bytes can be read.
bool ReadTiffHeader(TiffSource& source, TiffByteOrder* order, uint32_t* firstDirectory, uint8_t* header = nullptr);

// Parses the 12 bytes of an entry in the file's byte order.
TiffEntry ParseTiffEntry(const uint8_t* bytes, const TiffByteOrder& order);

// The entry's value: SHORT from the first two bytes, LONG and RATIONAL (an
// offset) as 32 bits, both in the file's order; other types are taken as
// stored (four bytes, least significant first).
uint32_t TiffEntryValue(const TiffEntry& entry, const TiffByteOrder& order);

// Results of FindTiffPage.
constexpr int kTiffPageFound = 0;        // *offset: the wanted page's directory
constexpr int kTiffPageNotFound = 1;     // the chain ended; *offset: the position of its last link
constexpr int kTiffWalkOversized = 2;    // the page was not found before a directory of over 100 entries
constexpr int kTiffWalkReadFailed = -1;  // a directory could not be read (or the chain is too long)
constexpr int kTiffWalkLoop = -2;        // the chain came back to a directory already visited

// Walks the chain from the directory at *offset looking for page
// extra->pageNumber (from 1). extra->pageCount receives the number of
// directories visited in every case. A first offset of 0 is an empty chain
// whose link is the header's own (position 4).
int FindTiffPage(TiffSource& source, const TiffByteOrder& order, uint32_t* offset, ZOK_IMGEXTRA* extra);
