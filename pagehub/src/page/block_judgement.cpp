// The record of the blocks' white-on-black judgement (see block_judgement.h).
// The image is hashed: one pass over its bytes, eight at a time, is a small
// part of counting its black dots.
#include "pagehub/src/page/block_judgement.h"

#include <utility>

#include "platform/basis/images/byte_hash.h"

namespace {
uint64_t HashOf(const ZOK_IMAGE& image) {
    // An image without dots or with an empty shape gives the bare seed; the signs are tested
    // before the sizes are widened to an unsigned type.
    if (image.data == nullptr || image.height <= 0 || image.bytesPerRow <= 0) return basis::kHashSeed;
    const size_t bytes = static_cast<size_t>(image.height) * static_cast<size_t>(image.bytesPerRow);
    return basis::HashBytes(image.data, bytes, basis::kHashSeed);
}
}  // namespace

void BlockWalk::Add(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    corners.insert(corners.end(), {left, top, right, bottom});
}

bool BlockWalk::operator==(const BlockWalk& other) const {
    if (rectMode != other.rectMode || corners != other.corners) return false;
    // Outside the rectangle mode a leftover rectangle is ignored, so it cannot spoil a match.
    if (!rectMode) return true;
    return rect.x == other.rect.x && rect.y == other.rect.y && rect.width == other.rect.width &&
           rect.height == other.rect.height;
}

const std::vector<uint8_t>* BlockJudgement::Recall(const ZOK_IMAGE& source, const BlockWalk& walk) const {
    // The hash sees only a run of bytes: 16 rows of 4 bytes and 8 rows of 8 could hash alike, so
    // the shape is compared as well.
    if (!kept_ || source.width != width_ || source.height != height_ || source.bytesPerRow != bytesPerRow_) {
        return nullptr;
    }
    // The walk is compared first, which spares the pass over the image when it differs.
    if (!(walk == walk_) || HashOf(source) != hash_) return nullptr;
    // The pointer leads into the record itself and holds only until the next Keep or Forget.
    return &decisions_;
}

void BlockJudgement::Keep(const ZOK_IMAGE& source, BlockWalk walk, std::vector<uint8_t> decisions) {
    Forget();
    // The old record is already gone here, so a count that does not match the blocks leaves
    // nothing to recall.
    if (decisions.size() != walk.Blocks()) return;
    hash_ = HashOf(source);
    width_ = source.width;
    height_ = source.height;
    bytesPerRow_ = source.bytesPerRow;
    walk_ = std::move(walk);
    decisions_ = std::move(decisions);
    kept_ = true;
}

void BlockJudgement::Forget() {
    kept_ = false;
    hash_ = 0;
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
