// Helpers of the image-file tests: colour pictures written as PPM for the
// outside tools (ImageMagick, netpbm, libjpeg's programs) and their PNM
// output read back, compared with a DIB dot by dot.
#pragma once
#include <cstdint>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "platform/basis/images/dib_colour.h"
#include "platform/basis/records/dib_header.h"

namespace imagetest {

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;  // rows from the top, red, green, blue
};

// A picture of `colours` random colours (0: any colour), dots at random.
inline Picture RandomPicture(int width, int height, int colours, std::mt19937& rng) {
    Picture p{width, height, std::vector<uint8_t>(static_cast<size_t>(width) * height * 3)};
    std::vector<uint8_t> palette(static_cast<size_t>(colours > 0 ? colours : 1) * 3);
    for (auto& v : palette) v = static_cast<uint8_t>(rng() & 0xFF);
    for (size_t i = 0; i < p.rgb.size(); i += 3) {
        if (colours == 0) {
            p.rgb[i] = rng() & 0xFF, p.rgb[i + 1] = rng() & 0xFF, p.rgb[i + 2] = rng() & 0xFF;
        } else {
            const size_t c = (rng() % colours) * 3;
            p.rgb[i] = palette[c], p.rgb[i + 1] = palette[c + 1], p.rgb[i + 2] = palette[c + 2];
        }
    }
    return p;
}

inline bool WritePpm(const std::string& path, const Picture& p) {
    std::ofstream out(path, std::ios::binary);
    out << "P6\n" << p.width << " " << p.height << "\n255\n";
    out.write(reinterpret_cast<const char*>(p.rgb.data()), static_cast<std::streamsize>(p.rgb.size()));
    return static_cast<bool>(out);
}

// Reads a binary PPM (P6, maxval 255) or PGM (P5), as RGB.
inline bool ReadPnm(const std::string& path, Picture* out) {
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    in >> magic;
    auto number = [&in]() {
        int v = -1;
        while (in >> std::ws && in.peek() == '#') in.ignore(1 << 20, '\n');
        in >> v;
        return v;
    };
    const int w = number(), h = number(), maxval = number();
    in.get();
    if (!in || w <= 0 || h <= 0 || maxval != 255 || (magic != "P6" && magic != "P5")) return false;
    const size_t channels = magic == "P6" ? 3 : 1;
    std::vector<uint8_t> raw(static_cast<size_t>(w) * h * channels);
    in.read(reinterpret_cast<char*>(raw.data()), static_cast<std::streamsize>(raw.size()));
    if (!in) return false;
    out->width = w, out->height = h;
    out->rgb.resize(static_cast<size_t>(w) * h * 3);
    for (size_t i = 0; i < static_cast<size_t>(w) * h; ++i) {
        for (size_t c = 0; c < 3; ++c) out->rgb[i * 3 + c] = raw[i * channels + (channels == 3 ? c : 0)];
    }
    return true;
}

// Dots whose colour differs between the DIB (through its colour table) and
// the picture; -1 when the sizes differ.
inline long Differences(const BITMAPINFOHEADER* dib, const Picture& p) {
    if (dib == nullptr || dib->biWidth != p.width || dib->biHeight != p.height) return -1;
    long differ = 0;
    for (int y = 0; y < p.height; ++y) {
        for (int x = 0; x < p.width; ++x) {
            basis::Bgr c{};
            if (!basis::GetDIBColour(dib, x, y, &c)) return -1;
            const uint8_t* e = &p.rgb[(static_cast<size_t>(y) * p.width + x) * 3];
            if (c.red != e[0] || c.green != e[1] || c.blue != e[2]) ++differ;
        }
    }
    return differ;
}

inline std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

inline bool WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

}  // namespace imagetest
