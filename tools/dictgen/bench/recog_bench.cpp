// recog_bench: accuracy of the main classifier on a held-out font design.
//
//   recog_bench <dictionary-dir> <design>[,<design>] [sizes...]
//
// The dictionaries in <dictionary-dir> must have been generated without the
// given designs (zokdictgen --exclude-design). Every level-1 kanji (and, as
// a second line, every category) is rendered from the held-out faces at
// each size (20-40 px by default, threshold 128, no degradation), handed to
// the engine as an isolated box, and classified in full mode through the
// engine's own feature and classifier code. Prints top-1 accuracy and the
// distance histograms.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "kanji/common/setup/category_services.h"
#include "kanji/char/classifier/classifier.h"
#include "kanji/char/dict/dict_tables.h"
#include "kanji/char/entry/centre_offset.h"
#include "kanji/char/features/features.h"
#include "kanji/char/entry/recog_box.h"
#include "kanji/char/dict/recog_work.h"
#include "kanji/common/setup/engine_setup_api.h"
#include "kanji/common/setup/settings.h"
#include "tools/dictgen/bench/bench_setup.h"
#include "tools/dictgen/category_set.h"
#include "tools/dictgen/evaluation.h"
#include "tools/dictgen/sampling.h"

namespace {

// Both ends are inclusive positions in the category table: 3409 - 445 + 1 = 2965, the number of
// level-1 kanji in JIS X 0208.
constexpr int kFirstLevel1 = 445;
constexpr int kLastLevel1 = 3409;
constexpr int kMargin = 2;  // white dots around the box

struct Counts {
    std::vector<dictgen::SampleResult> all;
};

// Classifies one glyph as an isolated box; returns the record.
_ZOK_CandInf Classify(const zokglyphs::Glyph& g, int pixelSize) {
    const int width = g.width + 2 * kMargin, height = g.height + 2 * kMargin;
    // Rows are padded to whole 16-bit words: a width of 33 dots gives (33 + 15) / 16 = 3 words, so
    // 6 bytes.
    const int bytesPerRow = ((width + 15) / 16) * 2;
    std::vector<uint8_t> bits(static_cast<size_t>(bytesPerRow) * height, 0);
    for (int y = 0; y < g.height; ++y)
        for (int x = 0; x < g.width; ++x)
            if (g.At(x, y)) {
                const int px = x + kMargin, py = y + kMargin;
                // The leftmost dot is the high bit of its byte: px = 10 falls in byte 1 with mask
                // 0x80 >> 2 = 0x20.
                bits[static_cast<size_t>(py) * bytesPerRow + (px >> 3)] |= static_cast<uint8_t>(0x80 >> (px & 7));
            }
    // The image only points into bits, so the vector must stay alive and unresized until
    // classification is done.
    ZOK_IMAGE image{bits.data(), static_cast<int16_t>(width), static_cast<int16_t>(height),
                    static_cast<int16_t>(bytesPerRow)};
    // Box corners are inclusive: a glyph 30 dots wide spans x1 = 2 to x2 = 31. The record's rect
    // further down takes width and height instead.
    _OTBOX box{kMargin, kMargin, static_cast<int16_t>(kMargin + g.width - 1),
               static_cast<int16_t>(kMargin + g.height - 1)};
    // RecogBox is shared state, so it is cleared first to keep values of the previous glyph out of
    // this one.
    RecogBox = RecogBoxState{};
    RecogBox.image = &image;
    RecogBox.left = box.x1;
    RecogBox.top = box.y1;
    RecogBox.right = box.x2;
    RecogBox.bottom = box.y2;
    RecogBox.width = static_cast<uint16_t>(g.width);
    RecogBox.height = static_cast<uint16_t>(g.height);
    // The line size is the size asked of the renderer, not the height of the ink, so a mark 8 dots
    // high rendered at 32 is still presented as small in its line.
    RecogBox.lineSize = static_cast<int16_t>(pixelSize);
    RecogBox.centreOffset = static_cast<int16_t>(CentreOffsetInEm(pixelSize, g.top));
    // Both feature sets go into shared buffers rather than into arguments of ClassifyChar, so they
    // have to be filled before that call, and two glyphs cannot be classified at once.
    GetMeshFeat(&image, &box, MeshBuffer);
    GetPeriFeat(&image, &box, PeriBuffer);
    _ZOK_CandInf record{};
    record.rect = ZOK_RECT{box.x1, box.y1, static_cast<int16_t>(g.width), static_cast<int16_t>(g.height)};
    int confidence = 0, second = 0;
    ClassifyChar(&record, RecogBox.lineSize, RecogBox.centreOffset, &confidence, &second);
    return record;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: recog_bench <dictionary-dir> <design>[,<design>] [sizes...]\n");
        return 2;
    }
    if (!bench::LoadDictionaries(argv[1])) return 1;
    const std::vector<int> sizes = bench::SizesFrom(argc, argv, 3, {20, 24, 28, 32, 36, 40});
    // The group bits are added to those already set, ahead of the recogniser's start-up.
    ZOKCategoryGroup = static_cast<uint16_t>(ZOKCategoryGroup | kCategoryGroupAll);
    if (ZOKInitKanjiRcg() != 0) return 1;

