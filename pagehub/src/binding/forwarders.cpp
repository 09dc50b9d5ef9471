// The thin forwarders and the width adaptors of the engine exports. A
// forwarder runs under the crash guard, logs its entry (and, where it has
// one, a line with its arguments) and returns the not-bound value of its
// entry when the engine is not bound.
#include "pagehub/include/pagehub.h"
#include "pagehub/src/binding/export_lock.h"
#include "pagehub/src/binding/forwarders.h"

#include "pagehub/include/pagehub.h"

#include "pagehub/src/binding/guard.h"
#include "pagehub/src/binding/kanji_binding.h"
#include "pagehub/src/page/page_context.h"
#include "pagehub/src/binding/status_codes.h"
#include "platform/basis/images/dib_access.h"
#include "platform/basis/process/debug_log.h"

namespace {

constexpr const char* kSource = "pagehub/kanjiwrap";
// The crash value of ZOKE_SjisToAsc. It differs from the 0 given when the engine is not bound, so
// the caller can tell the two apart; where char is signed it compares as -1, not 255.
constexpr char kSjisCrash = static_cast<char>(0xFF);
// Either of these two bits is enough to trigger the widening in ExpandCharClass, which then sets
// both.
constexpr uint32_t kWideClassBits = 0x2000u | 0x8000u;  // classes that widen the word
constexpr uint32_t kHighClassBits = 0xFFFF0000u;

// Runs a forwarder: entry line, not-bound value, the call under the guard.
// The entry is taken by reference, so that it is read under the exports'
// lock (a binding on another thread writes the table under it).
template <class Result, class Fn, class Call>
Result Forward(const char* name, const Fn& entry, Result notBound, Result crashValue, Call&& call) {
    // RunGuarded takes the exports' lock before it runs this body, so the test of the entry and
    // the call through it see the same table. Callers name Result explicitly, because arguments
    // such as nullptr, or 0 beside a char, would not deduce one common type.
    return RunGuarded(name, crashValue, [&]() -> Result {
        ZOK_LOG(kSource, "\n");
        // The entry is null before the first binding and after ClearKanjiBinding. The callable is
        // then skipped, together with any argument line it would log, so an unbound call leaves
        // only the empty entry line.
        if (!entry) return notBound;
        return call(entry);
    });
}

// The counterpart of Forward for entries without a result. The host gets no sign of whether the
// call went through, the engine was unbound or a crash was caught; the log and the event log are
// the only traces.
template <class Fn, class Call>
void ForwardVoid(const char* name, const Fn& entry, Call&& call) {
    RunGuardedVoid(name, [&]() {
        ZOK_LOG(kSource, "\n");
        if (entry) call(entry);
    });
}

}  // namespace

ZOK_API _ZOK_CandInf* ZOKCreateCandInf() {
    return Forward<_ZOK_CandInf*>("ZOKCreateCandInf", g_kanji.ZOK2CreateCandInf, nullptr, nullptr,
                                  [](auto fn) { return fn(); });
}

ZOK_API int ZOKFreeCandInf(_ZOK_CandInf* chain) {
    return Forward<int>("ZOKFreeCandInf", g_kanji.ZOK2FreeCandInf, kStatusNotBound, kStatusCrash, [&](auto fn) {
        // Logged before the engine is called, so that the chain's value is already recorded if the
        // call faults.
        ZOK_LOG(kSource, "ZOKFreeCandInf(%x)実行中…\n", LowBits(chain));
        return fn(chain);
    });
}

ZOK_API int ZOKFreeRegionInf(_ZOK_REGN* list) {
    return Forward<int>("ZOKFreeRegionInf", g_kanji.ZOK2FreeRegionInf, kStatusNotBound, kStatusCrash, [&](auto fn) {
        ZOK_LOG(kSource, "ZOKFreeRegionInf(%x)実行中…\n", LowBits(list));
        return fn(list);
    });
}

