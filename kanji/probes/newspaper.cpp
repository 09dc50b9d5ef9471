// The newspaper operations. Both cut the area from their source with a
// margin (FilterCut), run the chosen filter on the copy and read the area
// through the newspaper road with the colour step skipped; the scoring one
// reads the copy, the reading one writes the filtered area into the page
// first and reads the page, so that its records lie in page coordinates.
#include "kanji/probes/newspaper.h"

#include "kanji/char/features/page_facts.h"
#include "kanji/common/candidates/cand_inf_api.h"
#include "kanji/imagelib/image/image_records.h"
#include "kanji/probes/area_read.h"
#include "kanji/probes/filter_sets.h"
#include "kanji/probes/recog_weights.h"
#include "platform/basis/process/debug_log.h"

namespace {
// Scores image filters on a newspaper area and reads the area through a chosen one. Both
// operations check their arguments, reset the stored weight, select the direction's set, cut the
// area and filter the copy. Scoring then reads the copy and keeps only a number, while the reading
// operation writes the filtered dots into the page and returns the chain to the caller. The stored
// weight is shared by the whole process, so it has to be fetched before the next operation resets
// it.
constexpr const char* kSource = "char/newspaper";
constexpr int kStatusMemory = 1;
constexpr int kStatusFilterFailed = 1;
constexpr int kStatusBadArgument = 2;
constexpr int kBitsPerByte = 8;

int lastFilterWeight = 0;

// Empty rectangles are refused too. The reading operation depends on this test, since SetDot
// writes into the page without a bounds check of its own.
bool RectInside(const ZOK_RECT& r, const ZOK_IMAGE& image) {
    return r.width > 0 && r.height > 0 && r.x >= 0 && r.y >= 0 && r.x + r.width <= image.width &&
           r.y + r.height <= image.height;
}

bool Dot(const ZOK_IMAGE& image, int x, int y) {
    // The leftmost dot is the highest bit of its byte: x 10 lies in byte 1 and is shifted down by
    // 5.
    return (image.data[y * image.bytesPerRow + x / kBitsPerByte] >> (7 - x % kBitsPerByte)) & 1;
}

void SetDot(ZOK_IMAGE* image, int x, int y, bool black) {
    uint8_t& byte = image->data[y * image->bytesPerRow + x / kBitsPerByte];
    const uint8_t bit = static_cast<uint8_t>(0x80 >> (x % kBitsPerByte));
    byte = black ? static_cast<uint8_t>(byte | bit) : static_cast<uint8_t>(byte & ~bit);
}

// Steps 1 to 5 of the scoring after the cut: filter, read, weigh.
int CalcFilterWeight(FilterCut* cut, const ImageFilter& filter, int direction, int latin, int* weight) {
    if (ApplyFilter(&cut->copy, cut->work, filter) != 0) return kStatusFilterFailed;
    _ZOK_CandInf* chain = nullptr;
    int status;
    {
        // Lives only for this block, so the colour step is skipped during the reading and the skip
        // has ended before the chain is weighed or freed.
        ColourStepSkip skip;
        // The reader gets a copy of the rectangle, so the cut's own area stays as it was.
        ZOK_RECT area = cut->area;
        status = ReadFilteredArea(&cut->copy, &area, direction, latin, &chain);
    }
    if (status != 0) {
        // The chain is freed on failure as well, because the reader may have handed back records
        // along with a non-zero status.
        ZOK2FreeCandInf(chain);
        return status;
    }
    *weight = FilterChainWeight(chain);
    ZOK2FreeCandInf(chain);
    return 0;
}
}  // namespace

void WritePartBack(ZOK_IMAGE* page, const ZOK_RECT& rect, const ZOK_IMAGE& part, const ZOK_RECT& area) {
    if (page == nullptr || page->data == nullptr || part.data == nullptr) return;
    // The smaller of both sizes is copied, so neither rectangle is overrun when the cut area
    // differs in size from the page rectangle.
    const int w = rect.width < area.width ? rect.width : area.width;
    const int h = rect.height < area.height ? rect.height : area.height;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) SetDot(page, rect.x + x, rect.y + y, Dot(part, area.x + x, area.y + y));
}

void SetChainColor(_ZOK_CandInf* chain, bool light) {
    for (_ZOK_CandInf* r = chain; r; r = r->next) r->color = light ? kLightTextColour : kDarkTextColour;
}

ZOK_API int ZOK2GetFilterNum(int16_t direction) {
    try {
        ZOK_LOG(kSource, "ZOK2GetFilterNum(%d) 実行中…\n", direction);
        // Asking for the count also changes the current set, so this call is a selection and not a
        // plain query.
        SelectFilterSet(direction);
        const int length = CurrentFilterSetLength();
        ZOK_LOG(kSource, "ZOK2GetFilterNum end %d\n", length);
        return length;
    } catch (...) {
        ZOK_LOG(kSource, "ZOK2GetFilterNum failed\n");
        return 0;
    }
}

