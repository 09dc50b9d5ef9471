// Noise removal in one pass over the rows of a rectangle.
//
// Each row's black runs are collected a byte at a time through ZOK_ftbl and
// ZOK_ltbl (runs that meet at a byte boundary are joined) and linked to the
// runs of the row above: runs that share a column belong to one component
// (diagonal contact does not count). A run that touches no run above opens a
// component; a run that touches runs of several components merges them.
// A component that gains no run in a row is finished: when both sides of
// its bounding box are at most the size, every dot of the box is cleared.
// Components are records from the allocator; each keeps the lists of its
// runs in the previous and the current row, so that merging and finishing
// need no search.
#include <algorithm>

#include "kanji/imagelib/image/byte_tables.h"
#include "kanji/imagelib/image/image_records.h"
#include "kanji/imagelib/image/morphology.h"
#include "kanji/imagelib/image/noise.h"
#include "kanji/imagelib/image/row_spans.h"
#include "platform/basis/process/debug_log.h"
#include "platform/basis/process/memory.h"

namespace {

constexpr const char* kSource = "imagelib/imginterface";

struct Component;

struct RowRun {
    int16_t first;  // inclusive page x coordinates
    int16_t last;
    Component* component;
    RowRun* next;  // the next run of the same component in the same row
    uint8_t linked;
};

struct Component {
    int left, top, right, bottom;  // inclusive
    int lastRow;                   // the last row in which a run was added
    int runCount;                  // runs in the two row lists
    RowRun* previousRuns;
    RowRun* currentRuns;
};

class NoisePass {
public:
    NoisePass(uint8_t* rows, int bytesPerRow, int size) : rows_(rows), bytesPerRow_(bytesPerRow), size_(size) {}
    ~NoisePass() {
        FreeOpenComponents();
        ZOK2MemFree(previous_);
        ZOK2MemFree(current_);
    }

    bool Run(int x, int y, int width, int height) {
        previous_ = static_cast<RowRun*>(ZOK2MemAlloc(sizeof(RowRun) * imagelib::kMaxRunsPerRow));
        current_ = static_cast<RowRun*>(ZOK2MemAlloc(sizeof(RowRun) * imagelib::kMaxRunsPerRow));
        if (!previous_ || !current_) return false;
        for (int row = y; row < y + height; ++row) {
            CollectRuns(row, x, width);
            if (!LinkRows(row)) return false;
            FinishUnlinked();
            std::swap(previous_, current_);
            previousCount_ = currentCount_;
            for (int k = 0; k < previousCount_; ++k) {
                Component* c = previous_[k].component;
                if (c->currentRuns) {
                    c->previousRuns = c->currentRuns;
                    c->currentRuns = nullptr;
                }
            }
        }
        currentCount_ = 0;
        FinishUnlinked();  // after the last row every open component ends
        return true;
    }

private:
    void AddRun(int first, int last) {
        if (currentCount_ > 0 && current_[currentCount_ - 1].last + 1 == first) {
            current_[currentCount_ - 1].last = static_cast<int16_t>(last);
            return;
        }
        if (currentCount_ >= imagelib::kMaxRunsPerRow) return;
        current_[currentCount_++] = RowRun{static_cast<int16_t>(first), static_cast<int16_t>(last), nullptr, nullptr, 0};
    }

    void CollectRuns(int row, int x, int width) {
        currentCount_ = 0;
        const uint8_t* line = rows_ + static_cast<size_t>(row) * bytesPerRow_;
        const int x2 = x + width - 1;
        const int firstByte = x >> 3, lastByte = x2 >> 3;
        for (int k = firstByte; k <= lastByte; ++k) {
            const uint8_t* entry;
            if (k == firstByte && k == lastByte)
                entry = ZOK_ftbl[x & 7][line[k] & ZOKEdMask[x2 & 7]];
            else if (k == firstByte)
                entry = ZOK_ftbl[x & 7][line[k]];
            else if (k == lastByte)
                entry = ZOK_ltbl[x2 & 7][line[k]];
            else
                entry = ZOK_ftbl[0][line[k]];
            for (int r = 0; r < entry[0]; ++r) {
                const int first = k * 8 + entry[1 + 2 * r];
                AddRun(first, first + entry[2 + 2 * r] - 1);
            }
        }
    }

    static void Prepend(RowRun*& list, RowRun* run) {
        run->next = list;
        list = run;
    }

