// Shared pieces of the file fuzz targets (see fuzz_files.h).
#include "tests/fuzz/fuzz_files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace fuzzfiles {
namespace {
constexpr int kPageSide = 48;
constexpr int kPageRowBytes = 6;  // even, 48 dots
constexpr int kBoxStart = 8;
constexpr int kBoxSide = 32;
// Compared with a strict less-than, so a stroke is 5 dots thick: dots 22 to 26 around the centre
// at 24.
constexpr int kStrokeHalf = 3;
}  // namespace

std::string ScratchDir(const std::string& sub) {
    // Made once per process; mkdtemp replaces the X's in pattern itself, so the returned string is
    // the real folder name.
    static const std::string root = [] {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/zokfuzz-XXXXXX";
        if (!mkdtemp(pattern.data())) std::abort();
        return pattern;
    }();
    if (sub.empty()) return root;
    const std::string dir = root + "/" + sub;
    // The result is ignored so that a repeated call with the same sub returns the folder already
    // there.
    mkdir(dir.c_str(), 0700);
    return dir;
}

bool WriteFile(const std::string& path, const uint8_t* data, size_t size) {
    // Unlinking first gives the path a new file, so a reader still holding the old one keeps its
    // bytes.
    std::remove(path.c_str());
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool ok = size == 0 || std::fwrite(data, 1, size, f) == size;
    // fclose stands first so the file is closed even after a short write.
    return std::fclose(f) == 0 && ok;
}

Bytes ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), {});
}

Bytes PatchedFile(const Bytes& valid, const uint8_t* data, size_t size) {
    if (size == 0) return valid;
    const uint8_t mode = data[0];
    ++data;
    --size;
    if (mode & kWholeFile) return Bytes(data, data + size);
    if (size < kOffsetBytes) return valid;
    // The + 1 allows an offset at the very end: for 10 valid bytes, 10 appends and 11 wraps to 0.
    const size_t offset = (size_t{data[0]} << 16 | size_t{data[1]} << 8 | data[2]) % (valid.size() + 1);
    data += kOffsetBytes;
    size -= kOffsetBytes;
    Bytes file = valid;
    if (file.size() < offset + size) file.resize(offset + size);
    std::copy(data, data + size, file.begin() + static_cast<std::ptrdiff_t>(offset));
    // With no patch bytes left this simply truncates the valid file at offset.
    if (mode & kCutAfterPatch) file.resize(offset + size);
    return file;
}

TinyPage::TinyPage() : bits(static_cast<size_t>(kPageRowBytes) * kPageSide, 0) {
    const int centre = kBoxStart + kBoxSide / 2;
    for (int y = kBoxStart; y < kBoxStart + kBoxSide; ++y) {
        for (int x = kBoxStart; x < kBoxStart + kBoxSide; ++x) {
            const bool stroke = std::abs(x - centre) < kStrokeHalf || std::abs(y - centre) < kStrokeHalf;
            // The leftmost dot is the high bit: x = 24, y = 8 sets 0x80 in byte 51.
            if (stroke) bits[static_cast<size_t>(y) * kPageRowBytes + x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
        }
    }
    // The image borrows the storage of bits, which must not be reallocated while image is in use.
    image.data = bits.data();
    image.width = kPageSide;
    image.height = kPageSide;
    image.bytesPerRow = kPageRowBytes;
    box = ZOK_RECT{kBoxStart, kBoxStart, kBoxSide, kBoxSide};
}

}  // namespace fuzzfiles
