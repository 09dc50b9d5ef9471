// The recovery frames of segmentation, recognition and table recognition.
//
// A fatal error deep inside an engine entry returns to the entry that armed
// the frame of the current recovery kind. Frames are C++ exceptions here: an
// entry arms its frame with a CsRecoveryGuard, catches CsFatalException,
// frees what it built and returns the code. The guard puts the previous kind
// and depth back on every way out, so nested entries leave the outer frame
// current.
#pragma once
#include <cstdint>

#include "platform/export.h"

constexpr int kRecoveryAll = 0;     // whole-engine buffer; no entry arms it
constexpr int kRecoveryArea = 1;    // area frame at jumpDepth
constexpr int kRecoveryCell = 2;    // cell frame
constexpr int kMaxAreaFrames = 512;
constexpr int kJumpBufferBytes = 64;

// The exported frame storage that hosts and peers may look up. Frames are
// exceptions here, so these stay inert.
struct CsJumpBuffer {
    int32_t context[kJumpBufferBytes / 4];
};
ZOK_API int16_t ZOKCs_kind;
ZOK_API CsJumpBuffer ZOKCs_jump_part[kMaxAreaFrames];
ZOK_API CsJumpBuffer ZOKCs_jump_inCell;
ZOK_API CsJumpBuffer ZOKCs_jump_all;

struct CsFatalException {
    int code;  // the code as a signed 16-bit value
};

// Leaves through the current frame with the code. With no frame of the
// current kind armed, kinds 0 and 1 log and return the code; any other kind
// writes "\n!! CsFatalError !!\n" to standard output and returns the code.
int CsFatalError(int code);
// The same without the message for unknown kinds.
int CsFatalJump(int code);

// Whether an area or cell frame is armed: an entry made now runs nested
// inside another entry's work.
bool CsRecoveryFrameArmed();

// Arms a frame of the given kind for the life of the guard. For the area
// kind it raises jumpDepth; Armed() is false when 512 frames are nested.
class CsRecoveryGuard {
public:
    explicit CsRecoveryGuard(int kind);
    ~CsRecoveryGuard();
    CsRecoveryGuard(const CsRecoveryGuard&) = delete;
    CsRecoveryGuard& operator=(const CsRecoveryGuard&) = delete;
    bool Armed() const { return armed_; }
    // Depth of this frame (area kind), for callers that act on the outermost one.
    int Depth() const { return depth_; }

private:
    int16_t previousKind_;
    int previousDepth_;
    bool previousCellArmed_;
    int depth_;
    bool armed_;
};
