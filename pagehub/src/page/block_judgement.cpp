// The record of the blocks' white-on-black judgement (see block_judgement.h).
// The image is compared byte by byte: one pass of memcmp over the page is a
// small part of counting its black dots.
#include "pagehub/src/page/block_judgement.h"

#include <cstring>
#include <new>
#include <utility>

namespace {
size_t BytesOf(const ZOK_IMAGE& image) {
    if (image.data == nullptr || image.height <= 0 || image.bytesPerRow <= 0) return 0;
    return static_cast<size_t>(image.height) * static_cast<size_t>(image.bytesPerRow);
}
}  // namespace

void BlockWalk::Add(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    corners.insert(corners.end(), {left, top, right, bottom});
}

bool BlockWalk::operator==(const BlockWalk& other) const {
    if (rectMode != other.rectMode || corners != other.corners) return false;
    if (!rectMode) return true;
    return rect.x == other.rect.x && rect.y == other.rect.y && rect.width == other.rect.width &&
           rect.height == other.rect.height;
}

const std::vector<uint8_t>* BlockJudgement::Recall(const ZOK_IMAGE& source, const BlockWalk& walk) const {
    if (!kept_ || source.width != width_ || source.height != height_ || source.bytesPerRow != bytesPerRow_) {
        return nullptr;
    }
    const size_t bytes = BytesOf(source);
    if (bytes != dots_.size() || !(walk == walk_)) return nullptr;
    if (bytes != 0 && std::memcmp(source.data, dots_.data(), bytes) != 0) return nullptr;
    return &decisions_;
}

void BlockJudgement::Keep(const ZOK_IMAGE& source, BlockWalk walk, std::vector<uint8_t> decisions) {
    Forget();
    if (decisions.size() != walk.Blocks()) return;
    const size_t bytes = BytesOf(source);
    try {
        dots_.assign(source.data, source.data + bytes);
    } catch (const std::bad_alloc&) {
        Forget();
        return;
    }
    width_ = source.width;
    height_ = source.height;
    bytesPerRow_ = source.bytesPerRow;
    walk_ = std::move(walk);
    decisions_ = std::move(decisions);
    kept_ = true;
}

void BlockJudgement::Forget() {
    kept_ = false;
    std::vector<uint8_t>().swap(dots_);
    walk_ = BlockWalk{};
    decisions_.clear();
}

BlockJudgement& PageJudgement() {
    static BlockJudgement judgement;
    return judgement;
}

BlockJudgement& EnlargedPageJudgement() {
    static BlockJudgement judgement;
    return judgement;
}
