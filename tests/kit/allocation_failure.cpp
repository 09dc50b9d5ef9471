// Test kit: the allocator's observer (see allocation_failure.h). The
// allocator asks it before every allocation and tells it of every block
// taken and freed; a countdown refuses the chosen allocation.
#include "tests/kit/allocation_failure.h"

#include "platform/basis/process/allocation_events.h"

namespace {
int g_failCountdown = 0;  // 0 = disarmed; 1 = the next allocation fails
long g_liveBlocks = 0;
long g_requests = 0;
}  // namespace

extern "C" __attribute__((visibility("default"))) int ZokTestAllocationEvent(int event) {
    switch (event) {
        case kZokAllocationRequest:
            ++g_requests;
            if (g_failCountdown <= 0) return 0;
            return --g_failCountdown == 0 ? 1 : 0;
        case kZokBlockTaken: ++g_liveBlocks; return 0;
        case kZokBlockFreed: --g_liveBlocks; return 0;
        default: return 0;
    }
}

void ZOKBasisFailAllocation(int n) { g_failCountdown = n > 0 ? n : 0; }

long ZOKBasisLiveBlocks() { return g_liveBlocks; }

long ZOKBasisAllocationRequests() { return g_requests; }
