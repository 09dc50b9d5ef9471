// Test helpers for the language post-processing library: Shift-JIS text
// from UTF-8, candidate chains built by hand, hand-made dictionaries written
// with the generator's writer, and the per-call work areas.
#pragma once
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "kanji/common/candidates/cand_inf.h"
#include "post/lang_state.h"
#include "tools/postdic/jpost_writer.h"

namespace posttest {

// UTF-8 -> Shift-JIS codes (two-byte characters only; "\n" becomes 10).
std::vector<uint16_t> Sjis(const std::string& utf8);
uint16_t Code(const std::string& oneChar);

// A chain of candidate records owned by the builder.
class Chain {
public:
    // One record: candidates (code, distance) best first.
    _ZOK_CandInf* Add(const std::vector<std::pair<uint16_t, uint16_t>>& candidates, uint16_t flags = 0);
    // One record per character of the text, each with a single candidate of distance 800.
    void AddText(const std::string& utf8, uint16_t flags = 0);
    _ZOK_CandInf* Head() { return records_.empty() ? nullptr : &records_.front(); }
    _ZOK_CandInf* At(size_t i) { return &records_[i]; }
    size_t Size() const { return records_.size(); }
    std::string FirstCodes();  // rank-0 codes as UTF-8

private:
    std::deque<_ZOK_CandInf> records_;
};

// A dictionary with the class-join table of the generator's rules, empty
// connection lists, an all-'0' matrix and no words.
postdic::JpostContent EmptyContent();
postdic::DictWord ClassWord(const std::string& utf8, uint8_t posClass, uint8_t attribute = 0x41);
postdic::DictWord JoinWord(const std::string& utf8, uint8_t right, uint8_t left, uint16_t attributeCell = 0);

// A scratch folder of the running test, made on first use.
std::string TestDir();
// Writes the content to <test dir>/<name> and returns the path.
std::string WriteContent(const std::string& name, const postdic::JpostContent& content);
// Loads a file as the main dictionary; returns the status.
int LoadDictFile(const std::string& path);
std::vector<uint8_t> ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes);

// Allocates the per-call work areas for direct calls of the internals and
// frees them (and the main dictionary) at the end of the scope.
struct WorkScope {
    WorkScope();
    ~WorkScope();
    WorkScope(const WorkScope&) = delete;
    WorkScope& operator=(const WorkScope&) = delete;
};

// Puts the chain's records into the current segment by hand, each with the
// given used-candidate count (or CountUsedCandidates when 0).
void SetSegment(Chain& chain, int used = 0);

}  // namespace posttest
