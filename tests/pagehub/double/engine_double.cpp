// The recording engine double: every entry of the shared list is defined
// here from the list itself, so its names and types are those the front end
// binds. Each call is recorded, may crash on demand, and then runs its
// handler (a built-in one or one the test set) or returns the scripted
// result. Variants linked with a version script (double/omit_*.map) hide
// one entry each (see CMakeLists.txt).
#define ZOK_ENGINE_DOUBLE 1
#include <fenv.h>

#include <cstring>
#include <map>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

#include "kanji/common/candidates/cand_inf.h"
#include "kanji/common/setup/host_callbacks.h"
#include "kanji/common/setup/kanji_entries.h"
#include "kanji/common/records/outbox.h"
#include "kanji/layout/layout_records.h"
#include "platform/basis/process/debug_log.h"
#include "platform/basis/process/memory.h"
#include "tests/pagehub/double_control.h"

namespace {

std::vector<ZokDoubleCall> calls;
std::map<int, int64_t> results;   // entry index -> scripted result
std::map<int, void*> handlers;    // entry index -> handler of the entry's type
std::map<int, int> crashes;       // entry index -> ZokDoubleCrash
std::map<std::string, int> indexOfName;
std::vector<ZokDoubleStep> steps;
size_t nextStep = 0;
std::vector<ZokDoubleRegion> regions;
std::set<_ZOK_CandInf*> hostChains;    // chains the host owns and may free
std::vector<_ZOK_CandInf*> keptChains; // chains of earlier steps, the engine's
std::set<_ZOK_REGN*> trees;
ZokDoubleCounts counts{};
// The front end's callbacks as ZOK2JSetFuncPtr last handed them; kept over
// resets, since the front end hands them once, when it binds.
HostCallbacks received{};

void FreeImageCopy(ZokDoubleCall& call) {
    if (call.hasImage) ZOK2MemFree(call.image.data);
    call.hasImage = 0;
}

// Frees the image copies of the recorded calls when the double is unloaded.
struct CopiesAtUnload {
    ~CopiesAtUnload() {
        for (ZokDoubleCall& call : calls) FreeImageCopy(call);
    }
} copiesAtUnload;

// What one argument adds to the record.
template <class T>
void Note(ZokDoubleCall& call, T value) {
    if (call.argCount < kDoubleMaxArgs) {
        ZokDoubleArg& arg = call.args[call.argCount++];
        if constexpr (std::is_floating_point_v<T>) {
            arg.real = value;
            arg.value = static_cast<int64_t>(value);
        } else if constexpr (std::is_pointer_v<T>) {
            arg.value = static_cast<int64_t>(reinterpret_cast<uintptr_t>(value));
        } else {
            arg.value = static_cast<int64_t>(value);
        }
    }
    using Plain = std::remove_cv_t<std::remove_pointer_t<T>>;
    if constexpr (std::is_pointer_v<T>) {
        if constexpr (std::is_same_v<Plain, ZOK_IMAGE>) {
            if (value && !call.hasImage) {
                call.image = *value;
                const size_t bytes = size_t(value->bytesPerRow > 0 ? value->bytesPerRow : 0) *
                                     size_t(value->height > 0 ? value->height : 0);
                call.image.data = static_cast<uint8_t*>(ZOK2MemAlloc(bytes ? bytes : 1));
                if (call.image.data && value->data && bytes) std::memcpy(call.image.data, value->data, bytes);
                call.hasImage = call.image.data != nullptr;
            }
        } else if constexpr (std::is_same_v<Plain, ZOK_RECT>) {
            if (value && !call.hasRect) {
                call.rect = *value;
                call.hasRect = 1;
            }
        } else if constexpr (std::is_same_v<Plain, int> || std::is_same_v<Plain, unsigned>) {
            if (value && !call.hasIntTarget) {
                call.intTarget = *value;
                call.hasIntTarget = 1;
            }
        }
    }
}

struct Recorder {
    const char* name;
    template <class... Args>
    void operator()(Args... args) const {
        ZokDoubleCall call{};
        std::strncpy(call.name, name, sizeof call.name - 1);
        (Note(call, args), ...);
        calls.push_back(call);
    }
};

// The faults are kept by volatile operands and hidden from the undefined
// behaviour checks, so that the signal itself is what the guard sees.
__attribute__((no_sanitize("undefined"), noinline)) void StoreThroughNull() {
    volatile int* volatile target = nullptr;
    *target = 1;
}
volatile int integerSink = 0;  // keeps the divisions' results alive
volatile double realSink = 0.0;
__attribute__((no_sanitize("undefined"), noinline)) void DivideIntegerByZero() {
    volatile int zero = 0;
    volatile int one = 1;
    integerSink = one / zero;
}
// x86-64 masks floating-point traps: the division traps only once enabled.
__attribute__((no_sanitize("undefined"), noinline)) void DivideRealByZero() {
    feenableexcept(FE_DIVBYZERO);
    volatile double zero = 0.0;
    volatile double one = 1.0;
    realSink = one / zero;
    fedisableexcept(FE_DIVBYZERO);
}

void MaybeCrash(int index) {
    auto found = crashes.find(index);
    if (found == crashes.end()) return;
    switch (found->second) {
        case kDoubleNullStore: StoreThroughNull(); break;
        case kDoubleIntDivide: DivideIntegerByZero(); break;
        case kDoubleFloatDivide: DivideRealByZero(); break;
        default: break;
    }
}

template <class Result>
Result Scripted(int index) {
    if constexpr (std::is_void_v<Result>) {
        return;
    } else {
        auto found = results.find(index);
        const int64_t value = found == results.end() ? 0 : found->second;
        if constexpr (std::is_pointer_v<Result>)
            return reinterpret_cast<Result>(static_cast<uintptr_t>(value));
        else
            return static_cast<Result>(value);
    }
}

// Chains of candidate records, allocated as the engine's are.
_ZOK_CandInf* MakeChain(int characters, uint16_t firstCode, ZOK_RECT box) {
    _ZOK_CandInf* head = nullptr;
    _ZOK_CandInf** link = &head;
    for (int i = 0; i < characters; ++i) {
        auto* record = static_cast<_ZOK_CandInf*>(ZOK2MemCalloc(1, sizeof(_ZOK_CandInf)));
        if (!record) break;
        record->rect = box;
        record->rect.x = static_cast<int16_t>(box.x + i * box.width);
        record->lineRect = box;
        record->nominee[0].code = static_cast<uint16_t>(firstCode + i);
        *link = record;
        link = &record->next;
    }
    return head;
}

void FreeChain(_ZOK_CandInf* chain) {
    while (chain) {
        _ZOK_CandInf* next = chain->next;
        ZOK2MemFree(chain);
        chain = next;
    }
}

void FreeKeptChains() {
    for (_ZOK_CandInf* chain : keptChains) {
        FreeChain(chain);
        ++counts.engineChainsFreed;
    }
    keptChains.clear();
}

_ZOK_CandInf* HandToHost(_ZOK_CandInf* chain) {
    if (chain) {
        hostChains.insert(chain);
        ++counts.chainsOut;
    }
    return chain;
}

// What the engine does with the front end's callbacks when an area ends:
// the font size of the area's chain (slot 1), then its colours (slot 3),
// each only when handed over.
void RunAreaEndCallbacks(_ZOK_CandInf** chain, ZOK_RECT* rect, int direction) {
    if (*chain == nullptr) return;
    if (received.calcLineFontSize) received.calcLineFontSize(chain, rect, static_cast<short>(direction), 0, 0, 0);
    if (received.setCharColors) received.setCharColors(chain, 0);
}

// The area road: a call with cursor 0 starts an area (the engine frees what
// it kept of an earlier one). The chain of a step that leaves the area open
// stays the engine's; the last step's, an error's and an abort's go to the
// host.
int BuiltinPartCharRecog(const ZOK_IMAGE*, int, ZOK_RECT* rect, int direction, int* cursor, _ZOK_CandInf** chain) {
    if (!cursor || !chain) return 2;
    if (*cursor == 0) FreeKeptChains();
    if (nextStep >= steps.size()) {
        *cursor = -1;
        *chain = nullptr;
        FreeKeptChains();
        return 0;
    }
    const ZokDoubleStep step = steps[nextStep++];
    _ZOK_CandInf* made = MakeChain(step.characters, step.firstCode, step.firstBox);
    *cursor = step.nextCursor;
    if (step.status == 0 && step.nextCursor != -1) {
        if (made) keptChains.push_back(made);
        *chain = made;
    } else {
        FreeKeptChains();
        *chain = HandToHost(made);
        if (step.status == 0) RunAreaEndCallbacks(chain, rect, direction);
    }
    return step.status;
}

void BuiltinPartCharRecogAbort(_ZOK_CandInf** chain) {
    FreeKeptChains();
    if (chain) *chain = HandToHost(MakeChain(1, 0x82A0, ZOK_RECT{0, 0, 1, 1}));
}

_ZOK_CandInf* BuiltinCreateCandInf() { return HandToHost(MakeChain(1, 0, ZOK_RECT{0, 0, 0, 0})); }

int BuiltinFreeCandInf(_ZOK_CandInf* chain) {
    if (!chain) return 0;
    auto found = hostChains.find(chain);
    if (found == hostChains.end()) {
        ++counts.badFrees;
        return 2;
    }
    hostChains.erase(found);
    FreeChain(chain);
    ++counts.chainsFreed;
    return 0;
}

void FreeTree(_ZOK_REGN* node) {
    while (node) {
        _ZOK_REGN* next = node->next;
        FreeTree(node->child);
        ZOK2MemFree(node->rects);
        ZOK2MemFree(node);
        node = next;
    }
}

// Layout: builds the scripted tree (each region with its bound as its one
// rectangle) and returns the scripted status.
int BuiltinLayoutRecog(const ZOK_IMAGE*, ZOK_RECT*, _ZOK_REGN** out) {
    if (!out) return 2;
    std::vector<_ZOK_REGN*> made(regions.size(), nullptr);
    _ZOK_REGN* root = nullptr;
    for (size_t i = 0; i < regions.size(); ++i) {
        auto* node = static_cast<_ZOK_REGN*>(ZOK2MemCalloc(1, sizeof(_ZOK_REGN)));
        auto* rects = static_cast<ZOK_RECT*>(ZOK2MemCalloc(2, sizeof(ZOK_RECT)));
        if (!node || !rects) {  // no memory: nothing of the tree is left behind
            ZOK2MemFree(node);
            ZOK2MemFree(rects);
            FreeTree(root);
            return 1;
        }
        rects[0] = regions[i].bound;
        rects[1] = regions[i].bound;
        node->rectCount = 1;
        node->rects = rects;
        node->bound = rects + 1;
        node->type = regions[i].type;
        made[i] = node;
        _ZOK_REGN** link = &root;
        if (regions[i].parent >= 0 && size_t(regions[i].parent) < i) {
            node->parent = made[regions[i].parent];
            link = &node->parent->child;
        }
        while (*link) link = &(*link)->next;
        *link = node;
    }
    if (root) trees.insert(root);
    *out = root;
    return Scripted<int>(16);
}

int BuiltinFreeRegionInf(_ZOK_REGN* list) {
    if (!list) return 0;
    auto found = trees.find(list);
    if (found == trees.end()) return 2;
    trees.erase(found);
    FreeTree(list);
    ++counts.regionTreesFreed;
    return 0;
}

// Labelling: the rectangle as one component of its own size, so that the
// front end's re-check of scripted text regions sees one character.
int BuiltinOcr2GetRect(const uint8_t*, int16_t, int16_t x, int16_t y, int16_t width, int16_t height, _OUTBOX** out) {
    static _OUTBOX box;
    if (!out) return 0;
    *out = nullptr;
    if (width <= 0 || height <= 0) return 0;
    box = _OUTBOX{};
    box.x1 = x, box.y1 = y;
    box.x2 = static_cast<int16_t>(x + width - 1), box.y2 = static_cast<int16_t>(y + height - 1);
    *out = &box;
    return 1;
}

void BuiltinSetDebugger(void* log) { g_pDebug = static_cast<ZOKDebug*>(log); }

void BuiltinSetFuncPtr(CalcLineFontSizeFn slot1, ResetFontSizeFn slot2, SetCharColorsFn slot3, GetRectColorFn slot4,
                       SetCharColorFn slot5, SetLineColorsFn slot6, SetLineColorsFn slot7, SetTableColorsFn slot8,
                       SetCellColorsFn slot9) {
    received = HostCallbacks{slot1, slot2, slot3, slot4, slot5, slot6, slot7, slot8, slot9};
}

void InstallBuiltins() {
    handlers[1] = reinterpret_cast<void*>(&BuiltinSetDebugger);
    handlers[12] = reinterpret_cast<void*>(&BuiltinFreeRegionInf);
    handlers[13] = reinterpret_cast<void*>(&BuiltinCreateCandInf);
    handlers[14] = reinterpret_cast<void*>(&BuiltinFreeCandInf);
    handlers[16] = reinterpret_cast<void*>(&BuiltinLayoutRecog);
    handlers[23] = reinterpret_cast<void*>(&BuiltinPartCharRecog);
    handlers[24] = reinterpret_cast<void*>(&BuiltinPartCharRecogAbort);
    handlers[60] = reinterpret_cast<void*>(&BuiltinSetFuncPtr);
    handlers[77] = reinterpret_cast<void*>(&BuiltinOcr2GetRect);
}

struct Names {
    Names() {
#define ZOK_DOUBLE_NAME(index, result, field, windowsName, symbol, cppName, params, args) \
    indexOfName[windowsName] = index;
        ZOK_KANJI_ENTRIES(ZOK_DOUBLE_NAME)
#undef ZOK_DOUBLE_NAME
        InstallBuiltins();
    }
} names;

int IndexOf(const char* name) {
    if (!name) return 0;
    auto found = indexOfName.find(name);
    return found == indexOfName.end() ? 0 : found->second;
}

}  // namespace

