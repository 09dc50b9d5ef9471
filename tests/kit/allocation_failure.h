// Test kit: the allocator's observer. It makes the n-th allocation from now
// fail, so that every memory-failure path can be driven, and counts the
// blocks that are live, for leak accounting. Test programs export it from
// the executable, so the shared support library reports to it.
#pragma once

// The n-th allocation (alloc, calloc or realloc) counted from this call
// fails; n <= 0 disarms the switch.
void ZOKBasisFailAllocation(int n);
// Blocks handed out and not yet freed since the program started.
long ZOKBasisLiveBlocks();
// Allocations asked for since the program started (refused ones included).
long ZOKBasisAllocationRequests();
