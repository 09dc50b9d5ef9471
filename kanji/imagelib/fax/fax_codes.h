// The code words of CCITT fax coding (ITU-T T.4 and T.6): run lengths of
// white and black dots (terminating codes 0-63, make-up codes 64-1728, the
// extended make-up codes 1792-2560 shared by both colours), the two-
// dimensional mode codes and the end-of-line code.
//
// Decoding walks decision trees built once from the code lists; each node
// holds a decoded value or "not a leaf" and the next node for a 0 and a 1
// bit. A missing branch is an invalid code. In the trees used for T.4, the
// node reached after eleven zero bits loops on further zeros, so any amount
// of fill before an end-of-line code is accepted. A reader that can look
// ahead (Peek/Skip) decodes through a lookup table per tree instead: the
// next LookupBits(tree) bits index the leaf (or the invalid branch) they
// reach, with its length, or the node they end on, from where the walk goes
// on bit by bit (fill zeros, and codes longer than the table). Near the end
// of the data the walk is bit by bit from the root, so both roads give the
// same value and consume the same bits. Encoding looks the code of a run or
// mode up in tables made from the same lists.
#pragma once
#include <array>
#include <concepts>
#include <cstdint>

namespace fax {

// Values a tree walk can give besides a run length (0..2560) or a mode.
constexpr int kCodeEol = -2;         // end-of-line: eleven zeros and a one
constexpr int kCodeInvalid = -3;     // the bits begin no code
constexpr int kCodeEndOfData = -4;   // the input ran out inside a code

// Two-dimensional modes as decoded values.
constexpr int kModePass = 0;
constexpr int kModeHorizontal = 1;
constexpr int kModeVerticalBase = 5;  // vertical offset d (-3..3) decodes to kModeVerticalBase + d

constexpr int kMaxMakeUp = 2560;      // longest make-up code (dots)
constexpr int kTerminatingLimit = 64; // runs below this have a terminating code

enum class Tree { kWhite, kBlack, kMode, kModeNoFill };

struct CodeTreeNode {
    int16_t value;     // decoded value, or kNotLeaf
    int16_t child[2];  // next node for a 0 and a 1 bit; -1 when the branch is missing
};
constexpr int16_t kNotLeaf = -1;

// The nodes of one tree; node 0 is the root.
const CodeTreeNode* TreeNodes(Tree tree);

// The trees and lookup tables by Tree value, filled when the library is
// loaded, so that the decoding loops read them without a call.
extern const CodeTreeNode* const* const kTreeNodes;
struct CodeLookup;
extern const CodeLookup* const* const kTreeLookups;

// One lookup-table entry: `value` is a decoded value (or kCodeInvalid) whose
// code is `length` bits long; for kNotLeaf the walk continues from `node`
// after the table's full width of bits.
struct CodeLookup {
    int16_t value;
    int16_t node;
    uint8_t length;
};

// Width of the lookup table of each tree (bits). Nine bits hold every mode
// code and the common run codes, and keep each table (3 KiB) in the first
// level cache; the rare longer codes finish bit by bit. (Whole-code tables
// of 12 and 13 bits measured slower: they do not stay in that cache.)
constexpr int kLookupWidth = 9;
constexpr int LookupBits(Tree) { return kLookupWidth; }

// The 1 << LookupBits(tree) entries of a tree's table, indexed by the next
// bits in reading order (the first bit read in the lowest index bit).
const CodeLookup* TreeLookup(Tree tree);

// A code word as written in the standard: `bits` holds its `length` bits,
// the first bit of the code in the most significant of them.
struct CodeWord {
    uint16_t bits;
    uint8_t length;
};

// Code of a terminating (run < 64) or make-up (multiple of 64 up to 2560) run.
CodeWord RunCode(bool black, int run);
CodeWord ModeCode(int mode);
CodeWord EolCode();

// A bit source that can also look ahead: `bool Peek(int n, uint32_t* bits)`
// (false when fewer than n bits remain) and `void Skip(int n)`.
template <class Reader>
concept LookaheadReader = requires(Reader& r, uint32_t* bits) {
    { r.Peek(0, bits) } -> std::same_as<bool>;
    r.Skip(0);
};

// Decodes one code from a bit source with `int Bit()` (0, 1, or -1 at the end).
template <class Reader>
int DecodeCode(Tree tree, Reader& reader) {
    int node = 0;
    if constexpr (LookaheadReader<Reader>) {
        const int width = LookupBits(tree);
        uint32_t bits = 0;
        if (reader.Peek(width, &bits)) {
            const CodeLookup& hit = kTreeLookups[static_cast<int>(tree)][bits];
            if (hit.value != kNotLeaf) {
                reader.Skip(hit.length);
                return hit.value;
            }
            reader.Skip(width);
            node = hit.node;
        }
    }
    const CodeTreeNode* nodes = kTreeNodes[static_cast<int>(tree)];
    for (;;) {
        const int bit = reader.Bit();
        if (bit < 0) return kCodeEndOfData;
        const int next = nodes[node].child[bit];
        if (next < 0) return kCodeInvalid;
        node = next;
        if (nodes[node].value != kNotLeaf) return nodes[node].value;
    }
}

// Decodes a whole run of one colour: make-up codes summed up to and
// including the terminating code. Returns the run, or kCodeEol,
// kCodeInvalid or kCodeEndOfData; *sawCode tells whether any code of the
// run was read before an end-of-line.
template <class Reader>
int DecodeRun(bool black, Reader& reader, bool* sawCode) {
    int run = 0;
    *sawCode = false;
    for (;;) {
        const int value = DecodeCode(black ? Tree::kBlack : Tree::kWhite, reader);
        if (value < 0) return value;
        *sawCode = true;
        run += value;
        if (value < kTerminatingLimit) return run;
        // Hostile input may chain make-up codes without end; cap the sum so it stays small.
        if (run > 0x40000000) return kCodeInvalid;
    }
}

constexpr std::array<uint8_t, 256> MakeReverseTable() {
    std::array<uint8_t, 256> table{};
    for (int b = 0; b < 256; ++b) {
        int r = 0;
        for (int i = 0; i < 8; ++i)
            if (b & (1 << i)) r |= 0x80 >> i;
        table[b] = static_cast<uint8_t>(r);
    }
    return table;
}

// Bit reversal of a byte (bit i to bit 7 - i): fill order 1 data to the
// least-significant-first order that the decoders read.
inline constexpr std::array<uint8_t, 256> kReverseBits = MakeReverseTable();

}  // namespace fax