// The entries, generated from the shared list. Recorder(name) takes the
// entry's arguments as they stand.
#define ZOK_DOUBLE_ENTRY(index, result, field, windowsName, symbol, cppName, params, args)      \
    extern "C" __attribute__((visibility("default"))) result cppName params __asm__(symbol); \
    result cppName params {                                                                  \
        Recorder{windowsName} args;                                                          \
        MaybeCrash(index);                                                                   \
        if (auto found = handlers.find(index); found != handlers.end())                      \
            return reinterpret_cast<KanjiFn_##field>(found->second) args;                    \
        return Scripted<result>(index);                                                      \
    }
ZOK_KANJI_ENTRIES(ZOK_DOUBLE_ENTRY)
#undef ZOK_DOUBLE_ENTRY

// The engine's faint-print setting, outside the bound list: the front end
// looks it up by name when a host sets the thresholds.
extern "C" __attribute__((visibility("default"))) void ZOKSetKasureThresh(int speckSize, int speckRatio,
                                                                          int minBoxes) {
    Recorder{"ZOKSetKasureThresh"}(speckSize, speckRatio, minBoxes);
}

// The controls.
#define ZOK_DOUBLE_CONTROL extern "C" __attribute__((visibility("default")))

ZOK_DOUBLE_CONTROL void ZokDoubleReset() {
    for (ZokDoubleCall& call : calls) FreeImageCopy(call);
    calls.clear();
    results.clear();
    handlers.clear();
    crashes.clear();
    steps.clear();
    nextStep = 0;
    regions.clear();
    FreeKeptChains();
    counts = ZokDoubleCounts{};
    InstallBuiltins();
}
ZOK_DOUBLE_CONTROL int ZokDoubleCallCount() { return static_cast<int>(calls.size()); }
ZOK_DOUBLE_CONTROL const ZokDoubleCall* ZokDoubleCallAt(int index) {
    if (index < 0 || size_t(index) >= calls.size()) return nullptr;
    return &calls[size_t(index)];
}
ZOK_DOUBLE_CONTROL void ZokDoubleSetResult(const char* name, int64_t value) {
    if (int index = IndexOf(name)) results[index] = value;
}
ZOK_DOUBLE_CONTROL void ZokDoubleSetHandler(const char* name, void* function) {
    const int index = IndexOf(name);
    if (!index) return;
    if (function)
        handlers[index] = function;
    else
        handlers.erase(index);
}
ZOK_DOUBLE_CONTROL void ZokDoubleCrashOn(const char* name, int kind) {
    const int index = IndexOf(name);
    if (!index) return;
    if (kind == kDoubleNoCrash)
        crashes.erase(index);
    else
        crashes[index] = kind;
}
ZOK_DOUBLE_CONTROL void ZokDoubleScriptSteps(const ZokDoubleStep* script, int count) {
    steps.assign(script, script + (script && count > 0 ? count : 0));
    nextStep = 0;
}
ZOK_DOUBLE_CONTROL void ZokDoubleScriptRegions(const ZokDoubleRegion* script, int count) {
    regions.assign(script, script + (script && count > 0 ? count : 0));
}
ZOK_DOUBLE_CONTROL ZokDoubleCounts ZokDoubleGetCounts() { return counts; }
