// Whether a rectangle lies in white-on-black print: inside an odd number
// of the reverse rectangles the host registered (nested ones cancel).
#pragma once

// 1 when (x, y, width, height) lies wholly inside an odd number of the
// rectangles of the list kept by ZOK2JSetReverseRect, else 0.
int IsInReverseArea(int x, int y, int width, int height);
