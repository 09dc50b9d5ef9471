// The dictionary exports. Each forwarder is guarded, logs its entry and its
// argument line (pointers as their low 32 bits), and returns 17 while its
// entry is empty, else what the engine returns. ZOKCharUserCHANGE checks
// that its path is UTF-8 (the conversion would put U+FFFD in place of bad
// bytes and so name another file), converts it to UTF-16 with the support
// library and widens it to the engine's 32-bit wchar_t.
#include "pagehub/include/pagehub.h"
#include "pagehub/src/dictionaries/dictionary_exports.h"

#include "pagehub/src/binding/guard.h"
#include "pagehub/src/binding/kanji_binding.h"
#include "pagehub/src/page/page_context.h"
#include "pagehub/src/page/page_prepare.h"
#include "pagehub/src/binding/status_codes.h"
#include "platform/basis/process/debug_log.h"
#include "platform/basis/text/unicode_text.h"

namespace {

constexpr const char* kSource = "pagehub/dictexp";
constexpr uint32_t kUtf8CodePage = 0;  // the system's narrow text: UTF-8 here
constexpr char32_t kReplacement = 0xFFFD;

// The entry is taken by reference: it is read under the exports' lock.
template <class Fn, class Call>
int ForwardDict(const char* name, const Fn& entry, Call&& call) {
    // The lambda captures by reference, which holds because RunGuarded hands back its result
    // before ForwardDict returns. kStatusCrash is the status given to the guard for a call that
    // does not finish.
    return RunGuarded(name, kStatusCrash, [&]() -> int {
        // Tested before `call` runs, so with an empty entry no argument is looked at:
        // ZOKCharUserCHANGE reports kStatusNotBound even for a malformed path.
        if (!entry) return kStatusNotBound;
        ZOK_LOG(kSource, "\n");
        return call(entry);
    });
}

}  // namespace

