// The exports of libzokocr (libzokocr.h). One engine session per process,
// as the program keeps it (engine_session.h, with a start again for a page
// that needs a larger paper kind), behind one lock that every call takes. A
// read runs the program's own file reading (file_reading.h) with the
// program's options and keeps each page's records as they are handed out;
// the program's messages of the call are collected instead of printed (the
// last call's failure or warnings), with the path of an input in memory
// replaced by what stands for it. The engine's status is the last
// "(status N)" those messages give, or the crash status of a failed area.
// No exception leaves an export.
#include "zokocr/api/libzokocr.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <regex>
#include <string>
#include <vector>

#include "zokocr/api/api_document.h"
#include "zokocr/api/memory_input.h"
#include "zokocr/api/page_orientation.h"
#include "zokocr/cli/exit_codes.h"
#include "zokocr/cli/messages.h"
#include "zokocr/cli/options.h"
#include "zokocr/reading/code_text.h"
#include "zokocr/reading/file_reading.h"
#include "zokocr/session/engine_session.h"

// Wraps the program's file reading in C exports that share one engine. Each export that can fail
// runs inside Guarded, which clears the calling thread's message and status and turns exceptions
// into result codes. The three read calls end in ReadDocument, which takes the engine from State,
// collects the messages and hands over a document; bytes and pixels first become a file through
// MemoryFile. A successful zokocr_start must come before reading or finding an orientation, and
// documents and outputs go back through their own free calls.
struct zokocr_document : ApiDocument {};

namespace {

// These two names stand for the input in messages and become the document's name, in place of the
// path of the file made for it.
constexpr const char* kMemoryName = "(bytes)";
constexpr const char* kPixelsName = "(pixels)";

// The lock guards both other members. An empty engine pointer means not started; startOptions is
// the base that each read copies.
struct ApiState {
    std::mutex lock;
    std::unique_ptr<EngineSession> engine;
    Options startOptions;
};

ApiState& State() {
    static ApiState* state = new ApiState;  // never destroyed: exports may run during exit
    return *state;
}

// Kept per thread, so a call on another thread cannot replace a failure before its own caller has
// asked for it.
thread_local std::string t_message;
thread_local int t_engineStatus = 0;

// Also used for success: a read that worked passes ZOKOCR_OK with its warnings, so that they can
// be asked for afterwards.
int Fail(int status, const std::string& message, int engineStatus = 0) {
    t_message = message;
    t_engineStatus = engineStatus;
    return status;
}

void Clear() {
    t_message.clear();
    t_engineStatus = 0;
}

// The program's messages while it lives, each with `path` shown as `shown`.
class MessageCollector {
public:
    MessageCollector(std::string path = "", std::string shown = "") : path_(std::move(path)), shown_(std::move(shown)) {
        // The hook holds this object's address, which is why the class cannot be copied. The path
        // is replaced as each message arrives.
        SetMessageHook([this](const std::string& text) { lines_.push_back(Shown(text)); });
    }
    // Clears the hook instead of putting an earlier one back, so two collectors must not be alive
    // at once. The exports ensure this by creating them with the lock held.
    ~MessageCollector() { SetMessageHook({}); }
    MessageCollector(const MessageCollector&) = delete;
    MessageCollector& operator=(const MessageCollector&) = delete;

