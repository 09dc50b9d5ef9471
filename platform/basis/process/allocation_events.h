// The allocator's report of its events to an observer that a test program
// may define. The shipped libraries define no observer: the hook is a weak
// reference that stays null, so nothing outside a test can make an
// allocation fail. A test program that defines the function (and exports it
// from the executable) receives every event and can refuse allocations.
#pragma once

enum ZokAllocationEvent {
    kZokAllocationRequest = 0,  // an allocation is about to be made: non-zero makes it fail
    kZokBlockTaken = 1,         // a new block was handed out
    kZokBlockFreed = 2,         // a block was given back
};

extern "C" __attribute__((weak)) int ZokTestAllocationEvent(int event);
