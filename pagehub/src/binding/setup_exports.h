// The set-up and settings exports: the engine directory, the locale, the
// processing mode, and the initialisation and termination of the engine.
#pragma once
#include "platform/basis/records/zok_records.h"
#include "pagehub/include/pagehub.h"
#include "platform/export.h"

