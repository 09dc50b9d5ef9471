// Code tables of CCITT fax coding and the decision trees built from them.
// The lists are the code words exactly as printed in ITU-T T.4 (tables 1,
// 2 and 3, and the mode codes of table 4), first bit leftmost.
#include "kanji/imagelib/fax/fax_codes.h"

#include <array>
#include <cstdlib>
#include <vector>

namespace fax {
namespace {

// Turns text lists of code words into the three forms that coding needs: bit-by-bit decision
// trees, nine-bit lookup tables walked out of those trees, and encoding tables indexed by run or
// mode. Decoders reach the first two through the pointer arrays kTreeNodes and kTreeLookups, which
// are filled at load time. Encoders call RunCode, ModeCode and EolCode. Everything is held in
// function-local statics that build themselves on first use and then stay unchanged, so the
// pointers handed out remain valid while the program runs.
struct CodeText {
    const char* bits;
    int16_t value;
};

constexpr CodeText kWhiteTexts[] = {
    {"00110101", 0}, {"000111", 1}, {"0111", 2}, {"1000", 3}, {"1011", 4}, {"1100", 5}, {"1110", 6},
    {"1111", 7}, {"10011", 8}, {"10100", 9}, {"00111", 10}, {"01000", 11}, {"001000", 12},
    {"000011", 13}, {"110100", 14}, {"110101", 15}, {"101010", 16}, {"101011", 17}, {"0100111", 18},
    {"0001100", 19}, {"0001000", 20}, {"0010111", 21}, {"0000011", 22}, {"0000100", 23},
    {"0101000", 24}, {"0101011", 25}, {"0010011", 26}, {"0100100", 27}, {"0011000", 28},
    {"00000010", 29}, {"00000011", 30}, {"00011010", 31}, {"00011011", 32}, {"00010010", 33},
    {"00010011", 34}, {"00010100", 35}, {"00010101", 36}, {"00010110", 37}, {"00010111", 38},
    {"00101000", 39}, {"00101001", 40}, {"00101010", 41}, {"00101011", 42}, {"00101100", 43},
    {"00101101", 44}, {"00000100", 45}, {"00000101", 46}, {"00001010", 47}, {"00001011", 48},
    {"01010010", 49}, {"01010011", 50}, {"01010100", 51}, {"01010101", 52}, {"00100100", 53},
    {"00100101", 54}, {"01011000", 55}, {"01011001", 56}, {"01011010", 57}, {"01011011", 58},
    {"01001010", 59}, {"01001011", 60}, {"00110010", 61}, {"00110011", 62}, {"00110100", 63},
    {"11011", 64}, {"10010", 128}, {"010111", 192}, {"0110111", 256}, {"00110110", 320},
    {"00110111", 384}, {"01100100", 448}, {"01100101", 512}, {"01101000", 576}, {"01100111", 640},
    {"011001100", 704}, {"011001101", 768}, {"011010010", 832}, {"011010011", 896},
    {"011010100", 960}, {"011010101", 1024}, {"011010110", 1088}, {"011010111", 1152},
    {"011011000", 1216}, {"011011001", 1280}, {"011011010", 1344}, {"011011011", 1408},
    {"010011000", 1472}, {"010011001", 1536}, {"010011010", 1600}, {"011000", 1664},
    {"010011011", 1728},
};

// These codes run from 2 to 13 bits, so some outgrow the nine-bit lookup. Run 0, "0000110111", has
// ten bits: its table entry gives the node after nine bits, and DecodeCode reads the tenth by
// itself.
constexpr CodeText kBlackTexts[] = {
    {"0000110111", 0}, {"010", 1}, {"11", 2}, {"10", 3}, {"011", 4}, {"0011", 5}, {"0010", 6},
    {"00011", 7}, {"000101", 8}, {"000100", 9}, {"0000100", 10}, {"0000101", 11}, {"0000111", 12},
    {"00000100", 13}, {"00000111", 14}, {"000011000", 15}, {"0000010111", 16}, {"0000011000", 17},
    {"0000001000", 18}, {"00001100111", 19}, {"00001101000", 20}, {"00001101100", 21},
    {"00000110111", 22}, {"00000101000", 23}, {"00000010111", 24}, {"00000011000", 25},
    {"000011001010", 26}, {"000011001011", 27}, {"000011001100", 28}, {"000011001101", 29},
    {"000001101000", 30}, {"000001101001", 31}, {"000001101010", 32}, {"000001101011", 33},
    {"000011010010", 34}, {"000011010011", 35}, {"000011010100", 36}, {"000011010101", 37},
    {"000011010110", 38}, {"000011010111", 39}, {"000001101100", 40}, {"000001101101", 41},
    {"000011011010", 42}, {"000011011011", 43}, {"000001010100", 44}, {"000001010101", 45},
    {"000001010110", 46}, {"000001010111", 47}, {"000001100100", 48}, {"000001100101", 49},
    {"000001010010", 50}, {"000001010011", 51}, {"000000100100", 52}, {"000000110111", 53},
    {"000000111000", 54}, {"000000100111", 55}, {"000000101000", 56}, {"000001011000", 57},
    {"000001011001", 58}, {"000000101011", 59}, {"000000101100", 60}, {"000001011010", 61},
    {"000001100110", 62}, {"000001100111", 63},
    {"0000001111", 64}, {"000011001000", 128}, {"000011001001", 192}, {"000001011011", 256},
    {"000000110011", 320}, {"000000110100", 384}, {"000000110101", 448}, {"0000001101100", 512},
    {"0000001101101", 576}, {"0000001001010", 640}, {"0000001001011", 704}, {"0000001001100", 768},
    {"0000001001101", 832}, {"0000001110010", 896}, {"0000001110011", 960}, {"0000001110100", 1024},
    {"0000001110101", 1088}, {"0000001110110", 1152}, {"0000001110111", 1216},
    {"0000001010010", 1280}, {"0000001010011", 1344}, {"0000001010100", 1408},
    {"0000001010101", 1472}, {"0000001011010", 1536}, {"0000001011011", 1600},
    {"0000001100100", 1664}, {"0000001100101", 1728},
};

// Make-up codes of 1792 to 2560 dots, the same for both colours.
constexpr CodeText kExtendedTexts[] = {
    {"00000001000", 1792}, {"00000001100", 1856}, {"00000001101", 1920}, {"000000010010", 1984},
    {"000000010011", 2048}, {"000000010100", 2112}, {"000000010101", 2176}, {"000000010110", 2240},
    {"000000010111", 2304}, {"000000011100", 2368}, {"000000011101", 2432}, {"000000011110", 2496},
    {"000000011111", 2560},
};

// A vertical offset d is stored as 5 + d, giving 2 to 8. With pass 0 and horizontal 1 the values
// fill 0 to 8 without a gap, which lets them index EncodeTables::mode directly.
constexpr CodeText kModeTexts[] = {
    {"0001", kModePass},          {"001", kModeHorizontal},
    {"1", kModeVerticalBase},     {"011", kModeVerticalBase + 1},
    {"000011", kModeVerticalBase + 2}, {"0000011", kModeVerticalBase + 3},
    {"010", kModeVerticalBase - 1}, {"000010", kModeVerticalBase - 2},
    {"0000010", kModeVerticalBase - 3},
};

constexpr const char* kEolText = "000000000001";
// Must equal the number of leading zeros in kEolText, because AddEol follows this many zero
// branches and expects each to exist.
constexpr int kEolFillDepth = 11;  // zeros of the end-of-line code; more zeros are fill

// Grows one tree in a vector. Nodes refer to each other by index, not by pointer, so the links
// survive when the vector reallocates. Take moves the nodes out, root included, so a builder
// serves for one tree only.
class TreeBuilder {
public:
    TreeBuilder() { nodes_.push_back({kNotLeaf, {-1, -1}}); }

