// One initialiser builds the load-time state on first use; a namespace-scope
// trigger makes that first use happen when the library is loaded.
#include "kanji/common/setup/load_order.h"

namespace {
std::vector<std::string>& Steps() {
    static std::vector<std::string> steps;  // built first, so destroyed after the state
    return steps;
}

void RegisterCodePagesStep() {
    Steps().push_back("codepages");
    RegisterLoadTimeCodePages();
}

struct RegistryStepNote {
    RegistryStepNote() { Steps().push_back("registry"); }
};
}  // namespace

KanjiLoadStateRecord::KanjiLoadStateRecord() : registry(), codePages(&RegisterCodePagesStep), engineConst() {
    Steps().push_back("engineconst");
}

KanjiLoadStateRecord& KanjiLoadState() {
    static RegistryStepNote note;  // the registry is the first member built
    static KanjiLoadStateRecord state;
    return state;
}

const std::vector<std::string>& LoadStepsRun() { return Steps(); }

namespace {
[[maybe_unused]] const bool g_builtAtLoad = (KanjiLoadState(), true);
}
