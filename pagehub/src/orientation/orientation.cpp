// Orientation detection: ZOKColor_RotateImageAuto finds the angle at which
// the page reads best and can hand back the page turned upright.
//
// The page's layout gives the candidate samples: text and table regions of
// a useful size that do not touch the page border, the smallest first and
// tables last, overlapping ones only while fewer than two isolated ones
// remain. Each sample is read at 0, 180, 90 and 270 degrees on one work
// image turned step by step, and each angle keeps a running mean of the
// first-candidate distances of well-shaped characters, weighted by how many
// were scored. Once an angle has scored more than 10 characters the search
// stops; the angle whose mean is strictly the lowest (and below 910) wins.
#include <cstring>

#include "kanji/common/candidates/cand_inf.h"
#include "kanji/table/structure/table_records.h"
#include "pagehub/include/pagehub.h"
#include "pagehub/src/binding/guard.h"
#include "pagehub/src/binding/kanji_binding.h"
#include "pagehub/src/orientation/orientation_scores.h"
#include "pagehub/src/orientation/orientation_search.h"
#include "pagehub/src/page/page_context.h"
#include "pagehub/src/page/page_prepare.h"
#include "pagehub/src/orientation/rotate_dib.h"
#include "pagehub/src/orientation/rotate_state.h"
#include "pagehub/src/binding/status_codes.h"
#include "platform/basis/process/debug_log.h"
#include "platform/basis/process/memory.h"
#include "platform/basis/records/region_record.h"
#include "platform/basis/images/rotate.h"

int g_orientationSearching = 0;

