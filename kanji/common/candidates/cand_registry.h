// The process-wide registry of candidate-record blocks: every block handed
// out by the candidate allocator, in allocation order, so that the engine can
// free them all at shut-down.
#pragma once
#include <cstddef>
#include <list>
#include <unordered_map>

class CandInfRegistry {
public:
    CandInfRegistry() = default;
    ~CandInfRegistry();  // frees the nodes, never the blocks
    CandInfRegistry(const CandInfRegistry&) = delete;
    CandInfRegistry& operator=(const CandInfRegistry&) = delete;

    void Add(void* block);
    // Unlinks the block's node; false when the block is not listed.
    bool Remove(void* block);
    // Frees every listed block with ZOK2MemFree and empties the list.
    void FreeAll();
    size_t Count() const { return blocks_.size(); }
    bool Contains(void* block) const { return index_.count(block) != 0; }

private:
    std::list<void*> blocks_;
    std::unordered_map<void*, std::list<void*>::iterator> index_;
};

CandInfRegistry& GetCandInfRegistry();
