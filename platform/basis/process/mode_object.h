// The process-wide mode object: the default processing mode of the system
// and the current one that the front end sets and reads back.
//
// The default mode is {32, 0, 0, 0, 0, 0, 1, 0}: int 0 holds the record's
// size in bytes (as the managed host writes it), int 1 the paper kind (0 =
// not chosen, so the caller's or the engine's own choice applies), int 6 the
// enlargement switch (1 = enlargement allowed). The current mode starts as
// the default. Copies in and out are guarded by a lock.
#pragma once
#include <mutex>

#include "platform/basis/records/zok_records.h"
#include "platform/export.h"

class ZOK_VISIBLE IZOKConst {
public:
    // Which mode GetMode reads: the current one is asked with 0.
    enum ModeKind { kCurrentMode = 0, kDefaultMode = 1 };

    static IZOKConst* GetInstance();

    // Copies the default mode into *out; null does nothing.
    void GetDefaultMode(_ZOK_MODE* out) const;
    // Copies the chosen mode into *out; false (and *out untouched) for a
    // null pointer or an unknown kind.
    bool GetMode(int kind, _ZOK_MODE* out) const;
    // Stores *mode as the current mode; null does nothing.
    void SetMode(const _ZOK_MODE* mode);
    // The current mode back to the default.
    void ResetMode();

    static constexpr _ZOK_MODE kDefault{{static_cast<int32_t>(sizeof(_ZOK_MODE)), 0, 0, 0, 0, 0, 1, 0}};

private:
    IZOKConst() = default;
    mutable std::mutex lock_;
    _ZOK_MODE current_ = kDefault;
};
