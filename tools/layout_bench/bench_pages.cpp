// Composition of the layout bench's pages (see bench_pages.h): the kinds
// of page, the paragraph flow in columns and tiers, bands, the ruled table,
// and the turn of page and truth.
#include "tools/layout_bench/bench_pages.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include <unistd.h>

namespace layoutbench {
namespace {

// Sizes in points become dots only through Composer::Em, so one page description serves any
// resolution: 10.5 points at 300 dpi make an em of about 44 dots, and gaps, indents and row
// heights given in ems grow with it.
constexpr double kBodyPoints = 10.5;
constexpr double kHeadingScale = 1.15;   // heading size against the body
constexpr double kTitleScale = 1.4;      // title size against the body
constexpr double kCellPoints = 9.0;
constexpr double kMillimetresPerInch = 25.4;
constexpr double kA4WidthMm = 210.0, kA4HeightMm = 297.0;
constexpr double kMarginInches = 0.7;
constexpr int kColumnGapEms = 3;         // between columns and between tiers
constexpr int kTableRows = 5, kTableColumns = 4;
constexpr int kHeadingRoomEms = 8;     // a heading needs room for lines of text after it
constexpr int kTableRowEms = 2;          // row height in body ems
// Users divide the resolution by this and take at least 2 dots: 300 dpi gives rules 3 dots thick,
// while 150 dpi would give 1 and is raised to 2.
constexpr int kRuleDotsPerInch = 100;    // rules one hundredth of an inch thick
constexpr double kPi = 3.14159265358979323846;
constexpr double kMarginPoints = 9.0;    // running heads, page numbers, footers
constexpr double kFigurePoints = 9.0;    // words in a screen shot, captions
constexpr double kCodePoints = 9.0;
constexpr double kWideTitleScale = 1.8;  // a title in a heavy face
constexpr int kFigureEms = 12;           // height of a drawing in body ems
constexpr int kScreenShotEms = 20;
constexpr int kItems = 5;
constexpr int kHatchDots = 12;           // from one hatching line to the next
constexpr int kTurnsAtOnce = 2;
const std::string kIndent = "\u3000";   // a paragraph's first line starts one em in          // ImageMagick runs side by side

// Sentences of plain prose; paragraphs take runs of them in turn so that
// their lengths differ (two short ones make a two-line paragraph).
const char* const kSentences[] = {
    "文書の読み取りでは、まず頁の中の文字の並びを見つけなければならない。",
    "段落は行の集まりであり、行は文字の並びである。",
    "見出しは本文より大きな文字で書かれ、その下の段落の内容を短く示す。",
    "二段組みの頁では、左の段を上から下まで読んでから右の段へ移る。",
    "縦書きの文章は右から左へ行を進め、一行の中では上から下へ読む。",
    "表は罫線で区切られた升目の中に短い言葉や数字を収めたものである。",
    "古い書類を写した画像には、わずかな傾きや汚れが残ることが多い。",
    "白黒を反転させた帯は、章の始まりを目立たせるために使われる。",
    "読む順序を誤ると、意味の通らない文章が出来上がってしまう。",
    "文字の大きさや行の間隔は、印刷された頁ごとに少しずつ異なる。",
    "このような頁を正しく扱えるかどうかを、試験用の頁で確かめる。",
    "機械が読み取った結果は、人が読んだ結果と比べて評価される。",
    "新聞や雑誌では、題字が複数の段にまたがって置かれることがある。",
    "図や写真の周りにも、説明の文章が添えられることが少なくない。",
};
constexpr int kSentenceCount = sizeof kSentences / sizeof kSentences[0];
// Sentences per paragraph, in turn: the second paragraph of a section is short.
constexpr int kParagraphSentences[] = {3, 1, 4, 2, 3, 5};
// One round of the pattern takes 3+1+4+2+3+5 = 18 sentences out of 14, so the second round starts
// at sentence 18 % 14 = 4 and its paragraphs differ from those of the first.
constexpr int kParagraphPattern = sizeof kParagraphSentences / sizeof kParagraphSentences[0];

const char* const kHeadings[] = {"頁の構成について", "段と行の読み方", "見出しと本文の大きさ", "傾いた頁の扱い",
                                 "反転した帯の役目", "表の升目と罫線", "読み取りの評価", "まとめと今後の課題"};
constexpr int kHeadingCount = sizeof kHeadings / sizeof kHeadings[0];
const char* const kTitle = "文書画像の配置解析に関する試験";
// Row by row, four to a row: the first four are the column heads. The 20 entries fill the five
// rows exactly; Table wraps round if the grid grows.
const char* const kCells[] = {"項目", "数量", "単価", "備考", "用紙", "十二", "三百円", "白", "封筒",
                              "五十", "八十円", "茶", "鉛筆", "二十", "六十円", "黒", "合計", "八十二", "四百円", "なし"};
constexpr int kCellCount = sizeof kCells / sizeof kCells[0];
const char* const kRunningHead = "第二章　配置解析の基礎";
const char* const kPageNumber = "23";
const char* const kFooterText = "配置解析の手引き　第二版";
const char* const kFooterNumber = "- 7 -";
const char* const kFigureCaption = "図１　頁を構成する要素の例";
const char* const kShotCaption = "図２　設定画面の表示例";
const char* const kTableCaption = "表１　用紙と筆記具の数量";
const char* const kMenuLine = "ファイル　編集　表示　設定　ヘルプ";
const char* const kSideItems[] = {"一般", "表示", "入力", "詳細"};
const char* const kButtons[] = {"決定", "取消"};
// The line ends in this text make Place set it as given, without breaking or indenting it.
const char* const kCode =
    "for (int i = 0; i < count; ++i) {\n"
    "    total += price[i] * amount[i];\n"
    "    if (total > limit) break;\n"
    "}\n"
    "print_total(total, count);";
// The third item is 48 characters long so that it passes one line of the page and exercises the
// hanging indent; MakePage reads kItems entries, so the two must agree.
const char* const kItemTexts[] = {
    "・用紙の向きと大きさを確かめる。",
    "・文字の方向を横書きか縦書きかで選ぶ。",
    "・図や表の位置を見つけ、本文と分けて扱う。この手順を誤ると、図の中の文字が本文に混ざってしまう。",
    "・段の数を数え、読む順序を決める。",
    "・読み取った結果を元の頁と比べて確かめる。",
};
const char* const kNoteHead = "注意";
const char* const kNoteText = "傾いた頁をそのまま読むと、行が途中で切れることがある。読み取りの前に傾きを直しておくとよい。";
const char* const kMonoFace = "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf";
const char* const kHeavyFace = "/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc";

// Rounded to the nearest dot: 210 mm at 300 dpi is 2480.3 and gives 2480, 297 mm gives 3508.
int DotsOf(double mm, int dpi) { return static_cast<int>(std::lround(mm * dpi / kMillimetresPerInch)); }

// The text broken into lines of `perLine` characters (all full-width, one
// em each) by line ends. A stop or comma never opens a line: the character
// before it goes down to the next line with it, as Japanese setting pushes
// it out, so that no line passes the column.
std::string BrokenLines(const std::string& utf8, int perLine) {
    std::u32string text;
    // Text that does not decode comes back unbroken. So does a line length of one or less, where
    // carrying a character down with a stop would leave the line before it empty.
    if (perLine <= 1 || !zokglyphs::DecodeUtf8(utf8, &text)) return utf8;
    std::vector<std::u32string> lines(1);
    for (char32_t c : text) {
        // With four to a line, あいうえ。お first fills あいうえ; the stop then opens a new line and takes え
        // with it, giving あいう and え。お. The line just closed holds at least two characters here, so
        // back() and pop_back() always have one to take.
        if (static_cast<int>(lines.back().size()) >= perLine) {
            lines.emplace_back();
            if (c == U'。' || c == U'、') {
                std::u32string& before = lines[lines.size() - 2];
                lines.back() += before.back();
                before.pop_back();
            }
        }
        lines.back() += c;
    }
    std::string back;
    // Line ends go between lines only; one after the last line would ask the setter for a further,
    // blank line.
    for (size_t l = 0; l < lines.size(); ++l) {
        if (l > 0) back += '\n';
        for (char32_t c : lines[l]) back += zokglyphs::Utf8Of(c);
    }
    return back;
}

// A list item broken as BrokenLines does, its lines after the first set
// one em in under the item's text (a hanging indent).
std::string HangingLines(const std::string& utf8, int perLine) {
    // Breaking one character short leaves room for the indent added below: for 45 ems the text is
    // broken at 44, and each later line comes to 1 + 44. The first line stays at 44.
    const std::string broken = BrokenLines(utf8, perLine - 1);
    std::string back;
    for (char ch : broken) {
        back += ch;
        if (ch == '\n') back += kIndent;
    }
    return back;
}

// An empty box counts as nothing, so Place can build up the ink of a line or paragraph starting
// from an empty one. Boxes include their last column and row.
zokglyphs::PageBox Union(const zokglyphs::PageBox& a, const zokglyphs::PageBox& b) {
    if (a.Empty()) return b;
    if (b.Empty()) return a;
    return {std::min(a.x1, b.x1), std::min(a.y1, b.y1), std::max(a.x2, b.x2), std::max(a.y2, b.y2)};
}

// Lays paragraphs on one page and records their truth.
class Composer {
public:
    // Only horizontal text is centred or set to the end; Place ignores these two for vertical
    // text, which always hangs from its right edge.
    enum class Align { kStart, kCentre, kEnd };

