// WriteCompactPdf of the host program: loads the PDF module (libzokpdf.so,
// the writer built on libqpdf) from the engine's directory (beside the
// front end, or in the product's private directory there) on the first
// call and hands the page to its entry point. Only a run that writes a PDF
// pays for loading libqpdf and its libraries; the module's path comes from
// where the front end was loaded, never from the page or the environment.
#include <dlfcn.h>

#include <mutex>
#include <string>

#include "zokocr/session/engine_session.h"
#include "zokocr/output/pdf/pdf_writer.h"

namespace {

struct PdfModule {
    PdfModuleEntry entry = nullptr;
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
        module.entry = reinterpret_cast<PdfModuleEntry>(dlsym(handle, kPdfModuleEntry));
        if (module.entry == nullptr) module.failure = "the PDF module " + path + " has no " + kPdfModuleEntry;
    });
    return module;
}

}  // namespace

bool WriteCompactPdf(const std::string& path, const CompactPdfPage& page, std::string* error) {
    if (error == nullptr) return false;
    const PdfModule& module = LoadedPdfModule();
    if (module.entry == nullptr) {
        *error = module.failure;
        return false;
    }
    return module.entry(path, page, error);
}
