// The white-on-black judgement of the page's blocks, made once for a page
// and kept for the copies of the next engine calls.
//
// Judging a block counts its black dots, and the whole-page block of a
// 1-bit page is the whole page: doing it again for every step of every
// area costs more than the copy it serves. Every copy of one page starts
// from the same 1-bit image and walks the same blocks, so the decisions of
// the first walk hold for the next ones. A record keeps the image it judged
// (its dots, not a pointer: the host may change the page's dots in place
// through the page pointer it was given, and noise removal, table-line
// drawing or a loaded binary page change them behind the copy) and the walk
// (which blocks, in which order, and the rectangle whose blocks a call of
// the rectangle mode inverts). The decisions are handed back only when the
// image holds the same dots and the walk is the same; otherwise the page
// is judged again.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/basis/records/zok_records.h"

// One walk over the blocks: the corners of each block judged, in order, in
// the image's own coordinates, and the call's rectangle when only the
// blocks that match it are walked (that rectangle is what the engine
// inverts, so it changes what the later blocks see).
struct BlockWalk {
    bool rectMode = false;
    ZOK_RECT rect{};
    std::vector<int32_t> corners;  // left, top, right, bottom of each block

    void Add(int32_t left, int32_t top, int32_t right, int32_t bottom);
    size_t Blocks() const { return corners.size() / 4; }
    bool operator==(const BlockWalk& other) const;
};

class BlockJudgement {
public:
    // The decisions (1 white on black, else 0; one per block of the walk)
    // when `source`, the image the copy was made from, holds the dots that
    // were judged and the walk is the one judged; else null.
    const std::vector<uint8_t>* Recall(const ZOK_IMAGE& source, const BlockWalk& walk) const;
    // Keeps the decisions of a walk over a copy of `source`.
    void Keep(const ZOK_IMAGE& source, BlockWalk walk, std::vector<uint8_t> decisions);
    // Drops the record and its memory (a page ends).
    void Forget();

private:
    bool kept_ = false;
    int32_t width_ = 0, height_ = 0, bytesPerRow_ = 0;
    uint64_t hash_ = 0;
    BlockWalk walk_;
    std::vector<uint8_t> decisions_;
};

// The records of the binary page and of its enlarged copy.
BlockJudgement& PageJudgement();
BlockJudgement& EnlargedPageJudgement();
