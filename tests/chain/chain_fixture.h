// Small synthetic chain dictionaries for the tests: the file bytes are built
// here field by field (independently of the engine's writer) from a
// description with fixed-seed contents.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "kanji/char/chain/chain_dic.h"

namespace chaintest {

struct SynthDic {
    bool newFormat = true;
    uint32_t magic = 0x84210101;
    int32_t codePage = 932;
    int32_t classWidth = 2;
    std::vector<uint32_t> masks;   // new format; empty: 1 << (c % 3)
    std::vector<uint16_t> codes;   // ascending
    int32_t m = 392, d = 6, k = 2;
    float reserved = 0.25f;
    int32_t a = 500, b = 500;
    float x0 = 0.01f;
    uint32_t seed = 7;
    // Overrides (empty: generated).
    std::vector<int16_t> means;       // n x d
    std::vector<int32_t> coarse;      // n
    std::vector<float> eigenvalues;   // n x d
    std::vector<int16_t> vectors;     // n x k x d
    std::vector<float> matrix;        // m x m
    std::vector<int32_t> offsets;     // n
};

// The bytes of the file.
std::vector<uint8_t> Build(const SynthDic& dic);
// Writes bytes to a file; returns the path.
std::string WriteFile(const std::string& dir, const std::string& name, const std::vector<uint8_t>& bytes);
std::vector<uint8_t> ReadFile(const std::string& path);

// A fresh scratch folder of the running test.
std::string TestScratch(const std::string& tag);
// Opens a dictionary from bytes (through a temporary file).
ChainDic* OpenBytes(const std::vector<uint8_t>& bytes, const std::string& name = "synth.dic");
// The bytes a dictionary writes with its Write (or ChainDicOld::Write).
std::vector<uint8_t> WriteBytes(ChainDic& dic, bool oldFormat);

// Codes spread over the classes: symbols, digits, Latin, kana, Greek, kanji.
std::vector<uint16_t> MixedCodes();

}  // namespace chaintest
