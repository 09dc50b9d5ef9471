// The exported TIFF operations: argument checks, the log line at entry and
// at every exit, and the mapping of the reader's and writer's core codes to
// the statuses of the interface. No exception leaves these functions.
#include <new>

#include "kanji/imagelib/tiff/tiff_api.h"
#include "kanji/imagelib/tiff/tiff_reader.h"
#include "kanji/imagelib/tiff/tiff_writer.h"
#include "platform/basis/process/debug_log.h"

namespace {

constexpr const char* kLogSource = "imagelib/imginterface";
constexpr int kBadArgument = 2;
constexpr int kNoMemory = 1;
constexpr int16_t kUnitInch = 2;

// Every return of the exported functions goes through here, which is what puts the log line at
// each exit.
int Leave(int status) {
    ZOK_LOG(kLogSource, "\n");
    return status;
}

}  // namespace

ZOK_API int ZOK2LoadTiffEX(ZOK_IMAGE* image, const char* path, ZOK_IMGEXTRA* extra) {
    ZOK_LOG(kLogSource, "\n");
    if (!image || !path || !extra) return Leave(kBadArgument);
    // Running out of memory has its own status, 1; any other exception counts as a failed read,
    // 1538.
    try {
        return Leave(TiffReaderStatus(ReadTiffPageFile(path, image, extra)));
    } catch (const std::bad_alloc&) {
        return Leave(kNoMemory);
    } catch (...) {
        return Leave(TiffReaderStatus(kTiffReadFailed));
    }
}

ZOK_API int ZOK2LoadTiff(ZOK_IMAGE* image, const char* path, int16_t* xResolution, int16_t* yResolution) {
    ZOK_LOG(kLogSource, "\n");
    ZOK_IMGEXTRA extra{};
    // The reader core never sets pageNumber. Left at 0 it would match no directory, because the
    // walk counts from 1.
    extra.pageNumber = 1;
    int status = kBadArgument;
    if (image && path) {
        try {
            status = TiffReaderStatus(ReadTiffPageFile(path, image, &extra));
        } catch (const std::bad_alloc&) {
            status = kNoMemory;
        } catch (...) {
            status = TiffReaderStatus(kTiffReadFailed);
        }
    }
    // With a bad argument extra is still all zero, so the caller receives 0 for both. A null
    // output pointer is skipped and does not affect the status.
    if (xResolution) *xResolution = static_cast<int16_t>(extra.xResolution);
    if (yResolution) *yResolution = static_cast<int16_t>(extra.yResolution);
    return Leave(status);
}

ZOK_API int ZOK2SaveTiff(const ZOK_IMAGE* image, const char* path, int16_t mmr, int16_t xResolution,
                         int16_t yResolution) {
    ZOK_LOG(kLogSource, "\n");
    ZOK_IMGEXTRA extra{};
    extra.xResolution = xResolution;
    extra.yResolution = yResolution;
    // The two resolutions arrive as dots per inch, so the unit is fixed to match them.
    extra.resolutionUnit = kUnitInch;
    // Here an exception other than a failed allocation becomes the writer's failure code, not the
    // reader's.
    try {
        return Leave(TiffWriterStatus(
            WriteTiffPage(path, image, &extra, mmr ? kTiffCompressionMmr : kTiffCompressionNone)));
    } catch (const std::bad_alloc&) {
        return Leave(kNoMemory);
    } catch (...) {
        return Leave(TiffWriterStatus(kTiffWriteFailed));
    }
}
