// Registration of the two Japanese code pages at library load; called by the
// load-time initialiser between the candidate registry and EngineConst.
#include "kanji/common/codes/code_page.h"
#include "kanji/common/setup/load_order.h"

void RegisterLoadTimeCodePages() {
    RegisterCodePage(kCodePageJapanese, &CreateJapaneseCodePage);
    RegisterCodePage(kCodePageJapaneseHand, &CreateJapaneseCodePage);
}
