// Decoding of CCITT T.4 fax strips (Modified Huffman and Modified READ)
// from a TIFF file into a new 1-bit image.
#pragma once
#include <cstddef>
#include <cstdint>

#include "kanji/imagelib/tiff/tiff_source.h"

// Decode types of DecodeFaxImage.
constexpr int kFaxModifiedHuffman = 1;  // one-dimensional rows
constexpr int kFaxModifiedRead = 2;     // a tag bit before each row: 1 one-, 0 two-dimensional
constexpr int kFaxTwoDimensional = 3;   // two-dimensional rows, no tag bits, ends at two end-of-lines

// Error codes of DecodeFaxImage.
constexpr int kFaxOk = 0;
constexpr int kFaxUndecodable = 2;
constexpr int kFaxNoMemory = 13;

// Where one strip's coded bytes lie in the file.
struct FaxStrip {
    uint64_t offset;
    uint64_t byteCount;
};

// Decodes the strips of a page. Strip k holds rows k * rowsPerStrip on
// (strips that start at or beyond the height are not read), is read from
// its own offset up to its byte count, and starts against an all-white
// reference row. `reverseBits`: the data is most significant bit first
// (fill order 1). Returns the rows (from ZOK2MemAlloc; (width + 31) / 32 * 4
// bytes per row, the height rounded up to 16 rows, every dot past the width
// white) and *bytesPerRow, or null with *error 2 (undecodable, unknown type)
// or 13 (memory).
uint8_t* DecodeFaxImage(TiffSource& source, const FaxStrip* strips, size_t stripCount, uint32_t rowsPerStrip,
                        int16_t width, int16_t height, int type, bool reverseBits, int16_t* bytesPerRow,
                        int* error);

// The diagnostic text of the last failure ("" before any).
const char* FaxDecodeMessage();
