// Synthetic character dictionaries for the loader tests: a small valid set
// (N categories, the last 21 the vertical forms) serialised in the file
// layout, with knobs to break it one way at a time.
#pragma once
#include <cstdint>
#include <string>

#include "tests/kit/env_scope.h"
#include <vector>

namespace chartest {

struct SyntheticDict {
    int n = 2100;
    uint16_t k = 10;
    uint16_t a = 49;
    int headerBytes = 8;      // bytes of the jocr1.dic header actually written
    int secondRecords = -1;   // records in jocr2.dic (-1: n - 2000)
    int meanRecords = -1;     // mean records in jocr3.dic (-1: n)
    int periRecords = -1;     // peripheral records (-1: n)
    int badMeshPosition = -1; // category whose first mesh position becomes 49
    int badPeriPosition = -1; // category whose first peripheral position becomes 64
    int shiftedCode = -1;     // category whose code is one more than the layout's
    std::vector<uint16_t> verticalCodes;  // codes of the last 21 (default 0xF040-0xF054)
    bool writeFirst = true, writeSecond = true, writeThird = true;

    uint16_t CodeOf(int i) const;
    // Writes the files into dir (removing those not written).
    void Write(const std::string& dir) const;
};

using DictDirScope = testkit::DictDirScope;

}  // namespace chartest