    // Follows the branches that already exist and creates the rest, so codes share their common
    // prefixes. In the black tree "0000110111" comes first and makes nodes 1 to 10; "010" then
    // reuses node 1 and adds only nodes 11 and 12.
    void Add(const char* bits, int value) {
        int node = 0;
        for (const char* p = bits; *p; ++p) {
            const int bit = *p == '1';
            if (nodes_[node].child[bit] < 0) {
                // The size before push_back is the index the new node will get.
                nodes_[node].child[bit] = static_cast<int16_t>(nodes_.size());
                nodes_.push_back({kNotLeaf, {-1, -1}});
            }
            node = nodes_[node].child[bit];
            // The lists are prefix-free; a clash here is a typing error in a table.
            if (nodes_[node].value != kNotLeaf) std::abort();
        }
        // The check in the loop finds an earlier code that is a prefix of this one, or the same
        // code twice. This one finds the reverse, a new code that ends on an inner node of a
        // longer one.
        if (nodes_[node].child[0] >= 0 || nodes_[node].child[1] >= 0) std::abort();
        nodes_[node].value = static_cast<int16_t>(value);
    }

    void AddAll(const CodeText* texts, size_t count) {
        for (size_t i = 0; i < count; ++i) Add(texts[i].bits, texts[i].value);
    }

