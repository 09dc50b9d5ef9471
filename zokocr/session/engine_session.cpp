// Engine start-up and shut-down. The engine lies in the product's private
// directory beside libpagehub.so (lib/zokocr/ as installed) or beside
// libpagehub.so itself (the build tree; the program's own directory, bin/,
// holds none), found with dladdr on one of the front end's exports;
// --engine overrides it. --dict works through
// ZOK_DICT_DIR, which the support library reads at every call. A start
// again with a larger paper kind shuts both down and starts them as the
// first time, the kind set in the front end's mode record.
#include "zokocr/session/engine_session.h"

#include <dlfcn.h>
#include <sys/stat.h>
#include <sys/stat.h>

#include <cstdlib>
#include <iterator>

#include "pagehub/include/zokocr/pagehub.h"
#include "zokocr/cli/messages.h"

namespace {
constexpr int kPostProcOn = 1;
// The files the engine and post-processing read from the dictionary directory.
constexpr const char* kDictionaryFiles[] = {"jocr1.dic", "jocr2.dic",   "jocr3.dic",   "jocr4.dic",
                                            "jocr5.dic", "jocrtab.dic", "jpost.dic",   "urcgdict.rcg"};

// Why the dictionary directory cannot serve, before anything in it is
// opened (a pipe under a dictionary's name would block the engine's open):
// "" when it can.
std::string DictionaryDirFault(const std::string& dir) {
    struct stat kind {};
    if (stat(dir.c_str(), &kind) != 0) return "";  // the engine's own message says it cannot read them
    if (!S_ISDIR(kind.st_mode)) return dir + " is not a directory";
    for (const char* name : kDictionaryFiles) {
        const std::string path = dir + "/" + name;
        if (stat(path.c_str(), &kind) == 0 && !S_ISREG(kind.st_mode)) return path + " is not a regular file";
    }
    return "";
}
constexpr int kDictionaryMissing = 512;
constexpr int kModePaperIndex = 1;  // the int of the mode record that holds the paper kind
constexpr const char* kPrivateDirectory = "zokocr";  // beside libpagehub.so in an installed tree
}  // namespace

std::string FrontEndDirectory() {
    Dl_info info{};
    if (!dladdr(reinterpret_cast<void*>(&ZOKSetOCRPath), &info) || !info.dli_fname) return "";
    const std::string path = info.dli_fname;
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : path.substr(0, slash);
}

std::string ProductLibraryDirectory() {
    const std::string front = FrontEndDirectory();
    const std::string own = front + "/" + kPrivateDirectory;
    struct stat status {};
    return stat(own.c_str(), &status) == 0 && S_ISDIR(status.st_mode) ? own : front;
}

int PaperKindFor(int width, int height) {
    const int longer = width > height ? width : height;
    for (const PaperKind& p : kPaperKinds)
        if (longer <= p.sideDots) return p.kind;
    return kPaperKinds[std::size(kPaperKinds) - 1].kind;
}

int PaperSideDots(int kind) {
    for (const PaperKind& p : kPaperKinds)
        if (p.kind == kind) return p.sideDots;
    return 0;
}

bool EngineSession::Start(const Options& options) {
    options_ = options;
    if (!options.dictDir.empty()) setenv("ZOK_DICT_DIR", options.dictDir.c_str(), 1);
    const char* dictDir = std::getenv("ZOK_DICT_DIR");
    const std::string fault = dictDir && *dictDir ? DictionaryDirFault(dictDir) : "";
    if (!fault.empty()) {
        Message("the engine cannot start: " + fault);
        return false;
    }
    const std::string engineDir = options.engineDir.empty() ? ProductLibraryDirectory() : options.engineDir;
    const int pathStatus = ZOKSetOCRPath(engineDir.c_str());
    if (pathStatus != 0) {
        Message("the engine cannot start: engine directory " + engineDir + " refused (status " +
                std::to_string(pathStatus) + ")");
        return false;
    }
    return StartWith(options.paper != 0 ? options.paper : kSmallestPaperKind);
}

bool EngineSession::HoldPage(int width, int height) {
    if (!started_ || options_.paper != 0) return started_;
    const int side = PaperSideDots(paper_);
    if (width <= side && height <= side) return true;
    const int needed = PaperKindFor(width, height);
    if (PaperSideDots(needed) <= side) return true;  // no larger kind to take
    if (!options_.quiet)
        Message("a page of " + std::to_string(width) + " x " + std::to_string(height) +
                " dots: the engine starts again with paper kind " + std::to_string(needed));
    Stop();
    return StartWith(needed);
}

bool EngineSession::StartWith(int paper) {
    const std::string engineDir = options_.engineDir.empty() ? ProductLibraryDirectory() : options_.engineDir;
    // The front end applies the argument of ZOKInitKanjiRecog only while
    // its mode holds no paper kind yet: the kind goes into the mode first.
    _ZOK_MODE mode{};
    ZOKGetProcMode(&mode);
    mode.value[kModePaperIndex] = paper;
    ZOKSetProcMode(&mode);
    const int status = ZOKInitKanjiRecog(paper);
    if (status != 0) {
        std::string text = "the engine cannot start (status " + std::to_string(status) + ")";
        if (status == ZOK_LOAD_ENGINE) text += ": libkanji.so cannot be loaded from " + engineDir;
        if (status == kDictionaryMissing) {
            const char* dir = std::getenv("ZOK_DICT_DIR");
            text += std::string(": the dictionaries cannot be read from ") +
                    (dir && *dir ? dir : "the default dictionary directory");
        }
        Message(text);
        ZOKTerminateKanjiRecog();
        return false;
    }
    started_ = true;
    paper_ = paper;
    const int recheck = options_.recheck ? ZOK_CHAIN_RECHECK_ON : ZOK_CHAIN_RECHECK_OFF;
    if (const int recheckStatus = ZOKSetChainRecheck(recheck); recheckStatus != 0)
        Message("warning: the chain dictionary's re-check cannot be set (status " + std::to_string(recheckStatus) +
                ")");
    const int postStatus = ZOKInitJPostProc();
    if (postStatus == 0) {
        postStarted_ = true;
        if (options_.post) ZOKSetPostProcMode(kPostProcOn);
    } else {
        Message("warning: language post-processing cannot start (status " + std::to_string(postStatus) +
                "); reading goes on without it");
    }
    return true;
}

void EngineSession::Stop() {
    if (!started_) return;
    ZOKTerminateJPostProc();
    ZOKTerminateKanjiRecog();
    started_ = postStarted_ = false;
}

EngineSession::~EngineSession() { Stop(); }
