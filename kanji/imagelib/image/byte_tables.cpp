// The exported byte tables, generated at compile time from their rules.
//
// Each table is computed by a constexpr generator into a flat array; the
// exported array is then brace-initialised element by element from it (an
// index pack expansion), so the tables are constant initialised data of the
// library that no code writes. A few worked values are pinned by
// static_asserts below.
#include "kanji/imagelib/image/byte_tables.h"

#include <array>
#include <cstddef>
#include <utility>

namespace {

// Works out, while compiling, tables that describe the runs of equal dots in a byte, plus dot
// counts and squares, and defines the exported arrays from them. BlackRuns and SignedRuns scan one
// byte from its leftmost dot; WindowTable and MakeWholeByteTable lay the resulting nine-value
// entries end to end in flat arrays. The static_asserts read those flat arrays back through small
// index helpers, and the macros then list them element by element. The flat index order must stay
// equal to the dimension order of the exported arrays, or entries land under the wrong byte or
// window.
constexpr bool BitSet(int byte, int bit) { return (byte >> (7 - bit)) & 1; }

// Black runs of `byte` between bits `first` and `last` (inclusive), as count
// then (start, length) pairs.
constexpr std::array<uint8_t, kRunEntryBytes> BlackRuns(int byte, int first, int last) {
    // Zero filling gives the unused tail its value. Eight bits hold at most four separate black
    // runs, so the highest index written is 2 + 2 * 3 = 8, the last of the nine.
    std::array<uint8_t, kRunEntryBytes> entry{};
    int count = 0;
    // The header has no increment: a pass either steps over one white dot or moves past a whole
    // black run.
    for (int bit = first; bit <= last;) {
        if (!BitSet(byte, bit)) {
            ++bit;
            continue;
        }
        const int start = bit;
        while (bit <= last && BitSet(byte, bit)) ++bit;
        // The start counts from bit 0 of the byte, not from `first`, so CollectRuns in the noise
        // pass can add it straight to k * 8. For 0xC3 over bits 0..7 the entry is 2, 0, 2, 6, 2.
        entry[1 + 2 * count] = static_cast<uint8_t>(start);
        entry[2 + 2 * count] = static_cast<uint8_t>(bit - start);
        ++count;
    }
    entry[0] = static_cast<uint8_t>(count);
    return entry;
}

// All runs of `byte` between bits `first` and `last`, black lengths positive
// and white lengths negative, after their count.
constexpr std::array<int8_t, kRunEntryBytes> SignedRuns(int byte, int first, int last) {
    // Alternating dots such as 0x55 give eight runs, which fill indexes 1 to 8 exactly.
    std::array<int8_t, kRunEntryBytes> entry{};
    int count = 0;
    for (int bit = first; bit <= last;) {
        const bool black = BitSet(byte, bit);
        // The dot at `start` matches its own colour, so the scan below moves at least one dot and
        // no length is 0.
        const int start = bit;
        while (bit <= last && BitSet(byte, bit) == black) ++bit;
        const int length = bit - start;
        // The sign alone carries the colour, and neighbouring entries alternate in sign. 0xC3 over
        // the whole byte gives 3, 2, -4, 2.
        entry[1 + count] = static_cast<int8_t>(black ? length : -length);
        ++count;
    }
    entry[0] = static_cast<int8_t>(count);
    return entry;
}

constexpr size_t kPerByteSize = kByteValues * kRunEntryBytes;
constexpr size_t kPerWindowSize = kBitsPerByte * kPerByteSize;

enum class Window { kFromBit, kUpToBit };

template <typename T, typename Make>
constexpr std::array<T, kPerWindowSize> WindowTable(Window window, Make make) {
    std::array<T, kPerWindowSize> flat{};
    for (int w = 0; w < kBitsPerByte; ++w)
        for (int b = 0; b < kByteValues; ++b) {
            // Window 0 of kFromBit and window 7 of kUpToBit both cover the whole byte.
            const auto entry = window == Window::kFromBit ? make(b, w, 7) : make(b, 0, w);
            // The window varies slowest and the entry value fastest. Window 2 of byte 0xC3 (195)
            // starts at (2 * 256 + 195) * 9 = 6363.
            for (int k = 0; k < kRunEntryBytes; ++k) flat[(w * kByteValues + b) * kRunEntryBytes + k] = entry[k];
        }
    return flat;
}

constexpr auto kFtbl = WindowTable<uint8_t>(Window::kFromBit, BlackRuns);
constexpr auto kLtbl = WindowTable<uint8_t>(Window::kUpToBit, BlackRuns);
constexpr auto kFtable = WindowTable<int8_t>(Window::kFromBit, SignedRuns);
constexpr auto kLtable = WindowTable<int8_t>(Window::kUpToBit, SignedRuns);

// Holds the same entries as window 0 of kFtable, without the window index.
constexpr std::array<int8_t, kPerByteSize> MakeWholeByteTable() {
    std::array<int8_t, kPerByteSize> flat{};
    for (int b = 0; b < kByteValues; ++b) {
        const auto entry = SignedRuns(b, 0, 7);
        for (int k = 0; k < kRunEntryBytes; ++k) flat[b * kRunEntryBytes + k] = entry[k];
    }
    return flat;
}
constexpr auto kTable = MakeWholeByteTable();

constexpr std::array<uint8_t, kByteValues> MakeBitCounts() {
    std::array<uint8_t, kByteValues> counts{};
    for (int b = 0; b < kByteValues; ++b)
        for (int bit = 0; bit < kBitsPerByte; ++bit) counts[b] = static_cast<uint8_t>(counts[b] + BitSet(b, bit));
    return counts;
}
constexpr auto kBitCounts = MakeBitCounts();

constexpr std::array<int32_t, kSquareTableSize> MakeSquares() {
    std::array<int32_t, kSquareTableSize> squares{};
    // The difference runs from -255 to 255; its square reaches 65025, too large for a signed
    // 16-bit element.
    for (int i = 0; i < kSquareTableSize; ++i) squares[i] = (i - kSquareTableMiddle) * (i - kSquareTableMiddle);
    return squares;
}
constexpr auto kSquares = MakeSquares();

// In a static_assert an index outside the array is no constant expression, so a wrong one stops
// the build.
constexpr int FtblAt(int w, int b, int k) { return kFtbl[(w * kByteValues + b) * kRunEntryBytes + k]; }
constexpr int LtblAt(int w, int b, int k) { return kLtbl[(w * kByteValues + b) * kRunEntryBytes + k]; }
constexpr int FtableAt(int w, int b, int k) { return kFtable[(w * kByteValues + b) * kRunEntryBytes + k]; }
constexpr int LtableAt(int w, int b, int k) { return kLtable[(w * kByteValues + b) * kRunEntryBytes + k]; }
constexpr int TableAt(int b, int k) { return kTable[b * kRunEntryBytes + k]; }

// Worked values of the definitions.
static_assert(TableAt(0x00, 0) == 1 && TableAt(0x00, 1) == -8);
static_assert(TableAt(0x05, 0) == 4 && TableAt(0x05, 1) == -5 && TableAt(0x05, 2) == 1 && TableAt(0x05, 3) == -1 &&
              TableAt(0x05, 4) == 1);
static_assert(TableAt(0xFF, 0) == 1 && TableAt(0xFF, 1) == 8);
static_assert(FtableAt(3, 0xFF, 0) == 1 && FtableAt(3, 0xFF, 1) == 5);
static_assert(LtableAt(3, 0x0F, 0) == 1 && LtableAt(3, 0x0F, 1) == -4);
// The black dots 0 and 1 of 0xC3 lie left of window 2, which leaves only the run at 6.
static_assert(FtblAt(2, 0xC3, 0) == 1 && FtblAt(2, 0xC3, 1) == 6 && FtblAt(2, 0xC3, 2) == 2);
static_assert(LtblAt(2, 0xC3, 0) == 1 && LtblAt(2, 0xC3, 1) == 0 && LtblAt(2, 0xC3, 2) == 2);
static_assert(kSquares[0] == 65025 && kSquares[kSquareTableSize - 1] == 65025 && kSquares[kSquareTableMiddle] == 0);

}  // namespace