    std::string Joined() const {
        std::string all;
        for (const std::string& line : lines_) all += (all.empty() ? "" : "\n") + line;
        return all;
    }
    // The number of the last "(status N)" of the messages, 0 for none.
    int LastStatus() const {
        // Negative numbers match too: "(status 3)" in one line and "(status -7)" in a later one
        // give -7.
        static const std::regex status("\\(status (-?[0-9]+)\\)");
        int found = 0;
        for (const std::string& line : lines_)
            for (auto m = std::sregex_iterator(line.begin(), line.end(), status); m != std::sregex_iterator(); ++m)
                found = static_cast<int>(std::strtol((*m)[1].str().c_str(), nullptr, 10));
        return found;
    }

private:
    std::string Shown(std::string text) const {
        // An empty path would match at every position, and an equal one, as zokocr_read_file
        // passes, has nothing to replace.
        if (path_.empty() || path_ == shown_) return text;
        // The search goes on behind the inserted text. Otherwise a shown name that contains the
        // path would be found again without end.
        for (size_t at = text.find(path_); at != std::string::npos; at = text.find(path_, at + shown_.size()))
            text.replace(at, path_.size(), shown_);
        return text;
    }
    std::string path_, shown_;
    std::vector<std::string> lines_;
};

// Looks at the areas and also at the cells of their tables, since a crash may be recorded in a
// cell alone.
bool AnyCrash(const ApiDocument& document) {
    for (const PageResult& page : document.pages)
        for (const AreaResult& area : page.areas) {
            if (area.status == ZOKOCR_ENGINE_CRASH) return true;
            for (const CellResult& cell : area.table.cells)
                if (cell.status == ZOKOCR_ENGINE_CRASH) return true;
        }
    return false;
}

// Overlays the caller's choices on options that already hold the start settings; a null pointer
// means the defaults. It may have changed some fields before it fails, so callers pass a copy.
bool ApplyOptions(const zokocr_read_options* given, Options* options, std::string* error) {
    zokocr_read_options o;
    zokocr_default_options(&o);
    if (given) o = *given;
    switch (o.direction) {
    case ZOKOCR_DIRECTION_AUTO: options->direction = DirectionChoice::kAuto; break;
    case ZOKOCR_DIRECTION_HORIZONTAL: options->direction = DirectionChoice::kHorizontal; break;
    case ZOKOCR_DIRECTION_VERTICAL: options->direction = DirectionChoice::kVertical; break;
    default: *error = "no direction " + std::to_string(o.direction) + " (0 auto, 1 horizontal, 2 vertical)"; return false;
    }
    if (o.dpi < 0) {
        *error = "the resolution must be positive (or 0: the default)";
        return false;
    }
    options->deskew = o.deskew != 0;
    options->clean = o.clean != 0;
    options->orient = o.orient != 0;
    // 0 keeps the resolution that came with the start options.
    if (o.dpi > 0) options->dpi = o.dpi;
    options->quiet = true;
    return true;
}

// Reads the file at `path` (shown as `shown` in messages) with the lock held.
int ReadDocument(const std::string& path, const std::string& shown, const zokocr_read_options* given,
                 zokocr_document** out, int forcedDpi = 0) {
    ApiState& state = State();
    if (!state.engine) return Fail(ZOKOCR_E_STATE, "the engine is not started");
    // A copy, so one read's choices do not carry over into the next.
    Options options = state.startOptions;
    std::string error;
    if (!ApplyOptions(given, &options, &error)) return Fail(ZOKOCR_E_ARGUMENT, error);
    options.images = {path};
    // Applied after the caller's options, so the resolution given with pixels wins over the one in
    // the options.
    if (forcedDpi > 0) options.dpi = forcedDpi;
    CodeText codes;
    if (!codes.Ready()) return Fail(ZOKOCR_E_ENGINE, "iconv has no CP932 conversion");
    auto document = std::make_unique<zokocr_document>();
    document->name = shown;
    MessageCollector messages(path, shown);
    // Called during the read for each page handed out. The record is copied into the document,
    // which outlives the read.
    const PageDone keep = [&](const PageResult& page, BITMAPINFOHEADER*, int pageCount) {
        document->pages.push_back(page);
        document->pageCount = pageCount;
        return static_cast<int>(ZOKOCR_EXIT_OK);
    };
    const FileReading file = ReadFile(options, path, codes, keep, state.engine.get());
    // The callback sets the count only when a page arrives; this takes over the file's own count
    // when that is larger.
    if (file.pageCount > document->pageCount) document->pageCount = file.pageCount;
    // Joined before the engine may be dropped below, so messages from its shutdown do not mix with
    // those of the read.
    const std::string said = messages.Joined();
    // A crash found in the kept pages outranks a status number in the messages.
    const int engineStatus = AnyCrash(*document) ? ZOKOCR_ENGINE_CRASH : messages.LastStatus();
    // Later reads then fail with ZOKOCR_E_STATE until zokocr_start is called again.
    if (file.exitCode == ZOKOCR_EXIT_ENGINE) state.engine.reset();  // it could not start again: stopped
    switch (file.exitCode) {
    case ZOKOCR_EXIT_OK:
        *out = document.release();
        return Fail(ZOKOCR_OK, said, engineStatus);
    case ZOKOCR_EXIT_UNREADABLE:
        return Fail(ZOKOCR_E_READ, said.empty() ? shown + ": cannot be read" : said, engineStatus);
    case ZOKOCR_EXIT_RECOGNITION:
        // The same exit code covers crashes and ordinary failures; the engine status tells them
        // apart for the caller.
        if (engineStatus == ZOKOCR_ENGINE_CRASH)
            return Fail(ZOKOCR_E_CRASH, said.empty() ? shown + ": the engine crashed" : said, engineStatus);
        return Fail(ZOKOCR_E_ENGINE, said.empty() ? shown + ": layout or an area failed" : said, engineStatus);
    default:
        return Fail(ZOKOCR_E_ENGINE, said.empty() ? shown + ": the engine failed" : said, engineStatus);
    }
}

// Runs an export's body: no exception leaves it.
template <typename Body>
int Guarded(Body body) {
    // Locks and collectors live inside the body, so unwinding has removed the hook and released
    // the lock before a handler runs.
    try {
        Clear();
        return body();
    } catch (const std::bad_alloc&) {
        return Fail(ZOKOCR_E_MEMORY, "out of memory");
    } catch (const std::exception& e) {
        return Fail(ZOKOCR_E_ENGINE, std::string("internal error: ") + e.what());
    } catch (...) {
        return Fail(ZOKOCR_E_ENGINE, "internal error");
    }
}

}  // namespace

