#!/usr/bin/env python3
"""Reads zokocr's hOCR (with Python's html.parser) or ALTO (with
xml.etree) as their readers do and prints, per page, one line: the words of
the page joined without blanks, in document order. Checks on the way that
every word, line and block box lies inside its page and that the hOCR
elements nest page > carea > par > line > word; exits 1 naming the fault.

usage: output_words.py hocr|alto FILE
"""
import html.parser
import re
import sys
import xml.etree.ElementTree as ET

BBOX = re.compile(r"bbox (-?\d+) (-?\d+) (-?\d+) (-?\d+)")
NESTING = ["ocr_page", "ocr_carea", "ocr_par", "ocr_line", "ocrx_word"]


def fail(message):
    sys.stderr.write("output_words: " + message + "\n")
    sys.exit(1)


def inside(box, page):
    return page[0] <= box[0] <= box[2] <= page[2] and page[1] <= box[1] <= box[3] <= page[3]


class Hocr(html.parser.HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.stack = []  # (tag, class)
        self.pages = []
        self.page_box = None
        self.word = None

    def handle_starttag(self, tag, attrs):
        attrs = dict(attrs)
        cls = attrs.get("class", "")
        self.stack.append((tag, cls))
        if cls not in NESTING:
            return
        level = NESTING.index(cls)
        outer = [c for _, c in self.stack[:-1] if c in NESTING]
        if outer != NESTING[:level]:
            fail("%s inside %s" % (cls, outer))
        match = BBOX.search(attrs.get("title", ""))
        if not match:
            fail(cls + " without bbox")
        box = tuple(int(v) for v in match.groups())
        if cls == "ocr_page":
            self.page_box = box
            self.pages.append("")
            return
        if not inside(box, self.page_box):
            fail("%s box %s outside the page %s" % (cls, box, self.page_box))
        if cls == "ocrx_word":
            if "x_wconf" not in attrs.get("title", ""):
                fail("a word without x_wconf")
            self.word = ""

    def handle_endtag(self, tag):
        while self.stack:
            open_tag, cls = self.stack.pop()
            if cls == "ocrx_word":
                if not self.word:
                    fail("an empty word")
                self.pages[-1] += self.word
                self.word = None
            if open_tag == tag:
                break

    def handle_data(self, data):
        if self.word is not None:
            self.word += data


def hocr_pages(path):
    parser = Hocr()
    with open(path, encoding="utf-8") as f:
        parser.feed(f.read())
    parser.close()
    return parser.pages


def alto_pages(path):
    ns = {"a": "http://www.loc.gov/standards/alto/ns-v4#"}
    root = ET.parse(path).getroot()
    pages = []
    for page in root.iterfind(".//a:Page", ns):
        page_box = (0, 0, float(page.get("WIDTH")), float(page.get("HEIGHT")))
        text = ""
        for element in page.iter():
            name = element.tag.split("}")[-1]
            if name in ("TextBlock", "TextLine", "String"):
                x, y = float(element.get("HPOS")), float(element.get("VPOS"))
                box = (x, y, x + float(element.get("WIDTH")), y + float(element.get("HEIGHT")))
                if not inside(box, page_box):
                    fail("%s box %s outside the page" % (name, box))
            if name == "String":
                text += element.get("CONTENT")
        pages.append(text)
    return pages


def main():
    if len(sys.argv) != 3 or sys.argv[1] not in ("hocr", "alto"):
        fail("usage: output_words.py hocr|alto FILE")
    pages = hocr_pages(sys.argv[2]) if sys.argv[1] == "hocr" else alto_pages(sys.argv[2])
    for text in pages:
        sys.stdout.write(text + "\n")


if __name__ == "__main__":
    main()
