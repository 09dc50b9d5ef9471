// The host program's side of the PDF module: loads it (libzokpdf.so, the
// writer built on libqpdf) from the engine's directory (beside the front
// end, or in the product's private directory there) on first use and
// forwards PdfDocument's calls to its entry points. Only a run that writes a PDF
// pays for loading libqpdf and its libraries; the module's path comes from
// where the front end was loaded, never from the page or the environment.
#include <dlfcn.h>

#include <mutex>
#include <string>

#include "zokocr/output/output_sink.h"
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

PdfDocument::~PdfDocument() {
    if (calls_ && document_) calls_->close(document_);
}

bool PdfDocument::Start(const std::string& spoolFolder, std::string* error) {
    if (error == nullptr || document_ != nullptr) return false;
    const PdfModule& module = LoadedPdfModule();
    if (module.calls == nullptr) {
        *error = module.failure;
        return false;
    }
    calls_ = module.calls;
    document_ = calls_->open(spoolFolder, error);
    return document_ != nullptr;
}

bool PdfDocument::AddPage(const CompactPdfPage& page, std::string* error) {
    if (error == nullptr) return false;
    if (document_ == nullptr) {
        *error = "the PDF is not started";
        return false;
    }
    if (!calls_->addPage(document_, page, error)) return false;
    ++pages_;
    return true;
}

bool PdfDocument::Write(OutputSink& sink, std::string* error) {
    if (error == nullptr) return false;
    if (document_ == nullptr) {
        *error = "the PDF is not started";
        return false;
    }
    return calls_->write(document_, sink, error);
}

bool WriteCompactPdf(const std::string& path, const CompactPdfPage& page, std::string* error) {
    if (error == nullptr) return false;
    if (path.empty()) {
        *error = "no page to write";
        return false;
    }
    std::unique_ptr<OutputSink> sink = OpenOutput(path, error);
    if (!sink) return false;
    const size_t slash = path.rfind('/');
    PdfDocument document;
    if (!document.Start(slash == std::string::npos ? "." : path.substr(0, slash + (slash == 0)), error) ||
        !document.AddPage(page, error) || !document.Write(*sink, error))
        return false;
    if (!sink->Commit()) {
        *error = sink->Failure();
        return false;
    }
    return true;
}
