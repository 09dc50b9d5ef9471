// Stand-in for the queue reset of the hand-over, which is being built
// beside the driver; removed when it arrives.
#pragma once

void CsResetQueues();
extern int finishedCount;