ZOK_API int ZOKFreeTableInf(ZOK_TABLECTL* tables) {
    return Forward<int>("ZOKFreeTableInf", g_kanji.ZOK2FreeTableInf, kStatusNotBound, kStatusCrash, [&](auto fn) {
        ZOK_LOG(kSource, "ZOKFreeTableInf(%x)実行中…\n", LowBits(tables));
        return fn(tables);
    });
}

ZOK_API char ZOKE_SjisToAsc(uint16_t code) {
    return Forward<char>("ZOKE_SjisToAsc", g_kanji.ZOKE2SjisToAsc, 0, kSjisCrash, [&](auto fn) { return fn(code); });
}

ZOK_API void ZOKSetSpeedMode(int mode) {
    ForwardVoid("ZOKSetSpeedMode", g_kanji.ZOK2SetSpeedMode, [&](auto fn) { fn(mode); });
}

ZOK_API uint32_t ZOK2SetCharClass(uint32_t classes) {
    // Not bound and crashed both give 0 here. The word is handed on as it comes; ZOKSetCharClass
    // is the export that expands it first.
    return Forward<uint32_t>("ZOK2SetCharClass", g_kanji.ZOK2SetCharClass0, 0u, 0u, [&](auto fn) {
        // The cast makes an expanded word print as a negative number: 0xFFFFA001 appears as
        // -24575.
        ZOK_LOG(kSource, "ZOKSetCharClass(%d)実行中…\n", static_cast<int>(classes));
        return fn(classes);
    });
}

ZOK_API int ZOKSetPostProcMode(int mode) {
    return Forward<int>("ZOKSetPostProcMode", g_kanji.ZOK2SetPostProcMode0, kStatusNotBound, kStatusCrash,
                        [&](auto fn) {
                            ZOK_LOG(kSource, "ZOKSetPostProcMode(%d)実行中…\n", mode);
                            return fn(mode);
                        });
}

// Reaches the same engine entry as ZOKSetPostProcMode, with the same status values; only the name
// given to the guard and the missing argument line differ.
ZOK_API int ZOK2SetPostProcMode(int mode) {
    return Forward<int>("ZOK2SetPostProcMode", g_kanji.ZOK2SetPostProcMode0, kStatusNotBound, kStatusCrash,
                        [&](auto fn) { return fn(mode); });
}

ZOK_API void ZOKSetParameters(void* word) {
    ForwardVoid("ZOKSetParameters", g_kanji.ZOKSetParameters, [&](auto fn) { fn(word); });
}

ZOK_API int ZOKSetRecogCallBack(RecogCallBackFn callback) {
    return Forward<int>("ZOKSetRecogCallBack", g_kanji.ZOK2SetRecogCallBack, kStatusNotBound, kStatusCrash,
                        [&](auto fn) { return fn(callback); });
}

// A resolution outside kMinResolutionDpi..kMaxResolutionDpi is not handed on
// (the export has no status to refuse it with): layout keeps the one it had.
ZOK_API void ZOKLayoutSetResolution(int32_t dpi) {
    ForwardVoid("ZOKLayoutSetResolution", g_kanji.ZOK2LayoutSetResolution, [&](auto fn) {
        if (ResolutionInRange(dpi)) fn(dpi);
    });
}

// The resolution and the status codes share the return value, so a caller has to rule out
// kStatusNotBound and kStatusCrash before using the result as a resolution.
ZOK_API int32_t ZOKLayoutGetResolution() {
    return Forward<int32_t>("ZOKLayoutGetResolution", g_kanji.ZOK2LayoutGetResolution, kStatusNotBound,
                            kStatusCrash, [](auto fn) { return fn(); });
}

ZOK_API void ZOKSetTableRectChangeFlag(int on) {
    ForwardVoid("ZOKSetTableRectChangeFlag", g_kanji.ZOK2SetTableRectChangeFlag, [&](auto fn) { fn(on); });
}

