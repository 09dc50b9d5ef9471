// page_noise: the degradations of the host bench's noise pages, made on a
// 1-bit page held dot by dot (read from and written to a binary PBM, as
// netpbm's tifftopnm gives it): dots flipped at random, specks of a few
// dots, round toner specks, ink dropped in round blotches, and a dark
// mottled band along an edge. Every random choice comes from NoiseSource,
// a seeded generator of its own (splitmix64), so that the same page and
// seed give the same dots on every machine.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace zokbench {

struct Bitmap {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> ink;  // one byte a dot, 1 ink, rows top-down
    bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
    uint8_t& At(int x, int y) { return ink[static_cast<size_t>(y) * width + x]; }
};

// A binary PBM ("P4") into `page`; false on anything else.
bool ReadPbm(const std::string& path, Bitmap* page);
bool WritePbm(const std::string& path, const Bitmap& page);

class NoiseSource {
public:
    explicit NoiseSource(uint64_t seed) : state_(seed) {}
    uint64_t Next();
    double Unit();              // in [0, 1)
    int Below(int n);           // in [0, n), n > 0
private:
    uint64_t state_;
};

// Every dot turned over with probability `fraction` (paper to ink and ink
// to paper alike).
void FlipDots(Bitmap* page, double fraction, NoiseSource* noise);
// `count` specks of one to `maxDots` dots, each a dot and its neighbours
// grown at random, set anywhere on the page.
void AddSpecks(Bitmap* page, int count, int maxDots, NoiseSource* noise);
// `count` round specks of ink with diameters between the two (in dots).
void AddBlobs(Bitmap* page, int count, double minDiameter, double maxDiameter, NoiseSource* noise);
// Round blotches of paper, diameters between the two (in dots), centred on
// ink dots chosen at random, until about `fraction` of the ink has gone.
void DropInk(Bitmap* page, double fraction, double minDiameter, double maxDiameter, NoiseSource* noise);
// A dark band along the left (or right) edge, `width` dots wide, its inner
// border wandering by up to `ragged` dots, with `paperFraction` of its dots
// left as paper; ink thins out over the last `ragged` dots.
void AddEdgeBand(Bitmap* page, bool left, int width, int ragged, double paperFraction, NoiseSource* noise);

}  // namespace zokbench
