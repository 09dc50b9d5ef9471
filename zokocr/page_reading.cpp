// The page road of zokocr. Layout answers 0 (regions), 256 (no text) or a
// failure. Regions are walked in list order, each followed by its children:
// kinds 0 and 1 are text, each of their rectangles one area; kind 3 (table)
// is read as one area of its bounding rectangle; other kinds are skipped.
// With --no-layout the page rectangle is one text area.
//
// An area is read from cursor 0 while the status is 0 and the cursor is not
// -1. The chains of the steps before the last stay the engine's (it keeps
// them in its line table and frees them when the area ends), so only the
// chain of the step that returns -1, or one returned with a non-zero status,
// is copied and freed here.
#include "zokocr/page_reading.h"

#include "zokocr/messages.h"

namespace {

constexpr int kLayoutNoRegion = 256;
constexpr int kNotBoundStatus = 17;  // the front end has no engine entry to call
constexpr int kAreaKindArgument = 1;  // the area kind passed on; the engine does not read it
constexpr int kCursorDone = -1;
constexpr int kKindHorizontal = 0;
constexpr int kKindVertical = 1;
constexpr int kKindTable = 3;
constexpr uint16_t kLineEnd = 10;
constexpr uint16_t kSettledFlag = 0x8000;

struct PlannedArea {
    int kind;
    int direction;
    ZOK_RECT rect;
};

int ForcedOr(DirectionChoice choice, int fallback) {
    if (choice == DirectionChoice::kHorizontal) return 0;
    if (choice == DirectionChoice::kVertical) return 1;
    return fallback;
}

void PlanRegions(const _ZOK_REGN* region, DirectionChoice choice, std::vector<PlannedArea>* areas) {
    for (; region; region = region->next) {
        if (region->type == kKindHorizontal || region->type == kKindVertical) {
            const int direction = ForcedOr(choice, region->type);
            for (int i = 0; region->rects && i < region->rectCount; ++i)
                areas->push_back({region->type, direction, region->rects[i]});
        } else if (region->type == kKindTable && region->bound) {
            // A table is read as one text area over its bounding rectangle.
            areas->push_back({region->type, ForcedOr(choice, 0), *region->bound});
        }
        PlanRegions(region->child, choice, areas);
    }
}

std::string RectText(const ZOK_RECT& r) {
    return std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.width) + "x" +
           std::to_string(r.height);
}

}  // namespace

std::vector<CharResult> CharsOfChain(const _ZOK_CandInf* chain, CodeText& codes) {
    std::vector<CharResult> chars;
    int line = 0;
    for (const _ZOK_CandInf* c = chain; c; c = c->next) {
        CharResult out;
        out.code = c->nominee[0].code;
        out.text = codes.Utf8(out.code);
        out.rect = c->rect;
        out.line = line;
        out.settled = (c->flags & kSettledFlag) != 0;
        for (int k = 0; k < kCandidateCount && c->nominee[k].code != 0; ++k)
            out.candidates.push_back({codes.Utf8(c->nominee[k].code), c->nominee[k].code, c->nominee[k].score});
        if (out.code == kLineEnd) ++line;
        chars.push_back(std::move(out));
    }
    return chars;
}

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
        ZOK_RECT whole = page;
        const int status = ZOKColorLayoutRecog(&whole, &regions);
        if (status == 0) {
            PlanRegions(regions, options.direction, &areas);
        } else if (status != kLayoutNoRegion) {
            Message(where + ": layout failed (status " + std::to_string(status) + ")");
            failed = true;
        }
    }
    for (size_t i = 0; i < areas.size(); ++i) {
        AreaResult area;
        area.kind = areas[i].kind;
        area.direction = areas[i].direction;
        area.rect = areas[i].rect;
        ZOK_RECT rect = areas[i].rect;  // the engine clips its copy in place
        int cursor = 0;
        _ZOK_CandInf* chain = nullptr;
        int status = 0;
        do {
            chain = nullptr;
            status = ZOK2ColorPartCharRecog(kAreaKindArgument, &rect, area.direction, &cursor, &chain);
        } while (status == 0 && cursor != kCursorDone);
        area.status = status;
        if (status == 0) area.chars = CharsOfChain(chain, codes);
        if (chain) ZOKFreeCandInf(chain);
        if (status == kNotBoundStatus) {
            Message(where + ": the engine is not bound (status 17): no area can be read");
            result->areas.push_back(std::move(area));
            if (regions) ZOKFreeRegionInf(regions);
            return PageOutcome::kEngineNotBound;
        }
        if (status != 0) {
            Message(where + ": area " + std::to_string(i + 1) + " (" + RectText(area.rect) +
                    ") failed (status " + std::to_string(status) + ")");
            failed = true;
        }
        result->areas.push_back(std::move(area));
    }
    if (regions) ZOKFreeRegionInf(regions);
    return failed ? PageOutcome::kFailed : PageOutcome::kRead;
}