    // The renderer and the page are kept by reference and pointer, so both must outlive the
    // Composer. Em and Place read the page's dpi, which therefore has to be set before either is
    // called.
    Composer(zokglyphs::Renderer& renderer, BenchPage* out) : own_(renderer), renderer_(&renderer), out_(out) {}

    int Em(double points) const {
        zokglyphs::PageLayout layout;
        layout.pointSize = points;
        layout.dpi = out_->dpi;
        return zokglyphs::EmDots(layout);
    }

    // Sets `text` and places it: horizontal text with its top left at
    // (x, y), vertical text with its top right at (x, y). `length` is the
    // line length; `centre` centres a horizontal paragraph's widest line in
    // it; a band fills the length and half an em around the text, which
    // starts half an em in. `fits` bounds the page area it may take: the far x (vertical) or
    // y (horizontal). The placed box (em bands) goes to *placed. False when
    // the text does not fit or cannot be set (error noted).
    bool Place(const std::string& text, Role role, double points, bool vertical, int x, int y, int length, int fits,
               bool centre, zokglyphs::PageBox* placed) {
        // The short form for callers that only choose between start and centre. An enum class does
        // not convert to bool, so the two overloads cannot be mistaken for each other.
        return Place(text, role, points, vertical, x, y, length, fits, centre ? Align::kCentre : Align::kStart, placed);
    }
    bool Place(const std::string& text, Role role, double points, bool vertical, int x, int y, int length, int fits,
               Align align, zokglyphs::PageBox* placed) {
        zokglyphs::PageLayout layout;
        layout.vertical = vertical;
        layout.pointSize = points;
        layout.dpi = out_->dpi;
        layout.pitch = pitch_;
        // A margin of one em keeps the ink of faces that overhang their em
        // square on the set page; it is taken off again when pasting.
        const int em = Em(points);
        layout.margin = em;
        // Only a band is padded. The padding narrows the room for text on both sides and is drawn
        // above and below it, so a caller has to leave half an em free over a band.
        const int pad = role == Role::kBand ? em / 2 : 0;
        // The indent is a real full-width character put before the text, so it counts towards the
        // first line's length in BrokenLines.
        const bool indented = role == Role::kBody || role == Role::kNote;
        std::string lines;
        if (role == Role::kCode || text.find('\n') != std::string::npos)
            lines = text;  // set line by line as given
        else if (role == Role::kItem)
            lines = HangingLines(text, (length - 2 * pad) / em);
        else
            lines = BrokenLines(indented ? kIndent + text : text, (length - 2 * pad) / em);
        zokglyphs::SetPage set = zokglyphs::SetText(*renderer_, lines, layout);
        // The noted error is what tells a failed setting from text that merely ran out of room:
        // both return false, but only this one makes FillColumn and FillTier fail.
        if (!set.ok) {
            out_->error = "cannot set text: " + set.error;
            return false;
        }
        // The set page carries the margin on both sides; without taking it off, the fit test and
        // the gaps would be two ems too large. What remains is the extent of the lines, not of the
        // ink.
        const int m = layout.margin, setW = set.Width() - 2 * m, setH = set.Height() - 2 * m;
        // x is the last column of vertical text: with x = 2269 and 100 dots of width, left is 2170
        // and the text covers 2170 to 2269.
        int left = vertical ? x - setW + 1 : x + pad;
        if (align == Align::kCentre && !vertical) left = x + std::max(0, (length - setW) / 2);
        if (align == Align::kEnd && !vertical) left = x + std::max(0, length - setW);
        const int top = y;
        // The test stands before any drawing or recording, so text that does not fit leaves page
        // and truth untouched and the caller can simply stop. The limit itself may still be used:
        // a last row equal to `fits` passes.
        if (vertical ? left < fits : top + setH - 1 > fits) return false;
        const bool band = role == Role::kBand;
        // A band runs across the whole line length.
        if (band) out_->page.FillRect(x, top - pad, length, setH + 2 * pad, true);
        // Copies the whole set page, margins included, so that overhanging ink is kept. Only ink
        // dots are written, which spares neighbours under the margin; in a band they are written
        // white, so the black fill has to come first.
        for (int sy = 0; sy < set.Height(); ++sy)
            for (int sx = 0; sx < set.Width(); ++sx) {
                const int px = left - m + sx, py = top - m + sy;
                if (set.Ink(sx, sy) && px >= 0 && py >= 0 && px < out_->page.width() && py < out_->page.height())
                    out_->page.Set(px, py, !band);
            }
        TruthParagraph para;
        para.role = role;
        para.vertical = vertical;
        para.column = column_;
        // The truth text is made from the broken lines without their line ends, so the indents
        // added for body text and list items stay in it.
        for (char ch : lines)
            if (ch != '\n') para.text += ch;
        // The index this paragraph will have once it is pushed at the end. Nothing may be added to
        // the paragraphs in between, or the lines would point at the wrong one.
        const int p = static_cast<int>(out_->paragraphs.size());
        const int firstLine = static_cast<int>(out_->lines.size());
        // One entry for each set line, even a blank one, so that a glyph's line number can be
        // added to firstLine as an index below.
        for (size_t l = 0; l < set.lines.size(); ++l) {
            TruthLine line;
            line.paragraph = p;
            line.vertical = vertical;
            out_->lines.push_back(line);
        }
        for (const zokglyphs::GlyphTruth& g : set.glyphs) {
            // A glyph with an empty box gives its line neither ink nor a centre; a line made only
            // of such glyphs is dropped further down.
            if (g.box.Empty() || g.line < 0 || g.line >= static_cast<int>(set.lines.size())) continue;
            TruthLine& line = out_->lines[firstLine + g.line];
            // The same shift as for the ink above: set-page coordinates lose the margin and gain
            // the paragraph's position. The two must change together, or the truth would no longer
            // lie on the drawn text.
            const zokglyphs::PageBox box{g.box.x1 + left - m, g.box.y1 + top - m, g.box.x2 + left - m,
                                         g.box.y2 + top - m};
            line.ink = Union(line.ink, box);
            // The extra 1 counts the last dot in full: a box from 10 to 19 covers the edges 10 to
            // 20 and has its centre at 15.0.
            line.centres.push_back({(box.x1 + box.x2 + 1) / 2.0, (box.y1 + box.y2 + 1) / 2.0});
        }
        // Drops lines without glyph centres. An erase moves the next line into place l, so l
        // advances only for lines that are kept, and indices are recorded only once they are
        // final. All these lines are at the end of the list, so earlier paragraphs keep theirs.
        for (int l = firstLine; l < static_cast<int>(out_->lines.size());) {
            if (out_->lines[l].centres.empty()) {
                out_->lines.erase(out_->lines.begin() + l);
                continue;
            }
            para.lines.push_back(l);
            para.box = Union(para.box, out_->lines[l].ink);
            ++l;
        }
        // The black area as drawn, across the whole line length and wider than the text box, which
        // covers only the ink of the glyphs.
        if (band) para.band = {x, top - pad, x + length - 1, top + setH + pad - 1};
        out_->paragraphs.push_back(para);
        *placed = {left, top, left + setW - 1, top + setH - 1};
        return true;
    }

