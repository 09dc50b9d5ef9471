// Run-length labelling: the runs of each row are joined to the runs of the
// row before that they touch (overlapping or meeting diagonally), their
// labels united with path halving. A label whose runs stop at a row ends
// there: a small one is handed out with its box, and its slot (and those of
// labels merged into others during the row) is reused. The runs of a row
// are found a byte at a time, white paper eight bytes at a time.
#include "zokocr/session/run_components.h"

#include <algorithm>
#include <cstring>

namespace {
constexpr int kBitsPerByte = 8;
constexpr int kWordBytes = 8;
constexpr int kNone = -1;

// Calls each(x1, x2) for the runs of black dots of one row, left to right.
template <typename Each>
void RunsOfRow(const uint8_t* row, int width, Each each) {
    const int bytes = (width + kBitsPerByte - 1) / kBitsPerByte;
    int start = kNone;
    for (int byte = 0; byte < bytes; ++byte) {
        uint8_t b = row[byte];
        if (byte == bytes - 1 && width % kBitsPerByte != 0)
            b = static_cast<uint8_t>(b & (0xFF << (kBitsPerByte - width % kBitsPerByte)));
        if (b == 0) {
            if (start != kNone) {
                each(start, byte * kBitsPerByte - 1);
                start = kNone;
            }
            // White paper eight bytes at a time.
            while (byte + 1 + kWordBytes <= bytes - 1) {
                uint64_t word;
                std::memcpy(&word, row + byte + 1, sizeof word);
                if (word != 0) break;
                byte += kWordBytes;
            }
            continue;
        }
        if (b == 0xFF) {
            if (start == kNone) start = byte * kBitsPerByte;
            continue;
        }
        for (int bit = 0; bit < kBitsPerByte; ++bit) {
            const bool black = (b >> (kBitsPerByte - 1 - bit)) & 1;
            const int x = byte * kBitsPerByte + bit;
            if (black && start == kNone) start = x;
            if (!black && start != kNone) {
                each(start, x - 1);
                start = kNone;
            }
        }
    }
    if (start != kNone) each(start, width - 1);
}

struct Run {
    int x1, x2, label;
};

struct Slot {
    int parent;
    int x1, y1, x2, y2;
    long dots, runs;
    int lastRow;
    int heldFirst, heldLast;  // held runs of a small label
    bool large, ended;
};

struct HeldRun {
    int y, x1, x2, next;
};

class Labeller {
public:
    explicit Labeller(const RunLabelling& l) : l_(l) {}

