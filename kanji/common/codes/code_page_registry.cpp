// The code-page registry and the factory of the two Japanese code pages.
//
// The registry is an ordered table from code page to factory, filled at
// library load and never freed; it and the two Japanese objects live in the
// library's static storage, so nothing of them is left behind on the heap
// when the library is unloaded (and making an object cannot fail).
#include <new>

#include "kanji/common/codes/code_page.h"
#include "platform/basis/process/debug_log.h"

namespace {
constexpr const char* kSource = "smart/Language/CJapanese";
constexpr int kRegistryCapacity = 16;

struct RegistryEntry {
    int codePage;
    CodePageFactory factory;
};

// Ordered by code page.
RegistryEntry g_registry[kRegistryCapacity];
int g_registered = 0;

template <class T>
struct Singleton {
    alignas(T) unsigned char storage[sizeof(T)];
    T* object = nullptr;
    T* Get() {
        if (!object) object = new (storage) T();  // never destroyed
        return object;
    }
};

Singleton<CJapanese> g_japanese;
Singleton<CJapaneseHand> g_japaneseHand;
}  // namespace

bool RegisterCodePage(int codePage, CodePageFactory factory) {
    int at = 0;
    while (at < g_registered && g_registry[at].codePage < codePage) ++at;
    if (at < g_registered && g_registry[at].codePage == codePage) return true;  // the first registration stays
    if (g_registered == kRegistryCapacity) return false;
    for (int i = g_registered; i > at; --i) g_registry[i] = g_registry[i - 1];
    g_registry[at] = RegistryEntry{codePage, factory};
    ++g_registered;
    return true;
}

CodePageBase* GetCodePageObject(int codePage) {
    for (int i = 0; i < g_registered; ++i)
        if (g_registry[i].codePage == codePage) return g_registry[i].factory ? g_registry[i].factory(codePage) : nullptr;
    return nullptr;
}

CodePageBase* CreateJapaneseCodePage(int codePage) {
    if (codePage == kCodePageJapanese) return g_japanese.Get();
    if (codePage == kCodePageJapaneseHand) return g_japaneseHand.Get();
    ZOK_LOG(kSource, "unsupported code page %d\n", codePage);
    return nullptr;
}
