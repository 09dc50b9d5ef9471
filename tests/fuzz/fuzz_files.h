// Shared pieces of the file fuzz targets: a scratch folder per process,
// whole-file reads and writes, the input-to-file rule used for the large
// dictionaries (a patch over a valid file, so that small inputs reach deep
// into a file of a megabyte) and a tiny page with one glyph to recognise.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/basis/records/zok_records.h"

namespace fuzzfiles {

using Bytes = std::vector<uint8_t>;

// A folder of this process under the temporary directory, made on first use
// (sub: a subfolder of it, also made).
std::string ScratchDir(const std::string& sub = "");
bool WriteFile(const std::string& path, const uint8_t* data, size_t size);
inline bool WriteFile(const std::string& path, const Bytes& bytes) {
    return WriteFile(path, bytes.data(), bytes.size());
}
Bytes ReadFile(const std::string& path);

// Mode byte of a patched file: bit 0x04 makes the rest of the input the
// whole file; otherwise three bytes give an offset (big-endian, taken
// modulo the valid file's size + 1) and the rest overwrites the valid file
// from there, growing it when it runs past the end; bit 0x08 then cuts the
// file where the patch ends. The low two bits are left to the target.
constexpr uint8_t kWholeFile = 0x04;
constexpr uint8_t kCutAfterPatch = 0x08;
constexpr size_t kOffsetBytes = 3;
Bytes PatchedFile(const Bytes& valid, const uint8_t* data, size_t size);

// A 48 x 48 page with a plus sign in the box (8, 8, 32, 32).
struct TinyPage {
    TinyPage();
    std::vector<uint8_t> bits;
    ZOK_IMAGE image{};
    ZOK_RECT box{};
};

}  // namespace fuzzfiles
