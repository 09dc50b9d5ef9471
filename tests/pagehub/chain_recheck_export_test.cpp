// The chain-dictionary re-check switch of the front end: the values it takes
// reach the support library's parameter object, which the engine reads, with
// no engine bound; other values are refused and leave the setting alone.
#include <gtest/gtest.h>

#include "pagehub/include/pagehub.h"
#include "platform/basis/process/engine_const.h"

namespace {

struct SwitchCase {
    int value;
    int status;
    int after;  // the chainRecheck byte afterwards, starting from on
};

TEST(ChainRecheckExport, SetsTheParameterObjectOrRefusesTheValue) {
    const SwitchCase cases[] = {
        {ZOK_CHAIN_RECHECK_ON, 0, 1},
        {ZOK_CHAIN_RECHECK_OFF, 0, 0},
        {2, 2, 1},
        {-1, 2, 1},
        {0x101, 2, 1},  // never cut to a byte
    };
    for (const SwitchCase& c : cases) {
        g_pConst->Reset();
        g_pConst->chainRecheck = 1;
        EXPECT_EQ(ZOKSetChainRecheck(c.value), c.status) << c.value;
        EXPECT_EQ(g_pConst->chainRecheck, c.after) << c.value;
        EXPECT_EQ(ZOKGetChainRecheck(), c.after) << c.value;
    }
    g_pConst->Reset();
}

// A probe saves and restores the parameter object around its readings: the
// host's setting comes back.
TEST(ChainRecheckExport, OutlivesAProbesSaveAndRestore) {
    g_pConst->Reset();
    ASSERT_EQ(ZOKSetChainRecheck(ZOK_CHAIN_RECHECK_ON), 0);
    g_pConst->Save();
    g_pConst->chainRecheck = 0;
    g_pConst->Restore();
    EXPECT_EQ(ZOKGetChainRecheck(), ZOK_CHAIN_RECHECK_ON);
    g_pConst->Reset();
    EXPECT_EQ(ZOKGetChainRecheck(), ZOK_CHAIN_RECHECK_OFF);  // the engine's own default
}

}  // namespace
