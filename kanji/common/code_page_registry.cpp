// The code-page registry (an ordered map from code page to factory, made on
// the first registration and never freed) and the factory of the two
// Japanese code pages, whose single objects also live until the process ends.
#include <map>
#include <new>

#include "kanji/common/code_page.h"
#include "platform/basis/debug_log.h"
#include "platform/basis/memory.h"

namespace {
constexpr const char* kSource = "smart/Language/CJapanese";

std::map<int, CodePageFactory>* g_registry = nullptr;
CodePageBase* g_japanese = nullptr;
CodePageBase* g_japaneseHand = nullptr;

// Objects come from the system allocator so that a memory failure gives
// null (and the next request tries again).
template <class T>
CodePageBase* MakeOnce(CodePageBase*& slot) {
    if (slot) return slot;
    void* memory = ZOK2MemAlloc(sizeof(T));
    if (!memory) return nullptr;
    slot = new (memory) T();
    return slot;
}
}  // namespace

bool RegisterCodePage(int codePage, CodePageFactory factory) {
    if (!g_registry) g_registry = new std::map<int, CodePageFactory>();
    g_registry->emplace(codePage, factory);  // an earlier registration stays
    return true;
}

CodePageBase* GetCodePageObject(int codePage) {
    if (!g_registry || g_registry->empty()) return nullptr;
    const auto it = g_registry->find(codePage);
    if (it == g_registry->end() || !it->second) return nullptr;
    return it->second(codePage);
}

CodePageBase* CreateJapaneseCodePage(int codePage) {
    if (codePage == kCodePageJapanese) return MakeOnce<CJapanese>(g_japanese);
    if (codePage == kCodePageJapaneseHand) return MakeOnce<CJapaneseHand>(g_japaneseHand);
    ZOK_LOG(kSource, "unsupported code page %d\n", codePage);
    return nullptr;
}
