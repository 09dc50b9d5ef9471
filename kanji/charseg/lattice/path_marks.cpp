// Path markings of the run passes: every path of filtered records from the
// records of one chain towards a goal position is grown as a row of record
// pointers in csPathStore (100 rows of 500), and the records of every row
// that reaches the goal are accepted.
//
// Each round extends every open row by the followers of its last record
// that pass the filter: the first follower is appended, every further one
// forks a copy of the row while fewer than 100 rows exist and is appended
// to the same row once 100 exist. A row whose last record has no suitable
// follower is dead. The rounds end when every row is complete or dead.
#include <cstring>

#include "kanji/charseg/lattice/alt_lattice.h"
#include "kanji/charseg/lattice/alt_marks.h"
#include "kanji/charseg/memory/seg_limits.h"
#include "kanji/charseg/memory/work_memory.h"
#include "kanji/common/recovery/fatal_error.h"

namespace {

enum class RowState : uint8_t { kOpen, kComplete, kDead };
enum class Overflow { kFatal, kGiveUp };

struct PathKind {
    bool (*filter)(const _ZOK_CandInf*);
    bool endsAtGoal;    // goal test: ends exactly at the goal, else beyond it
    bool boundByGoal;   // followers must end at or before the goal
    bool clear100;      // the accepted records lose 0x0100
    Overflow overflow;  // what a row of ZOKCs_MG_BOX_MAX records does
};

bool ClassRecord(const _ZOK_CandInf* r) { return AltHas(r, kAltClassMarks); }
bool PlainRecord(const _ZOK_CandInf* r) { return !AltHas(r, kAltDoubtful | kAltAnyClass); }
bool Non20Record(const _ZOK_CandInf* r) { return !AltHas(r, kAltDoubtful | kAltMarkCode); }

constexpr PathKind kClassPaths = {ClassRecord, true, true, false, Overflow::kFatal};
constexpr PathKind kPlainPaths = {PlainRecord, false, false, true, Overflow::kFatal};
constexpr PathKind kNon20Paths = {Non20Record, false, false, true, Overflow::kGiveUp};

class Rows {
public:
    Rows(const PathKind& kind, int goal, int end) : kind_(kind), goal_(goal), end_(end) {
        limit_ = ZOKCs_MG_BOX_MAX < kAltPathRowLength ? ZOKCs_MG_BOX_MAX : kAltPathRowLength;
        if (limit_ < 1) limit_ = 1;
    }

    // Starts a row at every filtered record of the chain.
    void begin(_ZOK_CandInf* chain) {
        for (_ZOK_CandInf* r = chain; r; r = r->alt) {
            if (!kind_.filter(r)) continue;
            if (count_ == kAltPathRows) {
                CsFatalError(kAltBrokenGroup);
                givenUp_ = true;
                return;
            }
            length_[count_] = 0;
            state_[count_] = RowState::kOpen;
            ++count_;
            if (!append(count_ - 1, r)) return;
        }
    }

    // Grows the rows until none is open; false when the marking gives up.
    bool grow() {
        for (bool open = true; open;) {
            open = false;
            const int rows = count_;
            for (int k = 0; k < rows; ++k) {
                if (state_[k] != RowState::kOpen) continue;
                if (!step(k)) return false;
                open = open || state_[k] == RowState::kOpen;
            }
            for (int k = rows; k < count_; ++k) open = open || state_[k] == RowState::kOpen;
        }
        return true;
    }

    void acceptComplete() const {
        for (int k = 0; k < count_; ++k) {
            if (state_[k] != RowState::kComplete) continue;
            for (int n = 0; n < length_[k]; ++n) {
                _ZOK_CandInf* r = row(k)[n];
                AltAccept(r);
                if (kind_.clear100) r->flags &= static_cast<uint16_t>(~kAltMade100);
            }
        }
    }

    bool givenUp() const { return givenUp_; }

private:
    _ZOK_CandInf** row(int k) const { return csPathStore + static_cast<size_t>(k) * kAltPathRowLength; }

    bool meetsGoal(const _ZOK_CandInf* r) const { return kind_.endsAtGoal ? AltEnd(r) == goal_ : AltEnd(r) > goal_; }

    bool suitable(const _ZOK_CandInf* r) const { return kind_.filter(r) && (!kind_.boundByGoal || AltEnd(r) <= goal_); }

    // Appends r to row k and tests the goal; false when the marking gives up.
    bool append(int k, _ZOK_CandInf* r) {
        row(k)[length_[k]++] = r;
        if (length_[k] >= limit_) {
            // Without an armed frame the fatal error returns: give up as well.
            if (kind_.overflow == Overflow::kFatal) CsFatalError(kAltBrokenGroup);
            givenUp_ = true;
            return false;
        }
        if (meetsGoal(r)) state_[k] = RowState::kComplete;
        return true;
    }

    bool step(int k) {
        const _ZOK_CandInf* last = row(k)[length_[k] - 1];
        const int base = length_[k];
        bool extended = false;
        for (_ZOK_CandInf* f = AltChainAt(AltEnd(last), end_); f; f = f->alt) {
            if (!suitable(f)) continue;
            if (!extended) {
                extended = true;
                if (!append(k, f)) return false;
            } else if (count_ < kAltPathRows) {
                const int n = count_++;
                std::memcpy(row(n), row(k), sizeof(_ZOK_CandInf*) * static_cast<size_t>(base));
                length_[n] = base;
                state_[n] = RowState::kOpen;
                if (!append(n, f)) return false;
            } else if (!append(k, f)) {
                return false;
            }
        }
        if (!extended) state_[k] = RowState::kDead;
        return true;
    }

    const PathKind& kind_;
    int goal_;
    int end_;
    int limit_;
    int count_ = 0;
    bool givenUp_ = false;
    int length_[kAltPathRows] = {};
    RowState state_[kAltPathRows] = {};
};

void Mark(const PathKind& kind, _ZOK_CandInf* chain, int goal, int end) {
    if (!chain) return;
    if (!csPathStore) {
        CsFatalError(kAltBrokenGroup);
        return;
    }
    Rows rows(kind, goal, end);
    rows.begin(chain);
    if (rows.givenUp() || !rows.grow()) return;
    rows.acceptComplete();
}

}  // namespace

void CsAcceptClassPaths(_ZOK_CandInf* chain, int goal, int end) { Mark(kClassPaths, chain, goal, end); }
void CsAcceptPlainPaths(_ZOK_CandInf* chain, int goal, int end) { Mark(kPlainPaths, chain, goal, end); }
void CsAcceptNon20Paths(_ZOK_CandInf* chain, int goal, int end) { Mark(kNon20Paths, chain, goal, end); }
