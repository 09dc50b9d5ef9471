// The tuning parameters of table recognition and the switches set by the
// host. A recognition starts by restoring the defaults: the border skew
// reads the skew step before the run sets it, and the parameters lowered
// for gap repair must not carry over from a recognition that failed.
#include "kanji/table/structure/table_params.h"

#include "platform/basis/process/debug_log.h"

TableParams g_tableParams = kTableParamDefaults;
int16_t g_tableSkewSign = 1;
int g_tableRectChangeFlag = 1;
bool g_tableBridgingGaps = false;

void TBF_ResetTableParams() {
    g_tableParams = kTableParamDefaults;
    g_tableSkewSign = 1;
    g_tableBridgingGaps = false;
}

void ZOK2SetTableRectChangeFlag(int flag) {
    ZOK_LOG("table/tbf_param", "ZOK2SetTableRectChangeFlag %d\n", flag);
    g_tableRectChangeFlag = flag;
}
