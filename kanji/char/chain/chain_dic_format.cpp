// Reading and writing the two chain-dictionary formats.
//
// The new format starts with the magic 0x842101vv, the code page, n, the
// class width and n class masks of that width; the old format starts with n
// and derives its masks from the code ranges. Both continue with the same
// body (m, d, k, the constants and the per-category arrays, then the
// projection matrix). Every number is little-endian and read or written one
// field or one array at a time, except the means and eigenvectors, which
// are checked to be in the file at load and copied from a mapping of it on
// first use where the machine allows (chain_dic_bulk.h); a short read or
// write raises ChainDicError with the file's message. Values that would
// make the distance undefined (m other than 392, a <= 0, b * x0 <= 0,
// negative or non-finite eigenvalues) refuse the file.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdarg>
#include <cstring>
#include <cwchar>
#include <limits>

#include "kanji/char/chain/chain_dic.h"
#include "kanji/char/chain/chain_dic_codepage.h"

namespace {

constexpr size_t kMessageCapacity = 1024;

[[noreturn]] void Raise(const wchar_t* format, ...) {
    wchar_t text[kMessageCapacity];
    va_list args;
    va_start(args, format);
    const int written = std::vswprintf(text, kMessageCapacity, format, args);
    va_end(args);
    if (written < 0) text[kMessageCapacity - 1] = L'\0';
    throw ChainDicError{text};
}

bool ReadBytes(FILE* file, void* out, size_t bytes) { return std::fread(out, 1, bytes, file) == bytes; }

bool ReadU32(FILE* file, uint32_t* out) {
    uint8_t b[4];
    if (!ReadBytes(file, b, 4)) return false;
    *out = uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
    return true;
}

bool ReadI32(FILE* file, int32_t* out) {
    uint32_t v;
    if (!ReadU32(file, &v)) return false;
    *out = static_cast<int32_t>(v);
    return true;
}

bool ReadF32(FILE* file, float* out) {
    uint32_t v;
    if (!ReadU32(file, &v)) return false;
    static_assert(sizeof(float) == 4);
    std::memcpy(out, &v, 4);
    return true;
}

// n little-endian values of `bytes` bytes each, zero-extended.
template <typename Store>
bool ReadUnsignedArray(FILE* file, size_t count, int bytes, Store store) {
    uint8_t chunk[4096];
    const size_t perChunk = sizeof chunk / bytes;
    size_t done = 0;
    while (done < count) {
        const size_t now = std::min(perChunk, count - done);
        if (!ReadBytes(file, chunk, now * bytes)) return false;
        for (size_t i = 0; i < now; ++i) {
            uint32_t v = 0;
            for (int b = 0; b < bytes; ++b) v |= uint32_t(chunk[i * bytes + b]) << (8 * b);
            store(done + i, v);
        }
        done += now;
    }
    return true;
}

// count little-endian 4- or 2-byte values straight into the array in one
// read, turned to the machine's order afterwards where it differs.
template <typename T>
bool ReadLittleEndianBlock(FILE* file, BasisBuffer<T>& out) {
    static_assert(sizeof(T) == 2 || sizeof(T) == 4);
    if (out.empty()) return true;
    if (std::fread(out.data(), sizeof(T), out.size(), file) != out.size()) return false;
    if constexpr (std::endian::native != std::endian::little) {
        for (size_t i = 0; i < out.size(); ++i) {
            uint8_t b[sizeof(T)];
            std::memcpy(b, &out[i], sizeof(T));
            std::reverse(b, b + sizeof(T));
            std::memcpy(&out[i], b, sizeof(T));
        }
    }
    return true;
}

// Buffered little-endian writer; Flush reports whether every byte went out.
class LeWriter {
public:
    explicit LeWriter(FILE* file) : file_(file) {}
    void Put(uint32_t v, int bytes) {
        for (int b = 0; b < bytes; ++b) {
            if (used_ == sizeof buffer_) Drain();
            buffer_[used_++] = static_cast<uint8_t>(v >> (8 * b));
        }
    }
    void PutF32(double v) {
        const float f = static_cast<float>(v);
        uint32_t bits;
        std::memcpy(&bits, &f, 4);
        Put(bits, 4);
    }
    bool Flush() {
        Drain();
        return ok_;
    }

private:
    void Drain() {
        if (used_ && std::fwrite(buffer_, 1, used_, file_) != used_) ok_ = false;
        used_ = 0;
    }
    FILE* file_;
    uint8_t buffer_[4096];
    size_t used_ = 0;
    bool ok_ = true;
};

// Bytes from the file's position to its end; the largest value when the
// file cannot seek (nothing can be known ahead then).
uint64_t BytesLeft(FILE* file) {
    const long here = std::ftell(file);
    if (here < 0 || std::fseek(file, 0, SEEK_END) != 0) return std::numeric_limits<uint64_t>::max();
    const long end = std::ftell(file);
    if (std::fseek(file, here, SEEK_SET) != 0 || end < here) return std::numeric_limits<uint64_t>::max();
    return static_cast<uint64_t>(end - here);
}

// First category whose code is the given one or more (n when none).
int FirstAtOrAbove(const BasisBuffer<uint16_t>& codes, int n, uint16_t code) {
    int i = 0;
    while (i < n && codes[i] < code) ++i;
    return i;
}

}  // namespace