    // The next body paragraph's text.
    std::string NextParagraph() {
        // The counters run on through the whole page, so a second column continues the text
        // instead of repeating it. A paragraph that turns out not to fit has already been taken
        // and is skipped, not offered again.
        std::string text;
        const int n = kParagraphSentences[paragraph_++ % kParagraphPattern];
        for (int i = 0; i < n; ++i) text += kSentences[sentence_++ % kSentenceCount];
        return text;
    }
    const char* NextHeading() { return kHeadings[heading_++ % kHeadingCount]; }

    // Fills a horizontal column [x, x + width) from y down to `bottom`:
    // a heading every four paragraphs (the first one first unless
    // `bodyFirst`), one em before a heading and half an em after it.
    bool FillColumn(int x, int y, int width, int bottom, Role headingRole, bool bodyFirst, bool newColumn = true) {
        // Callers that have already opened the column for a figure, caption or first paragraph
        // pass false, so that everything in it keeps one number.
        column_ += newColumn;
        const int em = Em(kBodyPoints);
        // The loop ends only when something no longer fits, which is the normal end of a column
        // and returns true; a setting error returns false. Starting at 1 leaves three paragraphs
        // before the first heading, starting at 0 puts a heading first and then four paragraphs.
        for (int n = bodyFirst ? 1 : 0;; ++n) {
            zokglyphs::PageBox placed;
            if (n % 4 == 0) {
                const int pad = headingRole == Role::kBand ? em / 2 : 0;
                if (n > 0) y += em;
                // The lower limit is raised by eight ems, so a heading that would end close to the
                // foot closes the column instead. The added pad brings the top of a band, which
                // reaches above its text, down to about y.
                if (!Place(NextHeading(), headingRole, kBodyPoints * kHeadingScale, false, x, y + pad, width,
                           bottom - kHeadingRoomEms * em, false, &placed))
                    return out_->error.empty();
                // placed covers the text without the band's padding. One pad steps over the black
                // below it, the other widens the white gap after the band.
                y = placed.y2 + 1 + em / 2 + 2 * pad;
            }
            if (!Place(NextParagraph(), Role::kBody, kBodyPoints, false, x, y, width, bottom, false, &placed))
                return out_->error.empty();
            y = placed.y2 + 1 + em / 2;
        }
    }

