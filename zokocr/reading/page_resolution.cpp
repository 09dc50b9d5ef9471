// Resolution choice and estimate (see page_resolution.h). The estimate
// takes the median of the larger side of the kanji boxes (Shift-JIS level-1
// and level-2 kanji), or of every full-width character's box when a page
// has too few kanji; line ends and blanks carry no box.
#include "zokocr/reading/page_resolution.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr double kBodyPoints = 10.5;
constexpr double kPointsPerInch = 72.0;
constexpr double kKanjiBoxPerEm = 0.90;       // larger side of a kanji's ink box, in ems
constexpr double kFullWidthBoxPerEm = 0.84;   // kana and marks are smaller
constexpr size_t kFewestBoxes = 8;            // boxes needed for an estimate
constexpr int kLowestEstimate = 50;           // dpi
constexpr int kHighestEstimate = 2400;        // dpi
constexpr uint16_t kFirstKanji = 0x889F;
constexpr uint16_t kLastKanji = 0xEAA4;
constexpr uint16_t kFirstFullWidth = 0x8141;  // after the full-width space

bool IsKanji(uint16_t code) { return code >= kFirstKanji && code <= kLastKanji; }

void CollectSides(const std::vector<CharResult>& chars, std::vector<int>* kanji, std::vector<int>* fullWidth) {
    for (const CharResult& c : chars) {
        if (c.rect.width <= 0 || c.rect.height <= 0) continue;
        const int side = std::max<int>(c.rect.width, c.rect.height);
        if (IsKanji(c.code)) kanji->push_back(side);
        if (c.code >= kFirstFullWidth) fullWidth->push_back(side);
    }
}

double Median(std::vector<int> values) {
    const size_t middle = values.size() / 2;
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(middle), values.end());
    return values[middle];
}

}  // namespace

ResolutionSource ChooseResolution(int option, int fileXdpi, int fileYdpi) {
    if (option > 0) return ResolutionSource::kOption;
    if (fileXdpi >= kLowestTrustedDpi && fileYdpi >= kLowestTrustedDpi) return ResolutionSource::kFile;
    return ResolutionSource::kEstimate;
}

int EstimateDpi(const PageResult& page) {
    std::vector<int> kanji, fullWidth;
    for (const AreaResult& area : page.areas) {
        CollectSides(area.chars, &kanji, &fullWidth);
        for (const CellResult& cell : area.table.cells) CollectSides(cell.chars, &kanji, &fullWidth);
    }
    double emDots = 0;
    if (kanji.size() >= kFewestBoxes) emDots = Median(kanji) / kKanjiBoxPerEm;
    else if (fullWidth.size() >= kFewestBoxes) emDots = Median(fullWidth) / kFullWidthBoxPerEm;
    else return 0;
    const double dpi = emDots / (kBodyPoints / kPointsPerInch);
    return std::clamp(static_cast<int>(std::lround(dpi)), kLowestEstimate, kHighestEstimate);
}

std::string EstimateMessage(int fileXdpi, int fileYdpi, int dpi, bool estimated) {
    std::string said;
    if (fileXdpi <= 0 && fileYdpi <= 0) said = "the file gives no resolution";
    else if (fileXdpi == fileYdpi) said = "the file says " + std::to_string(fileXdpi) + " dpi";
    else said = "the file says " + std::to_string(fileXdpi) + " x " + std::to_string(fileYdpi) + " dpi";
    said += "; reading at " + std::to_string(dpi);
    if (!estimated) said += " (too little text to estimate the resolution; --dpi N sets it)";
    return said;
}

const char* ResolutionSourceName(ResolutionSource source) {
    switch (source) {
    case ResolutionSource::kOption: return "option";
    case ResolutionSource::kEstimate: return "estimate";
    default: return "file";
    }
}
