// Extra information of a TIFF page that does not fit the 1-bit image record:
// its resolutions and unit, and which page of a multi-page file to read
// (in) and how many pages the file holds (out). Filled by the TIFF reader
// and read by the TIFF writer.
#pragma once
#include <cstddef>
#include <cstdint>

struct ZOK_IMGEXTRA {
    int32_t xResolution;     // dots per resolution unit across, 0 when the file gives none
    int32_t yResolution;     // dots per resolution unit down, 0 when the file gives none
    int16_t resolutionUnit;  // TIFF unit code: 2 inch, 3 centimetre; 2 when the file gives none
    int16_t pageCount;       // out: number of image file directories in the file
    int16_t pageNumber;      // in: the page to load, counted from 1
};

static_assert(offsetof(ZOK_IMGEXTRA, yResolution) == 4);
static_assert(offsetof(ZOK_IMGEXTRA, resolutionUnit) == 8);
static_assert(offsetof(ZOK_IMGEXTRA, pageCount) == 10);
static_assert(offsetof(ZOK_IMGEXTRA, pageNumber) == 12);
static_assert(sizeof(ZOK_IMGEXTRA) == 16);
