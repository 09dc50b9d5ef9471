// Small valid dictionaries the fuzz targets start from: the character
// dictionaries jocr1-3.dic with the category layout the rules expect
// (N = 3982, the anchored codes at their indices, the 21 vertical forms
// last) and a small jocrtab.dic made for them, a chain dictionary of a few
// categories, and a jpost.dic with a few words. Each is built field by field
// here, with fixed contents, so a run is repeatable.
#pragma once
#include <string>

#include "tests/fuzz/fuzz_files.h"

namespace fuzzfiles {

enum JocrFile { kJocr1, kJocr2, kJocr3, kJocrTab, kJocrFileCount };
const char* JocrFileName(int which);
// The bytes of one of the four files (built once).
const Bytes& ValidJocrFile(int which);
const Bytes& ValidChainDic();
const Bytes& ValidJpostDic();

// Writes the valid jocr1-3.dic, jocrtab.dic and jocr4.dic into dir.
bool WriteValidEngineDictionaries(const std::string& dir);

}  // namespace fuzzfiles
