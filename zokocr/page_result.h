// What zokocr keeps of a page: its size and resolution and, for every area
// read, its kind, direction, rectangle, status and characters, copied out of
// the engine's chain so that the chain can be freed at once. The text and
// JSON writers read only these records.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "pagehub/include/pagehub.h"

struct CandidateResult {
    std::string text;
    uint16_t code = 0;
    int distance = 0;
};

struct CharResult {
    std::string text;  // "\n" for a line end
    uint16_t code = 0;
    ZOK_RECT rect{};
    int line = 0;      // line of the area, from 0
    bool settled = false;
    std::vector<CandidateResult> candidates;
};

struct AreaResult {
    int kind = 0;       // region kind (0 text across, 1 text down, 3 table)
    int direction = 0;  // 0 horizontal, 1 vertical
    ZOK_RECT rect{};
    int status = 0;
    std::vector<CharResult> chars;
    std::string Text() const;  // the characters joined
};

struct PageResult {
    int page = 1;
    int width = 0;
    int height = 0;
    int xdpi = 0;
    int ydpi = 0;
    std::vector<AreaResult> areas;
};
