// The state of the area under way: the rectangle, direction argument and
// image of the last step (the abort and cell recognition read them), the
// cursors of the last step and of the last chain handed out.
//
// Area calls nest (re-recognition passes, probes, cells). A call made
// while another entry's frame is armed keeps the current-area record in a
// CsAreaRecordGuard and puts it back on every way out, so the outer work
// finds its own area again; an outermost call leaves it as its steps set it.
#pragma once
#include "platform/basis/records/zok_records.h"

extern ZOK_RECT csAreaRect;
extern int csAreaDir;
extern const ZOK_IMAGE* csAreaImage;
extern int csLastCursor;     // boxes 0 .. csLastCursor - 1 are cleared when the area's work goes
extern int csEmittedCursor;  // end cursor of the last line chain handed out; -1 before the first
// The two cursor values of cell recognition: the segmentation cursor of the
// cell under way and the number of its character boxes.
extern int csCellCursor;
extern int csCellBoxCount;

// Remembers the step's area (values, not references to the caller's).
void CsRememberArea(const ZOK_RECT& rect, int direction, const ZOK_IMAGE* image);
// Forgets the area: rectangle cleared, image NULL, direction 0.
void CsForgetArea();

class CsAreaRecordGuard {
public:
    CsAreaRecordGuard();
    ~CsAreaRecordGuard();
    CsAreaRecordGuard(const CsAreaRecordGuard&) = delete;
    CsAreaRecordGuard& operator=(const CsAreaRecordGuard&) = delete;

private:
    bool nested_;
    ZOK_RECT rect_;
    int dir_;
    const ZOK_IMAGE* image_;
};
