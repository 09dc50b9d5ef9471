// The ALTO output (ALTO v4, measured in pixels): the file in
// sourceImageInformation, zokocr as the processing software, one Page per
// page (its number, size) with one PrintSpace over the whole page, and per
// block of text_units.h a TextBlock (language "ja") of TextLine elements,
// each a run of String elements (HPOS VPOS WIDTH HEIGHT, WC from 0 to 1,
// CONTENT) with an SP where a blank parts two words. Vertical blocks and
// lines refer to the layout tag "vertical" (lines run top to bottom), since
// ALTO has no attribute of its own for the writing direction; a table cell's
// block gets the tag "table-cell" and its row and column in its ID.
#include <cstdio>
#include <string>

#include "zokocr/output/markup.h"
#include "zokocr/output/page_writer.h"
#include "zokocr/output/text_units.h"

namespace {

constexpr const char* kSoftware = "zokocr";
constexpr const char* kSoftwareVersion = "1.0";
constexpr double kPercent = 100.0;

std::string Box(const ZOK_RECT& r) {
    return "HPOS=\"" + std::to_string(r.x) + "\" VPOS=\"" + std::to_string(r.y) + "\" WIDTH=\"" +
           std::to_string(r.width) + "\" HEIGHT=\"" + std::to_string(r.height) + "\"";
}

std::string Fraction(int percent) {
    char text[16];
    std::snprintf(text, sizeof text, "%.2f", percent / kPercent);
    return text;
}

class Alto : public TextFormat {
public:
    std::string Head(const DocumentHead& head) override {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
               "<alto xmlns=\"http://www.loc.gov/standards/alto/ns-v4#\" "
               "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
               "xsi:schemaLocation=\"http://www.loc.gov/standards/alto/ns-v4# "
               "http://www.loc.gov/standards/alto/v4/alto-4-2.xsd\" SCHEMAVERSION=\"4.2\">\n"
               " <Description>\n"
               "  <MeasurementUnit>pixel</MeasurementUnit>\n"
               "  <sourceImageInformation>\n"
               "   <fileName>" + XmlEscaped(head.file) + "</fileName>\n"
               "  </sourceImageInformation>\n"
               "  <Processing ID=\"ocr\">\n"
               "   <processingCategory>contentGeneration</processingCategory>\n"
               "   <processingSoftware>\n"
               "    <softwareName>" + std::string(kSoftware) + "</softwareName>\n"
               "    <softwareVersion>" + std::string(kSoftwareVersion) + "</softwareVersion>\n"
               "   </processingSoftware>\n"
               "  </Processing>\n"
               " </Description>\n"
               " <Tags>\n"
               "  <LayoutTag ID=\"vertical\" LABEL=\"vertical writing\" "
               "DESCRIPTION=\"lines run top to bottom, one after another from right to left\"/>\n"
               "  <LayoutTag ID=\"table-cell\" LABEL=\"table cell\" "
               "DESCRIPTION=\"one cell of a ruled table; its ID ends with its row and column, from 0\"/>\n"
               " </Tags>\n"
               " <Layout>\n";
    }

    std::string Page(const PageResult& page, const DocumentHead&) override {
        const std::string p = std::to_string(page.page);
        const ZOK_RECT whole{0, 0, static_cast<int16_t>(page.width), static_cast<int16_t>(page.height)};
        std::string a = "  <Page ID=\"page_" + p + "\" PHYSICAL_IMG_NR=\"" + p + "\" WIDTH=\"" +
                        std::to_string(page.width) + "\" HEIGHT=\"" + std::to_string(page.height) + "\">\n";
        a += "   <PrintSpace " + Box(whole) + ">\n";
        int blockNumber = 0, lineNumber = 0, wordNumber = 0;
        for (const BlockUnit& block : BlocksOf(page)) {
            std::string id = "block_" + p + "_" + std::to_string(++blockNumber);
            std::string tags;
            if (block.cell) {
                id += "_cell_" + std::to_string(block.cell->row) + "_" + std::to_string(block.cell->column);
                tags = "table-cell";
            }
            if (block.vertical) tags += tags.empty() ? "vertical" : " vertical";
            a += "    <TextBlock ID=\"" + id + "\" " + Box(block.rect) +
                 (tags.empty() ? "" : " TAGREFS=\"" + tags + "\"") + " LANG=\"ja\">\n";
            for (const LineUnit& line : block.lines) {
                a += "     <TextLine ID=\"line_" + p + "_" + std::to_string(++lineNumber) + "\" " + Box(line.rect) +
                     (block.vertical ? " TAGREFS=\"vertical\"" : "") + ">\n";
                for (size_t w = 0; w < line.words.size(); ++w) {
                    const WordUnit& word = line.words[w];
                    if (word.blankBefore && w > 0) a += "      " + Space(line.words[w - 1], word, block.vertical);
                    a += "      <String ID=\"word_" + p + "_" + std::to_string(++wordNumber) + "\" " +
                         Box(word.rect) + " WC=\"" + Fraction(word.confidence) + "\" CONTENT=\"" +
                         XmlEscaped(word.text) + "\"/>\n";
                }
                a += "     </TextLine>\n";
            }
            a += "    </TextBlock>\n";
        }
        return a + "   </PrintSpace>\n  </Page>\n";
    }

    std::string Tail() override { return " </Layout>\n</alto>\n"; }

private:
    // The blank between two words: from the end of one to the start of the next.
    static std::string Space(const WordUnit& before, const WordUnit& after, bool vertical) {
        if (vertical) {
            const int top = before.rect.y + before.rect.height;
            return "<SP HPOS=\"" + std::to_string(before.rect.x) + "\" VPOS=\"" + std::to_string(top) +
                   "\" HEIGHT=\"" + std::to_string(std::max(0, after.rect.y - top)) + "\"/>\n";
        }
        const int left = before.rect.x + before.rect.width;
        return "<SP HPOS=\"" + std::to_string(left) + "\" VPOS=\"" + std::to_string(before.rect.y) + "\" WIDTH=\"" +
               std::to_string(std::max(0, after.rect.x - left)) + "\"/>\n";
    }
};

}  // namespace

std::unique_ptr<TextFormat> MakeAltoFormat() { return std::make_unique<Alto>(); }
