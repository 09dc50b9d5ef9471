// The reading orientation of one page of a file, as `zokocr --orient`
// finds it before reading (the front end's automatic orientation on the
// page as loaded), for hosts that turn the page themselves (ocrmypdf's
// --rotate-pages).
#pragma once
#include <string>

class EngineSession;

// The clockwise quarter turn in degrees (0, 90, 180, 270) that makes page
// `page` (from 1) of `path` upright, or -1 when the search is undecided.
// False with the reason when the page cannot be loaded or the search
// fails; *status is then the front end's status (0 for a load failure),
// and *stopped is set when the engine could not start again for the page's
// size (it is then stopped).
bool FindOrientation(EngineSession& engine, const std::string& path, int page, int* degrees, std::string* error,
                     int* status, bool* stopped);