// ---------------------------------------------------------------------------
// Construction and clearing.

ChainDicBase::ChainDicBase() {
    for (auto& r : bitRanges_) r = ChainRange{0, 0};
}

ChainDicBase::~ChainDicBase() { deleted_ = 1; }

void ChainDicBase::Clear() {
    largestMeanNorm2_ = -1;
    m_ = d_ = k_ = kChainFeatureSize;
    reservedFloat_ = 0.5;
    power_ = kChainFeaturePower;
    a_ = b_ = kChainDefaultPrior;
    topListSize_ = kChainDefaultTopList;
    path_.clear();
    path_.shrink_to_fit();
    const bool heldCodes = !codes_.empty();
    n_ = 0;
    if (heldCodes) {
        codes_.Reset();
        means_.Reset();
        coarse_.Reset();
        eigenvalues_.Reset();
        eigenvectors_.Reset();
        matrix_.Reset();
        reservedA_.Reset();
        reservedB_.Reset();
        offsets_.Reset();
        masks_.Reset();
        mapping_.Reset();
        for (auto& r : bitRanges_) r = ChainRange{0, 0};
        userRange_ = ChainRange{kChainEmptyRangeLo, 0};
        classRange_ = ChainRange{kChainEmptyRangeLo, 0};
        SetEnableClass(0);
    }
    enabledClass_ = 0;
    enabledCount_ = 0;
}

ChainDicOld::ChainDicOld() { ChainDicOld::Clear(); }
ChainDicOld::~ChainDicOld() = default;
void ChainDicOld::Clear() { ChainDicBase::Clear(); }

ChainDic::ChainDic(FILE* file, const wchar_t* path) {
    ChainDic::Clear();
    if (path) path_ = path;
    Read(file);
    SetEnableClass(ChainClassMask(codePage_));
}

ChainDic::~ChainDic() = default;
void ChainDic::Clear() { ChainDicOld::Clear(); }

// ---------------------------------------------------------------------------
// Reading.

void ChainDic::Read(FILE* file) {
    if (!file) Raise(L"Cannot open dictionary-file : %ls\n", path_.c_str());
    uint32_t first;
    if (!ReadU32(file, &first)) Raise(L"Fail to read version info from %ls", path_.c_str());
    if ((first & kChainMagicMask) == kChainMagic) {
        ReadNewHeader(file, first);
    } else {
        if (std::fseek(file, 0, SEEK_SET) != 0) Raise(L"Fail to read version info from %ls", path_.c_str());
        version_ = 0;
        classWidth_ = 2;
        int32_t n;
        if (!ReadI32(file, &n)) Raise(L"Failed to read Catsize.");
        if (n < 0 || n > kChainMaxCategories) Raise(L"Bad category count %d in %ls", n, path_.c_str());
        n_ = n;
        codePageNumber_ = kChainPrintedCodePage;
        codePage_ = ChainCodePageObject(kChainPrintedCodePage);
    }
    ReadBody(file);
    if (version_ == 0) BuildOldMasks();
    BuildBitRanges();
}

void ChainDic::ReadNewHeader(FILE* file, uint32_t magic) {
    version_ = static_cast<int>(magic & 0xFF);
    int32_t codePage;
    if (!ReadI32(file, &codePage)) Raise(L"Failed to read CodePage");
    codePageNumber_ = codePage;
    codePage_ = ChainCodePageObject(codePage);
    if (!codePage_) {
        codePageNumber_ = kChainPrintedCodePage;
        codePage_ = ChainCodePageObject(kChainPrintedCodePage);
    }
    int32_t n;
    if (!ReadI32(file, &n)) Raise(L"Failed to read Catsize.");
    if (n < 0 || n > kChainMaxCategories) Raise(L"Bad category count %d in %ls", n, path_.c_str());
    n_ = n;
    int32_t width;
    if (!ReadI32(file, &width)) Raise(L"Failted to read classSize");
    classWidth_ = width;
    masks_.Allocate(n_);
    if (width == 1 || width == 2 || width == 4) {
        // Bit 31 is the run-time user-defined mark; a file cannot set it.
        if (!ReadUnsignedArray(file, n_, width, [&](size_t i, uint32_t v) { masks_[i] = v & ~kChainUserDefinedBit; }))
            Raise(L"Failted to read class");
    }
}

