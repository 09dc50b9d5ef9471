// The layout, recognition and settings exports of the managed-host family:
// the layout result handed out one top-level region at a time, a whole area
// read in one call, characters copied into flat records with their
// candidate codes in UTF-16, and the settings passed on to the plain
// exports.
//
// The area road returns its chain in steps; the step that ends the area
// returns the area's whole chain, and the chains of the steps before it stay
// the engine's. So only the last chain is handed to the host: it holds all
// the text, and the earlier ones are never the host's to free.
#include <cstdint>

#include "pagehub/include/pagehub.h"
#include "pagehub/src/binding/export_lock.h"
#include "pagehub/src/managed/cs_state.h"
#include "pagehub/src/page/page_context.h"
#include "pagehub/src/binding/status_codes.h"
#include "platform/basis/process/debug_log.h"
#include "platform/basis/text/unicode_text.h"

namespace {
constexpr const char* kSource = "pagehub/managed_recog";
constexpr int kAreaKind = 1;
constexpr int kAreaDone = -1;
constexpr int kIteratorEnd = -1;
constexpr int kChainEnd = -1;
constexpr uint16_t kFirstDoubleByteCode = 256;
constexpr int32_t kModeRecordBytes = static_cast<int32_t>(sizeof(_ZOK_MODE));

// Region kinds of the layout result as the iterator reports them.
constexpr int16_t kRegionHorizontalText = 0;
constexpr int16_t kRegionVerticalText = 1;
constexpr int16_t kRegionLastPassed = 5;
constexpr int16_t kRegionFirstPassed = 2;

// Colour 0x00BBGGRR of the records as 0x00RRGGBB.
uint32_t RedFirst(int32_t colour) {
    const auto c = static_cast<uint32_t>(colour);
    return ((c & 0xFFU) << 16) | (c & 0xFF00U) | ((c >> 16) & 0xFFU);
}

void FillRecord(CharRecordCS* out, const _ZOK_CandInf& cand) {
    const uint64_t handle = CsHandle(&cand);
    out->candLow = static_cast<uint32_t>(handle);
    out->candHigh = static_cast<uint32_t>(handle >> 32);
    out->x = cand.rect.x;
    out->y = cand.rect.y;
    out->width = cand.rect.width;
    out->height = cand.rect.height;
    out->flags = cand.flags;
    out->color = RedFirst(cand.color);
    out->value = static_cast<uint32_t>(cand.coordC);
    out->marks = cand.marks;
}
}  // namespace

int ZOKColorLayoutRecogCS(ZOK_RECT* rect) {
    const ExportLock lock;
    ZOK_LOG(kSource, "ZOKColorLayoutRecogCS(%x)実行中…\n", LowBits(rect));
    DropCsRegions();
    _ZOK_REGN* list = nullptr;
    int status = ZOKColorLayoutRecog(rect, &list);
    if (status == kStatusNoRegion) {
        if (list != nullptr) ZOKFreeRegionInf(list);
        list = nullptr;
        status = kStatusOk;
    }
    g_cs.regions = list;
    g_cs.cursor = list;
    ZOK_LOG(kSource, "ZOKColorLayoutRecogCS = %d\n", status);
    return status;
}

int ZOKLayoutIteratorCS(ZOK_RECT* out, int* kind, int* sub) {
    const ExportLock lock;
    ZOK_LOG(kSource, "ZOKLayoutIteratorCS(%x, %x, %x)実行中…\n", LowBits(out), LowBits(kind), LowBits(sub));
    if (out == nullptr || kind == nullptr || sub == nullptr) return kStatusBadArgument;
    const _ZOK_REGN* region = g_cs.cursor;
    if (region == nullptr) {
        DropCsRegions();
        return kIteratorEnd;
    }
    if (region->rects != nullptr && region->rectCount > 0)
        *out = region->rects[0];
    else if (region->bound != nullptr)
        *out = *region->bound;
    else
        *out = ZOK_RECT{};
    *sub = 0;
    if (region->type == kRegionHorizontalText || region->type == kRegionVerticalText) {
        *kind = ZOK_CS_KIND_TEXT;
        *sub = region->type == kRegionVerticalText ? 1 : 0;
    } else if (region->type >= kRegionFirstPassed && region->type <= kRegionLastPassed) {
        *kind = region->type;
    } else {
        *kind = ZOK_CS_KIND_OTHER;
    }
    g_cs.cursor = region->next;
    return kStatusOk;
}