ZOK_API int ZOKAppendTableLine(ZOK_TABLECTL* tables, int x1, int y1, int x2, int y2) {
    return Forward<int>("ZOKAppendTableLine", g_kanji.ZOK2AppendTableLine, kStatusNotBound, kStatusCrash,
                        [&](auto fn) {
                            // The entry takes 16-bit coordinates, so they must lie within
                            // -32768..32767: 40000 would arrive as -25536.
                            return fn(tables, static_cast<int16_t>(x1), static_cast<int16_t>(y1),
                                      static_cast<int16_t>(x2), static_cast<int16_t>(y2));
                        });
}

ZOK_API int ZOKDeleteTableLine(ZOK_TABLECTL* tables, int x1, int y1, int x2, int y2) {
    return Forward<int>("ZOKDeleteTableLine", g_kanji.ZOK2DeleteTableLine, kStatusNotBound, kStatusCrash,
                        [&](auto fn) {
                            return fn(tables, static_cast<int16_t>(x1), static_cast<int16_t>(y1),
                                      static_cast<int16_t>(x2), static_cast<int16_t>(y2));
                        });
}

ZOK_API void* ZOKTBF_InitAllocLINE() {
    return Forward<void*>("ZOKTBF_InitAllocLINE", g_kanji.ZOK2TBF_InitAllocLINE, nullptr, nullptr,
                          [](auto fn) { return fn(); });
}

// The plain, horizontal and vertical variants all call the one ZOK2TBF_InitAllocLINE entry; they
// differ only in the name handed to the guard.
ZOK_API void* ZOKTBF_InitAllocHLINE() {
    return Forward<void*>("ZOKTBF_InitAllocHLINE", g_kanji.ZOK2TBF_InitAllocLINE, nullptr, nullptr,
                          [](auto fn) { return fn(); });
}

ZOK_API void* ZOKTBF_InitAllocVLINE() {
    return Forward<void*>("ZOKTBF_InitAllocVLINE", g_kanji.ZOK2TBF_InitAllocLINE, nullptr, nullptr,
                          [](auto fn) { return fn(); });
}

ZOK_API ZOK_line* ZOKTBF_AllocHLINE() {
    return Forward<ZOK_line*>("ZOKTBF_AllocHLINE", g_kanji.ZOK2TBF_AllocLINE, nullptr, nullptr,
                              [](auto fn) { return fn(); });
}

ZOK_API ZOK_AloneLine* ZOKTBF_AllocAloneline() {
    return Forward<ZOK_AloneLine*>("ZOKTBF_AllocAloneline", g_kanji.ZOK2TBF_AllocAloneline, nullptr, nullptr,
                                   [](auto fn) { return fn(); });
}

ZOK_API void ZOKTBF_SetHyoptr(ZOK_TABLECTL* tables) {
    ForwardVoid("ZOKTBF_SetHyoptr", g_kanji.ZOK2TBF_SetHyoptr, [&](auto fn) { fn(tables); });
}

ZOK_API void ZOKSetTablePtr(ZOK_TABLECTL* tables) {
    ForwardVoid("ZOKSetTablePtr", g_kanji.ZOK2SetTablePtr, [&](auto fn) { fn(tables); });
}

// A result of 0 can also mean that the engine is not bound or that the call crashed.
ZOK_API int ZOKGetFilterNum(int16_t kind) {
    return Forward<int>("ZOKGetFilterNum", g_kanji.ZOK2GetFilterNum, 0, 0, [&](auto fn) { return fn(kind); });
}

ZOK_API int ZOKGetLastFilterWeight() {
    return Forward<int>("ZOKGetLastFilterWeight", g_kanji.ZOK2GetLastFilterWeight, 0, 0,
                        [](auto fn) { return fn(); });
}

// The mode is ignored and no engine entry is called, so the export behaves the same whether or not
// the engine is bound.
ZOK_API void ZOKSetRubyMode(int) {
    RunGuardedVoid("ZOKSetRubyMode", [] { ZOK_LOG(kSource, "\n"); });
}

