// The presence window: one mark per class name in this process.
#include <gtest/gtest.h>

#include "post/post_api.h"

TEST(Presence, SecondFindOfTheSameClassReportsPresence) {
    EXPECT_EQ(ZOKFindDll("ZokPresenceTest"), 1);
    EXPECT_EQ(ZOKFindDll("ZokPresenceTest"), 0);
    EXPECT_EQ(ZOKFindDll("ZokPresenceOther"), 1);
    EXPECT_EQ(ZOKTerminateDll("ZokPresenceTest"), 1);
    EXPECT_EQ(ZOKFindDll("ZokPresenceTest"), 1);  // gone after terminate: made again
    EXPECT_EQ(ZOKTerminateDll("ZokPresenceTest"), 1);
    EXPECT_EQ(ZOKTerminateDll("ZokPresenceOther"), 1);
    EXPECT_EQ(ZOKFindDll(nullptr), 0);
    EXPECT_EQ(ZOKFindDll(""), 0);
}

TEST(Presence, TerminateOfAnUnknownClassOnlyReportsOne) {
    EXPECT_EQ(ZOKTerminateDll("ZokNeverMarked"), 1);
    EXPECT_EQ(ZOKTerminateDll(nullptr), 1);
}
