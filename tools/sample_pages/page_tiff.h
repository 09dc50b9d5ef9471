// Writes a rendered page, one byte a dot (1 = ink), as a 1-bit Group 4
// TIFF with the engine's own writer (ZOK2SaveTiff with MMR coding) and its
// resolution; the renderers of the host bench's pages share it.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace zoksamples {

// False, with *error set, when the size is out of range, `dots` is not
// width * height bytes, or the writer fails.
bool WritePageTiff(const std::string& path, int width, int height, const std::vector<uint8_t>& dots, int dpi,
                   std::string* error);

}  // namespace zoksamples
