// Engine start-up and shut-down entries.
#pragma once
#include "platform/basis/records/zok_records.h"
#include "platform/export.h"

// 0, the recognition data's code (1 memory, 512 missing or short dictionary),
// 512 when the chain-dictionary recognizer cannot be created, 2 without a
// mode record.
ZOK_API int ZOK2InitKanjiRecog(const _ZOK_MODE* mode);
// The result of freeing the recognition data.
ZOK_API int ZOK2TerminateKanjiRecog();
