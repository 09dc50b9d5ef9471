// The engine library's load-time state, built by one initialiser in a fixed
// order: the candidate registry, the code pages 932 and 66468, EngineConst.
// At unload the members go in reverse: EngineConst closes its stream, then
// the registry frees its nodes (not the blocks). Code pages are never freed.
#pragma once
#include <string>
#include <vector>

#include "kanji/common/candidates/cand_registry.h"
#include "kanji/common/setup/engine_const_object.h"

// Registers code pages 932 and 66468 with the Japanese factory.
void RegisterLoadTimeCodePages();

struct LoadStateMarker {
    explicit LoadStateMarker(void (*step)()) { step(); }
};

struct KanjiLoadStateRecord {
    KanjiLoadStateRecord();
    CandInfRegistry registry;
    LoadStateMarker codePages;
    EngineConst engineConst;
};

KanjiLoadStateRecord& KanjiLoadState();

// The order in which the load-time steps ran ("registry", "codepages",
// "engineconst"), for the tests.
const std::vector<std::string>& LoadStepsRun();
