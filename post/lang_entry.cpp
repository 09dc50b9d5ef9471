// Entry layer of the language processor: start and stop (main dictionary and
// user word dictionary), the limit flag, and ZOKLangProcessor, which
// allocates the call's work areas, runs the segment loop and frees them.
#include "platform/basis/process/debug_log.h"
#include "platform/basis/process/dict_dir.h"
#include "platform/basis/process/memory.h"
#include "post/lang_state.h"
#include "post/path_format.h"
#include "post/post_api.h"
#include "post/post_dict.h"
#include "post/post_status.h"
#include "post/user_dict.h"

namespace post {
namespace {

// Exposes the processor to its callers and drives one pass over a chain of character records.
// Initialisation must have loaded the main dictionary, or ZOKLangProcessor returns without
// touching the chain. A call allocates the work areas, and RunLangProcessor then cuts the chain
// into segments, building and searching a lattice for each flagged one. Exceptions are caught at
// the exported functions and turned into status codes where there is one to return.
constexpr const char* kSource = "post/jpostmain";

bool IsKatakanaLike(uint16_t code) {
    const int cls = CharClassOf(code);
    return cls == kClassKatakana || cls == kClassLongVowel;
}

int RunLangProcessor(_ZOK_CandInf* chain) {
    // CountUsedCandidates grants a settled record one candidate only, so clearing the flag lets
    // the lower ranks of these characters compete again.
    for (_ZOK_CandInf* r = chain; r; r = r->next)
        if (IsKatakanaLike(r->nominee[0].code) && r->rect.width > 0 && r->rect.height > 0)
            r->flags = static_cast<uint16_t>(r->flags & ~kFlagSettled);
    int flag = 0;
    if (CutNextSegment(chain, &flag) != 0) return kOk;
    int result = kOk;
    while (true) {
        if (flag) {
            const int r = BuildLattice();
            // A lattice that could not be completed is not searched, but the loop still goes on to
            // the next segment; the value returned is that of the last lattice built.
            result = r;
            if (r == kOk) {
                FindSegmentBreak();
                if (g_segment.length > 1) {
                    // Mode 0 is tried first, and its path goes to SettlePathChars. Only when it
                    // finds none, shown by a negative number, does mode 1 run, with ApplyPath
                    // taking the result.
                    int path = SearchPaths(0);
                    if (path >= 0) {
                        SettlePathChars(path);
                    } else if ((path = SearchPaths(1)) >= 0) {
                        ApplyPath(path);
                    }
                }
            }
        }
        // The next segment starts behind the last character kept in this one, so the length must
        // be at least one here.
        _ZOK_CandInf* next = g_segment.chars[g_segment.length - 1]->next;
        if (CutNextSegment(next, &flag) != 0) break;
    }
    return result;
}

}  // namespace

}  // namespace post

using namespace post;

ZOK_API int ZOKInitLangProc() {
    try {
        wchar_t path[kWidePathMax];
        const wchar_t* dir = ZOK2GetZOK_DICT_DIR();
        if (!FormatWidePath(path, kWidePathMax, L"%ls%lcjpost.dic", dir ? dir : L"", kPathSeparator)) {
            ZOK_LOG(kSource, "\n");
            return kFileError;
        }
        ZOK_LOG(kSource, "%ls\n", path);
        int rc = LoadPostDict(path);
        if (rc != kOk) {
            ZOK_LOG(kSource, "\n");
            return rc;
        }
        rc = LoadUserDict();
        // A fallback user dictionary counts as a successful start.
        if (rc == kOk || rc == kFallbackInUse) return kOk;
        ZOK_LOG(kSource, "\n");
        return rc;
    } catch (...) {
        return kMemory;
    }
}

ZOK_API int ZOKTerminateLangProc() {
    try {
        FreePostDict();
        return CloseUserDict(1);
    } catch (...) {
        return kWriteFailed;
    }
}

ZOK_API int ZOKLangProcessor(_ZOK_CandInf* chain) {
    try {
        if (!chain) return kOk;
        // Without the main dictionary nothing can be decided: the chain stays as it is.
        if (!PostDictLoaded()) return kOk;
        if (AllocLangWork() != kOk) return kMemory;
        const int rc = RunLangProcessor(chain);
        FreeLangWork();
        return rc;
    } catch (...) {
        // Frees the work areas when an exception skipped the normal release, so g_work does not
        // stay set after the call.
        FreeLangWork();
        return kMemory;
    }
}

ZOK_API void ZOKSetLimitUsedFlag(int flag) {
    try {
        g_limitUsedFlag = flag != 0 ? 1 : 0;
    } catch (...) {
    }
}