    // Fills a vertical tier [top, top + height) from the right edge x
    // leftwards to `left`, headings as in FillColumn.
    bool FillTier(int x, int top, int height, int left, bool bodyFirst) {
        // Works as FillColumn does with the axes exchanged: x is the right edge of the next
        // paragraph and moves left, and `left` is the limit that ends the tier.
        ++column_;
        const int em = Em(kBodyPoints);
        for (int n = bodyFirst ? 1 : 0;; ++n) {
            zokglyphs::PageBox placed;
            if (n % 4 == 0) {
                if (n > 0) x -= em;
                if (!Place(NextHeading(), Role::kHeading, kBodyPoints * kHeadingScale, true, x, top + 2 * em, height,
                           left + kHeadingRoomEms * em, false, &placed))
                    return out_->error.empty();
                // The next right edge lies half an em of white to the left of the heading, whose
                // own leftmost column is placed.x1.
                x = placed.x1 - 1 - em / 2;
            }
            if (!Place(NextParagraph(), Role::kBody, kBodyPoints, true, x, top, height, left, false, &placed))
                return out_->error.empty();
            x = placed.x1 - 1 - em / 2;
        }
    }

    // A ruled grid with a short word in each cell; returns its bottom.
    int Table(int x, int y, int width) {
        const int em = Em(kBodyPoints);
        const int rule = std::max(2, out_->dpi / kRuleDotsPerInch);
        // Whole dots per cell keep the rules evenly spaced. The grid may therefore be up to three
        // dots narrower than asked, and the sizes below are taken from cellW and not from width.
        const int cellW = width / kTableColumns, cellH = kTableRowEms * em;
        const int column = column_;
        column_ = -1;  // cells belong to no column
        const int w = cellW * kTableColumns, h = cellH * kTableRows;
        // One rule more than there are rows and columns closes the grid. The last ones start at h
        // and w, so the table reaches one rule thickness beyond them, and the added `rule` fills
        // the lower right corner.
        for (int r = 0; r <= kTableRows; ++r) out_->page.FillRect(x, y + r * cellH, w + rule, rule, true);
        for (int c = 0; c <= kTableColumns; ++c) out_->page.FillRect(x + c * cellW, y, rule, h + rule, true);
        out_->tables.push_back({x, y, x + w + rule - 1, y + h + rule - 1});
        // Recorded after column_ is set to -1, so the frame belongs to no column, just as the
        // cells do, and before the cells in the paragraph order.
        Frame(Role::kTable, out_->tables.back());
        const int cellEm = Em(kCellPoints);
        for (int r = 0; r < kTableRows; ++r)
            for (int c = 0; c < kTableColumns; ++c) {
                zokglyphs::PageBox placed;
                // Cells are read row by row from the word list, with half an em free at each side
                // and the word centred in the row's height. A word that does not fit leaves its
                // cell blank; a setting error still reaches MakePage through the page's error.
                Place(kCells[(r * kTableColumns + c) % kCellCount], Role::kCell, kCellPoints, false,
                      x + c * cellW + em / 2, y + r * cellH + (cellH - cellEm) / 2, cellW - em, y + h, false, &placed);
            }
        column_ = column;
        return y + h + rule;
    }

    // The face of the next paragraphs (null: the page's own), and their
    // pitch in dots (0: each glyph's advance).
    void UseFace(zokglyphs::Renderer* face) { renderer_ = face ? face : &own_; }
    // Holds for every later Place until it is set back to 0.
    void UsePitch(int dots) { pitch_ = dots; }
    void NextColumn() { ++column_; }
    void SetColumn(int column) { column_ = column; }
    int Column() const { return column_; }

    // A paragraph without lines for a figure or a table frame.
    void Frame(Role role, const zokglyphs::PageBox& box) {
        // With neither text nor lines such an entry only marks an area, and PageText passes over
        // it.
        TruthParagraph para;
        para.role = role;
        para.column = column_;
        para.box = box;
        out_->paragraphs.push_back(para);
    }

    // A rectangle outline `thick` dots wide.
    void Outline(int x, int y, int w, int h, int thick) {
        // All four sides lie inside the w by h rectangle, so the outline ends at x + w - 1 and y +
        // h - 1 and matches a Frame given the same size.
        out_->page.FillRect(x, y, w, thick, true);
        out_->page.FillRect(x, y + h - thick, w, thick, true);
        out_->page.FillRect(x, y, thick, h, true);
        out_->page.FillRect(x + w - thick, y, thick, h, true);
    }

    // A grey of dots on a grid of `step` dots, every other row shifted: a
    // screened photograph as a scan binarises it.
    void Screen(int x, int y, int w, int h, int step) {
        // With a step of 4, rows 0, 8, 16 start at 0 and rows 4, 12, 20 start at 2. Each 4 by 4
        // cell holds a 2 by 2 dot, which inks about a quarter of the area.
        for (int yy = 0; yy < h; yy += step)
            for (int xx = (yy / step % 2) * step / 2; xx < w; xx += step) out_->page.FillRect(x + xx, y + yy, 2, 2, true);
    }

    // A drawing: its frame, a hatched area, a bar chart and a solid disc.
    void Drawing(int x, int y, int w, int h) {
        const int rule = std::max(2, out_->dpi / kRuleDotsPerInch);
        Outline(x, y, w, h, rule);
        const int in = w / 20;
        // Each d is one line on which column plus row is constant, so it runs down to the left; t
        // thickens it to the rule's width. d has to go up to w / 2 + h to reach the lower right
        // corner, and the test on xx clips the line to the left half.
        for (int d = 0; d < w / 2 + h; d += kHatchDots)  // hatching, 45 degrees, in the left half
            for (int t = 0; t < rule; ++t)
                for (int yy = in; yy < h - in; ++yy) {
                    const int xx = d - yy + t;
                    if (xx >= in && xx < w / 2 - in) out_->page.Set(x + xx, y + yy, true);
                }
        // Each bar is followed by a gap of its own width, so five bars take ten widths of the
        // right half.
        const int bars = 5, barW = (w / 2 - 2 * in) / (2 * bars);
        for (int b = 0; b < bars; ++b) {
            // The remainder mixes the heights: 3, 5, 7, 4 and 6 eighths of the inner height for b
            // from 0 to 4, so no bar reaches the top.
            const int barH = (h - 2 * in) * (3 + (b * 7) % 5) / 8;
            out_->page.FillRect(x + w / 2 + in + 2 * b * barW, y + h - in - barH, barW, barH, true);
        }
        const int r = std::min(w, h) / 8, cx = x + w - in - r, cy = y + in + r;
        for (int yy = -r; yy <= r; ++yy)
            for (int xx = -r; xx <= r; ++xx)
                if (xx * xx + yy * yy <= r * r) out_->page.Set(cx + xx, cy + yy, true);
    }

