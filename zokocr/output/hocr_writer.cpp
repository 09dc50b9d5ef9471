// The hOCR output (hOCR 1.2, as XHTML): one ocr_page per page with its
// image, bbox, page number and resolution; in it, per block of
// text_units.h, an ocr_carea holding one ocr_par (the engine finds no
// paragraphs inside an area) of language "ja", its ocr_line elements and
// their ocrx_word elements with bbox and x_wconf. A vertical line carries
// "textangle 270" (its text runs down: a horizontal line turned a quarter
// clockwise); a table cell's block carries "x_cell ROW COLUMN". Baselines
// are not given: the engine does not report them. Words parted by a blank
// are written with a space between them, as readers join words with the
// text between the elements.
#include <string>

#include "zokocr/output/markup.h"
#include "zokocr/output/page_writer.h"
#include "zokocr/output/text_units.h"

namespace {

constexpr const char* kVersion = "zokocr 1.0";

std::string Bbox(const ZOK_RECT& r) {
    return "bbox " + std::to_string(r.x) + " " + std::to_string(r.y) + " " + std::to_string(r.x + r.width) + " " +
           std::to_string(r.y + r.height);
}

class Hocr : public TextFormat {
public:
    std::string Head(const DocumentHead& head) override {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
               "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Transitional//EN\"\n"
               "    \"http://www.w3.org/TR/xhtml1/DTD/xhtml1-transitional.dtd\">\n"
               "<html xmlns=\"http://www.w3.org/1999/xhtml\" xml:lang=\"ja\" lang=\"ja\">\n"
               " <head>\n"
               "  <title>" + XmlEscaped(head.file) + "</title>\n"
               "  <meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\"/>\n"
               "  <meta name=\"ocr-system\" content=\"" + std::string(kVersion) + "\"/>\n"
               "  <meta name=\"ocr-capabilities\" content=\"ocr_page ocr_carea ocr_par ocr_line ocrx_word "
               "ocrp_lang ocrp_wconf\"/>\n"
               " </head>\n"
               " <body>\n";
    }

    std::string Page(const PageResult& page, const DocumentHead& head) override {
        const std::string p = std::to_string(page.page);
        const ZOK_RECT whole{0, 0, static_cast<int16_t>(page.width), static_cast<int16_t>(page.height)};
        std::string h = "  <div class=\"ocr_page\" id=\"page_" + p + "\" title=\"image &quot;" +
                        XmlEscaped(head.file) + "&quot;; " + Bbox(whole) + "; ppageno " +
                        std::to_string(page.page - 1) + "; scan_res " + std::to_string(page.xdpi) + " " +
                        std::to_string(page.ydpi) + "\">\n";
        int blockNumber = 0, lineNumber = 0, wordNumber = 0;
        for (const BlockUnit& block : BlocksOf(page)) {
            const std::string b = p + "_" + std::to_string(++blockNumber);
            std::string title = Bbox(block.rect);
            if (block.cell)
                title += "; x_cell " + std::to_string(block.cell->row) + " " + std::to_string(block.cell->column);
            h += "   <div class=\"ocr_carea\" id=\"block_" + b + "\" title=\"" + title + "\">\n";
            h += "    <p class=\"ocr_par\" id=\"par_" + b + "\" lang=\"ja\" title=\"" + Bbox(block.rect) + "\">\n";
            for (const LineUnit& line : block.lines) {
                h += "     <span class=\"ocr_line\" id=\"line_" + p + "_" + std::to_string(++lineNumber) +
                     "\" title=\"" + Bbox(line.rect) + (block.vertical ? "; textangle 270" : "") + "\">";
                for (const WordUnit& word : line.words) {
                    if (word.blankBefore) h += " ";
                    h += "<span class=\"ocrx_word\" id=\"word_" + p + "_" + std::to_string(++wordNumber) +
                         "\" title=\"" + Bbox(word.rect) + "; x_wconf " + std::to_string(word.confidence) + "\">" +
                         XmlEscaped(word.text) + "</span>";
                }
                h += "</span>\n";
            }
            h += "    </p>\n   </div>\n";
        }
        return h + "  </div>\n";
    }

    std::string Tail() override { return " </body>\n</html>\n"; }
};

}  // namespace

std::unique_ptr<TextFormat> MakeHocrFormat() { return std::make_unique<Hocr>(); }
