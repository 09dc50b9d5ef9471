// ZOKItalicCharRecog: the image is padded on the left by whole bytes that
// hold the shear (a fifth of the height), every row is shifted left by its
// share of the shear, and the column profiles of the two images decide
// whether the straightened one has sharper strokes. When it has, the
// straightened image is read as one horizontal area; each result box is
// cut from the straightened image with the shear put back, and the ink
// columns found there give the box's place in the unsheared image.
#include "kanji/charseg/reread/italic_recog.h"

#include <algorithm>

#include "kanji/charseg/driver/area_recog.h"
#include "kanji/charseg/reread/italic_image.h"
#include "kanji/common/candidates/cand_edit.h"
#include "kanji/common/candidates/cand_inf_api.h"
#include "kanji/common/setup/settings.h"

namespace {
constexpr int kShearPercent = 20;          // shear in percent of the height
constexpr int kBitsPerByte = 8;
constexpr uint16_t kSlashCode = 0x815E;    // ／, a frequent misreading of slanted strokes
constexpr uint32_t kMarkItalic = 0x2;      // marks bit of records from this path
constexpr uint32_t kItalicWord = 0x6000;   // the parameter word in its place
constexpr int kAreaKind = 1;
constexpr int kHorizontal = 0;
constexpr int kStatusNoWorkImage = -1;
constexpr int kStatusMemory = 1;

// The parameter word for the time of the nested recognition.
class ItalicWordScope {
public:
    ItalicWordScope() : saved_(recogParameters) {
        if (recogParameters & kParamItalicWordBit) recogParameters = kItalicWord;
    }
    ~ItalicWordScope() { recogParameters = saved_; }
    ItalicWordScope(const ItalicWordScope&) = delete;
    ItalicWordScope& operator=(const ItalicWordScope&) = delete;

private:
    uint32_t saved_;
};

}  // namespace

int MapItalicRecords(_ZOK_CandInf* chain, const ZOK_IMAGE* work, int shear, int padDots) {
    for (_ZOK_CandInf* r = chain; r; r = r->next) {
        DeleteCandidateCode(r, kSlashCode);
        ZOK_IMAGE* box = UnshearBox(work, r->rect, shear);
        if (box == nullptr) return kStatusMemory;
        const int left = LeftmostInkColumn(box), right = RightmostInkColumn(box);
        FreeBitImage(box);
        // Ink from column left to column right spans right - left + 1 dots;
        // a box without ink keeps its width.
        if (left >= 0) r->rect.width = int16_t(right - left + 1);
        r->rect.x = int16_t(std::max(0, r->rect.x + std::max(left, 0) - padDots));
        r->marks |= kMarkItalic;
    }
    return 0;
}

int ZOKItalicCharRecog(const ZOK_IMAGE* image, _ZOK_CandInf** out, int) {
    if (out == nullptr) return kStatusNoWorkImage;
    *out = nullptr;
    if (image == nullptr || image->data == nullptr || image->width <= 0 || image->height <= 0)
        return kStatusNoWorkImage;
    const int shear = image->height * kShearPercent / 100;
    const int padBytes = (shear + 7) / kBitsPerByte;
    ZOK_IMAGE* work = PadImageLeft(image, padBytes);
    if (work == nullptr) return kStatusNoWorkImage;
    ShearRowsLeft(work, shear);
    if (!IsItalic(image, work)) {
        FreeBitImage(work);
        return 0;
    }
    int status;
    {
        ItalicWordScope word;
        ZOK_RECT whole{0, 0, work->width, work->height};
        status = ZOK2CharRecog(work, kAreaKind, &whole, kHorizontal, out);
    }
    if (status != 0) {
        ZOK2FreeCandInf(*out);
        *out = nullptr;
        FreeBitImage(work);
        return status;
    }
    status = MapItalicRecords(*out, work, shear, kBitsPerByte * padBytes);
    FreeBitImage(work);
    return status;
}