int ZOKColorPartCharRecogCS(uint64_t* chain, ZOK_RECT* rect, int, int direction) {
    const ExportLock lock;
    ZOK_LOG(kSource, "ZOKColorPartCharRecogCS(%x, %x, %d)実行中…\n", LowBits(chain), LowBits(rect), direction);
    if (chain == nullptr) return kStatusBadArgument;
    *chain = 0;
    int cursor = 0;
    _ZOK_CandInf* last = nullptr;
    int status = kStatusOk;
    do {
        last = nullptr;
        status = ZOK2ColorPartCharRecog(kAreaKind, rect, direction, &cursor, &last);
    } while (status == kStatusOk && cursor != kAreaDone);
    *chain = CsHandle(last);
    ZOK_LOG(kSource, "ZOKColorPartCharRecogCS = %d\n", status);
    return status;
}

int ZOKFreeCandInfCS(uint64_t chain) {
    const ExportLock lock;
    ZOK_LOG(kSource, "ZOKFreeCandInfCS(%llx)実行中…\n", static_cast<unsigned long long>(chain));
    return ZOKFreeCandInf(CsPointer<_ZOK_CandInf>(chain));
}

int ZOKCreateRecogCS(CharRecordCS* out, uint64_t cand) {
    const ExportLock lock;
    ZOK_LOG(kSource, "ZOKCreateRecogCS(%x, %llx)実行中…\n", LowBits(out), static_cast<unsigned long long>(cand));
    const auto* record = CsPointer<const _ZOK_CandInf>(cand);
    if (out == nullptr || record == nullptr) return kStatusBadArgument;
    FillRecord(out, *record);
    return kStatusOk;
}

int ZOKCreateRecogNextCS(CharRecordCS* out, uint64_t cand) {
    const ExportLock lock;
    ZOK_LOG(kSource, "ZOKCreateRecogNextCS(%x, %llx)実行中…\n", LowBits(out), static_cast<unsigned long long>(cand));
    const auto* record = CsPointer<const _ZOK_CandInf>(cand);
    if (out == nullptr || record == nullptr) return kStatusBadArgument;
    if (record->next == nullptr) return kChainEnd;
    FillRecord(out, *record->next);
    return kStatusOk;
}

int ZOKGetnThNominieeCS(NomineeCS* out, uint64_t cand, int n) {
    const ExportLock lock;
    ZOK_LOG(kSource, "ZOKGetnThNominieeCS(%x, %llx, %d)実行中…\n", LowBits(out), static_cast<unsigned long long>(cand), n);
    const auto* record = CsPointer<const _ZOK_CandInf>(cand);
    if (out == nullptr || record == nullptr || n < 0 || n >= kCandidateCount) return kStatusBadArgument;
    const ZOK_NOMINEE& nominee = record->nominee[n];
    out->code = nominee.code >= kFirstDoubleByteCode ? static_cast<uint16_t>(tools::unicode(nominee.code)) : nominee.code;
    out->distance = nominee.score;
    return kStatusOk;
}

uint32_t ZOKSetCharClassCS(int classes) {
    const ExportLock lock;
    ZOK_LOG(kSource, "ZOKSetCharClassCS(%d)実行中…\n", classes);
    return ZOK2SetCharClass(static_cast<uint32_t>(classes));
}

void ZOKSetUserDefineCharCS(const char16_t* text) {
    const ExportLock lock;
    ZOK_LOG(kSource, "ZOKSetUserDefineCharCS(%x)実行中…\n", LowBits(text));
    if (text == nullptr || text[0] == 0) return;
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    int length = 0;
    while (bytes[length] != 0) ++length;
    // The plain export reads the codes and never writes them.
    ZOKSetUserDefineChar(const_cast<uint16_t*>(reinterpret_cast<const uint16_t*>(text)), length / 2);
}

void ZOKGetDefaultModeCS(_ZOK_MODE* out) {
    const ExportLock lock;
    ZOK_LOG(kSource, "ZOKGetDefaultModeCS(%x)実行中…\n", LowBits(out));
    if (out == nullptr) return;
    out->value[0] = kModeRecordBytes;
    ZOKGetDefaultMode(out);
}

void ZOKGetProcModeCS(_ZOK_MODE* out) {
    const ExportLock lock;
    ZOK_LOG(kSource, "ZOKGetProcModeCS(%x)実行中…\n", LowBits(out));
    if (out == nullptr) return;
    out->value[0] = kModeRecordBytes;
    ZOKGetProcMode(out);
}

void ZOKSetProcModeCS(_ZOK_MODE* mode) {
    const ExportLock lock;
    ZOK_LOG(kSource, "ZOKSetProcModeCS(%x)実行中…\n", LowBits(mode));
    if (mode == nullptr) return;
    mode->value[0] = kModeRecordBytes;
    ZOKSetProcMode(mode);
}