// Keeps the low 16 bits and sign-extends them, after setting both wide bits if either is present.
// 0x2001 and 0x8001 both become 0xFFFFA001, while 0x0001 stays 1. Upper bits of the input do not
// survive: 0x12340001 also gives 1.
uint32_t ExpandCharClass(int classes) {
    uint32_t word = static_cast<uint32_t>(classes);
    if (word & kWideClassBits) word |= kWideClassBits | kHighClassBits;
    return static_cast<uint32_t>(static_cast<int32_t>(static_cast<int16_t>(word & 0xFFFFu)));
}

ZOK_API uint32_t ZOKSetCharClass(int classes) {
    // The nested export takes the recursive lock a second time and supplies the guard. Its frame
    // records the depth after both levels are taken, so a caught crash leaves them to the two
    // ExportLock destructors.
    const ExportLock lock;
    return ZOK2SetCharClass(ExpandCharClass(classes));
}

ZOK_API int ZOKColorPartCharRecog_AutoRotateExport(const ZOK_IMAGE* image, int kind, ZOK_RECT* rect, int direction,
                                                  int16_t* cursor, _ZOK_CandInf** out) {
    return RunGuarded("ZOKColorPartCharRecog_AutoRotateExport", kStatusCrash, [&]() -> int {
        ZOK_LOG(kSource, "\n");
        // Tested before the cursor, so an unbound engine gives kStatusNotBound even for a null
        // cursor.
        if (!g_kanji.ZOK2PartCharRecog) return kStatusNotBound;
        if (!cursor) return kStatusBadArgument;
        // The entry works through a pointer to int, so it gets a local of that width; the host's
        // 16-bit variable would be too small for it to write to. The value is copied back whatever
        // the status, but a caught crash jumps over the copy and the host's cursor keeps its old
        // value.
        int wide = *cursor;
        const int status = g_kanji.ZOK2PartCharRecog(image, kind, rect, direction, &wide, out);
        *cursor = static_cast<int16_t>(wide);
        return status;
    });
}

ZOK_API void ZOK2InitRotateAuto_AutoRotateExport(int probe) {
    // The lock keeps the table steady between the test and the call. There is no guard frame of
    // its own: inside a guarded call, a fault lands in that call's frame, which also releases this
    // level of the lock.
    const ExportLock lock;
    if (g_kanji.ZOK2InitRotateAuto) g_kanji.ZOK2InitRotateAuto(probe);
}

// Does nothing when the engine is not bound. The same entry ends the rotation state after a caught
// crash (see PutBackAfterCrash).
ZOK_API void ZOK2TermRotateAuto_AutoRotateExport() {
    const ExportLock lock;
    if (g_kanji.ZOK2TermRotateAuto) g_kanji.ZOK2TermRotateAuto();
}

ZOK_API int ZOKColorPartCharRecog(int kind, ZOK_RECT* rect, int direction, int16_t* cursor, _ZOK_CandInf** out) {
    const ExportLock lock;
    // Unlike in the AutoRotateExport variant, a null cursor is refused before anything else,
    // whether or not the engine is bound.
    if (!cursor) return kStatusBadArgument;
    int wide = *cursor;
    // Here kind and direction are cut to 16 bits while the cursor is widened. Since the local
    // starts from the host's value, a call that leaves it alone writes the same cursor back.
    const int status = ZOK2ColorPartCharRecog(static_cast<int16_t>(kind), rect, static_cast<int16_t>(direction),
                                              &wide, out);
    *cursor = static_cast<int16_t>(wide);
    return status;
}

ZOK_API int ZOKColorCellCharRecog(ZOK_Cell* cell, int a, _ZOK_CandInf** out) {
    const ExportLock lock;
    // Only the low 16 bits of `a` are passed on; the status comes back unchanged.
    return ZOK2ColorCellCharRecog(cell, static_cast<int16_t>(a), out);
}