extern "C" {

ZOKOCR_LIB_API void zokocr_default_options(zokocr_read_options* options) {
    if (!options) return;
    options->direction = ZOKOCR_DIRECTION_AUTO;
    options->deskew = 1;
    options->clean = 1;
    options->orient = 0;
    options->dpi = 0;
}

ZOKOCR_LIB_API int zokocr_start(const char* dict_dir, const char* engine_dir) {
    return Guarded([&] {
        ApiState& state = State();
        std::lock_guard<std::mutex> hold(state.lock);
        // A second start is refused and leaves the running engine as it is.
        if (state.engine)
            return Fail(ZOKOCR_E_STATE,
                        "the engine is already started in this process (one engine a process: use processes to "
                        "read in parallel)");
        Options options;
        options.dictDir = dict_dir ? dict_dir : "";
        options.engineDir = engine_dir ? engine_dir : "";
        options.quiet = true;
        // Made before the engine so that the reasons for a failed start are caught. Declared after
        // the lock, it is destroyed first, and the hook is gone before another call can enter.
        MessageCollector messages;
        auto engine = std::make_unique<EngineSession>();
        if (!engine->Start(options))
            return Fail(ZOKOCR_E_ENGINE, messages.Joined().empty() ? "the engine cannot start" : messages.Joined(),
                        messages.LastStatus());
        // The shared state changes after Start succeeded, so a failed start can simply be tried
        // again.
        state.engine = std::move(engine);
        state.startOptions = options;
        return ZOKOCR_OK;
    });
}

ZOKOCR_LIB_API int zokocr_stop(void) {
    return Guarded([&] {
        ApiState& state = State();
        std::lock_guard<std::mutex> hold(state.lock);
        if (!state.engine) return Fail(ZOKOCR_E_STATE, "the engine is not started");
        // Catches what the shutdown says; the text is dropped and the call reports plain success.
        MessageCollector messages;
        state.engine.reset();
        return ZOKOCR_OK;
    });
}

ZOKOCR_LIB_API int zokocr_read_file(const char* path, const zokocr_read_options* options, zokocr_document** out) {
    return Guarded([&] {
        // The place for the result is checked first and then set to null, so a caller finds null
        // after any later failure.
        if (!out) return Fail(ZOKOCR_E_ARGUMENT, "no place for the document");
        *out = nullptr;
        if (!path || !*path) return Fail(ZOKOCR_E_ARGUMENT, "no path");
        std::lock_guard<std::mutex> hold(State().lock);
        return ReadDocument(path, path, options, out);
    });
}

ZOKOCR_LIB_API int zokocr_read_memory(const void* data, size_t size, const zokocr_read_options* options,
                                      zokocr_document** out) {
    return Guarded([&] {
        if (!out) return Fail(ZOKOCR_E_ARGUMENT, "no place for the document");
        *out = nullptr;
        // Empty input counts as unreadable, not as a wrong argument, like a file that holds
        // nothing to read.
        if (!data || size == 0) return Fail(ZOKOCR_E_READ, std::string(kMemoryName) + ": no bytes, not a file");
        std::lock_guard<std::mutex> hold(State().lock);
        // Must live until ReadDocument returns, because the read opens it by its path.
        MemoryFile file;
        std::string error;
        if (!file.Hold(data, size, &error)) return Fail(ZOKOCR_E_READ, std::string(kMemoryName) + ": " + error);
        return ReadDocument(file.Path(), kMemoryName, options, out);
    });
}

ZOKOCR_LIB_API int zokocr_read_pixels(const void* pixels, int width, int height, int stride, int channels, int dpi,
                                      const zokocr_read_options* options, zokocr_document** out) {
    return Guarded([&] {
        if (!out) return Fail(ZOKOCR_E_ARGUMENT, "no place for the document");
        *out = nullptr;
        std::string bmp, error;
        // Converted before the lock is taken, so that other threads need not wait for it.
        if (!PixelsAsBmp(pixels, width, height, stride, channels, dpi, &bmp, &error))
            return Fail(ZOKOCR_E_ARGUMENT, std::string(kPixelsName) + ": " + error);
        std::lock_guard<std::mutex> hold(State().lock);
        MemoryFile file;
        if (!file.Hold(bmp.data(), bmp.size(), &error))
            return Fail(ZOKOCR_E_READ, std::string(kPixelsName) + ": " + error);
        // A positive dpi overrides the options: 400 here with 200 there reads at 400, while 0 here
        // leaves the 200.
        return ReadDocument(file.Path(), kPixelsName, options, out, dpi);
    });
}

ZOKOCR_LIB_API int zokocr_find_orientation(const char* path, int page, int* degrees) {
    return Guarded([&] {
        if (!path || !*path || !degrees || page < 1) return Fail(ZOKOCR_E_ARGUMENT, "no path, page or place for the turn");
        ApiState& state = State();
        std::lock_guard<std::mutex> hold(state.lock);
        if (!state.engine) return Fail(ZOKOCR_E_STATE, "the engine is not started");
        MessageCollector messages;
        std::string error;
        int status = 0;
        bool stopped = false;
        if (!FindOrientation(*state.engine, path, page, degrees, &error, &status, &stopped)) {
            // The engine did not survive the attempt; dropping it makes later calls report that it
            // is not started.
            if (stopped) state.engine.reset();
            // A failure with status 0 and the engine still running is put down to the input and
            // becomes ZOKOCR_E_READ; any other status, or a stopped engine, is an engine failure.
            const int kind = status == ZOKOCR_ENGINE_CRASH   ? ZOKOCR_E_CRASH
                             : status != 0 || stopped ? ZOKOCR_E_ENGINE
                                                      : ZOKOCR_E_READ;
            return Fail(kind, error, status);
        }
        return ZOKOCR_OK;
    });
}

ZOKOCR_LIB_API int zokocr_document_page_count(const zokocr_document* document) {
    // Counts the pages kept, which may be fewer than the pageCount of the file. Runs outside
    // Guarded, so the last message stays.
    return document ? static_cast<int>(document->pages.size()) : 0;
}

ZOKOCR_LIB_API int zokocr_document_output(const zokocr_document* document, int page, const char* format, char** out,
                                          size_t* size) {
    return Guarded([&] {
        if (!out || !size) return Fail(ZOKOCR_E_ARGUMENT, "no place for the output");
        *out = nullptr;
        *size = 0;
        if (!document || !format) return Fail(ZOKOCR_E_ARGUMENT, "no document or no format");
        std::string bytes, error;
        bool badArgument = false;
        {
            // The PDF module is loaded and its spool files made under the lock.
            std::lock_guard<std::mutex> hold(State().lock);
            // Page 0 asks for the whole document. badArgument separates a wrong page or format
            // from a writer that failed.
            if (!DocumentOutput(*document, page, format, &bytes, &error, &badArgument))
                return Fail(badArgument ? ZOKOCR_E_ARGUMENT : ZOKOCR_E_OUTPUT, error);
        }
        // Taken from malloc to match the free in zokocr_free_output. The extra byte holds a
        // terminator that *size does not count, so text can be used as a C string, while a PDF
        // with zero bytes inside needs the size. It also keeps an empty output from asking for
        // zero bytes.
        char* copy = static_cast<char*>(std::malloc(bytes.size() + 1));
        if (!copy) return Fail(ZOKOCR_E_MEMORY, "out of memory");
        std::memcpy(copy, bytes.data(), bytes.size());
        copy[bytes.size()] = '\0';
        *out = copy;
        *size = bytes.size();
        return ZOKOCR_OK;
    });
}

ZOKOCR_LIB_API void zokocr_free_output(char* output) { std::free(output); }

// A null document is accepted, as delete ignores it.
ZOKOCR_LIB_API void zokocr_document_free(zokocr_document* document) { delete document; }

// The pointer leads into the thread's own string, so it must be copied before the next guarded
// call on that thread, which clears it.
ZOKOCR_LIB_API const char* zokocr_last_message(void) { return t_message.c_str(); }

// 0 when the thread's last guarded call recorded no engine status.
ZOKOCR_LIB_API int zokocr_last_engine_status(void) { return t_engineStatus; }

ZOKOCR_LIB_API const char* zokocr_version(void) { return ZOKOCR_VERSION; }

}  // extern "C"
