// The program's side of the PDF input module: loaded from the product's
// library directory (where the PDF writer module lies) on the first PDF,
// kept to the end of the process. Only a run that reads a PDF pays for
// loading libqpdf, Poppler and their libraries.
#include <dlfcn.h>

#include <cstring>
#include <mutex>
#include <string>

#include "zokocr/input/pdf/pdf_input.h"
#include "zokocr/session/engine_session.h"

namespace {

constexpr size_t kHeaderWindow = 1024;  // readers accept "%PDF-" anywhere in the first kilobyte

struct PdfInputModule {
    const PdfInputCalls* calls = nullptr;
    std::string failure;
};

const PdfInputModule& LoadedModule() {
    static PdfInputModule module;
    static std::once_flag once;
    std::call_once(once, [] {
        const std::string path = ProductLibraryDirectory() + "/" + kPdfInputModuleFile;
        void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (handle == nullptr) {
            const char* reason = dlerror();
            module.failure = "PDF files cannot be read: the PDF input module cannot be loaded (" +
                             std::string(reason ? reason : path) + ")";
            return;
        }
        const auto entry = reinterpret_cast<PdfInputEntry>(dlsym(handle, kPdfInputModuleEntry));
        if (entry == nullptr) module.failure = "the PDF input module " + path + " has no " + kPdfInputModuleEntry;
        else module.calls = entry();
    });
    return module;
}

}  // namespace

bool HasPdfHeader(const unsigned char* bytes, size_t count) {
    if (!bytes) return false;
    const size_t window = count < kHeaderWindow ? count : kHeaderWindow;
    for (size_t i = 0; i + 5 <= window; ++i)
        if (std::memcmp(bytes + i, "%PDF-", 5) == 0) return true;
    return false;
}

bool ReadPdfPage(const std::string& path, int page, int renderDpi, PdfPageImage* out, std::string* error) {
    if (!out || !error || page < 1) return false;
    const PdfInputModule& module = LoadedModule();
    if (!module.calls) {
        *error = module.failure;
        return false;
    }
    return module.calls->readPage(path, page, renderDpi, out, error);
}

int CountPdfPages(const std::string& path, std::string* error) {
    if (!error) return 0;
    const PdfInputModule& module = LoadedModule();
    if (!module.calls) {
        *error = module.failure;
        return 0;
    }
    return module.calls->countPages(path, error);
}
