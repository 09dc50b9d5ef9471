// The chain-dictionary re-check switch, set by a host through the front end.
// The switch is a byte of the support library's parameter object, which the
// engine reads at the end of every area; the front end and the engine share
// the one object of libbasis.so, so the setting needs no bound engine and
// holds for every engine loaded afterwards.
#include "pagehub/include/pagehub.h"

#include "pagehub/src/binding/export_lock.h"
#include "pagehub/src/binding/status_codes.h"
#include "platform/basis/process/debug_log.h"
#include "platform/basis/process/engine_const.h"

namespace {
constexpr const char* kSource = "pagehub/chainrecheck";
}  // namespace

ZOK_API int ZOKSetChainRecheck(int on) {
    const ExportLock lock;
    if (on != ZOK_CHAIN_RECHECK_OFF && on != ZOK_CHAIN_RECHECK_ON) return kStatusBadArgument;
    ZOK_LOG(kSource, "%d\n", on);
    if (!g_pConst) return kStatusFailure;
    g_pConst->chainRecheck = static_cast<uint8_t>(on);
    return kStatusOk;
}

ZOK_API int ZOKGetChainRecheck() {
    const ExportLock lock;
    return g_pConst && g_pConst->chainRecheck ? ZOK_CHAIN_RECHECK_ON : ZOK_CHAIN_RECHECK_OFF;
}
