// The TSV output: the twelve columns the common open-source engine writes
// (level page_num block_num par_num line_num word_num left top width
// height conf text), under one header line. Level 1 is the page, 2 a
// block, 3 its one paragraph, 4 a line, 5 a word; numbers count from 1
// within their parent (the page from 1 too), conf is -1 but for words
// (0-100) and text is empty but for words. A tab or newline cannot occur
// in a word (blanks part words), so fields need no quoting.
#include <string>

#include "zokocr/output/page_writer.h"
#include "zokocr/output/text_units.h"

namespace {

enum Level { kPage = 1, kBlock = 2, kParagraph = 3, kLine = 4, kWord = 5 };
constexpr int kNoConfidence = -1;

std::string Row(int level, int page, int block, int par, int line, int word, const ZOK_RECT& r, int conf,
                const std::string& text) {
    std::string row;
    for (int value : {level, page, block, par, line, word, static_cast<int>(r.x), static_cast<int>(r.y),
                      static_cast<int>(r.width), static_cast<int>(r.height), conf})
        row += std::to_string(value) + "\t";
    return row + text + "\n";
}

class Tsv : public TextFormat {
public:
    std::string Head(const DocumentHead&) override {
        return "level\tpage_num\tblock_num\tpar_num\tline_num\tword_num\tleft\ttop\twidth\theight\tconf\ttext\n";
    }

    std::string Page(const PageResult& page, const DocumentHead&) override {
        const int p = page.page;
        const ZOK_RECT whole{0, 0, static_cast<int16_t>(page.width), static_cast<int16_t>(page.height)};
        std::string t = Row(kPage, p, 0, 0, 0, 0, whole, kNoConfidence, "");
        int b = 0;
        for (const BlockUnit& block : BlocksOf(page)) {
            ++b;
            t += Row(kBlock, p, b, 0, 0, 0, block.rect, kNoConfidence, "");
            t += Row(kParagraph, p, b, 1, 0, 0, block.rect, kNoConfidence, "");
            int l = 0;
            for (const LineUnit& line : block.lines) {
                t += Row(kLine, p, b, 1, ++l, 0, line.rect, kNoConfidence, "");
                int w = 0;
                for (const WordUnit& word : line.words) t += Row(kWord, p, b, 1, l, ++w, word.rect, word.confidence, word.text);
            }
        }
        return t;
    }
};

}  // namespace

std::unique_ptr<TextFormat> MakeTsvFormat() { return std::make_unique<Tsv>(); }
