// The page road of zokocr. Layout answers 0 (regions), 256 (no text) or a
// failure. Regions are walked in list order, each followed by its children:
// kinds 0 and 1 are text, each of their rectangles one area; kind 3 (table)
// is read cell by cell through table structure recognition, and its
// children (the cells' text regions) are then not read again. When the
// table's structure is not recognised, its children are read as text areas
// in their order, or, without children, its bounding rectangle as one
// area. A text region's text children that lie inside its rectangles are
// read with it, not again. Other kinds are skipped. With --no-layout the page rectangle is one
// text area.
//
// An area is read from cursor 0 while the status is 0 and the cursor is not
// -1. The chains of the steps before the last stay the engine's (it keeps
// them in its line table and frees them when the area ends), so only the
// chain of the step that returns -1, or one returned with a non-zero status,
// is copied and freed here. A failing area keeps the characters of the
// chain handed back with its status; an area with nothing to recognise
// (514, no line in it, as a region of specks gives) is empty, not failed.
// An area of white letters on black is
// registered as a white-on-black box first (white_on_black.h).
#include "zokocr/reading/page_reading.h"

#include "zokocr/cli/messages.h"
#include "zokocr/cli/phase_times.h"
#include "zokocr/reading/table_reading.h"
#include "zokocr/reading/white_on_black.h"

namespace {

constexpr int kLayoutNoRegion = 256;
constexpr int kNotBoundStatus = 17;  // the front end has no engine entry to call
constexpr int kNothingToRecognise = 514;  // the area holds no line: an empty area, not a failure
constexpr int kAreaKindArgument = 1;  // the area kind passed on; the engine does not read it
constexpr int kCursorDone = -1;
constexpr int kKindHorizontal = 0;
constexpr int kKindVertical = 1;
constexpr int kKindTable = 3;

struct PlannedArea {
    int kind;
    int direction;
    ZOK_RECT rect;
    const _ZOK_REGN* table = nullptr;  // a table region, read cell by cell
};

int ForcedOr(DirectionChoice choice, int fallback) {
    if (choice == DirectionChoice::kHorizontal) return 0;
    if (choice == DirectionChoice::kVertical) return 1;
    return fallback;
}

void PlanTextRegion(const _ZOK_REGN* region, DirectionChoice choice, std::vector<PlannedArea>* areas) {
    const int direction = ForcedOr(choice, region->type);
    for (int i = 0; region->rects && i < region->rectCount; ++i)
        areas->push_back({region->type, direction, region->rects[i]});
}

bool IsText(const _ZOK_REGN* region) { return region->type == kKindHorizontal || region->type == kKindVertical; }

bool Inside(const ZOK_RECT& inner, const ZOK_RECT& outer) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.width <= outer.x + outer.width &&
           inner.y + inner.height <= outer.y + outer.height;
}

// A text region nested in a text region's rectangle is read with it (the
// pieces that the normal pass finds inside a white-on-black band, say).
bool ReadWithParent(const _ZOK_REGN* child, const _ZOK_REGN* parent) {
    if (parent == nullptr || !IsText(child) || !IsText(parent) || child->bound == nullptr) return false;
    for (int i = 0; parent->rects && i < parent->rectCount; ++i)
        if (Inside(*child->bound, parent->rects[i])) return true;
    return false;
}

void PlanRegions(const _ZOK_REGN* region, DirectionChoice choice, std::vector<PlannedArea>* areas,
                 const _ZOK_REGN* parent = nullptr) {
    for (; region; region = region->next) {
        if (ReadWithParent(region, parent)) continue;
        if (IsText(region)) {
            PlanTextRegion(region, choice, areas);
        } else if (region->type == kKindTable && region->bound) {
            areas->push_back({region->type, ForcedOr(choice, 0), *region->bound, region});
            continue;  // the table's children are its cells
        }
        PlanRegions(region->child, choice, areas, region);
    }
}

// A table whose structure was not recognised: its children as text areas,
// or its bounding rectangle as one area.
std::vector<PlannedArea> FallbackOfTable(const PlannedArea& table, DirectionChoice choice) {
    std::vector<PlannedArea> areas;
    PlanRegions(table.table->child, choice, &areas);
    if (areas.empty()) areas.push_back({kKindTable, table.direction, table.rect});
    return areas;
}

std::string RectText(const ZOK_RECT& r) {
    return std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.width) + "x" +
           std::to_string(r.height);
}

