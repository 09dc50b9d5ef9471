// The controls of the recording engine double (tests/pagehub/double), a
// libkanji.so that the front end binds like the real engine. A test reaches
// the controls by loading the same path through the module layer, which
// gives the object that the front end loaded (DoubleControls below).
//
// Every entry of the shared list records its call (name, arguments, a copy of
// the first image and rectangle it is given, the value behind its first int
// pointer) and returns the scripted result (0 or null unless set). A handler
// of the entry's own type can replace the body; the built-in ones model the
// area road (chains step by step, with the engine keeping the chains of the
// steps before the last one), layout (a scripted region tree) and the frees.
// An entry can be told to crash: a store through null, an integer division
// by zero, or a floating-point division by zero with the trap enabled.
#pragma once
#include <cstdint>

#include "platform/basis/records/zok_records.h"

inline constexpr int kDoubleMaxArgs = 10;
inline constexpr int kDoubleNameCapacity = 64;

enum ZokDoubleCrash : int {
    kDoubleNoCrash = 0,
    kDoubleNullStore = 1,
    kDoubleIntDivide = 2,
    kDoubleFloatDivide = 3,
};

struct ZokDoubleArg {
    int64_t value;  // integers, and pointers as their address
    double real;    // floating-point arguments
};

struct ZokDoubleCall {
    char name[kDoubleNameCapacity];  // the Windows spelling of the entry
    int argCount;
    ZokDoubleArg args[kDoubleMaxArgs];
    int hasImage;
    ZOK_IMAGE image;  // copy of the first image argument; rows owned by the double
    int hasRect;
    ZOK_RECT rect;    // copy of the first rectangle argument, at entry
    int hasIntTarget;
    int64_t intTarget;  // the value behind the first int/unsigned pointer, at entry
};

// One step of the area road: the status, the cursor written back, and the
// characters of the chain handed out (codes from firstCode on, boxes of the
// given size set side by side from the rectangle's corner).
struct ZokDoubleStep {
    int status;
    int nextCursor;
    int characters;
    uint16_t firstCode;
    ZOK_RECT firstBox;
};

// One region of a scripted layout result; parent is an index into the same
// array or -1 for the top level.
struct ZokDoubleRegion {
    int16_t type;
    ZOK_RECT bound;
    int parent;
};

struct ZokDoubleCounts {
    int chainsOut;         // chains handed to the host
    int chainsFreed;       // host frees of chains it owns
    int badFrees;          // frees of chains the engine keeps, or unknown pointers
    int engineChainsFreed; // kept chains freed by the engine at the end of an area
    int regionTreesFreed;
};

extern "C" {
typedef void (*ZokDoubleResetFn)();
typedef int (*ZokDoubleCallCountFn)();
typedef const ZokDoubleCall* (*ZokDoubleCallAtFn)(int index);
typedef void (*ZokDoubleSetResultFn)(const char* name, int64_t value);
typedef void (*ZokDoubleSetHandlerFn)(const char* name, void* function);
typedef void (*ZokDoubleCrashOnFn)(const char* name, int kind);
typedef void (*ZokDoubleScriptStepsFn)(const ZokDoubleStep* steps, int count);
typedef void (*ZokDoubleScriptRegionsFn)(const ZokDoubleRegion* regions, int count);
typedef ZokDoubleCounts (*ZokDoubleCountsFn)();
}

#ifndef ZOK_ENGINE_DOUBLE
#include <string>

#include "platform/win/module.h"

// The controls of the double at `path`, bound through the module layer.
struct DoubleControls {
    ZokDoubleResetFn reset = nullptr;
    ZokDoubleCallCountFn callCount = nullptr;
    ZokDoubleCallAtFn callAt = nullptr;
    ZokDoubleSetResultFn setResult = nullptr;
    ZokDoubleSetHandlerFn setHandler = nullptr;
    ZokDoubleCrashOnFn crashOn = nullptr;
    ZokDoubleScriptStepsFn scriptSteps = nullptr;
    ZokDoubleScriptRegionsFn scriptRegions = nullptr;
    ZokDoubleCountsFn counts = nullptr;
    ZokModule* module = nullptr;

    DoubleControls() = default;
    DoubleControls(const DoubleControls&) = delete;
    DoubleControls& operator=(const DoubleControls&) = delete;
    // The front end keeps its own reference to the double.
    ~DoubleControls() { ZokFreeLibrary(module); }

    bool Load(const std::string& path) {
        ZokFreeLibrary(module);
        module = ZokLoadLibrary(path.c_str());
        if (!module) return false;
        reset = reinterpret_cast<ZokDoubleResetFn>(ZokGetProcAddress(module, "ZokDoubleReset"));
        callCount = reinterpret_cast<ZokDoubleCallCountFn>(ZokGetProcAddress(module, "ZokDoubleCallCount"));
        callAt = reinterpret_cast<ZokDoubleCallAtFn>(ZokGetProcAddress(module, "ZokDoubleCallAt"));
        setResult = reinterpret_cast<ZokDoubleSetResultFn>(ZokGetProcAddress(module, "ZokDoubleSetResult"));
        setHandler = reinterpret_cast<ZokDoubleSetHandlerFn>(ZokGetProcAddress(module, "ZokDoubleSetHandler"));
        crashOn = reinterpret_cast<ZokDoubleCrashOnFn>(ZokGetProcAddress(module, "ZokDoubleCrashOn"));
        scriptSteps = reinterpret_cast<ZokDoubleScriptStepsFn>(ZokGetProcAddress(module, "ZokDoubleScriptSteps"));
        scriptRegions =
            reinterpret_cast<ZokDoubleScriptRegionsFn>(ZokGetProcAddress(module, "ZokDoubleScriptRegions"));
        counts = reinterpret_cast<ZokDoubleCountsFn>(ZokGetProcAddress(module, "ZokDoubleGetCounts"));
        return reset && callCount && callAt && setResult && setHandler && crashOn && scriptSteps && scriptRegions &&
               counts;
    }
    // The calls of one entry, in order.
    int CountOf(const char* name) const {
        int n = 0;
        for (int i = 0; i < callCount(); ++i)
            if (std::string(callAt(i)->name) == name) ++n;
        return n;
    }
    // The last call of one entry, or null.
    const ZokDoubleCall* LastOf(const char* name) const {
        for (int i = callCount() - 1; i >= 0; --i)
            if (std::string(callAt(i)->name) == name) return callAt(i);
        return nullptr;
    }
};
#endif
