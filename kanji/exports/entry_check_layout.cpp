// The check of entry_check.cpp for layout's functions: layout's headers,
// then the declarations generated from the shared entry list.
#include "kanji/layout/layout_recog.h"
#include "kanji/layout/layout_settings.h"
#include "kanji/layout/region_tree.h"
#include "kanji/common/setup/kanji_entries.h"

ZOK_KANJI_ENTRIES(ZOK_KANJI_DECLARE)