namespace {
constexpr const char* kSource = "pagehub/orientation";
constexpr int kFullTurn = 360;
constexpr int kAreaKindText = 1;
constexpr int kCursorDone = -1;
constexpr int kProbeOn = 1;
constexpr int kProbeOff = 0;
constexpr int kImageModePart = 0;
constexpr int16_t kKindHorizontal = 0;
constexpr int16_t kKindVertical = 1;
constexpr int16_t kKindTable = 3;
constexpr int kVertical = 1;
constexpr int kAngleCount = 4;
// The filter's sizes, in points of 1/72 inch.
constexpr int kShortSidePoints = 6;
constexpr int kThinShortSidePoints = 10;
constexpr int kLongSidePoints = 30;
constexpr int kShortLongSidePoints = 50;
constexpr double kRatioOfALine = 3.5;
// Scores: a sample counts only when one angle reads below this; the same
// bound decides.
constexpr int kUsefulScore = 910;
constexpr int kEnoughScored = 10;  // more than this at one angle ends the search
constexpr int kFewestForMean = 3;  // an angle with fewer scored characters has no mean
constexpr int kProgressStart = 20;
constexpr int kProgressEnd = 100;
constexpr double kProgressSpan = 80.0;
constexpr double kProgressPerAngle = 0.25;

// The four readings of a sample, in order: (angle, turned from).
constexpr int kReadings[kAngleCount][2] = {{0, 0}, {180, 0}, {90, 180}, {270, 90}};

struct Sample {
    int overlaps;       // OverlapsOtherRegion holds
    int area;           // width x height of the first rectangle
    _ZOK_REGN* region;
};

int TurnBy(ZOK_IMAGE* image, int turn) {
    switch (turn) {
        case 90: return ZOKRot90(image);
        case 180: return ZOKRot180(image);
        case 270: return ZOKRot270(image);
        default: return kStatusOk;
    }
}

// The region's rectangle in an image turned by `angle` (W x H after the
// turn). The one dot of excess at some edges is clipped by the engine.
ZOK_RECT MapRect(const ZOK_RECT& r, int angle, int W, int H) {
    auto s16 = [](int v) { return static_cast<int16_t>(v); };
    switch (angle) {
        case 90: return ZOK_RECT{r.y, s16(H - r.width - r.x + 1), r.height, r.width};
        case 180: return ZOK_RECT{s16(W - r.width - r.x + 1), s16(H - r.y - r.height + 1), r.width, r.height};
        case 270: return ZOK_RECT{s16(W - r.y - r.height + 1), r.x, r.height, r.width};
        default: return r;
    }
}

bool SameRect(const ZOK_RECT& a, const ZOK_RECT& b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

unsigned EffectiveLocale() { return g_locale == 0 ? kJapaneseLocale : g_locale; }

void ProbeMode(int on) {
    if (g_kanji.ZOK2InitRotateAuto != nullptr) g_kanji.ZOK2InitRotateAuto(on);
}

// Passes the sample filter: the sizes of a text line or block, off the
// page border, of a text or table kind.
bool IsSample(const _ZOK_REGN& region, int pageWidth, int pageHeight) {
    if (region.rects == nullptr) return false;
    if (region.type != kKindHorizontal && region.type != kKindVertical && region.type != kKindTable) return false;
    const ZOK_RECT& r = region.rects[0];
    const int shortSide = r.width < r.height ? r.width : r.height;
    const int longSide = r.width < r.height ? r.height : r.width;
    if (shortSide <= 0) return false;
    const double ratio = static_cast<double>(longSide) / static_cast<double>(shortSide);
    const int xdpi = g_page.xDpi, ydpi = g_page.yDpi;
    if (shortSide < xdpi * kShortSidePoints / 72) return false;
    if (shortSide < xdpi * kThinShortSidePoints / 72 && ratio < kRatioOfALine) return false;
    if (longSide < ydpi * kLongSidePoints / 72) return false;
    if (longSide < ydpi * kShortLongSidePoints / 72 && ratio < kRatioOfALine) return false;
    if (r.x == 0 || r.y == 0) return false;
    if (r.x + r.width - 1 == pageWidth - 1 || r.y + r.height - 1 == pageHeight - 1) return false;
    return true;
}

// A table sample's direction: vertical when its cells are mostly tall.
int TableDirection(const ZOK_TABLECTL& table) {
    int tall = 0, wide = 0;
    const ZOK_HlTables* lines = table.hltables;
    for (int t = 0; lines != nullptr && t < lines->count; ++t) {
        const _ZOK_lineTable* lineTable = lines->table[t];
        for (int i = 0; lineTable != nullptr && i < lineTable->maxIndex; ++i) {
            const ZOK_line* segment = lineTable->line[i];
            if (segment == nullptr || segment->celldata == nullptr) continue;
            if (segment->celldata->width <= segment->celldata->height)
                ++tall;
            else
                ++wide;
        }
    }
    return wide <= tall ? 1 : 0;
}

// Everything the search holds, freed on every way out.
class Search {
public:
    Search(int* angleIndex, int rotate, Progress progress, BITMAPINFOHEADER** out)
        : angleIndex_(angleIndex), rotate_(rotate), progress_(progress), out_(out) {}
    Search(const Search&) = delete;
    Search& operator=(const Search&) = delete;
    ~Search() { Finish(); }

    int Run();

private:
    // Reports the progress; true when the host asked to stop.
    bool Report(int percent) {
        if (progress_ == nullptr) return false;
        int cancel = 0;
        progress_(percent, &cancel);
        return cancel != 0;
    }
    int BuildSamples();
    int ReadSample(const Sample& sample, bool* cancelled);
    int Decide();
    int HandBack(int index);
    void Finish();

    int* angleIndex_;
    int rotate_;
    Progress progress_;
    BITMAPINFOHEADER** out_;
    bool started_ = false;
    bool finished_ = false;
    _ZOK_REGN* regions_ = nullptr;
    ZOK_TABLECTL* table_ = nullptr;
    ZOK_IMAGE work_{};
    Sample* samples_ = nullptr;
    int sampleCount_ = 0;
    int isolated_ = 0;
    int percent_ = kProgressStart;
    int step_ = 0;
    int total_[kAngleCount] = {0, 0, 0, 0};  // scored characters, by angle / 90
    int mean_[kAngleCount] = {0, 0, 0, 0};
};

int Search::BuildSamples() {
    const int width = g_page.colourPage->biWidth, height = g_page.colourPage->biHeight;
    int candidates = 0;
    for (const _ZOK_REGN* r = regions_; r != nullptr; r = r->next)
        if (IsSample(*r, width, height)) ++candidates;
    if (candidates == 0) return kStatusOk;
    samples_ = static_cast<Sample*>(ZOK2MemAlloc(sizeof(Sample) * static_cast<size_t>(candidates)));
    if (samples_ == nullptr) return kStatusFailure;
    for (_ZOK_REGN* r = regions_; r != nullptr; r = r->next) {
        if (!IsSample(*r, width, height)) continue;
        const Sample s{OverlapsOtherRegion(r, regions_), r->rects[0].width * r->rects[0].height, r};
        int at = sampleCount_;
        if (r->type != kKindTable) {
            at = 0;
            while (at < sampleCount_ && samples_[at].area <= s.area) ++at;
        }
        std::memmove(samples_ + at + 1, samples_ + at, sizeof(Sample) * static_cast<size_t>(sampleCount_ - at));
        samples_[at] = s;
        ++sampleCount_;
        if (s.overlaps == 0) ++isolated_;
    }
    return kStatusOk;
}

int Search::ReadSample(const Sample& sample, bool* cancelled) {
    _ZOK_REGN* region = sample.region;
    int direction = region->type == kKindVertical ? 1 : 0;
    if (region->type == kKindTable) {
        ZOK_RECT rect = region->rects[0];
        const int status = ZOKColorTableStructureRecog(&rect, &table_);
        if (status != kStatusOk) return status;
        direction = table_ != nullptr ? TableDirection(*table_) : 0;
        if (g_kanji.ZOK2FreeTableInf != nullptr) g_kanji.ZOK2FreeTableInf(table_);
        table_ = nullptr;
    }
    FreeImage(&work_);
    const ZOK_IMAGE& copy = g_page.copyImage;
    const size_t bytes = static_cast<size_t>(copy.height) * static_cast<size_t>(copy.bytesPerRow);
    work_.data = static_cast<uint8_t*>(ZOK2MemAlloc(bytes == 0 ? 1 : bytes));
    if (work_.data == nullptr) return kStatusFailure;
    if (bytes != 0) std::memcpy(work_.data, copy.data, bytes);
    work_.width = copy.width, work_.height = copy.height, work_.bytesPerRow = copy.bytesPerRow;
    int score[kAngleCount], count[kAngleCount];
    bool useful = false;
    for (const auto& reading : kReadings) {
        const int a = reading[0] / 90;
        const int status = RecogRotatedSample(&work_, region, reading[0], reading[1], direction, &score[a], &count[a]);
        if (status != kStatusOk) return status;
        if (score[a] < kUsefulScore) useful = true;
        percent_ += step_;
        if (Report(percent_)) {
            *cancelled = true;
            return kStatusOk;
        }
    }
    if (!useful) return kStatusOk;
    for (int a = 0; a < kAngleCount; ++a) {
        if (count[a] + total_[a] != 0)
            mean_[a] = (count[a] * score[a] + total_[a] * mean_[a]) / (count[a] + total_[a]);
        total_[a] += count[a];
    }
    return kStatusOk;
}

// The index of the angle whose mean is strictly the lowest, or -1. Angles
// are tested in the order 0, 270, 180, 90, giving indices 0 to 3: index 1
// is the clockwise quarter turn that undoes a page reading best at 270.
int Search::Decide() {
    for (int a = 0; a < kAngleCount; ++a)
        if (total_[a] < kFewestForMean) mean_[a] = kNoScore;
    bool useful = false;
    for (int a = 0; a < kAngleCount; ++a) useful = useful || mean_[a] < kUsefulScore;
    if (!useful) return -1;
    constexpr int kOrder[kAngleCount] = {0, 3, 2, 1};  // angles 0, 270, 180, 90 by angle / 90
    for (int index = 0; index < kAngleCount; ++index) {
        const int a = kOrder[index];
        bool lowest = true;
        for (int b = 0; b < kAngleCount; ++b) lowest = lowest && (b == a || mean_[a] < mean_[b]);
        if (lowest) return index;
    }
    return -1;
}

int Search::HandBack(int index) {
    *angleIndex_ = index;
    if (rotate_ == 0) return kStatusOk;
    *out_ = RotateDIB(g_page.colourPage, g_page.xDpi, g_page.yDpi, index < 0 ? kTurnIndexNone : index);
    return *out_ == nullptr ? kStatusFailure : kStatusOk;
}

int Search::Run() {
    ZOK_LOG(kSource, "\n");
    ZOK_LOG(kSource, "ZOKColor_RotateImageAuto(%x, %d, %x, %x)実行中…\n", LowBits(angleIndex_), rotate_,
            LowBits(reinterpret_cast<const void*>(progress_)), LowBits(out_));
    *angleIndex_ = -1;
    if (out_ != nullptr) *out_ = nullptr;
    if (g_page.colourPage == nullptr) return kStatusNoPage;
    started_ = true;
    g_orientationSearching = 1;
    if (g_kanji.ZOK2LayoutSetResolution != nullptr) g_kanji.ZOK2LayoutSetResolution(g_page.xDpi);
    ZOK_RECT whole{0, 0, static_cast<int16_t>(g_page.colourPage->biWidth),
                   static_cast<int16_t>(g_page.colourPage->biHeight)};
    const int layout = ZOKColorLayoutRecog(&whole, &regions_);
    if (layout != kStatusOk) return layout;
    if (SetCurrentImage(kImageModePart, nullptr, &g_page.copyImage) != kStatusOk) return kStatusFailure;
    if (Report(kProgressStart)) return kStatusOk;
    ProbeMode(kProbeOff);
    const int built = BuildSamples();
    if (built != kStatusOk) return built;
    if (sampleCount_ == 0) return HandBack(-1);
    step_ = static_cast<int>((kProgressSpan / sampleCount_) * kProgressPerAngle);
    int remaining = isolated_;
    for (int i = 0; i < sampleCount_; ++i) {
        const Sample& sample = samples_[i];
        if (remaining >= 2 && sample.overlaps == 1) continue;
        if (sample.overlaps == 0) --remaining;
        bool cancelled = false;
        const int status = ReadSample(sample, &cancelled);
        if (status != kStatusOk) return status;
        if (cancelled) return kStatusOk;
        bool enough = false;
        for (int total : total_) enough = enough || total > kEnoughScored;
        if (enough) break;
    }
    return HandBack(Decide());
}

void Search::Finish() {
    if (finished_ || !started_) return;
    finished_ = true;
    if (progress_ != nullptr) Report(kProgressEnd);
    ZOKDeleteAllRect();
    if (table_ != nullptr && g_kanji.ZOK2FreeTableInf != nullptr) g_kanji.ZOK2FreeTableInf(table_);
    table_ = nullptr;
    if (regions_ != nullptr && g_kanji.ZOK2FreeRegionInf != nullptr) g_kanji.ZOK2FreeRegionInf(regions_);
    regions_ = nullptr;
    FreeImage(&work_);
    ZOK2MemFree(samples_);
    samples_ = nullptr;
    if (g_kanji.ZOK2TermRotateAuto != nullptr) g_kanji.ZOK2TermRotateAuto();
    g_orientationSearching = 0;
    ZOK_LOG(kSource, "\n");
}

int RotateImageAuto(int* angleIndex, int rotate, Progress progress, BITMAPINFOHEADER** out) {
    if (angleIndex == nullptr || (rotate != 0 && out == nullptr)) return kStatusBadArgument;
    Search search(angleIndex, rotate, progress, out);
    return search.Run();
}
}  // namespace

int RecogRotatedSample(ZOK_IMAGE* work, _ZOK_REGN* region, int angle, int fromAngle, int direction, int* score,
                       int* count) {
    if (work == nullptr || region == nullptr || region->rects == nullptr || score == nullptr || count == nullptr)
        return kStatusBadArgument;
    *count = 0;
    *score = kNoScore;
    const int turned = TurnBy(work, (angle - fromAngle + kFullTurn) % kFullTurn);
    if (turned != kStatusOk) return turned;
    ZOK_RECT rect = MapRect(region->rects[0], angle, work->width, work->height);
    const int used = DirectionAtAngle(direction, angle);
    const bool japanese = EffectiveLocale() == kJapaneseLocale;
    // The Latin-script locales read no vertical sample turned: it is read at
    // angle 0 only (and, being vertical there, not scored).
    if (!japanese && direction == kVertical && angle != 0) return kStatusOk;
    if (g_kanji.ZOK2PartCharRecog == nullptr) return kStatusNotBound;
    if (angle == 0) ProbeMode(kProbeOn);
    const ZOK_RECT asked = rect;
    int cursor = 0;
    _ZOK_CandInf* chain = nullptr;
    int r = kStatusOk;
    do {
        // Only the chain of the last call (or of a failed one) is ours; the
        // chains of the steps before stay the engine's.
        chain = nullptr;
        r = g_kanji.ZOK2PartCharRecog(work, kAreaKindText, &rect, used, &cursor, &chain);
    } while (r == kStatusOk && cursor != kCursorDone);
    if (angle == 0) {
        if (chain != nullptr && !SameRect(rect, asked)) region->rects[0] = rect;
        ProbeMode(kProbeOff);
    }
    if (chain != nullptr) {
        if (japanese || used != kVertical) CalcLineRecogScore(chain, used, score, count);
        if (g_kanji.ZOK2FreeCandInf != nullptr) g_kanji.ZOK2FreeCandInf(chain);
    }
    return kStatusOk;
}

int ZOKColor_RotateImageAuto(int* angleIndex, int rotate, Progress progress, BITMAPINFOHEADER** out) {
    return RunGuarded("ZOKColor_RotateImageAuto", kStatusCrash,
                      [&] { return RotateImageAuto(angleIndex, rotate, progress, out); });
}
