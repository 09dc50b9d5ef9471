// Counting the registered reverse rectangles (inclusive corners) that
// contain a rectangle.
#include "kanji/char/entry/reverse_area.h"

#include "kanji/char/features/page_facts.h"

int IsInReverseArea(int x, int y, int width, int height) {
    const int right = x + width - 1, bottom = y + height - 1;
    int count = 0;
    for (const ReverseRectNode* n = ReverseRectList(); n; n = n->next) {
        if (x >= n->x1 && right <= n->x2 && y >= n->y1 && bottom <= n->y2) ++count;
    }
    return count % 2;
}