void ChainDic::BuildOldMasks() {
    struct OldRange {
        uint16_t firstCode;
        uint32_t mask;
    };
    static constexpr OldRange kOldRanges[] = {
        {0x0000, 0x1}, {0x824F, 0x4}, {0x8260, 0x18}, {0x829F, 0x100},
        {0x8340, 0x200}, {0x839F, 0x2}, {0x889F, 0x20}};
    masks_.Allocate(n_);
    const int count = sizeof kOldRanges / sizeof kOldRanges[0];
    for (int r = 0; r < count; ++r) {
        const int lo = FirstAtOrAbove(codes_, n_, kOldRanges[r].firstCode);
        const int hi = r + 1 < count ? FirstAtOrAbove(codes_, n_, kOldRanges[r + 1].firstCode) : n_;
        for (int c = lo; c < hi; ++c) masks_[c] = kOldRanges[r].mask;
    }
}

void ChainDicBase::BuildBitRanges() {
    for (int bit = 0; bit < kChainClassBits; ++bit) {
        ChainRange r{0, 0};
        bool seen = false;
        for (int c = 0; c < n_; ++c) {
            if (masks_[c] & (1u << bit)) {
                if (!seen) r.lo = c;
                seen = true;
                r.hi = c + 1;
            }
        }
        bitRanges_[bit] = r;
    }
    // The old format records the Latin range for bit 0x8 only.
    if (version_ == 0) bitRanges_[4] = ChainRange{0, 0};
}

void ChainDicBase::ReadBody(FILE* file) {
    int32_t m, d, k, a, b;
    float reserved, x0;
    if (!ReadI32(file, &m) || !ReadI32(file, &d) || !ReadI32(file, &k) || !ReadF32(file, &reserved) ||
        !ReadI32(file, &a) || !ReadI32(file, &b) || !ReadF32(file, &x0))
        Raise(L"Failed to read the dimensions of %ls", path_.c_str());
    if (m != kChainFeatureSize || d < 1 || d > m || k < 0 || k > d)
        Raise(L"Bad dimensions m=%d d=%d k=%d in %ls", m, d, k, path_.c_str());
    m_ = m;
    d_ = d;
    k_ = k;
    reservedFloat_ = reserved;
    a_ = a;
    b_ = b;
    x0_ = x0;

    const size_t n = static_cast<size_t>(n_);
    // The arrays must be in the file before they are allocated: a short file
    // with large counts is refused without committing gigabytes.
    const uint64_t bodyBytes = n * 2 + n * d * 2 + n * 4 + n * d * 4 + n * static_cast<uint64_t>(k) * d * 2 +
                               static_cast<uint64_t>(m) * m * 4 + n * 3 * 4;
    if (bodyBytes > BytesLeft(file)) Raise(L"Failed to read the body of %ls", path_.c_str());
    // The file stays mapped for the bulk; without a mapping it is decoded.
    mapping_.Map(file);
    codes_.Allocate(n);
    coarse_.Allocate(n);
    reservedA_.Allocate(n);
    reservedB_.Allocate(n);
    offsets_.Allocate(n);
    const bool ok =
        ReadLittleEndianBlock(file, codes_) && means_.Load(file, mapping_, n * d) &&
        ReadLittleEndianBlock(file, coarse_) && eigenvalues_.Load(file, mapping_, n * d) &&
        eigenvectors_.Load(file, mapping_, n * k * d) && matrix_.Load(file, mapping_, static_cast<size_t>(m) * m) &&
        ReadLittleEndianBlock(file, reservedA_) && ReadLittleEndianBlock(file, reservedB_) &&
        ReadLittleEndianBlock(file, offsets_);
    if (!ok) Raise(L"Failed to read the body of %ls", path_.c_str());
    CheckValues();
    // Nothing is left to read from the file when the bulk came from the stream.
    if (BulkReady()) mapping_.Reset();
}

bool ChainDicBase::BulkReady() const {
    return means_.Ready() && eigenvalues_.Ready() && eigenvectors_.Ready() && matrix_.Ready();
}