// Decodes each sequence to its code point and checks the number as well as the byte pattern, since
// overlong forms and encoded surrogates have well-formed bytes. An empty string passes, null does
// not.
bool IsValidUtf8(const char* text) {
    if (!text) return false;
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    while (*p) {
        const unsigned lead = *p++;
        int follow = 0;
        char32_t value = 0;
        char32_t least = 0;
        if (lead < 0x80) continue;
        if ((lead & 0xE0) == 0xC0) {
            // `least` is the smallest value that needs this many bytes. C0 AF decodes to 0x2F,
            // below 0x80, and is refused as overlong.
            follow = 1, value = lead & 0x1F, least = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            follow = 2, value = lead & 0x0F, least = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            follow = 3, value = lead & 0x07, least = 0x10000;
        } else {
            // Reached by a stray continuation byte (80 to BF) or a lead of F8 and above.
            return false;
        }
        for (int i = 0; i < follow; ++i, ++p) {
            // A string cut off inside a sequence ends here too: its terminating zero is no
            // continuation byte, so the scan never steps past the end.
            if ((*p & 0xC0) != 0x80) return false;
            // Each continuation byte adds six bits: E3 81 82 gives 3, then 0xC1, then 0x3042.
            value = (value << 6) | (*p & 0x3F);
        }
        // The upper bound is still needed after the lead test, as F4 90 80 80 has a valid pattern
        // but decodes to 0x110000.
        if (value < least || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return false;
    }
    return true;
}

// Null gives an empty string, the same result as empty text.
std::wstring WidenUtf16(const char16_t* text) {
    std::wstring wide;
    if (!text) return wide;
    for (const char16_t* p = text; *p; ++p) {
        const char32_t unit = *p;
        // Reading p[1] stays inside the text: *p is not zero, so p[1] is at worst the terminator,
        // which fails the low-surrogate range.
        if (unit >= 0xD800 && unit <= 0xDBFF && p[1] >= 0xDC00 && p[1] <= 0xDFFF) {
            // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. This needs a wchar_t wider
            // than 16 bits.
            wide.push_back(static_cast<wchar_t>(0x10000 + ((unit - 0xD800) << 10) + (char32_t(p[1]) - 0xDC00)));
            // Steps over the low half, which would otherwise be met again as unpaired and add a
            // U+FFFD.
            ++p;
        } else if (unit >= 0xD800 && unit <= 0xDFFF) {
            wide.push_back(static_cast<wchar_t>(kReplacement));
        } else {
            wide.push_back(static_cast<wchar_t>(unit));
        }
    }
    return wide;
}

// The arguments go on unchanged, and the engine's status comes back as it is.
ZOK_API int ZOKPostProcUserADD(uint16_t* word, int length, int kind, int byDate, int* outIndex) {
    return ForwardDict("ZOKPostProcUserADD", g_kanji.ZOKPostProcUserADD, [&](auto fn) {
        ZOK_LOG(kSource, "ZOKPostProcUserADD(%x, %d, %d, %d, %x)実行中…\n", LowBits(word), length, kind, byDate,
                LowBits(outIndex));
        return fn(word, length, kind, byDate, outIndex);
    });
}

ZOK_API int ZOKPostProcUserDEL(uint16_t* word, int length, int kind) {
    return ForwardDict("ZOKPostProcUserDEL", g_kanji.ZOKPostProcUserDEL, [&](auto fn) {
        // The line is kept as this system has always written it.
        ZOK_LOG(kSource, "ZOKPostProcUserDEL(%x, %xd, %d実行中…\n", LowBits(word), static_cast<unsigned>(length),
                kind);
        return fn(word, length, kind);
    });
}

ZOK_API int ZOKPostProcUserGetRec(int* index, Pp_UserRec* rec) {
    return ForwardDict("ZOKPostProcUserGetRec", g_kanji.ZOKPostProcUserGetRec, [&](auto fn) {
        ZOK_LOG(kSource, "ZOKPostProcUserGetRec(%x, %x)実行中…\n", LowBits(index), LowBits(rec));
        return fn(index, rec);
    });
}

ZOK_API int ZOKPostProcUserGetRecDate(int* index, Pp_UserRec* rec) {
    return ForwardDict("ZOKPostProcUserGetRecDate", g_kanji.ZOKPostProcUserGetRecDate, [&](auto fn) {
        ZOK_LOG(kSource, "ZOKPostProcUserGetRecDate(%x, %x)実行中…\n", LowBits(index), LowBits(rec));
        return fn(index, rec);
    });
}

// The path is handed on as the caller's narrow bytes, without the check and widening of
// ZOKCharUserCHANGE; this entry takes it in that form.
ZOK_API int ZOKPostProcUserCHANGE(const char* path) {
    return ForwardDict("ZOKPostProcUserCHANGE", g_kanji.ZOKPostProcUserCHANGE0, [&](auto fn) {
        ZOK_LOG(kSource, "ZOKPostProcUserCHANGE(%x)実行中…\n", LowBits(path));
        const int status = fn(path);
        // Written only once the engine has returned, so a log that stops at the argument line
        // places the trouble inside the call.
        ZOK_LOG(kSource, "\n");
        return status;
    });
}

ZOK_API int ZOKColorCharUserADD(ZOK_RECT* rect, int code, int order, int* position) {
    constexpr int kOneCharacterMode = 1;
    return ForwardDict("ZOKColorCharUserADD", g_kanji.ZOK2CharUserADD, [&](auto fn) {
        // Only the low 16 bits of the code are kept: 0x182A0 becomes 0x82A0. The log shows this
        // reduced value, not the caller's.
        const uint16_t sjis = static_cast<uint16_t>(code);
        // Must come before the engine's call, which reads the copy image filled here. On failure
        // its status is returned at once, with no argument line logged and the dictionary entry
        // not called.
        if (const int status = SetCurrentImage(kOneCharacterMode, rect, &g_page.copyImage); status != kStatusOk)
            return status;
        ZOK_LOG(kSource, "ZOKColorCharUserADD(%x, %d, %d, %x)実行中…\n", LowBits(rect), unsigned(sjis), order,
                LowBits(position));
        return fn(&g_page.copyImage, rect, sjis, order, position);
    });
}

ZOK_API int ZOKCharUserDEL(int item) {
    return ForwardDict("ZOKCharUserDEL", g_kanji.ZOK2CharUserDEL, [&](auto fn) {
        ZOK_LOG(kSource, "ZOKCharUserDEL(%d)実行中…\n", item);
        return fn(item);
    });
}

ZOK_API int ZOKCharUserGetRec(int* cursor, ZOK_UDICT_Info* out) {
    return ForwardDict("ZOKCharUserGetRec", g_kanji.ZOK2CharUserGetRec, [&](auto fn) {
        ZOK_LOG(kSource, "ZOKCharUserGetRec(%x, %x)実行中…\n", LowBits(cursor), LowBits(out));
        return fn(cursor, out);
    });
}

ZOK_API int ZOKCharUserGetRecDate(int* cursor, ZOK_UDICT_Info* out) {
    return ForwardDict("ZOKCharUserGetRecDate", g_kanji.ZOK2CharUserGetRecDate, [&](auto fn) {
        ZOK_LOG(kSource, "ZOKCharUserGetRecDate(%x, %x)実行中…\n", LowBits(cursor), LowBits(out));
        return fn(cursor, out);
    });
}

ZOK_API int ZOKCharUserCHANGE(const char* path) {
    return ForwardDict("ZOKCharUserCHANGE", g_kanji.ZOK2CharUserCHANGE, [&](auto fn) {
        ZOK_LOG(kSource, "ZOKCharUserCHANGE(%x)実行中…\n", LowBits(path));
        // Checked before the conversion; this also catches null, so tools::unicode always gets
        // well-formed text.
        if (!IsValidUtf8(path)) return kStatusBadArgument;
        char16_t* utf16 = tools::unicode(path, kUtf8CodePage);
        if (!utf16) return kStatusFailure;
        const std::wstring wide = WidenUtf16(utf16);
        // `wide` holds its own copy, so the buffer can go before the engine is called and every
        // later way out is free of it.
        tools::Delete(utf16);
        // The pointer is good only until this lambda returns and `wide` is destroyed.
        const int status = fn(wide.c_str());
        ZOK_LOG(kSource, "\n");
        return status;
    });
}

// Logs no argument line, only the entry line of ForwardDict.
ZOK_API int ZOKConvertPtrDict(char* path) {
    return ForwardDict("ZOKConvertPtrDict", g_kanji.ZOK2ConvertPtrDict, [&](auto fn) { return fn(path); });
}

ZOK_API int ZOKSetUserDefineChar(uint16_t* codes, int count) {
    return ForwardDict("ZOKSetUserDefineChar", g_kanji.ZOK2SetUserDefineChar, [&](auto fn) {
        ZOK_LOG(kSource, "ZOKSetUserDefineChar(%x, %d)実行中…\n", LowBits(codes), count);
        return fn(codes, count);
    });
}

ZOK_API int ZOKCheckUserDefineChar(uint16_t* codes, int count) {
    return ForwardDict("ZOKCheckUserDefineChar", g_kanji.ZOK2CheckUserDefineChar,
                       [&](auto fn) { return fn(codes, count); });
}

// Bound to the engine entry whose name ends in 3; the high mask goes first.
ZOK_API int ZOKSetSpecialTermDict(int highMask, int lowMask) {
    return ForwardDict("ZOKSetSpecialTermDict", g_kanji.ZOKSetSpecialTermDict3,
                       [&](auto fn) { return fn(highMask, lowMask); });
}

// Does not pass through ForwardDict, so it reports kStatusOk even while the engine is not bound,
// and ignores both arguments.
ZOK_API int ZOKColorAddOneUserDict(int, int) { return kStatusOk; }

// Has no effect: the dictionaries stay as they were.
ZOK_API void ZOKDeleteAllUserDict() {}
