// The degradations work on one byte a dot. A speck grows from a random dot
// by adding a random 8-neighbour of a dot already in it; a disc is every
// dot whose centre lies within the radius of the disc's centre. Ink is
// dropped by listing the ink dots once and drawing centres from the list,
// the number of blotches being the ink to drop over a blotch's mean area.
// The band's border moves by one dot at most from row to row (a random
// walk held within its range).
#include "tools/host_bench/page_noise.h"

#include <algorithm>
#include <cmath>
#include <fstream>

namespace zokbench {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kPbmMaxSide = 1 << 16;  // dots: more is no page of this bench

// One disc of `value` centred on (cx, cy).
void Disc(Bitmap* page, double cx, double cy, double diameter, uint8_t value) {
    const double r = diameter / 2;
    for (int y = static_cast<int>(std::floor(cy - r)); y <= static_cast<int>(std::ceil(cy + r)); ++y)
        for (int x = static_cast<int>(std::floor(cx - r)); x <= static_cast<int>(std::ceil(cx + r)); ++x) {
            const double dx = x + 0.5 - cx, dy = y + 0.5 - cy;
            if (page->Inside(x, y) && dx * dx + dy * dy <= r * r) page->At(x, y) = value;
        }
}

double Between(double low, double high, NoiseSource* noise) { return low + (high - low) * noise->Unit(); }

}  // namespace

uint64_t NoiseSource::Next() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

double NoiseSource::Unit() { return static_cast<double>(Next() >> 11) / static_cast<double>(1ull << 53); }

int NoiseSource::Below(int n) { return n > 0 ? static_cast<int>(Next() % static_cast<uint64_t>(n)) : 0; }

bool ReadPbm(const std::string& path, Bitmap* page) {
    if (page == nullptr) return false;
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    int width = 0, height = 0;
    if (!(in >> magic >> width >> height) || magic != "P4" || width <= 0 || height <= 0 || width > kPbmMaxSide ||
        height > kPbmMaxSide)
        return false;
    in.get();  // the one white space before the rows
    const size_t rowBytes = (static_cast<size_t>(width) + 7) / 8;
    std::vector<char> row(rowBytes);
    page->width = width;
    page->height = height;
    page->ink.assign(static_cast<size_t>(width) * height, 0);
    for (int y = 0; y < height; ++y) {
        if (!in.read(row.data(), static_cast<std::streamsize>(rowBytes))) return false;
        for (int x = 0; x < width; ++x) page->At(x, y) = (static_cast<uint8_t>(row[x / 8]) >> (7 - x % 8)) & 1;
    }
    return true;
}

bool WritePbm(const std::string& path, const Bitmap& page) {
    if (page.width <= 0 || page.height <= 0 || page.ink.size() != static_cast<size_t>(page.width) * page.height)
        return false;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << "P4\n" << page.width << " " << page.height << "\n";
    const size_t rowBytes = (static_cast<size_t>(page.width) + 7) / 8;
    std::vector<char> row(rowBytes);
    for (int y = 0; y < page.height; ++y) {
        std::fill(row.begin(), row.end(), 0);
        for (int x = 0; x < page.width; ++x)
            if (page.ink[static_cast<size_t>(y) * page.width + x]) row[x / 8] |= static_cast<char>(0x80 >> (x % 8));
        out.write(row.data(), static_cast<std::streamsize>(rowBytes));
    }
    return static_cast<bool>(out);
}

void FlipDots(Bitmap* page, double fraction, NoiseSource* noise) {
    if (page == nullptr || noise == nullptr || fraction <= 0) return;
    for (uint8_t& dot : page->ink)
        if (noise->Unit() < fraction) dot ^= 1;
}

void AddSpecks(Bitmap* page, int count, int maxDots, NoiseSource* noise) {
    if (page == nullptr || noise == nullptr || page->ink.empty() || count <= 0 || maxDots <= 0) return;
    for (int i = 0; i < count; ++i) {
        std::vector<std::pair<int, int>> speck = {{noise->Below(page->width), noise->Below(page->height)}};
        const int dots = 1 + noise->Below(maxDots);
        while (static_cast<int>(speck.size()) < dots) {
            const auto [x, y] = speck[noise->Below(static_cast<int>(speck.size()))];
            const int nx = x + noise->Below(3) - 1, ny = y + noise->Below(3) - 1;
            if (std::find(speck.begin(), speck.end(), std::make_pair(nx, ny)) == speck.end())
                speck.emplace_back(nx, ny);
        }
        for (const auto& [x, y] : speck)
            if (page->Inside(x, y)) page->At(x, y) = 1;
    }
}

void AddBlobs(Bitmap* page, int count, double minDiameter, double maxDiameter, NoiseSource* noise) {
    if (page == nullptr || noise == nullptr || page->ink.empty() || count <= 0 || minDiameter <= 0 ||
        maxDiameter < minDiameter)
        return;
    for (int i = 0; i < count; ++i) {
        const double cx = noise->Unit() * page->width, cy = noise->Unit() * page->height;
        Disc(page, cx, cy, Between(minDiameter, maxDiameter, noise), 1);
    }
}

void DropInk(Bitmap* page, double fraction, double minDiameter, double maxDiameter, NoiseSource* noise) {
    if (page == nullptr || noise == nullptr || fraction <= 0 || minDiameter <= 0 || maxDiameter < minDiameter) return;
    std::vector<int> inkDots;
    for (size_t i = 0; i < page->ink.size(); ++i)
        if (page->ink[i]) inkDots.push_back(static_cast<int>(i));
    if (inkDots.empty()) return;
    const double meanDiameter = (minDiameter + maxDiameter) / 2;
    const int blotches = static_cast<int>(fraction * inkDots.size() / (kPi * meanDiameter * meanDiameter / 4) + 0.5);
    for (int i = 0; i < blotches; ++i) {
        const int at = inkDots[noise->Below(static_cast<int>(inkDots.size()))];
        Disc(page, at % page->width + noise->Unit(), at / page->width + noise->Unit(),
             Between(minDiameter, maxDiameter, noise), 0);
    }
}

void AddEdgeBand(Bitmap* page, bool left, int width, int ragged, double paperFraction, NoiseSource* noise) {
    if (page == nullptr || noise == nullptr || width <= 0 || ragged < 0 || width - ragged <= 0) return;
    int border = width;  // dots from the edge on this row
    for (int y = 0; y < page->height; ++y) {
        border = std::clamp(border + noise->Below(3) - 1, width - ragged, width + ragged);
        for (int d = 0; d < border && d < page->width; ++d) {
            const int fromBorder = border - d;
            const double thinning = ragged > 0 && fromBorder < ragged ? static_cast<double>(fromBorder) / ragged : 1.0;
            const bool ink = noise->Unit() < (1 - paperFraction) * thinning;
            page->At(left ? d : page->width - 1 - d, y) = ink ? 1 : 0;
        }
    }
}

}  // namespace zokbench
