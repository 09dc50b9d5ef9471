// Builders of the small valid dictionaries (see valid_files.h). The
// character dictionaries follow dict_format.h and builtin_table_format.h,
// the chain dictionary the little-endian layout of chain_dic_format.cpp;
// jpost.dic is written by the dictionary generator's writer.
#include "tests/fuzz/valid_files.h"

#include <cstring>
#include <utility>

#include "kanji/char/chain/chain_dic.h"
#include "kanji/char/dict/builtin_table_format.h"
#include "kanji/char/dict/category_anchors.h"
#include "kanji/char/dict/dict_format.h"
#include "tools/postdic/jpost_writer.h"

namespace fuzzfiles {
namespace {

// Builds each dictionary as bytes in memory and keeps it for the whole run. BuildJocrFiles makes
// the four character files together, because they share the category codes and counts;
// BuildChainDic writes its fields through the little-endian helpers; BuildJpostDic goes through
// the generator's writer and a scratch file. The Valid functions run their builder on the first
// call and then hand out references to the same static result, which WriteValidEngineDictionaries
// copies to disk.
constexpr int kCategories = kLayoutCategoryCount;
constexpr int kListLength = 3;
constexpr int kBucketRows = 5;
constexpr int kClusterMembers = 2;
constexpr int kCommonCount = 10;
constexpr int kCompanionCount = 4;

// High byte first, and only the low 16 bits of v are kept.
void PutBe16(Bytes& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v >> 8));
    out.push_back(static_cast<uint8_t>(v));
}
void PutBe32(Bytes& out, uint32_t v) {
    PutBe16(out, v >> 16);
    PutBe16(out, v & 0xFFFF);
}
// Writes the lowest bytes of v, low byte first. A negative number cast to uint32_t keeps its two's
// complement form at either width: -300 in 2 bytes is D4 FE.
void PutLe(Bytes& out, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void PutLeFloat(Bytes& out, float f) {
    // memcpy takes over the bit pattern without breaking the aliasing rules: 0.25f is 0x3E800000
    // and goes out as 00 00 80 3E.
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    PutLe(out, bits, 4);
}

// Category i's code: the anchored code at an anchor, else the code of the
// anchor below counted on by the distance (the last anchors are the
// vertical forms 0xF040..0xF054).
uint16_t CategoryCode(int i) {
    // The loop below runs to the end and keeps the last anchor with an index up to i, so the
    // anchors must stand in rising order of index.
    const CategoryAnchor* below = &kCategoryAnchors[0];
    for (const CategoryAnchor& a : kCategoryAnchors)
        if (a.index <= i) below = &a;
    return static_cast<uint16_t>(below->code + (i - below->index));
}

std::vector<uint16_t> CategoryCodes() {
    std::vector<uint16_t> codes(kCategories);
    for (int i = 0; i < kCategories; ++i) codes[i] = CategoryCode(i);
    return codes;
}

std::vector<Bytes> BuildJocrFiles() {
    std::vector<Bytes> files(kJocrFileCount);
    Bytes& first = files[kJocr1];
    // The four header fields stand in the first file only; the second file holds nothing but
    // records.
    PutBe16(first, kCategories);
    PutBe16(first, jocrdic::kEigenCount);
    PutBe16(first, jocrdic::kMeanBytes);
    PutBe16(first, 0);
    for (int i = 0; i < kCategories; ++i) {
        // Records go out in category order and are split by number alone: those below
        // kFirstFileRecords into the first file, the rest into the second.
        Bytes& out = i < jocrdic::kFirstFileRecords ? first : files[kJocr2];
        PutBe16(out, CategoryCode(i));
        // The values run from -3 to 3; as bytes the negative ones become 0xFD to 0xFF.
        for (int e = 0; e < jocrdic::kEigenCount * jocrdic::kMeshCells; ++e)
            out.push_back(static_cast<uint8_t>((i + e) % 7 - 3));
    }
    Bytes& third = files[kJocr3];
    for (int i = 0; i < kCategories; ++i) {
        for (int c = 0; c < jocrdic::kMeshCells; ++c) third.push_back(static_cast<uint8_t>((i * 7 + c) & 0xFF));
        third.push_back(0);
        PutBe16(third, 256 + i % 512);  // mesh weight
        for (int e = 0; e < jocrdic::kEigenCount; ++e) PutBe16(third, 1000 + e);
        PutBe16(third, 3);                     // projection factor
        PutBe16(third, (2 * i + 1) & 0xFFFF);  // constant term
        // The remainder keeps the positions within 0 to 48: p = 25 gives 50 % 49 = 1.
        for (int p = 0; p < jocrdic::kScreenPositions; ++p) third.push_back(static_cast<uint8_t>((p * 2) % 49));
    }
    // These records form a second block behind all of the records above, so the two loops over the
    // categories cannot be merged.
    for (int i = 0; i < kCategories; ++i) {
        for (int c = 0; c < jocrdic::kPeriBytes; ++c) third.push_back(static_cast<uint8_t>((i + c) & 0xFF));
        for (int p = 0; p < jocrdic::kScreenPositions; ++p) third.push_back(static_cast<uint8_t>(p * 3));
    }
    // The tables: short lists, a few bucket rows, every cluster with two
    // members, a few common categories and companion pairs.
    Bytes& tab = files[kJocrTab];
    tab.assign(jocrtab::kMagic, jocrtab::kMagic + sizeof jocrtab::kMagic);
    const std::vector<uint16_t> codes = CategoryCodes();
    PutBe16(tab, kCategories);
    // Taken over the same codes that went into the record files, so the tables stay tied to them
    // when CategoryCode changes.
    PutBe32(tab, jocrtab::Fingerprint(codes.data(), kCategories));
    const int lists = jocrtab::kHorizontalBuckets + jocrtab::kVerticalBuckets + jocrtab::kDigitLatinLists;
    for (int l = 0; l < lists; ++l) {
        PutBe16(tab, kListLength);
        // List 2, for example, holds 2, 447 and 892.
        for (int k = 0; k < kListLength; ++k) PutBe16(tab, l + 445 * k);
    }
    PutBe16(tab, kBucketRows);
    for (int r = 0; r < kBucketRows; ++r) {
        PutBe16(tab, codes[142 + r]);  // the digits
        // Each row has a single bit of its own: 1, 2, 4, 8, 16.
        PutBe16(tab, 1u << r);
    }
    PutBe16(tab, jocrtab::kClusters);
    // Each reference value stays within 0 to 255 but takes a 16-bit field.
    for (int c = 0; c < jocrtab::kClusters; ++c)
        for (int k = 0; k < jocrtab::kClusterRefBytes; ++k) PutBe16(tab, (c * 3 + k) & 0xFF);
    // One offset more than there are clusters: the members of cluster c run from offset c up to
    // offset c + 1, that is from 2c to 2c + 2, and the last offset is the total. The loop below
    // must write exactly kClusterMembers entries a cluster to match.
    for (int c = 0; c <= jocrtab::kClusters; ++c) PutBe32(tab, static_cast<uint32_t>(c * kClusterMembers));
    for (int c = 0; c < jocrtab::kClusters; ++c) {
        PutBe16(tab, c);
        PutBe16(tab, 500 + c);
    }
    PutBe16(tab, kCommonCount);
    for (int k = 0; k < kCommonCount; ++k) PutBe16(tab, 445 + k);
    PutBe32(tab, kCompanionCount);
    // Neighbouring pairs overlap: 445 with 446, then 446 with 447, and so on.
    for (int k = 0; k < kCompanionCount; ++k) {
        PutBe16(tab, 445 + k);
        PutBe16(tab, 446 + k);
    }
    return files;
}

Bytes BuildChainDic() {
    // Two-byte codes in rising order. n comes from this list, and the arrays written once for each
    // code are sized by it, so a code can be added here alone.
    const std::vector<uint16_t> codes = {0x8141, 0x8144, 0x815B, 0x8169, 0x824F, 0x8250, 0x8260, 0x8281,
                                         0x82A0, 0x82A2, 0x8341, 0x8343, 0x839F, 0x889F, 0x88A0, 0x88EA};
    const int n = static_cast<int>(codes.size());
    const int m = kChainFeatureSize, d = 6, k = 2;
    // The fixed start and the unsigned arithmetic, which wraps in 32 bits, give the same numbers
    // in every run. An extra draw anywhere changes all the values written after it.
    uint32_t state = 7;  // a small linear congruential sequence
    auto next = [&state](int range) {
        state = state * 1103515245u + 12345u;
        // Uses the upper half of the state, since the low bits of such a generator repeat after
        // short periods. The result lies in 0 to range - 1.
        return static_cast<int>((state >> 16) % static_cast<uint32_t>(range));
    };
    Bytes out;
    PutLe(out, kChainMagic | kChainWriteVersion, 4);
    PutLe(out, kChainPrintedCodePage, 4);
    PutLe(out, static_cast<uint32_t>(n), 4);
    PutLe(out, 2, 4);  // class width
    // The codes take the class bits 1, 2 and 4 in turn, in 2 bytes each, as the width field just
    // written says.
    for (int c = 0; c < n; ++c) PutLe(out, 1u << (c % 3), 2);
    PutLe(out, static_cast<uint32_t>(m), 4);
    PutLe(out, static_cast<uint32_t>(d), 4);
    PutLe(out, static_cast<uint32_t>(k), 4);
    PutLeFloat(out, 0.25f);
    PutLe(out, kChainDefaultPrior, 4);
    PutLe(out, kChainDefaultPrior, 4);
    PutLeFloat(out, 0.01f);
    for (uint16_t code : codes) PutLe(out, code, 2);
    // Gives -300 to 299, which fits a signed 16-bit field.
    for (int i = 0; i < n * d; ++i) PutLe(out, static_cast<uint32_t>(next(600) - 300), 2);
    for (int c = 0; c < n; ++c) PutLe(out, static_cast<uint32_t>(next(600) - 300), 4);
    // The 0.01 in front keeps every value above zero: they run from 0.01 to 2.00.
    for (int i = 0; i < n * d; ++i) PutLeFloat(out, 0.01f + static_cast<float>(next(200)) / 100.0f);
    for (int i = 0; i < n * k * d; ++i) PutLe(out, static_cast<uint32_t>(next(600) - 300), 2);
    for (int i = 0; i < m * m; ++i) PutLeFloat(out, static_cast<float>(next(200) - 100) / 100.0f);
    for (int i = 0; i < 3 * n; ++i) PutLe(out, static_cast<uint32_t>(next(600) - 300), 4);
    return out;
}

Bytes BuildJpostDic() {
    postdic::JpostContent c;
    // A 12 x 12 grid of the characters '0' and '1', row a and column b. The loops below open the
    // 16 pairings of 0, 1, 4 and 9.
    c.classJoin.assign(144, '0');
    for (int a : {0, 1, 4, 9})
        for (int b : {0, 1, 4, 9}) c.classJoin[a * 12 + b] = '1';
    // Rows that are not filled below stay empty.
    c.connRows.resize(256);
    c.connRows[1] = {1, 2};
    c.connRows[2] = {3};
    c.matrix.assign(231 * 181, '0');
    // Opens the cell one to the right of the diagonal in the first eight rows: row 2, column 3 is
    // 2 * 181 + 3 = 365.
    for (int r = 0; r < 8; ++r) c.matrix[r * 181 + r + 1] = '1';
    auto word = [](std::vector<uint16_t> codes, uint8_t high, uint8_t low, uint16_t cell) {
        postdic::DictWord w;
        w.codes = std::move(codes);
        w.high = high;
        w.low = low;
        w.attributeCell = cell;
        return w;
    };
    c.joinWords = {word({0x82CC}, 1, 2, 0), word({0x82C9, 0x82CD}, 2, 1, 0)};    // の, には
    c.classWords = {word({0x93FA, 0x967B}, 1, 0x41, 0), word({0x8CEA}, 2, 0x41, 0)};  // 日本, 語
    // The writer works on a path, so the bytes take the way through a scratch file. If writing
    // fails, the result is empty, and ValidJpostDic keeps that empty result for the rest of the
    // run.
    const std::string path = ScratchDir("valid") + "/jpost.dic";
    if (!postdic::WriteJpost(path, c)) return {};
    return ReadFile(path);
}

}  // namespace

// The names stand in the order of the JocrFile values, and which must be below kJocrFileCount.
const char* JocrFileName(int which) {
    static const char* const kNames[kJocrFileCount] = {jocrdic::kFileNames[0], jocrdic::kFileNames[1],
                                                       jocrdic::kFileNames[2], jocrtab::kFileName};
    return kNames[which];
}

const Bytes& ValidJocrFile(int which) {
    static const std::vector<Bytes> files = BuildJocrFiles();
    return files[which];
}

const Bytes& ValidChainDic() {
    static const Bytes file = BuildChainDic();
    return file;
}

const Bytes& ValidJpostDic() {
    static const Bytes file = BuildJpostDic();
    return file;
}

bool WriteValidEngineDictionaries(const std::string& dir) {
    bool ok = WriteFile(dir + "/jocr4.dic", ValidChainDic());
    // ok stands last in the expression so that the remaining files are still written after a
    // failure; in front, it would make && skip them.
    for (int f = 0; f < kJocrFileCount; ++f) ok = WriteFile(dir + "/" + JocrFileName(f), ValidJocrFile(f)) && ok;
    return ok;
}

}  // namespace fuzzfiles
