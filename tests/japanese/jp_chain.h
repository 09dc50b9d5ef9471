// Test helpers for the Japanese line passes: Shift-JIS codes from UTF-8,
// chains of candidate records built by hand from lists of candidate lists
// (records come from the engine's allocator, so merges may free them), and
// the first codes of a chain read back as UTF-8.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "kanji/common/candidates/cand_inf.h"

namespace jptest {

// UTF-8 -> Shift-JIS codes ("\n" becomes 10, ASCII stays one byte).
std::vector<uint16_t> Sjis(const std::string& utf8);
uint16_t Code(const std::string& oneChar);
std::string Utf8(const std::vector<uint16_t>& codes);

// One record to build: candidate codes best first (distances 800, 810, ...
// unless given), its rectangle and flags.
struct Rec {
    std::vector<uint16_t> codes;
    ZOK_RECT rect{0, 0, 0, 0};
    uint16_t flags = 0;
    std::vector<uint16_t> scores;
};

// Owns a chain and frees it (with every alternative) at the end.
class Chain {
public:
    Chain() = default;
    explicit Chain(const std::vector<Rec>& records);
    ~Chain();
    Chain(const Chain&) = delete;
    Chain& operator=(const Chain&) = delete;

    _ZOK_CandInf* Head() const { return head_; }
    // Forgets the chain (its records were freed elsewhere).
    void Release() { head_ = nullptr; }
    _ZOK_CandInf* At(int i) const;  // i-th record of the chain as it is now
    int Size() const;
    std::string FirstCodes() const;  // first codes as UTF-8 ("\n" for 10)

private:
    _ZOK_CandInf* head_ = nullptr;
};

// A record per character of the text, each with one candidate of distance
// 800 and a box of side `size` at a pitch of size + 2 along x (vertical
// chains along y when vertical is set); "\n" gives a line-end record.
std::vector<Rec> TextRecs(const std::string& utf8, int size = 30, bool vertical = false);
// A record with the given candidates and box.
Rec R(const std::string& candidatesUtf8, int x, int y, int w, int h, uint16_t flags = 0);

}  // namespace jptest