    void Row(int y, const std::vector<Run>& previous, std::vector<Run>* current) {
        size_t first = 0;
        for (Run& c : *current) {
            while (first < previous.size() && previous[first].x2 + 1 < c.x1) ++first;
            int label = kNone;
            for (size_t k = first; k < previous.size() && previous[k].x1 <= c.x2 + 1; ++k)
                label = label == kNone ? Find(previous[k].label) : Union(label, previous[k].label);
            if (label == kNone) label = NewSlot(y, c.x1);
            c.label = label;
            Grow(label, y, c.x1, c.x2);
        }
        // Labels of the row before that no run of this row continues end.
        for (const Run& p : previous) {
            const int r = Find(p.label);
            if (slots_[r].lastRow < y && !slots_[r].ended) End(r);
        }
        for (Run& c : *current) c.label = Find(c.label);
        for (int s : merged_) free_.push_back(s);
        merged_.clear();
    }
    void Last(const std::vector<Run>& runs) {
        for (const Run& p : runs) {
            const int r = Find(p.label);
            if (!slots_[r].ended) End(r);
        }
    }

private:
    int NewSlot(int y, int x) {
        int s;
        if (!free_.empty()) {
            s = free_.back();
            free_.pop_back();
        } else {
            s = static_cast<int>(slots_.size());
            slots_.emplace_back();
        }
        slots_[s] = Slot{s, x, y, x, y, 0, 0, y, kNone, kNone, false, false};
        return s;
    }
    int Find(int s) {
        while (slots_[s].parent != s) {
            slots_[s].parent = slots_[slots_[s].parent].parent;
            s = slots_[s].parent;
        }
        return s;
    }
    bool TooLarge(const Slot& s) const {
        return s.x2 - s.x1 + 1 > l_.smallSide || s.y2 - s.y1 + 1 > l_.smallSide;
    }
    void Hold(Slot& s, int y, int x1, int x2) {
        int n;
        if (!heldFree_.empty()) {
            n = heldFree_.back();
            heldFree_.pop_back();
            held_[n] = HeldRun{y, x1, x2, kNone};
        } else {
            n = static_cast<int>(held_.size());
            held_.push_back(HeldRun{y, x1, x2, kNone});
        }
        if (s.heldLast == kNone) s.heldFirst = n;
        else held_[s.heldLast].next = n;
        s.heldLast = n;
    }
    // Hands the held runs on (when `large`) and frees them.
    void Release(Slot& s, bool large) {
        for (int n = s.heldFirst; n != kNone;) {
            const HeldRun h = held_[n];
            if (large && l_.largeRun) l_.largeRun(h.y, h.x1, h.x2);
            heldFree_.push_back(n);
            n = h.next;
        }
        s.heldFirst = s.heldLast = kNone;
    }
    void BecomeLarge(Slot& s) {
        if (s.large) return;
        s.large = true;
        Release(s, true);
    }
    void Grow(int label, int y, int x1, int x2) {
        Slot& s = slots_[label];
        s.x1 = std::min(s.x1, x1);
        s.x2 = std::max(s.x2, x2);
        s.y2 = std::max(s.y2, y);
        s.lastRow = y;
        s.dots += x2 - x1 + 1;
        ++s.runs;
        if (!s.large && TooLarge(s)) BecomeLarge(s);
        if (s.large) {
            if (l_.largeRun) l_.largeRun(y, x1, x2);
        } else {
            Hold(s, y, x1, x2);
        }
    }
    int Union(int a, int b) {
        a = Find(a);
        b = Find(b);
        if (a == b) return a;
        Slot& ra = slots_[a];
        Slot& rb = slots_[b];
        rb.parent = a;
        merged_.push_back(b);
        ra.x1 = std::min(ra.x1, rb.x1);
        ra.y1 = std::min(ra.y1, rb.y1);
        ra.x2 = std::max(ra.x2, rb.x2);
        ra.y2 = std::max(ra.y2, rb.y2);
        ra.dots += rb.dots;
        ra.runs += rb.runs;
        ra.lastRow = std::max(ra.lastRow, rb.lastRow);
        if (ra.large || rb.large || TooLarge(ra)) {
            BecomeLarge(ra);
            Release(rb, !rb.large);
            rb.large = true;
        } else if (rb.heldFirst != kNone) {
            if (ra.heldLast == kNone) ra.heldFirst = rb.heldFirst;
            else held_[ra.heldLast].next = rb.heldFirst;
            ra.heldLast = rb.heldLast;
            rb.heldFirst = rb.heldLast = kNone;
        }
        return a;
    }
    void End(int r) {
        Slot& s = slots_[r];
        s.ended = true;
        if (!s.large) {
            if (l_.smallComponent) l_.smallComponent(RunComponent{s.x1, s.y1, s.x2, s.y2, s.dots, s.runs});
            Release(s, false);
        } else if (l_.largeComponent) {
            l_.largeComponent(RunComponent{s.x1, s.y1, s.x2, s.y2, s.dots, s.runs});
        }
        free_.push_back(r);
    }

    const RunLabelling& l_;
    std::vector<Slot> slots_;
    std::vector<int> free_, merged_;
    std::vector<HeldRun> held_;
    std::vector<int> heldFree_;
};

bool Usable(const ZOK_IMAGE& image) {
    return image.data != nullptr && image.width > 0 && image.height > 0 &&
           image.bytesPerRow * kBitsPerByte >= image.width;
}

const uint8_t* RowOf(const ZOK_IMAGE& image, int y) {
    return image.data + static_cast<size_t>(y) * image.bytesPerRow;
}
}  // namespace

void LabelRunComponents(const ZOK_IMAGE& image, const RunLabelling& labelling) {
    if (!Usable(image)) return;
    Labeller labeller(labelling);
    std::vector<Run> previous, current;
    for (int y = 0; y < image.height; ++y) {
        current.clear();
        RunsOfRow(RowOf(image, y), image.width, [&](int x1, int x2) { current.push_back(Run{x1, x2, kNone}); });
        labeller.Row(y, previous, &current);
        std::swap(previous, current);
    }
    labeller.Last(previous);
}

InkProfiles InkProfilesOf(const ZOK_IMAGE& image) {
    InkProfiles p;
    if (!Usable(image)) return p;
    p.rows.assign(image.height, 0);
    std::vector<int> steps(static_cast<size_t>(image.width) + 1, 0);  // +1 where a run starts, -1 after it
    for (int y = 0; y < image.height; ++y) {
        RunsOfRow(RowOf(image, y), image.width, [&](int x1, int x2) {
            p.rows[y] += x2 - x1 + 1;
            ++steps[x1];
            --steps[x2 + 1];
        });
    }
    p.columns.assign(image.width, 0);
    int open = 0;
    for (int x = 0; x < image.width; ++x) p.columns[x] = open += steps[x];
    return p;
}
