// Builder of synthetic chain-dictionary files (little-endian, field by field).
#include "chain_fixture.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>

#include <gtest/gtest.h>
#include <unistd.h>

#include "platform/basis/process/dict_dir.h"
#include "tests/kit/page_builder.h"

namespace chaintest {
namespace {

// Shifting out the lowest byte first gives the same file on any host: 0x8141 with 2 bytes becomes
// 41 81. bytes may be at most 4, since a shift by 32 is undefined.
void Put(std::vector<uint8_t>& out, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// Copies the bit pattern, not the rounded value: 0.25f is 0x3E800000 and is stored as 00 00 80 3E.
void PutF(std::vector<uint8_t>& out, float f) {
    uint32_t bits;
    std::memcpy(&bits, &f, 4);
    Put(out, bits, 4);
}

}  // namespace

// The index of a code is its category number, and tests rely on it (0x8250 is 5, 0x88A0 is 14).
// Inserting or moving a code shifts their expected numbers.
std::vector<uint16_t> MixedCodes() {
    return {0x8141, 0x8144, 0x815B, 0x8169, 0x824F, 0x8250, 0x8260, 0x8281,
            0x82A0, 0x82A2, 0x8341, 0x8343, 0x839F, 0x889F, 0x88A0, 0x88EA};
}

// The order of the writes is the file layout. Generated arrays draw from one generator in turn, so
// overriding one array also changes the random contents of those after it. Overrides are indexed
// without a size check and must have the full lengths given in SynthDic.
std::vector<uint8_t> Build(const SynthDic& s) {
    std::mt19937 rng(s.seed);
    std::uniform_int_distribution<int> small(-300, 300);
    std::uniform_real_distribution<float> unit(0.01f, 2.0f);
    const int n = static_cast<int>(s.codes.size());
    const int d = s.d, k = s.k, m = s.m;
    std::vector<uint8_t> out;
    if (s.newFormat) {
        Put(out, s.magic, 4);
        Put(out, static_cast<uint32_t>(s.codePage), 4);
        Put(out, static_cast<uint32_t>(n), 4);
        Put(out, static_cast<uint32_t>(s.classWidth), 4);
        // With another width, such as 3 or 7, no masks are written and m follows the width
        // directly.
        if (s.classWidth == 1 || s.classWidth == 2 || s.classWidth == 4) {
            for (int c = 0; c < n; ++c) {
                const uint32_t mask = s.masks.empty() ? (1u << (c % 3)) : s.masks[c];
                Put(out, mask, s.classWidth);
            }
        }
    } else {
        Put(out, static_cast<uint32_t>(n), 4);
    }
    Put(out, static_cast<uint32_t>(m), 4);
    Put(out, static_cast<uint32_t>(d), 4);
    Put(out, static_cast<uint32_t>(k), 4);
    PutF(out, s.reserved);
    Put(out, static_cast<uint32_t>(s.a), 4);
    Put(out, static_cast<uint32_t>(s.b), 4);
    PutF(out, s.x0);
    for (uint16_t code : s.codes) Put(out, code, 2);
    // The cast keeps the two's complement bits of a negative value, so -1 is written as FF FF.
    for (int i = 0; i < n * d; ++i) Put(out, static_cast<uint16_t>(s.means.empty() ? small(rng) : s.means[i]), 2);
    for (int c = 0; c < n; ++c) Put(out, static_cast<uint32_t>(s.coarse.empty() ? small(rng) : s.coarse[c]), 4);
    for (int i = 0; i < n * d; ++i) PutF(out, s.eigenvalues.empty() ? unit(rng) : s.eigenvalues[i]);
    for (int i = 0; i < n * k * d; ++i)
        Put(out, static_cast<uint16_t>(s.vectors.empty() ? small(rng) : s.vectors[i]), 2);
    for (int i = 0; i < m * m; ++i) PutF(out, s.matrix.empty() ? unit(rng) - 1.0f : s.matrix[i]);
    // Two values per category that SynthDic cannot override; they are always drawn.
    for (int i = 0; i < 2 * n; ++i) Put(out, static_cast<uint32_t>(small(rng)), 4);
    for (int c = 0; c < n; ++c) Put(out, static_cast<uint32_t>(s.offsets.empty() ? small(rng) : s.offsets[c]), 4);
    return out;
}

std::string WriteFile(const std::string& dir, const std::string& name, const std::vector<uint8_t>& bytes) {
    const std::string path = dir + "/" + name;
    std::ofstream f(path, std::ios::binary);
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return path;
}

std::vector<uint8_t> ReadFile(const std::string& path) {
    // A file that cannot be opened gives an empty vector.
    std::ifstream f(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), {});
}

std::string TestScratch(const std::string& tag) {
    // One folder per test and process: ctest runs the tests side by side.
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = tag + "-" + std::to_string(getpid());
    // Outside a running test info is null, and the name is only the tag and process id.
    if (info) name += std::string("-") + info->test_suite_name() + "." + info->name();
    return testkit::ScratchDir(name);
}

// The caller owns the result. A refused file raises ChainDicError, which callers catch to check
// the message.
ChainDic* OpenBytes(const std::vector<uint8_t>& bytes, const std::string& name) {
    const std::string path = WriteFile(TestScratch("chain"), name, bytes);
    return OpenChainDic(basis::Utf8ToWide(path).c_str());
}

std::vector<uint8_t> WriteBytes(ChainDic& dic, bool oldFormat) {
    FILE* f = std::tmpfile();
    // The qualified name selects the base class writer even if Write is virtual.
    if (oldFormat) dic.ChainDicOld::Write(f);
    else dic.Write(f);
    std::fflush(f);
    std::vector<uint8_t> out;
    std::rewind(f);
    // An int, so that a byte 0xFF stays distinct from EOF and does not end the loop early.
    int c;
    while ((c = std::fgetc(f)) != EOF) out.push_back(static_cast<uint8_t>(c));
    std::fclose(f);
    return out;
}

}  // namespace chaintest
