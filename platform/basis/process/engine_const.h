// The process-wide parameter object (g_pConst): switches that recognition,
// segmentation and layout read, and that probes change for a while.
//
// Save pushes a snapshot of the fields; Restore pops the newest snapshot and
// copies it back, and does nothing when no snapshot is held. A caller that
// runs other code between its own save and restore records SavedCount() at
// its entry and undoes only what was saved since with RestoreTo, so the
// snapshots of the code around it stay for that code to undo.
#pragma once
#include <cstdint>
#include "platform/export.h"

struct ZOKConstFields {
    int32_t maxCoordinate = 32767;  // largest coordinate recognition accepts, in dots
    uint8_t probeMode = 0;          // 1 while automatic rotation probes
    uint8_t chainRecheck = 0;       // the chain-dictionary re-check is allowed
    uint8_t italicPass = 1;         // switch of the italic-run pass (its guard is the engine's)
    uint8_t segVariant = 0;         // chooses the small-line limits of segmentation
    int32_t postProcMode = 0;       // language post-processing: 0 off, 2 on
};

class ZOK_VISIBLE ZOKConst : public ZOKConstFields {
public:
    static constexpr int kMaxSnapshots = 512;

    virtual ~ZOKConst() = default;
    virtual void Save();
    virtual void Restore();
    // Snapshots held (saves not yet undone, those beyond the stack included).
    int SavedCount() const { return savedCount_ + overflowCount_; }
    // Restores, newest first, until at most `count` snapshots are held;
    // nothing when fewer are held already.
    void RestoreTo(int count);
    // Back to the load-time values with no snapshots (for tests).
    void Reset();

private:
    ZOKConstFields saved_[kMaxSnapshots];
    int savedCount_ = 0;
    int overflowCount_ = 0;
};

ZOK_API ZOKConst* g_pConst;
