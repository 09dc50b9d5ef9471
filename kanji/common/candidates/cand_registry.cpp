// Registry of candidate blocks: a list in allocation order with an index for
// constant-time removal.
#include "kanji/common/candidates/cand_registry.h"

#include "kanji/common/setup/load_order.h"
#include "platform/basis/process/memory.h"

CandInfRegistry::~CandInfRegistry() {
    index_.clear();
    blocks_.clear();
}

void CandInfRegistry::Add(void* block) {
    blocks_.push_back(block);
    index_[block] = std::prev(blocks_.end());
}

bool CandInfRegistry::Remove(void* block) {
    const auto it = index_.find(block);
    if (it == index_.end()) return false;
    blocks_.erase(it->second);
    index_.erase(it);
    return true;
}

void CandInfRegistry::FreeAll() {
    for (void* block : blocks_) ZOK2MemFree(block);
    blocks_.clear();
    index_.clear();
}

CandInfRegistry& GetCandInfRegistry() { return KanjiLoadState().registry; }