void ChainDicBase::CheckValues() const {
    const double c = static_cast<double>(b_) * x0_;
    if (a_ <= 0 || !std::isfinite(x0_) || !(c > 0.0))
        Raise(L"Bad distance constants a=%d b=%d x0=%g in %ls", a_, b_, x0_, path_.c_str());
    for (int cat = 0; cat < n_; ++cat) {
        for (int j = 0; j < k_; ++j) {
            const float v = eigenvalues_.At(static_cast<size_t>(cat) * d_ + j);
            if (!std::isfinite(v) || v < 0.0f) Raise(L"Bad eigenvalue of category %d in %ls", cat, path_.c_str());
        }
    }
    for (size_t i = 0; i < static_cast<size_t>(d_) * m_; ++i) {
        if (!std::isfinite(matrix_.At(i))) Raise(L"Bad projection matrix in %ls", path_.c_str());
    }
}

// The copy allocates nothing: the memory was taken at load.
void ChainDicBase::EnsureBulk() const {
    if (BulkReady()) return;
    means_.Materialize();
    eigenvalues_.Materialize();
    eigenvectors_.Materialize();
    matrix_.Materialize();
    mapping_.Reset();
}

// ---------------------------------------------------------------------------
// Writing.

void ChainDicBase::WriteBody(FILE* file) const {
    EnsureBulk();
    LeWriter w(file);
    w.Put(static_cast<uint32_t>(m_), 4);
    w.Put(static_cast<uint32_t>(d_), 4);
    w.Put(static_cast<uint32_t>(k_), 4);
    w.PutF32(reservedFloat_);
    w.Put(static_cast<uint32_t>(a_), 4);
    w.Put(static_cast<uint32_t>(b_), 4);
    w.PutF32(x0_);
    for (size_t i = 0; i < codes_.size(); ++i) w.Put(codes_[i], 2);
    for (size_t i = 0; i < means_.size(); ++i) w.Put(static_cast<uint32_t>(means_[i]), 2);
    for (size_t i = 0; i < coarse_.size(); ++i) w.Put(static_cast<uint32_t>(coarse_[i]), 4);
    auto putFloats = [&](const ChainBulkArray<float>& values) {
        for (size_t i = 0; i < values.size(); ++i) {
            const float value = values[i];
            uint32_t bits;
            std::memcpy(&bits, &value, 4);
            w.Put(bits, 4);
        }
    };
    putFloats(eigenvalues_);
    for (size_t i = 0; i < eigenvectors_.size(); ++i) w.Put(static_cast<uint32_t>(eigenvectors_[i]), 2);
    putFloats(matrix_);
    for (size_t i = 0; i < reservedA_.size(); ++i) w.Put(static_cast<uint32_t>(reservedA_[i]), 4);
    for (size_t i = 0; i < reservedB_.size(); ++i) w.Put(static_cast<uint32_t>(reservedB_[i]), 4);
    for (size_t i = 0; i < offsets_.size(); ++i) w.Put(static_cast<uint32_t>(offsets_[i]), 4);
    if (!w.Flush()) Raise(L"Failed to write the body of %ls", path_.c_str());
}

void ChainDicOld::Write(FILE* file) {
    if (!file) Raise(L"Failed to write Catsize.");
    LeWriter w(file);
    w.Put(static_cast<uint32_t>(n_), 4);
    if (!w.Flush()) Raise(L"Failed to write Catsize.");
    WriteBody(file);
}

void ChainDic::Write(FILE* file) {
    if (!file) Raise(L"Fail to write version info from %ls", path_.c_str());
    {
        LeWriter w(file);
        w.Put(kChainMagic | kChainWriteVersion, 4);
        if (!w.Flush()) Raise(L"Fail to write version info from %ls", path_.c_str());
    }
    {
        LeWriter w(file);
        w.Put(static_cast<uint32_t>(codePageNumber_), 4);
        w.Put(static_cast<uint32_t>(n_), 4);
        if (!w.Flush()) Raise(L"Failed to write Catsize.");
    }
    {
        LeWriter w(file);
        w.Put(static_cast<uint32_t>(classWidth_), 4);
        if (!w.Flush()) Raise(L"Failted to write classSize");
    }
    if (classWidth_ == 1 || classWidth_ == 2 || classWidth_ == 4) {
        LeWriter w(file);
        for (int c = 0; c < n_; ++c) w.Put(masks_[c] & ~kChainUserDefinedBit, classWidth_);
        if (!w.Flush()) Raise(L"Failted to write class");
    }
    WriteBody(file);
}