    // A screen shot: a window with a black title bar, a menu line, a side
    // list, a screened picture and two buttons; its words are kInFigure.
    void ScreenShot(int x, int y, int w, int h) {
        const int rule = std::max(2, out_->dpi / kRuleDotsPerInch);
        const int em = Em(kFigurePoints);
        Outline(x, y, w, h, rule);
        out_->page.FillRect(x, y, w, 2 * em, true);  // title bar
        zokglyphs::PageBox placed;
        Place(kMenuLine, Role::kInFigure, kFigurePoints, false, x + em, y + 2 * em + em / 2, w - 2 * em, y + h, false,
              &placed);
        // The rule under the menu hangs on where the menu line ended, so the menu has to be placed
        // before anything below it is measured.
        const int top = placed.y2 + em / 2;
        out_->page.FillRect(x, top, w, rule, true);
        const int sideW = w / 4;
        out_->page.FillRect(x + sideW, top, rule, y + h - top, true);
        int ly = top + em;
        for (const char* item : kSideItems) {
            if (!Place(item, Role::kInFigure, kFigurePoints, false, x + em, ly, sideW - 2 * em, y + h - em, false,
                       &placed))
                break;
            ly = placed.y2 + 1 + em / 2;
        }
        // The picture keeps two ems from the side list and from the right edge. It ends four ems
        // above the window's foot, one em clear of the buttons, which start three ems above it.
        const int px = x + sideW + 2 * em, py = top + 2 * em, pw = w - sideW - 4 * em, ph = y + h - py - 4 * em;
        Screen(px, py, pw, ph, 4);
        const int r = std::min(pw, ph) / 4;
        for (int yy = -r; yy <= r; ++yy)  // a dark round shape in the picture
            for (int xx = -r; xx <= r; ++xx)
                if (xx * xx + yy * yy <= r * r) out_->page.Set(px + pw / 3 + xx, py + ph / 2 + yy, true);
        const int bw = 5 * em, bh = 2 * em, by = y + h - 3 * em;
        for (int b = 0; b < 2; ++b) {
            // Counted from the right edge: the first button starts 12 ems in and the second 6,
            // each five ems wide with one em after it.
            const int bx = x + w - (2 - b) * (bw + em);
            Outline(bx, by, bw, bh, rule);
            Place(kButtons[b], Role::kInFigure, kFigurePoints, false, bx, by + (bh - em) / 2, bw, by + bh, true,
                  &placed);
        }
    }

private:
    zokglyphs::Renderer& own_;
    zokglyphs::Renderer* renderer_;
    BenchPage* out_;
    int pitch_ = 0;
    // They belong to the Composer, and MakePage makes a new one for each page, so every page
    // starts with the same sentences and headings and comes out the same each time.
    int sentence_ = 0, paragraph_ = 0, heading_ = 0;
    int column_ = -1;  // of the paragraphs placed; -1 before the first column
};

zokglyphs::PageBox Turned(const zokglyphs::PageBox& b, double cx, double cy, double c, double s) {
    double x1 = 1e9, y1 = 1e9, x2 = -1e9, y2 = -1e9;
    for (int k = 0; k < 4; ++k) {
        const double x = (k & 1 ? b.x2 + 1 : b.x1) - cx, y = (k & 2 ? b.y2 + 1 : b.y1) - cy;
        const double tx = cx + x * c - y * s, ty = cy + x * s + y * c;
        x1 = std::min(x1, tx), y1 = std::min(y1, ty), x2 = std::max(x2, tx), y2 = std::max(y2, ty);
    }
    return {static_cast<int>(std::floor(x1)), static_cast<int>(std::floor(y1)), static_cast<int>(std::ceil(x2)) - 1,
            static_cast<int>(std::ceil(y2)) - 1};
}

// FNV-1a over the page's size and rows: the name of its turned copies.
uint64_t HashOf(const testkit::Bitmap& page) {
    constexpr uint64_t kOffset = 14695981039346656037ULL, kPrime = 1099511628211ULL;
    uint64_t h = kOffset;
    auto mix = [&h](uint8_t b) { h = (h ^ b) * kPrime; };
    // The size goes in first, byte by byte, so that pages with equal data but different shapes get
    // different names.
    for (int v : {page.width(), page.height()})
        for (int k = 0; k < 4; ++k) mix(static_cast<uint8_t>(v >> (8 * k)));
    const ZOK_IMAGE& im = page.image();
    // Only the bytes that hold dots are mixed, 310 for a width of 2480. Whatever fills the rest of
    // a row up to bytesPerRow cannot change the name.
    const int used = (im.width + 7) / 8;
    for (int y = 0; y < im.height; ++y)
        for (int i = 0; i < used; ++i) mix(im.data[static_cast<size_t>(y) * im.bytesPerRow + i]);
    return h;
}

// A binary PGM (P5, 8-bit) of black and white dots: dark dots are ink.
bool ReadThresholdedPgm(const std::string& path, testkit::Bitmap* out) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    int width = 0, height = 0, maxval = 0;
    // The one character after the greatest value separates the header from the dots; unless it is
    // read here, every row would be shifted by a byte. A greatest value under 256 means one byte
    // for each dot.
    const bool header = std::fscanf(f, "P5 %d %d %d", &width, &height, &maxval) == 3 && std::fgetc(f) != EOF &&
                        width > 0 && height > 0 && maxval > 0 && maxval < 256;
    bool ok = header;
    if (ok) {
        // Rows go into a page of its own, which replaces *out only after the last one was read in
        // full; a file cut short returns false and leaves *out as it was.
        testkit::Bitmap page(width, height);
        std::vector<uint8_t> row(static_cast<size_t>(width));
        for (int y = 0; ok && y < height; ++y) {
            ok = std::fread(row.data(), 1, row.size(), f) == row.size();
            for (int x = 0; ok && x < width; ++x)
                if (2 * row[x] < maxval) page.Set(x, y);
        }
        if (ok) *out = std::move(page);
    }
    std::fclose(f);
    return ok;
}

}  // namespace

