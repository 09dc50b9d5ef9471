// The eight-connected components of a 1-bit page, labelled from its runs
// of black dots row by row (a union of run labels, not a walk of dots), so
// that time and memory follow the runs and not the ink: a black page of
// 12,000 dots a side is 12,000 runs. Only what the cleaning decides on is
// kept: the box and the dot count of each small component when it ends,
// and the runs of the large ones as they come (to mark the cells where
// larger ink lies). A component is small while its box is at most
// `smallSide` dots a side; its runs are held until it ends or grows past
// that, so only the components of the rows under way are held at once.
#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "pagehub/include/zokocr/pagehub.h"

// A finished component: inclusive corners, black dots and runs.
struct RunComponent {
    int x1, y1, x2, y2;
    long dots;
    long runs;
};

struct RunLabelling {
    int smallSide = 0;
    // Each run (row y, columns x1 .. x2) of a component larger than
    // smallSide, once (held runs are handed on when it grows past it).
    std::function<void(int y, int x1, int x2)> largeRun;
    // Each component of at most smallSide a side, when it ends.
    std::function<void(const RunComponent&)> smallComponent;
    // Each larger component, when it ends (optional).
    std::function<void(const RunComponent&)> largeComponent;
};

// Black dots per row and per column, from the same runs.
struct InkProfiles {
    std::vector<int> rows, columns;
};

// Labels the image (rows top-down, black set). Throws std::bad_alloc when
// its memory cannot be had.
void LabelRunComponents(const ZOK_IMAGE& image, const RunLabelling& labelling);

// The black dots of every row and column of the image, from its runs.
InkProfiles InkProfilesOf(const ZOK_IMAGE& image);