// Reads one text area step by step.
AreaResult ReadArea(const PlannedArea& planned, const Options& options, CodeText& codes) {
    AreaResult area;
    area.kind = planned.kind;
    area.direction = planned.direction;
    area.rect = planned.rect;
    ZOK_RECT rect = planned.rect;  // the engine clips its copy in place
    Timed(Phase::kRecognition, [&] { MarkWhiteOnBlack(rect); });
    int cursor = 0;
    _ZOK_CandInf* chain = nullptr;
    int status = 0;
    do {
        // The step that closes the area runs the end-of-area passes.
        PhaseScope step(Phase::kRecognition);
        chain = nullptr;
        status = ZOK2ColorPartCharRecog(kAreaKindArgument, &rect, area.direction, &cursor, &chain);
        if (cursor == kCursorDone) step.Reassign(Phase::kPost);
    } while (status == 0 && cursor != kCursorDone);
    PhaseScope post(Phase::kPost);
    area.status = status;
    area.chars = CharsOfChain(chain, codes, ChainForms{area.direction == 0, options.fullWidth});
    if (chain) ZOKFreeCandInf(chain);
    return area;
}

}  // namespace

PageOutcome ReadPage(const Options& options, const std::string& where, CodeText& codes, PageResult* result) {
    if (!result || result->width <= 0 || result->height <= 0) return PageOutcome::kFailed;
    std::vector<PlannedArea> areas;
    const ZOK_RECT page{0, 0, static_cast<int16_t>(result->width), static_cast<int16_t>(result->height)};
    bool failed = false;
    // The tree stays until the areas are read: the front end hands it to the
    // support library, which reads it while areas are prepared.
    _ZOK_REGN* regions = nullptr;
    if (!options.layout) {
        areas.push_back({kKindHorizontal, ForcedOr(options.direction, 0), page});
        areas.back().kind = areas.back().direction;
    } else {
        ZOK_RECT whole = result->readable.width > 0 && result->readable.height > 0 ? result->readable : page;
        const int status = Timed(Phase::kLayout, [&] { return ZOKColorLayoutRecog(&whole, &regions); });
        if (status == 0) {
            PlanRegions(regions, options.direction, &areas);
        } else if (status != kLayoutNoRegion) {
            Message(where + ": layout failed (status " + std::to_string(status) + ")");
            failed = true;
        }
    }
    int number = 0;  // areas as the messages count them
    for (size_t i = 0; i < areas.size(); ++i) {
        if (areas[i].table) {
            AreaResult table;
            table.kind = kKindTable;
            table.direction = areas[i].direction;
            table.rect = areas[i].rect;
            const int status = Timed(Phase::kRecognition,
                                     [&] { return ReadTable(areas[i].rect, options.fullWidth, codes, &table.table); });
            ++number;
            if (status == 0) {
                table.isTable = true;
                result->areas.push_back(std::move(table));
                continue;
            }
            Message(where + ": table " + std::to_string(number) + " (" + RectText(areas[i].rect) +
                    ") was not recognised (status " + std::to_string(status) + "): its text is read as areas");
            const std::vector<PlannedArea> fallback = FallbackOfTable(areas[i], options.direction);
            areas.erase(areas.begin() + static_cast<std::ptrdiff_t>(i));
            areas.insert(areas.begin() + static_cast<std::ptrdiff_t>(i), fallback.begin(), fallback.end());
            --number;
        }
        AreaResult area = ReadArea(areas[i], options, codes);
        ++number;
        if (area.status == kNotBoundStatus) {
            Message(where + ": the engine is not bound (status 17): no area can be read");
            result->areas.push_back(std::move(area));
            if (regions) ZOKFreeRegionInf(regions);
            return PageOutcome::kEngineNotBound;
        }
        if (area.status != 0 && !(area.status == kNothingToRecognise && area.chars.empty())) {
            const bool kept = !area.chars.empty();
            Message(where + ": area " + std::to_string(number) + " (" + RectText(area.rect) + ") failed (status " +
                    std::to_string(area.status) + ")" + (kept ? ": the characters read are kept" : ""));
            failed = failed || !kept;
        }
        result->areas.push_back(std::move(area));
    }
    if (regions) ZOKFreeRegionInf(regions);
    return failed ? PageOutcome::kFailed : PageOutcome::kRead;
}