const char* PageKindName(PageKind kind) {
    switch (kind) {
        case PageKind::kOneColumn: return "1col";
        case PageKind::kTwoColumns: return "2col";
        case PageKind::kVertical: return "vert";
        case PageKind::kVerticalTiers: return "vert2";
        case PageKind::kBands: return "bands";
        case PageKind::kTable: return "table";
        case PageKind::kRunningHead: return "runhead";
        case PageKind::kFooter: return "footer";
        case PageKind::kFigureTop: return "figtop";
        case PageKind::kScreenshot: return "shot";
        case PageKind::kTableTop: return "tabletop";
        case PageKind::kCode: return "code";
        case PageKind::kList: return "list";
        case PageKind::kThreeColumns: return "3col";
        case PageKind::kBoxedNote: return "note";
    }
    // Reached only by a value outside the enumeration. Without a default label, compilers can warn
    // about a kind that has been added but not named.
    return "?";
}

const char* RoleName(Role role) {
    switch (role) {
        case Role::kTitle: return "title";
        case Role::kHeading: return "heading";
        case Role::kBody: return "body";
        case Role::kBand: return "band";
        case Role::kCell: return "cell";
        case Role::kMargin: return "margin";
        case Role::kFigure: return "figure";
        case Role::kInFigure: return "in-figure";
        case Role::kTable: return "table";
        case Role::kCaption: return "caption";
        case Role::kCode: return "code";
        case Role::kItem: return "item";
        case Role::kNote: return "note";
    }
    return "?";
}

