// The binding of the engine: the table of typed entry points looked up by
// name in libkanji.so (generated from the shared list of
// kanji/common/setup/kanji_entries.h), the settings that take effect when the
// engine starts (engine directory, locale, processing-mode copy) and the
// binding and start-up steps that the initialisation exports share.
#pragma once
#include <cstdint>
#include <string>

#include "kanji/common/setup/kanji_entries.h"
#include "platform/basis/records/zok_records.h"

struct ZokModule;

// The module handle (null until bound; kept for the life of the process
// once bound) and one pointer per entry 2..84.
// Every entry is null before the first binding and after a failed one.
struct KanjiBinding {
    ZokModule* module = nullptr;
#define ZOK_BINDING_FIELD(index, result, field, windowsName, symbol, cppName, params, args) \
    KanjiFn_##field field = nullptr;
    ZOK_KANJI_BOUND_ENTRIES(ZOK_BINDING_FIELD)
#undef ZOK_BINDING_FIELD
};

extern KanjiBinding g_kanji;

// Longest engine directory accepted by ZOKSetOCRPath, in characters.
inline constexpr int kOcrPathCapacity = 512;  // 511 characters and the NUL
// The engine directory; empty means the host program's directory.
extern char g_ocrPath[kOcrPathCapacity];
// The locale handed to the engine (an LCID; 0 until set).
extern unsigned g_locale;
// The processing-mode copy: int 1 is the paper kind, int 6 the enlargement
// switch of the page context.
extern _ZOK_MODE g_procMode;

// The Japanese locale, given to the engine when the host set none.
inline constexpr unsigned kJapaneseLocale = 1041;

// The host program's directory, computed once; "." when the program lies in
// the root directory (there is no directory part to cut off).
const char* GetHostDirectory();
// The directory the engine is loaded from: the engine directory when set;
// else the host program's directory when it holds the engine; else the
// private directory beside the front end (zokocr/) or the front end's own
// directory, whichever holds it; else the host program's directory.
std::string EngineDirectory();
// Loads the engine library from EngineDirectory(), hands it the log
// object and looks up every entry: 0, 65539 (the library does not load) or
// 16 (a name is missing; the table is emptied).
int BindKanji();
// Forgets the module handle and empties every entry.
void ClearKanjiBinding();
// Binds on the first call (and registers the host callbacks), then starts
// the support library's page state on every call: 0 or the failing status.
int InitKanjiOnce();
