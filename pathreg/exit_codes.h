// Exit codes of the path setup program; an installer reads them.
#pragma once

enum PathregExit : int {
    PATHREG_EXIT_OK = 0,                   // done, or nothing to do; also no work buffer, or the write failed
    PATHREG_EXIT_INIT_FAILED = 1,          // start-up failed
    PATHREG_EXIT_BAD_ARGUMENT = 2,         // neither "/ADD:" nor "/DEL:" on the command line
    PATHREG_EXIT_QUERY_VALUE_FAILED = 3,   // reading the PATH data failed
    PATHREG_EXIT_QUERY_SIZE_FAILED = 4,    // asking the size (and type) of PATH failed
    PATHREG_EXIT_OPEN_FAILED = 5,          // opening the environment key for query and set failed
};