// Paragraphs are recorded in the order they are placed, and that order is the truth's reading
// order, so the calls in each case must follow the way the page is read. A failure is reported in
// `error` together with an empty page.
BenchPage MakePage(const zokglyphs::FontFace& face, PageKind kind, int dpi) {
    BenchPage out;
    out.dpi = dpi;
    zokglyphs::Renderer renderer;
    if (!renderer.Open(face)) {
        out.error = "cannot open " + face.path;
        return out;
    }
    const int width = DotsOf(kA4WidthMm, dpi), height = DotsOf(kA4HeightMm, dpi);
    const int margin = static_cast<int>(std::lround(kMarginInches * dpi));
    out.page = testkit::Bitmap(width, height);
    Composer c(renderer, &out);
    const int em = c.Em(kBodyPoints), gap = kColumnGapEms * em;
    const int textW = width - 2 * margin, bottom = height - margin - 1;
    zokglyphs::PageBox placed;
    bool ok = true;
    // The heavy face of titles and the fixed-pitch face of code, where
    // installed; else the page's own face.
    zokglyphs::Renderer heavy, mono;
    // The file is tested before the face is opened, and a null pointer stands for the page's own
    // face, so the bench also runs where the font is not installed. The pages then look different.
    zokglyphs::Renderer* heavyFace = access(kHeavyFace, R_OK) == 0 && heavy.Open({kHeavyFace, 0, "", "", "", true, ""})
                                         ? &heavy
                                         : nullptr;
    zokglyphs::Renderer* monoFace =
        access(kMonoFace, R_OK) == 0 && mono.Open({kMonoFace, 0, "", "", "", false, ""}) ? &mono : nullptr;
    const int rule = std::max(2, dpi / kRuleDotsPerInch);
    const int marginEm = c.Em(kMarginPoints);
    // Centres a line of margin text in the white strip above or below the text area.
    const int headY = margin / 2 - marginEm / 2, footY = height - margin / 2 - marginEm / 2;
    using Align = Composer::Align;
    // A heading and a paragraph that open a one-column page.
    auto opening = [&](int* y) {
        // Opens the column itself, so the FillColumn that follows on these pages is told not to
        // open another. *y is left one em below the paragraph, ready for the next element.
        c.NextColumn();
        bool fine = c.Place(c.NextHeading(), Role::kHeading, kBodyPoints * kHeadingScale, false, margin, *y, textW,
                            bottom, Align::kStart, &placed);
        *y = placed.y2 + 1 + em / 2;
        fine = fine && c.Place(c.NextParagraph(), Role::kBody, kBodyPoints, false, margin, *y, textW, bottom,
                               Align::kStart, &placed);
        *y = placed.y2 + 1 + em;
        return fine;
    };
    switch (kind) {
        case PageKind::kRunningHead: {
            // Both stand on the same line, one at each end, and must finish above the text area.
            // No column has been opened yet, so they belong to none, as does the title.
            ok = c.Place(kRunningHead, Role::kMargin, kMarginPoints, false, margin, headY, textW, margin - 1,
                         Align::kStart, &placed) &&
                 c.Place(kPageNumber, Role::kMargin, kMarginPoints, false, margin, headY, textW, margin - 1,
                         Align::kEnd, &placed);
            c.UseFace(heavyFace);
            ok = ok && c.Place(kTitle, Role::kTitle, kBodyPoints * kWideTitleScale, false, margin, margin, textW,
                               bottom, Align::kCentre, &placed);
            c.UseFace(nullptr);
            ok = ok && c.FillColumn(margin, placed.y2 + 1 + em, textW, bottom, Role::kHeading, false);
            break;
        }
        case PageKind::kFooter: {
            ok = c.Place(kTitle, Role::kTitle, kBodyPoints * kTitleScale, false, margin, margin, textW, bottom,
                         Align::kCentre, &placed);
            const int y = placed.y2 + 1 + em, colW = (textW - gap) / 2;
            ok = ok && c.FillColumn(margin, y, colW, bottom, Role::kHeading, false) &&
                 c.FillColumn(margin + colW + gap, y, colW, bottom, Role::kHeading, false);
            // The footer is placed after both columns, and without this it would be counted as
            // part of the right one.
            c.SetColumn(-1);
            ok = ok && c.Place(kFooterText, Role::kMargin, kMarginPoints, false, margin, footY, textW, height - 1,
                               Align::kStart, &placed) &&
                 c.Place(kFooterNumber, Role::kMargin, kMarginPoints, false, margin, footY, textW, height - 1,
                         Align::kEnd, &placed);
            break;
        }
        case PageKind::kFigureTop: {
            const int colW = (textW - gap) / 2, right = margin + colW + gap, figH = kFigureEms * em;
            ok = c.FillColumn(margin, margin, colW, bottom, Role::kHeading, false);
            // Opened by hand because the figure and its caption come before the text; all three
            // share this column.
            c.NextColumn();
            c.Drawing(right, margin, colW, figH);
            c.Frame(Role::kFigure, {right, margin, right + colW - 1, margin + figH - 1});
            ok = ok && c.Place(kFigureCaption, Role::kCaption, kFigurePoints, false, right, margin + figH + em / 2,
                               colW, bottom, Align::kCentre, &placed) &&
                 c.FillColumn(right, placed.y2 + 1 + em, colW, bottom, Role::kHeading, true, false);
            break;
        }
        case PageKind::kScreenshot: {
            int y = margin;
            ok = opening(&y);
            const int shotW = textW * 3 / 4, shotH = kScreenShotEms * em, x = margin + (textW - shotW) / 2;
            c.ScreenShot(x, y, shotW, shotH);
            // Drawing the window and recording its area are separate steps, so both have to be
            // given the same rectangle. The words inside were already recorded by ScreenShot.
            c.Frame(Role::kFigure, {x, y, x + shotW - 1, y + shotH - 1});
            ok = ok && c.Place(kShotCaption, Role::kCaption, kFigurePoints, false, margin, y + shotH + em / 2, textW,
                               bottom, Align::kCentre, &placed) &&
                 c.FillColumn(margin, placed.y2 + 1 + em, textW, bottom, Role::kHeading, true, false);
            break;
        }
        case PageKind::kTableTop: {
            const int tableW = textW * 3 / 4;
            const int below = c.Table(margin, margin, tableW);
            ok = c.Place(kTableCaption, Role::kCaption, kFigurePoints, false, margin, below + em / 2, tableW, bottom,
                         Align::kCentre, &placed) &&
                 c.FillColumn(margin, placed.y2 + 1 + em, textW, bottom, Role::kHeading, false);
            break;
        }
        case PageKind::kCode: {
            int y = margin;
            ok = opening(&y);
            c.UseFace(monoFace);
            // Sets the code's characters one 9-point em apart whatever their own widths. Pitch and
            // face both go back to normal before the column continues, or the body text would be
            // set with them.
            c.UsePitch(c.Em(kCodePoints));
            ok = ok && c.Place(kCode, Role::kCode, kCodePoints, false, margin + 2 * em, y, textW - 2 * em, bottom,
                               Align::kStart, &placed);
            c.UsePitch(0);
            c.UseFace(nullptr);
            ok = ok && c.FillColumn(margin, placed.y2 + 1 + em, textW, bottom, Role::kHeading, true, false);
            break;
        }
        case PageKind::kList: {
            int y = margin;
            ok = opening(&y);
            for (int i = 0; ok && i < kItems; ++i) {
                ok = c.Place(kItemTexts[i], Role::kItem, kBodyPoints, false, margin + em, y, textW - em, bottom,
                             Align::kStart, &placed);
                y = placed.y2 + 1 + em / 3;
            }
            ok = ok && c.FillColumn(margin, y + em, textW, bottom, Role::kHeading, true, false);
            break;
        }
        case PageKind::kThreeColumns: {
            ok = c.Place(kTitle, Role::kTitle, kBodyPoints * kTitleScale, false, margin, margin, textW, bottom,
                         Align::kCentre, &placed);
            const int y = placed.y2 + 1 + em, colW = (textW - 2 * gap) / 3;
            // Only the first column opens with a heading; the other two carry on with body text,
            // as running text would.
            for (int k = 0; ok && k < 3; ++k)
                ok = c.FillColumn(margin + k * (colW + gap), y, colW, bottom, Role::kHeading, k > 0);
            break;
        }
        case PageKind::kBoxedNote: {
            int y = margin;
            ok = opening(&y);
            const int boxX = margin + em, boxW = textW - 2 * em;
            ok = ok && c.Place(kNoteHead, Role::kNote, kBodyPoints, false, boxX + em, y + em, boxW - 2 * em, bottom,
                               Align::kStart, &placed) &&
                 c.Place(kNoteText, Role::kNote, kBodyPoints, false, boxX + em, placed.y2 + 1 + em / 2,
                         boxW - 2 * em, bottom, Align::kStart, &placed);
            // The box is drawn after its text because its height follows from where the text
            // ended: one em of white above the head and about as much below the last line.
            const int boxH = placed.y2 + em - y;
            c.Outline(boxX, y, boxW, boxH, rule);
            ok = ok && c.FillColumn(margin, y + boxH + em, textW, bottom, Role::kHeading, true, false);
            break;
        }
        case PageKind::kOneColumn:
        case PageKind::kTable: {
            ok = c.Place(kTitle, Role::kTitle, kBodyPoints * kTitleScale, false, margin, margin, textW, bottom, true,
                         &placed);
            int y = placed.y2 + 1 + em;
            if (ok && kind == PageKind::kTable) {
                ok = c.Place(c.NextParagraph(), Role::kBody, kBodyPoints, false, margin, y, textW, bottom, false,
                             &placed);
                // Table returns the first row below its bottom rule, and one em of white separates
                // it from the text.
                y = c.Table(margin, placed.y2 + 1 + em, textW) + em;
                ok = ok && c.FillColumn(margin, y, textW, bottom, Role::kHeading, true);
            } else if (ok) {
                ok = c.FillColumn(margin, y, textW, bottom, Role::kHeading, false);
            }
            break;
        }
        case PageKind::kTwoColumns:
        case PageKind::kBands: {
            const bool bands = kind == PageKind::kBands;
            // A band's black begins half an em above its text, so the title is moved down by this
            // to keep the band near the margin line, and twice this is added below it.
            const int pad = bands ? em / 2 : 0;
            ok = c.Place(kTitle, bands ? Role::kBand : Role::kTitle, kBodyPoints * kTitleScale, false, margin,
                         margin + pad, textW, bottom, true, &placed);
            const int y = placed.y2 + 1 + em + 2 * pad;
            const int colW = (textW - gap) / 2;
            const Role heading = bands ? Role::kBand : Role::kHeading;
            ok = ok && c.FillColumn(margin, y, colW, bottom, heading, false) &&
                 c.FillColumn(margin + colW + gap, y, colW, bottom, heading, false);
            break;
        }
        case PageKind::kVertical: {
            // The last column inside the margin, from which vertical text hangs. The title takes
            // the first line there and the tier starts one em to its left.
            const int right = width - margin - 1;
            ok = c.Place(kTitle, Role::kTitle, kBodyPoints * kTitleScale, true, right, margin, height - 2 * margin,
                         margin, false, &placed) &&
                 c.FillTier(placed.x1 - 1 - em, margin, height - 2 * margin, margin, false);
            break;
        }
        case PageKind::kVerticalTiers: {
            const int right = width - margin - 1;
            const int tierH = (height - 2 * margin - gap) / 2;
            ok = c.FillTier(right, margin, tierH, margin, false) &&
                 c.FillTier(right, margin + tierH + gap, tierH, margin, true);
            break;
        }
    }
    // Columns that fill up count as success, so `ok` false without an error means that a piece the
    // page cannot do without had no room.
    if (!ok && out.error.empty()) out.error = "the first paragraph does not fit";
    // Also catches setting errors from calls whose result was not looked at, such as table cells.
    // TurnPage recognises a failed page by its width of zero.
    if (!out.error.empty()) out.page = testkit::Bitmap();
    return out;
}