    bench::HeldOut held;
    if (!bench::LoadHeldOut(argv[2], held)) return 1;
    // One index i serves this list, CategoryEnable and CategoryCode, so the sources must keep the
    // engine's category order.
    const std::vector<dictgen::CategorySource>& categories = held.categories;
    const std::vector<zokglyphs::FontFace>& faces = held.faces;
    dictgen::SampleRenderer renderer(faces);
    const dictgen::Variant& clean = bench::kCleanVariant;
    std::vector<dictgen::SampleResult> level1, all;
    // Leaves out the last kVerticalForms positions of the table.
    const int n = CategoryCount - jocrdic::kVerticalForms;
    int excluded = 0;
    for (int i = 0; i < n; ++i) {
        if (!CategoryEnable[i]) continue;
        for (size_t f = 0; f < faces.size(); ++f) {
            for (int size : sizes) {
                zokglyphs::Glyph g;
                // A glyph that cannot be rendered is skipped and counts neither as right nor as
                // wrong.
                if (!renderer.RenderOne(categories[i], static_cast<int>(f), size, clean, 1, g)) continue;
                const _ZOK_CandInf r = Classify(g, size);
                dictgen::SampleResult s{};
                s.category = i;
                s.correct = r.nominee[0].code == CategoryCode(i);
                // This value stays when the true code is not among the candidates; the search
                // below stops at the first empty code or at kCandidateCount.
                s.trueDist = 0xFFFF;
                for (int k = 0; k < kCandidateCount && r.nominee[k].code; ++k)
                    if (r.nominee[k].code == CategoryCode(i)) {
                        s.trueDist = r.nominee[k].score;
                        break;
                    }
                s.firstDist = r.nominee[0].score;
                // The nearest wrong answer is the runner-up after a hit and the winner after a
                // miss. With A at 120 and B at 150, truth A gives 150, while truth B gives 120
                // with a trueDist of 150.
                s.bestWrong = s.correct ? r.nominee[1].score : r.nominee[0].score;
                s.firstCategory = FindCategoryByCode(r.nominee[0].code);
                // Such a sample is still added to the lists below, so it stays in the report's
                // totals.
                if (r.nominee[0].code == 0) ++excluded;
                all.push_back(s);
                if (i >= kFirstLevel1 && i <= kLastLevel1) level1.push_back(s);
            }
        }
    }
    std::printf("%s", dictgen::Report(level1, "held-out level-1 kanji, full mode").c_str());
    std::printf("%s", dictgen::Report(all, "held-out, every enabled category, full mode").c_str());
    std::printf("boxes with no result (excluded categories): %d\n", excluded);
    bench::CloseEngine();
    return 0;
}
