// Inputs that come as memory rather than as a file, for the C interface:
// the bytes of a file put into an unlinked temporary file that the
// program's readers open by a path (/proc/self/fd/N) while it is held, so
// every kind of file the program reads is read the same way and nothing is
// left behind, however the process ends; and a grey or RGB pixel buffer
// made into the bytes of a BMP file (8-bit grey with a grey palette, or
// 24-bit colour) with its resolution, which the front end reads.
#pragma once
#include <cstddef>
#include <string>

class MemoryFile {
public:
    MemoryFile() = default;
    ~MemoryFile();
    MemoryFile(const MemoryFile&) = delete;
    MemoryFile& operator=(const MemoryFile&) = delete;

    // Writes the bytes into a new unlinked file in the temporary folder
    // (TMPDIR, else /tmp); false with the reason.
    bool Hold(const void* data, size_t size, std::string* error);
    // The path the file is opened by while it is held.
    const std::string& Path() const { return path_; }

private:
    int fd_ = -1;
    std::string path_;
};

// The largest side of a pixel buffer, in pixels: what the front end accepts.
inline constexpr int kMaxPixelSide = 32767;

// The BMP file of `height` rows of `width` pixels of `channels` (1 grey, 3
// RGB) bytes each, rows `stride` bytes apart, top row first, at `dpi`;
// false with the reason for arguments out of range.
bool PixelsAsBmp(const void* pixels, int width, int height, int stride, int channels, int dpi, std::string* out,
                 std::string* error);
