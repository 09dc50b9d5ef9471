// Loads the page as the program's reading does (page_source.h), lets the
// engine hold its size, sets it in the front end, asks for its orientation
// without turning it, and ends the page. The front end's quarter-turn
// index turns the page upright: 1 a quarter clockwise, 2 a half turn, 3 a
// quarter counter-clockwise; 0 upright, -1 undecided.
#include "zokocr/api/page_orientation.h"

#include "pagehub/include/zokocr/pagehub.h"
#include "zokocr/input/page_source.h"
#include "zokocr/reading/page_resolution.h"
#include "zokocr/session/engine_session.h"

namespace {
constexpr int kQuarterDegrees = 90;
constexpr int kUndecided = -1;
}  // namespace

bool FindOrientation(EngineSession& engine, const std::string& path, int page, int* degrees, std::string* error,
                     int* status, bool* stopped) {
    if (!degrees || !error || !status || !stopped) return false;
    *status = 0;
    *stopped = false;
    LoadedPage loaded;
    std::string reason;
    // A page without a resolution is searched at the provisional one: the
    // search reads a few samples and needs none exact.
    if (!LoadPage(path, page, kProvisionalDpi, &loaded, &reason)) {
        *error = path + ": cannot be read: " + reason;
        return false;
    }
    const int height = loaded.dib->biHeight < 0 ? -loaded.dib->biHeight : loaded.dib->biHeight;
    if (!engine.HoldPage(loaded.dib->biWidth, height)) {
        FreePage(&loaded);
        *stopped = true;
        *error = path + ": the engine cannot start again for the page's size";
        return false;
    }
    *status = ZOKSetOriginalImage(loaded.dib, loaded.xdpi, loaded.ydpi);
    if (*status != 0) {
        FreePage(&loaded);
        *error = path + ": the front end refuses the page (status " + std::to_string(*status) + ")";
        return false;
    }
    int index = kUndecided;
    *status = ZOKColor_RotateImageAuto(&index, 0, nullptr, nullptr);
    ZOKSetOriginalImage(nullptr, 0, 0);
    FreePage(&loaded);
    if (*status != 0) {
        *error = path + ": the orientation was not found (status " + std::to_string(*status) + ")";
        return false;
    }
    *degrees = index < 0 ? kUndecided : index * kQuarterDegrees;
    return true;
}
