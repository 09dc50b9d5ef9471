// The dot-speck test of a line box: a small component of a box of several
// members that lies apart from the rest is taken out of the box, and a box
// made only of five or more tiny specks is given up whole.
#pragma once
#include "kanji/common/records/line_box.h"

constexpr int kStrayDropBox = -1;  // the caller removes the whole box
constexpr int kStrayKept = 0;
constexpr int kStrayDropped = 1;   // the component left the box

// small: the size (corner difference) below which a member counts as a
// speck; far: the distance across the line beyond which comp is apart.
// H measures apart-ness along y (horizontal lines), V along x.
int CsStrayComponentH(_BSBOX* box, _OUTBOX* comp, int small, int far);
int CsStrayComponentV(_BSBOX* box, _OUTBOX* comp, int small, int far);

// Unlinks comp from the box's members and sets the box's corners to the
// bounding box of the members left. The component stays in its label pool.
void CsDropComponent(_BSBOX* box, _OUTBOX* comp);