// The exported arrays are brace-initialised element by element from the
// generated tables: ZOK_ELEMENTS_n(t, i) expands to t[i], ..., t[i + n - 1],
// and brace elision lets the flat list fill a multi-dimensional array.
#define ZOK_ELEMENTS_1(t, i) t[i],
// Each element brings its own trailing comma, so expansions can stand side by side. The index is
// only ever added to, so it needs no parentheses.
#define ZOK_ELEMENTS_2(t, i) ZOK_ELEMENTS_1(t, i) ZOK_ELEMENTS_1(t, i + 1)
#define ZOK_ELEMENTS_4(t, i) ZOK_ELEMENTS_2(t, i) ZOK_ELEMENTS_2(t, i + 2)
#define ZOK_ELEMENTS_8(t, i) ZOK_ELEMENTS_4(t, i) ZOK_ELEMENTS_4(t, i + 4)
#define ZOK_ELEMENTS_16(t, i) ZOK_ELEMENTS_8(t, i) ZOK_ELEMENTS_8(t, i + 8)
#define ZOK_ELEMENTS_32(t, i) ZOK_ELEMENTS_16(t, i) ZOK_ELEMENTS_16(t, i + 16)
#define ZOK_ELEMENTS_64(t, i) ZOK_ELEMENTS_32(t, i) ZOK_ELEMENTS_32(t, i + 32)
#define ZOK_ELEMENTS_128(t, i) ZOK_ELEMENTS_64(t, i) ZOK_ELEMENTS_64(t, i + 64)
#define ZOK_ELEMENTS_256(t, i) ZOK_ELEMENTS_128(t, i) ZOK_ELEMENTS_128(t, i + 128)
#define ZOK_ELEMENTS_512(t, i) ZOK_ELEMENTS_256(t, i) ZOK_ELEMENTS_256(t, i + 256)
#define ZOK_ELEMENTS_1024(t, i) ZOK_ELEMENTS_512(t, i) ZOK_ELEMENTS_512(t, i + 512)
#define ZOK_ELEMENTS_2048(t, i) ZOK_ELEMENTS_1024(t, i) ZOK_ELEMENTS_1024(t, i + 1024)
#define ZOK_ELEMENTS_2304(t, i) ZOK_ELEMENTS_2048(t, i) ZOK_ELEMENTS_256(t, i + 2048)
// The offsets are running sums of the block sizes before them: 128, 192, 224, 240, 248, 252, 254.
#define ZOK_ELEMENTS_255(t, i)                                                                    \
    ZOK_ELEMENTS_128(t, i) ZOK_ELEMENTS_64(t, i + 128) ZOK_ELEMENTS_32(t, i + 192)                \
    ZOK_ELEMENTS_16(t, i + 224) ZOK_ELEMENTS_8(t, i + 240) ZOK_ELEMENTS_4(t, i + 248)             \
    ZOK_ELEMENTS_2(t, i + 252) ZOK_ELEMENTS_1(t, i + 254)
