// Test kit: 1-bit images from ASCII art and PBM files, and comparisons.
//
// ASCII art: one string per row, '#' or 'X' a black dot, anything else white;
// rows shorter than the widest are padded with white.
#pragma once
#include <random>
#include <string>
#include <vector>

#include "platform/basis/records/zok_records.h"

namespace testkit {

// An owned 1-bit image in the engine's layout (rows from ZOK2MemAlloc).
class Bitmap {
public:
    Bitmap() = default;
    Bitmap(int width, int height);
    ~Bitmap();
    Bitmap(Bitmap&& other) noexcept;
    Bitmap& operator=(Bitmap&& other) noexcept;
    Bitmap(const Bitmap&) = delete;
    Bitmap& operator=(const Bitmap&) = delete;

    // Takes ownership of an image made by the engine.
    static Bitmap Adopt(const ZOK_IMAGE& image);

    ZOK_IMAGE& image() { return image_; }
    const ZOK_IMAGE& image() const { return image_; }
    int width() const { return image_.width; }
    int height() const { return image_.height; }
    bool Get(int x, int y) const;
    void Set(int x, int y, bool black = true);
    void FillRect(int x, int y, int w, int h, bool black = true);

private:
    ZOK_IMAGE image_{};
};

Bitmap FromAscii(const std::vector<std::string>& rows);
// Each dot black with probability 1/oneIn, drawn row by row from rng.
Bitmap RandomBitmap(int width, int height, std::mt19937& rng, int oneIn);
Bitmap CopyOf(const Bitmap& bitmap);
std::vector<std::string> ToAscii(const Bitmap& bitmap);

// Binary PBM (P4) and plain PBM (P1) reading; writing is always P4.
bool WritePbm(const std::string& path, const Bitmap& bitmap);
bool ReadPbm(const std::string& path, Bitmap* out);

// Number of dots that differ inside the common width and height; -1 when the sizes differ.
long CountDifferences(const Bitmap& a, const Bitmap& b);

// The whole file as text ("" when it cannot be read).
std::string ReadFileText(const std::string& path);
// A fresh directory under the build tree for one test's files, named
// after the test and its process.
std::string ScratchDir(const std::string& name);
// Runs a shell command; returns its exit status (-1 when it could not run).
int RunCommand(const std::string& command);
// True when the program is found on PATH.
bool HaveProgram(const std::string& name);

}  // namespace testkit
