// The host program's side of the PDF module: loads it (libzokpdf.so, the
// writer built on libqpdf) from the engine's directory (beside the front
// end, or in the product's private directory there) on first use and
// forwards PdfDocument's calls to its entry points. Only a run that writes a PDF
// pays for loading libqpdf and its libraries; the module's path comes from
// where the front end was loaded, never from the page or the environment.
#include <dlfcn.h>

#include <mutex>
#include <string>

#include "zokocr/output/pdf/pdf_writer.h"
#include "zokocr/session/engine_session.h"

namespace {

struct PdfModule {
    const PdfModuleCalls* calls = nullptr;
    std::string failure;  // why it could not be loaded
};

// Loaded once; the module stays loaded to the end of the process.
const PdfModule& LoadedPdfModule() {
    static PdfModule module;
    static std::once_flag once;
    std::call_once(once, [] {
        const std::string path = ProductLibraryDirectory() + "/" + kPdfModuleFile;
        void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (handle == nullptr) {
            const char* reason = dlerror();
            module.failure = "the PDF module cannot be loaded (" + std::string(reason ? reason : path) + ")";
            return;
        }
        const auto entry = reinterpret_cast<PdfModuleEntry>(dlsym(handle, kPdfModuleEntry));
        if (entry == nullptr) module.failure = "the PDF module " + path + " has no " + kPdfModuleEntry;
        else module.calls = entry();
    });
    return module;
}

}  // namespace

const PdfModuleCalls* PdfModuleCallsOrWhy(std::string* failure) {
    const PdfModule& module = LoadedPdfModule();
    if (module.calls == nullptr && failure != nullptr) *failure = module.failure;
    return module.calls;
}