// One window table: 8 windows of 2304 values.
#define ZOK_WINDOW_ELEMENTS(t)                                                                    \
    ZOK_ELEMENTS_2304(t, 0) ZOK_ELEMENTS_2304(t, 2304) ZOK_ELEMENTS_2304(t, 4608)                 \
    ZOK_ELEMENTS_2304(t, 6912) ZOK_ELEMENTS_2304(t, 9216) ZOK_ELEMENTS_2304(t, 11520)             \
    ZOK_ELEMENTS_2304(t, 13824) ZOK_ELEMENTS_2304(t, 16128)

// The macros spell these sizes as literals. With larger tables, a list that is too short would
// still compile and leave zeros at the end, so a size change has to stop here.
static_assert(kPerByteSize == 2304 && kPerWindowSize == 8 * 2304);

const uint8_t ZOK_ftbl[kBitsPerByte][kByteValues][kRunEntryBytes] = {ZOK_WINDOW_ELEMENTS(kFtbl)};
const uint8_t ZOK_ltbl[kBitsPerByte][kByteValues][kRunEntryBytes] = {ZOK_WINDOW_ELEMENTS(kLtbl)};
const int8_t ZOKTable[kByteValues][kRunEntryBytes] = {ZOK_ELEMENTS_2304(kTable, 0)};
const int8_t ZOKFtable[kBitsPerByte][kByteValues][kRunEntryBytes] = {ZOK_WINDOW_ELEMENTS(kFtable)};
const int8_t ZOKLtable[kBitsPerByte][kByteValues][kRunEntryBytes] = {ZOK_WINDOW_ELEMENTS(kLtable)};
const uint8_t ZOKBitCntTbl[kByteValues] = {ZOK_ELEMENTS_256(kBitCounts, 0)};
// Combined with ZOKEdMask by AND, this selects a span inside one byte: dots 2..5 are 0x3F & 0xFC =
// 0x3C.
const uint8_t ZOKStMask[kBitsPerByte] = {0xFF, 0x7F, 0x3F, 0x1F, 0x0F, 0x07, 0x03, 0x01};
const uint8_t ZOKEdMask[kBitsPerByte] = {0x80, 0xC0, 0xE0, 0xF0, 0xF8, 0xFC, 0xFE, 0xFF};
const uint8_t ZOKBlackBit[kBitsPerByte] = {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01};
// The 511 elements come as 256 and then 255 starting at index 256, ending at index 510.
const int32_t ZOKSqr_table[kSquareTableSize] = {ZOK_ELEMENTS_256(kSquares, 0)
                                                                ZOK_ELEMENTS_255(kSquares, 256)};