ZOK_API int ZOK2GetLastFilterWeight() {
    ZOK_LOG(kSource, "ZOK2GetLastFilterWeight 実行中…\n");
    ZOK_LOG(kSource, "ZOK2GetLastFilterWeight end %d\n", lastFilterWeight);
    return lastFilterWeight;
}

ZOK_API int ZOK2CalcFilter(const ZOK_IMAGE* image, ZOK_RECT* rect, int16_t direction, int16_t latin, int16_t index) {
    // Declared outside the try block so that the handler can still reach the copy and free it.
    FilterCut cut;
    try {
        ZOK_LOG(kSource, "ZOK2CalcFilter(%d, %d, %d) 実行中…\n", direction, latin, index);
        const ImageFilter* filter = FilterOf(direction, index);
        if (!imagelib::IsUsableImage(image) || rect == nullptr || filter == nullptr) {
            ZOK_LOG(kSource, "ZOK2CalcFilter end %d (bad argument)\n", kStatusBadArgument);
            return kStatusBadArgument;
        }
        // Reset only once the arguments have passed, so an early refusal keeps the previous
        // weight. From here on a failure leaves 0, which is not a good score although lower is
        // better; the status tells the two apart. A rectangle that the cut refuses also ends with
        // 0.
        lastFilterWeight = 0;
        SelectFilterSet(direction);
        int status = CutFilterArea(image, *rect, &cut);
        if (status == 0) {
            int weight = 0;
            status = CalcFilterWeight(&cut, *filter, direction, latin, &weight);
            if (status == 0) lastFilterWeight = weight;
        }
        ZOKFreeImage(&cut.copy);
        ZOK_LOG(kSource, "ZOK2CalcFilter end %d weight %d\n", status, lastFilterWeight);
        return status;
    } catch (...) {
        ZOKFreeImage(&cut.copy);
        ZOK_LOG(kSource, "ZOK2CalcFilter failed\n");
        return kStatusMemory;
    }
}

ZOK_API int ZOK2NewspaperRecog(ZOK_IMAGE* page, const ZOK_IMAGE* source, ZOK_RECT* rect, int direction, int latin,
                               _ZOK_CandInf** out, int index) {
    FilterCut cut;
    try {
        ZOK_LOG(kSource, "ZOK2NewspaperRecog(%d, %d, %d) 実行中…\n", direction, latin, index);
        // Cleared before the checks, so the caller finds null after a refusal and the handler
        // never frees a stale pointer.
        if (out) *out = nullptr;
        const ImageFilter* filter = FilterOf(direction, index);
        // The null tests stand before RectInside, which dereferences both the rectangle and the
        // page.
        if (out == nullptr || !imagelib::IsUsableImage(page) || !imagelib::IsUsableImage(source) ||
            rect == nullptr || filter == nullptr || !RectInside(*rect, *page)) {
            ZOK_LOG(kSource, "ZOK2NewspaperRecog end %d (bad argument)\n", kStatusBadArgument);
            return kStatusBadArgument;
        }
        lastFilterWeight = 0;
        SelectFilterSet(direction);
        const bool light = FilterIsLight(*filter);
        int status = CutFilterArea(source, *rect, &cut);
        // The filter runs on the copy, so a failing step leaves the page untouched; the page is
        // written only after all steps have succeeded.
        if (status == 0 && ApplyFilter(&cut.copy, cut.work, *filter) != 0) status = kStatusFilterFailed;
        if (status != 0) {
            ZOKFreeImage(&cut.copy);
            ZOK_LOG(kSource, "ZOK2NewspaperRecog end %d\n", status);
            return status;
        }
        // Only the area goes back, not its margin: the read starts at the area's place in the copy
        // and the write at the rectangle's place in the page.
        WritePartBack(page, *rect, cut.copy, cut.area);
        ZOKFreeImage(&cut.copy);

        const bool oneBitPage = !OriginalImageIsColour();
        {
            // The skip depends on the original image here, while scoring skips the colour step
            // unconditionally.
            ColourStepSkip skip(oneBitPage);
            status = ReadFilteredArea(page, rect, direction, latin, out);
        }
        // With a one-bit original the colour follows from the filter alone: an odd number of
        // inversions means the print was light. For a colour original the records keep the colours
        // they came with.
        if (status == 0 && oneBitPage) SetChainColor(*out, light);
        if (status != 0) {
            ZOK2FreeCandInf(*out);
            *out = nullptr;
        }
        ZOK_LOG(kSource, "ZOK2NewspaperRecog end %d\n", status);
        return status;
    } catch (...) {
        ZOKFreeImage(&cut.copy);
        if (out) {
            ZOK2FreeCandInf(*out);
            *out = nullptr;
        }
        ZOK_LOG(kSource, "ZOK2NewspaperRecog failed\n");
        return kStatusMemory;
    }
}