    // Moves every run of `from` into `into` and frees `from`.
    void Merge(Component* into, Component* from) {
        into->left = std::min(into->left, from->left);
        into->top = std::min(into->top, from->top);
        into->right = std::max(into->right, from->right);
        into->bottom = std::max(into->bottom, from->bottom);
        into->lastRow = std::max(into->lastRow, from->lastRow);
        for (RowRun** list : {&from->previousRuns, &from->currentRuns}) {
            RowRun*& target = list == &from->previousRuns ? into->previousRuns : into->currentRuns;
            for (RowRun* r = *list; r;) {
                RowRun* next = r->next;
                r->component = into;
                Prepend(target, r);
                r = next;
            }
        }
        into->runCount += from->runCount;
        ZOK2MemFree(from);
    }

    bool LinkRows(int row) {
        int j = 0;
        for (int i = 0; i < currentCount_; ++i) {
            RowRun& run = current_[i];
            while (j < previousCount_ && previous_[j].last < run.first) ++j;
            for (int k = j; k < previousCount_ && previous_[k].first <= run.last; ++k) {
                RowRun& above = previous_[k];
                above.linked = 1;
                Component* c = above.component;
                if (!run.component) {
                    run.component = c;
                    Prepend(c->currentRuns, &run);
                    ++c->runCount;
                    c->left = std::min<int>(c->left, run.first);
                    c->right = std::max<int>(c->right, run.last);
                    c->bottom = row;
                    c->lastRow = row;
                } else if (c != run.component) {
                    // The record with more runs survives, so merging moves few runs.
                    Component* keep = run.component;
                    if (c->runCount > keep->runCount) std::swap(keep, c);
                    Merge(keep, c);
                }
            }
            if (!run.component) {
                auto* c = static_cast<Component*>(ZOK2MemAlloc(sizeof(Component)));
                if (!c) return false;
                *c = Component{run.first, row, run.last, row, row, 1, nullptr, nullptr};
                run.component = c;
                Prepend(c->currentRuns, &run);
            }
        }
        return true;
    }

    void ClearBox(const Component& c) {
        for (int row = c.top; row <= c.bottom; ++row)
            imagelib::ApplySpan(rows_ + static_cast<size_t>(row) * bytesPerRow_, c.left, c.right,
                                imagelib::SpanOp::kClear);
    }

    // Frees a component and forgets it in every run that still names it.
    void Release(Component* c) {
        for (RowRun* r = c->previousRuns; r; r = r->next) r->component = nullptr;
        for (RowRun* r = c->currentRuns; r; r = r->next) r->component = nullptr;
        ZOK2MemFree(c);
    }

    // Components of the previous row that gained no run in the current row end here.
    void FinishUnlinked() {
        for (int k = 0; k < previousCount_; ++k) {
            Component* c = previous_[k].component;
            if (!c || c->currentRuns) continue;
            if (c->right - c->left + 1 <= size_ && c->bottom - c->top + 1 <= size_) ClearBox(*c);
            Release(c);
        }
    }

    void FreeOpenComponents() {
        for (RowRun* buffer : {previous_, current_}) {
            const int count = buffer == previous_ ? previousCount_ : currentCount_;
            for (int k = 0; buffer && k < count; ++k)
                if (buffer[k].component) Release(buffer[k].component);
        }
    }

    uint8_t* rows_;
    int bytesPerRow_;
    int size_;
    RowRun* previous_ = nullptr;
    RowRun* current_ = nullptr;
    int previousCount_ = 0;
    int currentCount_ = 0;
};

}  // namespace

int RemoveSmallComponents(uint8_t* rows, int bytesPerRow, int x, int y, int width, int height, int size) {
    if (!rows || width <= 0 || height <= 0 || x < 0 || y < 0) return 1;
    NoisePass pass(rows, bytesPerRow, size);
    return pass.Run(x, y, width, height) ? 1 : 0;
}

ZOK_API int ZOK2ClearNoise(ZOK_IMAGE* image, ZOK_RECT* rect, int16_t size) {
    try {
        ZOK_LOG(kSource, "\n");
        if (!imagelib::IsUsableImage(image) || !rect) {
            ZOK_LOG(kSource, "\n");
            return imagelib::kResultBadArgument;
        }
        const imagelib::ClipBox box = imagelib::ClipToImage(*rect, *image);
        if (box.Empty()) {
            ZOK_LOG(kSource, "\n");
            return 0;
        }
        const int ok = RemoveSmallComponents(image->data, image->bytesPerRow, box.x1, box.y1, box.Width(),
                                             box.Height(), size);
        ZOK_LOG(kSource, "\n");
        return ok ? 0 : imagelib::kResultMemory;
    } catch (...) {
        return imagelib::kResultMemory;
    }
}
