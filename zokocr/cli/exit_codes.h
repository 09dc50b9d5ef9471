// Exit codes of zokocr; scripts that drive it read them.
#pragma once

enum ZokocrExit : int {
    ZOKOCR_EXIT_OK = 0,            // done (also for a page with no text)
    ZOKOCR_EXIT_USAGE = 2,         // the command line is wrong
    ZOKOCR_EXIT_UNREADABLE = 3,    // a file cannot be read, or the front end refuses its page
    ZOKOCR_EXIT_ENGINE = 4,        // the engine cannot start
    ZOKOCR_EXIT_RECOGNITION = 5,   // layout or an area failed
};
