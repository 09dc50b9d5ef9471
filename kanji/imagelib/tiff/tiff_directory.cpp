// TIFF header, directory entries and the directory chain walk. The walk
// remembers every directory it visits and stops at the first one seen
// twice, so a looping chain cannot hang a reader or a writer.
#include "kanji/imagelib/tiff/tiff_directory.h"

#include <unordered_set>

namespace {
// Byte position, inside the header, of the link to the first directory; the walk's link position
// starts from it.
constexpr uint32_t kHeaderLinkPosition = 4;
}

bool ReadTiffHeader(TiffSource& source, TiffByteOrder* order, uint32_t* firstDirectory, uint8_t* header) {
    uint8_t bytes[kTiffHeaderBytes];
    if (!source.ReadAt(0, bytes, sizeof bytes)) return false;
    // The byte order must be set before the next line, because U32 decodes by it.
    order->bigEndian = bytes[0] != 'I';
    *firstDirectory = order->U32(bytes + 4);
    if (header)
        for (int i = 0; i < kTiffHeaderBytes; ++i) header[i] = bytes[i];
    return true;
}

TiffEntry ParseTiffEntry(const uint8_t* bytes, const TiffByteOrder& order) {
    TiffEntry e{};
    e.tag = order.U16(bytes);
    e.type = order.U16(bytes + 2);
    e.count = order.U32(bytes + 4);
    // The value field stays undecoded, as its reading depends on the type. A big-endian SHORT 1 is
    // stored as 00 01 00 00: the first two bytes give 1, all four would give 65536.
    for (int i = 0; i < 4; ++i) e.raw[i] = bytes[8 + i];
    return e;
}

uint32_t TiffEntryValue(const TiffEntry& entry, const TiffByteOrder& order) {
    switch (entry.type) {
        case kTiffShort: return order.U16(entry.raw);
        case kTiffLong:
        case kTiffRational: return order.U32(entry.raw);
        default: return TiffByteOrder{false}.U32(entry.raw);
    }
}

int FindTiffPage(TiffSource& source, const TiffByteOrder& order, uint32_t* offset, ZOK_IMGEXTRA* extra) {
    int result = kTiffPageNotFound;
    int counter = 0;
    uint32_t found = 0;
    uint32_t current = *offset;
    uint32_t linkPosition = kHeaderLinkPosition;
    std::unordered_set<uint32_t> visited;
    while (current != 0) {
        // insert reports false for an offset already in the set. A loop replaces even an earlier
        // kTiffPageFound, so a page in a looping chain is not delivered.
        if (!visited.insert(current).second) {
            result = kTiffWalkLoop;
            break;
        }
        // The count stops at 32767 so that it still fits the 16-bit pageCount; the 32768th
        // directory ends the walk as a failure.
        if (++counter > kTiffMaxDirectories) {
            result = kTiffWalkReadFailed;
            counter = kTiffMaxDirectories;
            break;
        }
        // The walk goes on after the page is found, since pageCount has to cover the rest of the
        // chain.
        if (counter == extra->pageNumber) {
            found = current;
            result = kTiffPageFound;
        }
        uint8_t two[2];
        if (!source.ReadAt(current, two, sizeof two)) {
            result = kTiffWalkReadFailed;
            break;
        }
        const uint16_t entries = order.U16(two);
        // A page already found stays found, even when this oversized directory is the wanted page
        // itself; the caller then has to check the entry count.
        if (entries > kTiffMaxEntries) {
            if (result != kTiffPageFound) result = kTiffWalkOversized;
            break;
        }
        // The link follows the entries; when it can be read, so can they.
        const uint64_t link = uint64_t{current} + 2 + uint64_t{entries} * kTiffEntryBytes;
        uint8_t four[4];
        // The link is computed in 64 bits, so it cannot wrap before this test. A directory at 8
        // with 10 entries has its link at 8 + 2 + 120 = 130.
        if (link > UINT32_MAX - 4 || !source.ReadAt(link, four, sizeof four)) {
            result = kTiffWalkReadFailed;
            break;
        }
        linkPosition = static_cast<uint32_t>(link);
        current = order.U32(four);
    }
    extra->pageCount = static_cast<int16_t>(counter);
    // On the failure results *offset keeps the caller's value.
    if (result == kTiffPageFound) *offset = found;
    if (result == kTiffPageNotFound) *offset = linkPosition;
    return result;
}