    // Makes the node after eleven zeros loop on further zeros (fill).
    void AddEol(bool withFill) {
        Add(kEolText, kCodeEol);
        if (!withFill) return;
        int node = 0;
        for (int i = 0; i < kEolFillDepth; ++i) node = nodes_[node].child[0];
        // With fifteen zeros and a one, zeros twelve to fifteen stay on this node and the one
        // reaches the kCodeEol leaf. Without the loop the twelfth zero would be a missing branch,
        // hence kCodeInvalid.
        nodes_[node].child[0] = static_cast<int16_t>(node);
    }

    std::vector<CodeTreeNode> Take() { return std::move(nodes_); }

private:
    std::vector<CodeTreeNode> nodes_;
};

// Sizes the arrays that are indexed by a Tree cast to int, so it has to grow with that enum.
constexpr int kTreeCount = 4;  // the values of Tree

// The trees in Tree order: white, black, mode, mode without fill.
struct Trees {
    std::vector<CodeTreeNode> byTree[kTreeCount];
    Trees() {
        TreeBuilder w;
        w.AddAll(kWhiteTexts, std::size(kWhiteTexts));
        w.AddAll(kExtendedTexts, std::size(kExtendedTexts));
        w.AddEol(true);
        byTree[static_cast<int>(Tree::kWhite)] = w.Take();
        TreeBuilder b;
        b.AddAll(kBlackTexts, std::size(kBlackTexts));
        b.AddAll(kExtendedTexts, std::size(kExtendedTexts));
        b.AddEol(true);
        byTree[static_cast<int>(Tree::kBlack)] = b.Take();
        TreeBuilder m;
        m.AddAll(kModeTexts, std::size(kModeTexts));
        m.AddEol(true);
        byTree[static_cast<int>(Tree::kMode)] = m.Take();
        TreeBuilder n;
        n.AddAll(kModeTexts, std::size(kModeTexts));
        // Here an end-of-line has exactly eleven zeros; a twelfth makes the code invalid.
        n.AddEol(false);
        byTree[static_cast<int>(Tree::kModeNoFill)] = n.Take();
    }
};

// Building on first call makes the trees ready for GetLookups and for the load-time arrays below,
// whichever asks first.
const Trees& GetTrees() {
    static const Trees trees;
    return trees;
}

// Walks every index of the table through the tree, first bit lowest.
std::vector<CodeLookup> MakeLookup(const std::vector<CodeTreeNode>& nodes, int width) {
    std::vector<CodeLookup> table(size_t{1} << width);
    for (size_t index = 0; index < table.size(); ++index) {
        int node = 0;
        CodeLookup entry{kNotLeaf, 0, static_cast<uint8_t>(width)};
        for (int k = 0; k < width; ++k) {
            // The lowest index bit is the first bit read, as Peek delivers them. Mode code "011"
            // therefore fills all 64 entries whose low three bits are 110, each with value 6 and
            // length 3.
            const int next = nodes[node].child[(index >> k) & 1];
            if (next < 0) {
                // The length includes the bit that failed, since the bit-by-bit walk has consumed
                // that bit too when it reports kCodeInvalid.
                entry = {static_cast<int16_t>(kCodeInvalid), 0, static_cast<uint8_t>(k + 1)};
                break;
            }
            node = next;
            if (nodes[node].value != kNotLeaf) {
                entry = {nodes[node].value, 0, static_cast<uint8_t>(k + 1)};
                break;
            }
        }
        // No leaf within the table's width: DecodeCode skips the full width and goes on from this
        // node. Index 0, nine zeros, is such a case, being the start of an end-of-line.
        if (entry.value == kNotLeaf) entry.node = static_cast<int16_t>(node);
        table[index] = entry;
    }
    return table;
}

struct Lookups {
    std::vector<CodeLookup> byTree[kTreeCount];
    Lookups() {
        const Trees& t = GetTrees();
        for (int k = 0; k < kTreeCount; ++k) byTree[k] = MakeLookup(t.byTree[k], LookupBits(static_cast<Tree>(k)));
    }
};

const Lookups& GetLookups() {
    static const Lookups lookups;
    return lookups;
}

// The length is kept because leading zeros vanish in the number: white "0111" and "000111" both
// give 7, with lengths 4 and 6. A code may have at most 16 bits.
CodeWord FromText(const char* bits) {
    CodeWord word{0, 0};
    for (const char* p = bits; *p; ++p) {
        word.bits = static_cast<uint16_t>((word.bits << 1) | (*p == '1'));
        ++word.length;
    }
    return word;
}

struct EncodeTables {
    // Index: run for terminating codes (0..63), 64 + run / 64 - 1 for make-up codes.
    std::array<CodeWord, 64 + kMaxMakeUp / 64> white{}, black{};
    std::array<CodeWord, 9> mode{};
    EncodeTables() {
        for (const auto& t : kWhiteTexts) white[Index(t.value)] = FromText(t.bits);
        for (const auto& t : kBlackTexts) black[Index(t.value)] = FromText(t.bits);
        for (const auto& t : kExtendedTexts) {
            white[Index(t.value)] = FromText(t.bits);
            black[Index(t.value)] = FromText(t.bits);
        }
        for (const auto& t : kModeTexts) mode[t.value] = FromText(t.bits);
    }
    // Run 64 goes to slot 64, 1728 to 90, 1792 to 91 and 2560 to 103, the last one. A run such as
    // 65 would share slot 64, so RunCode rejects it beforehand.
    static int Index(int run) { return run < 64 ? run : 64 + run / 64 - 1; }
};

const EncodeTables& GetEncodeTables() {
    static const EncodeTables tables;
    return tables;
}

}  // namespace

const CodeTreeNode* TreeNodes(Tree tree) { return GetTrees().byTree[static_cast<int>(tree)].data(); }

const CodeLookup* TreeLookup(Tree tree) { return GetLookups().byTree[static_cast<int>(tree)].data(); }

namespace {
// Filled during dynamic initialization; until then the entries are null, so static initializers in
// other source files must not decode.
const CodeTreeNode* const kNodesByTree[kTreeCount] = {TreeNodes(Tree::kWhite), TreeNodes(Tree::kBlack),
                                                      TreeNodes(Tree::kMode), TreeNodes(Tree::kModeNoFill)};
const CodeLookup* const kLookupsByTree[kTreeCount] = {TreeLookup(Tree::kWhite), TreeLookup(Tree::kBlack),
                                                      TreeLookup(Tree::kMode), TreeLookup(Tree::kModeNoFill)};
}  // namespace

const CodeTreeNode* const* const kTreeNodes = kNodesByTree;
const CodeLookup* const* const kTreeLookups = kLookupsByTree;

// Length 0 means that the run has no single code. A run of 100 is sent as 64 and then 36, and one
// of 64 as 64 and then 0, because DecodeRun stops only at a terminating code.
CodeWord RunCode(bool black, int run) {
    const EncodeTables& t = GetEncodeTables();
    if (run < 0 || run > kMaxMakeUp || (run >= 64 && run % 64 != 0)) return {0, 0};
    return black ? t.black[EncodeTables::Index(run)] : t.white[EncodeTables::Index(run)];
}

CodeWord ModeCode(int mode) {
    if (mode < 0 || mode > kModeVerticalBase + 3) return {0, 0};
    return GetEncodeTables().mode[mode];
}

// Gives the bare twelve-bit code, value 1 with length 12; any fill before it is up to the caller.
CodeWord EolCode() { return FromText(kEolText); }

}  // namespace fax