// Rests on the order of the enumeration: every kind from kRunningHead on counts as a document
// page, so a new kind must be added on the proper side of it.
bool IsDocumentKind(PageKind kind) { return static_cast<int>(kind) >= static_cast<int>(PageKind::kRunningHead); }

std::string PageText(const BenchPage& page) {
    std::string text;
    // One paragraph to a line in the order of placing. Frames have no text and drop out; words
    // inside a figure are left out, while table cells, captions and margin text are kept.
    for (const TruthParagraph& p : page.paragraphs)
        if (!p.text.empty() && p.role != Role::kInFigure) text += p.text + "\n";
    return text;
}

std::vector<BenchPage> TurnPage(const BenchPage& straight, const std::vector<double>& degrees, const std::string& dir,
                                const std::string& cache) {
    // One result for each angle, in the same order. When the page is empty, ImageMagick is absent
    // or the page cannot be written, all of them come back as empty pages.
    std::vector<BenchPage> out(degrees.size());
    if (straight.page.width() == 0 || !testkit::HaveProgram("convert")) return out;
    const std::string in = dir + "/straight.pbm";
    if (!testkit::WritePbm(in, straight.page)) return out;
    const uint64_t hash = HashOf(straight.page);
    std::vector<std::string> files(degrees.size());
    std::string commands;
    int running = 0;
    for (size_t i = 0; i < degrees.size(); ++i) {
        char name[64];
        // The name joins the page's hash and the angle, so 1.5 degrees ends in _+1.50.pgm. A page
        // whose dots have changed gets a new name and never picks up an old turn from the cache.
        std::snprintf(name, sizeof name, "/%016llx_%+.2f.pgm", static_cast<unsigned long long>(hash), degrees[i]);
        files[i] = (cache.empty() ? dir : cache) + name;
        // A turn already in the cache is not made again; its file is read below like a fresh one.
        if (!cache.empty() && access(files[i].c_str(), R_OK) == 0) continue;
        // PGM rather than PBM: ImageMagick writes it far faster.
        char command[1024];
        // Written under a .part name and renamed only if convert succeeded, so an interrupted run
        // leaves no half-written file that the cache would later take for a finished one. The
        // corners that the turn uncovers are filled with white.
        std::snprintf(command, sizeof command,
                      "MAGICK_THREAD_LIMIT=1 convert '%s' -background white -virtual-pixel white -distort SRT %.4f "
                      "-threshold 50%% 'pgm:%s.part' && mv '%s.part' '%s' & ",
                      in.c_str(), degrees[i], files[i].c_str(), files[i].c_str(), files[i].c_str());
        commands += command;
        // The jobs run in the background and the wait ends the same command line, since a shell
        // waits only for its own children. Five angles thus run as two, two and one.
        if (++running == kTurnsAtOnce) {
            testkit::RunCommand(commands + "wait");
            commands.clear();
            running = 0;
        }
    }
    // The last batch may be smaller and still has to be finished before any file is read.
    if (running) testkit::RunCommand(commands + "wait");
    // ImageMagick turns about the page's centre, clockwise for positive
    // angles with y downwards.
    const double cx = straight.page.width() / 2.0, cy = straight.page.height() / 2.0;
    for (size_t i = 0; i < degrees.size(); ++i) {
        BenchPage& turned = out[i];
        // The truth is turned about the straight page's centre and fits only if the turned page
        // has the same size, so any other size counts as a failure.
        if (!ReadThresholdedPgm(files[i], &turned.page) || turned.page.width() != straight.page.width() ||
            turned.page.height() != straight.page.height()) {
            // A failed turn spoils only its own entry; the others are still read.
            turned.page = testkit::Bitmap();
            turned.error = "the turn failed";
            continue;
        }
        if (cache.empty()) std::remove(files[i].c_str());
        turned.dpi = straight.dpi;
        // The copied lines and paragraphs refer to each other by index, and the turn changes only
        // coordinates, so these links stay valid.
        turned.paragraphs = straight.paragraphs;
        turned.lines = straight.lines;
        turned.tables = straight.tables;
        const double c = std::cos(degrees[i] * kPi / 180.0), s = std::sin(degrees[i] * kPi / 180.0);
        // Centres turn as exact points and keep their fractions, while the ink box can only become
        // the upright box around the turned one. For a slanted line the centres therefore say more
        // about its course.
        for (TruthLine& line : turned.lines) {
            line.ink = Turned(line.ink, cx, cy, c, s);
            for (Point& p : line.centres) {
                const double x = p.x - cx, y = p.y - cy;
                p = {cx + x * c - y * s, cy + x * s + y * c};
            }
        }
        for (TruthParagraph& p : turned.paragraphs) {
            p.box = Turned(p.box, cx, cy, c, s);
            // Paragraphs without a band keep their empty box: turning and rounding its corners
            // could make a small box that is no longer empty.
            if (!p.band.Empty()) p.band = Turned(p.band, cx, cy, c, s);
        }
        for (zokglyphs::PageBox& t : turned.tables) t = Turned(t, cx, cy, c, s);
    }
    return out;
}

}  // namespace layoutbench
