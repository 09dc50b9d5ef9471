"""The Python package zokocr over the build's libzokocr: the sample page read
from its path, from its bytes, from a PIL image and from NumPy arrays (grey,
RGB, RGBA, bool) gives the text the zokocr program prints; the page's
records (boxes inside the page, characters with ten candidates and
confidences, lines and words) agree with its text; the page's outputs are
the program's own; a damaged file raises ReadError with the program's
reason; bad sources and options raise TypeError and ValueError; a second
Engine raises EngineError while the first is open, and a new one starts
after it is closed; a scanned two-page PDF (img2pdf) reads page by page.

Run by ctest with ZOKOCR_LIBRARY, ZOKOCR_PROGRAM, ZOK_SAMPLE_DIR and
PYTHONPATH set (tests/python/CMakeLists.txt).
"""
import os
import subprocess
import tempfile
import unittest

import numpy
import PIL.Image

import zokocr

SAMPLES = os.environ["ZOK_SAMPLE_DIR"]
PROGRAM = os.environ["ZOKOCR_PROGRAM"]
PAGE = os.path.join(SAMPLES, "horizontal.png")
VERTICAL = os.path.join(SAMPLES, "vertical.tif")
SAMPLE_DPI = 400


def program_output(*args: str) -> str:
    return subprocess.run([PROGRAM, "--quiet", *args], check=True, capture_output=True).stdout.decode("utf-8")


class Package(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.engine = zokocr.Engine()
        cls.expected = program_output(PAGE)
        cls.document = cls.engine.read(PAGE)

    @classmethod
    def tearDownClass(cls):
        cls.engine.close()

    def test_every_source_gives_the_programs_text(self):
        with open(PAGE, "rb") as f:
            data = f.read()
        image = PIL.Image.open(PAGE)
        grey = numpy.asarray(image.convert("L"))
        rgb = numpy.asarray(image.convert("RGB"))
        rgba = numpy.asarray(image.convert("RGBA"))
        padded = numpy.full((grey.shape[0], grey.shape[1] + 7), 255, numpy.uint8)  # rows 7 bytes apart from the page's
        padded[:, :grey.shape[1]] = grey
        sources = {
            "path": (PAGE, {}),
            "pathlike": (__import__("pathlib").Path(PAGE), {}),
            "bytes": (data, {}),
            "bytearray": (bytearray(data), {}),
            "pil_grey": (image, {}),  # its resolution from info["dpi"]
            "pil_rgb": (image.convert("RGB"), {"dpi": SAMPLE_DPI}),
            "numpy_grey": (grey, {"dpi": SAMPLE_DPI}),
            "numpy_rgb": (rgb, {"dpi": SAMPLE_DPI}),
            "numpy_rgba": (rgba, {"dpi": SAMPLE_DPI}),
            "numpy_bool": (grey > 128, {"dpi": SAMPLE_DPI}),
            "numpy_row_padded_view": (padded[:, :grey.shape[1]], {"dpi": SAMPLE_DPI}),
            "numpy_fortran_order": (numpy.asfortranarray(grey), {"dpi": SAMPLE_DPI}),
        }
        self.assertTrue(self.expected.strip())
        for name, (source, options) in sources.items():
            with self.subTest(name):
                document = self.engine.read(source, **options)
                self.assertEqual(len(document), 1)
                self.assertEqual(document.text, self.expected)
                self.assertEqual(document[0].text, self.expected)

    def test_page_records(self):
        page = self.document[0]
        self.assertEqual(page.number, 1)
        self.assertEqual(page.dpi, (SAMPLE_DPI, SAMPLE_DPI))
        self.assertEqual(page.skew, 0.0)
        self.assertTrue(page.regions)
        for char in page.chars:
            box = char.box
            if box.width == 0:
                continue  # a blank without a box
            self.assertTrue(0 <= box.x and box.right <= page.width and 0 <= box.y and box.bottom <= page.height, char)
            self.assertEqual(char.direction, "horizontal")
            self.assertGreaterEqual(len(char.candidates), 1)
            self.assertLessEqual(len(char.candidates), 10)
            self.assertEqual(char.candidates[0].text, char.text)
            # Best first after the language pass, which may put a farther one first.
            self.assertTrue(all(c.distance >= 0 for c in char.candidates))
            if char.confidence is not None:
                self.assertTrue(0 <= char.confidence <= 100)
        # Most characters have the ten candidates the engine keeps.
        self.assertGreater(sum(len(c.candidates) == 10 for c in page.chars), len(page.chars) // 2)
        squeeze = lambda s: "".join(s.split()).replace("\u3000", "")
        self.assertEqual(squeeze("".join(c.text for c in page.chars)), squeeze(self.expected))
        for line in page.lines:
            self.assertTrue(0 <= line.box.x and line.box.right <= page.width)
            self.assertTrue(0 <= line.box.y and line.box.bottom <= page.height)
        for word in page.words:
            self.assertTrue(0 <= word.box.x and word.box.right <= page.width)
        if page.lines:  # the JSON of this build has lines and words
            self.assertEqual(squeeze("".join(w.text for w in page.words)), squeeze(self.expected))

    def test_scanned_pdf_gives_each_pages_text(self):
        with tempfile.TemporaryDirectory() as folder:
            pdf = os.path.join(folder, "scan.pdf")
            subprocess.run(["img2pdf", PAGE, VERTICAL, "-o", pdf], check=True)
            document = self.engine.read(pdf)
            self.assertEqual(len(document), 2)
            self.assertEqual(document.text, program_output(pdf))
            self.assertEqual([p.number for p in document], [1, 2])
            self.assertEqual(document[0].text, self.expected)
            self.assertEqual(document[1].text, program_output(VERTICAL))

    def test_vertical_page(self):
        page = self.engine.read(VERTICAL)[0]
        self.assertEqual(page.text, program_output(VERTICAL))
        self.assertIn("vertical", {c.direction for c in page.chars})
        self.assertEqual(self.engine.read(VERTICAL, direction="horizontal")[0].text,
                         program_output("--direction", "h", VERTICAL))

    def test_outputs_are_the_programs(self):
        with tempfile.TemporaryDirectory() as folder:
            base = os.path.join(folder, "out")
            subprocess.run([PROGRAM, "--quiet", "--format", "hocr,alto,tsv,json", PAGE, base], check=True)
            page = self.document[0]
            for method, extension in (("to_hocr", "hocr"), ("to_alto", "xml"), ("to_tsv", "tsv"), ("to_json", "json")):
                with self.subTest(method), open(f"{base}.{extension}", encoding="utf-8") as f:
                    self.assertEqual(getattr(page, method)(), f.read())
        pdf = self.document[0].to_text_pdf()
        self.assertTrue(pdf.startswith(b"%PDF-"))

    def test_damaged_file_raises_read_error(self):
        with open(PAGE, "rb") as f:
            data = f.read()
        with tempfile.NamedTemporaryFile(suffix=".png") as damaged:
            damaged.write(data[:len(data) // 50])
            damaged.flush()
            for source in (damaged.name, data[:len(data) // 50], b"not an image at all"):
                with self.subTest(type(source).__name__), self.assertRaises(zokocr.ReadError) as caught:
                    self.engine.read(source)
                self.assertEqual(caught.exception.status, zokocr.E_READ)
                self.assertIn("cannot be read", caught.exception.message)
        with self.assertRaises(zokocr.ReadError) as caught:
            self.engine.read("/nonexistent/page.png")
        self.assertIn("/nonexistent/page.png", str(caught.exception))
        # The engine reads on.
        self.assertEqual(self.engine.read(PAGE).text, self.expected)

    def test_bad_sources_and_options(self):
        grey = numpy.zeros((16, 16), numpy.uint8)
        cases = [
            (TypeError, 42, {}),
            (TypeError, grey.astype(numpy.float32), {"dpi": 300}),
            (ValueError, grey, {}),  # no resolution
            (ValueError, numpy.zeros((4, 4, 2), numpy.uint8), {"dpi": 300}),
            (ValueError, PIL.Image.new("L", (16, 16)), {}),  # no resolution
            (ValueError, PAGE, {"direction": "diagonal"}),
            (ValueError, PAGE, {"dpi": -1}),
        ]
        for error, source, options in cases:
            with self.subTest(repr(source)[:30], options=options), self.assertRaises(error):
                self.engine.read(source, **options)

    def test_second_engine_raises(self):
        with self.assertRaises(zokocr.EngineError) as caught:
            zokocr.Engine()
        self.assertEqual(caught.exception.status, zokocr.E_STATE)
        self.assertIn("one engine a process", str(caught.exception))


class EngineLife(unittest.TestCase):
    def test_a_new_engine_after_close_and_documents_outlive_it(self):
        # Package's engine is closed when its class ends; this class runs after it.
        with zokocr.Engine() as engine:
            document = engine.read(PAGE)
        self.assertTrue(engine.closed)
        with self.assertRaises(zokocr.EngineError):
            engine.read(PAGE)
        self.assertTrue(document[0].to_hocr().startswith("<?xml"))
        with zokocr.Engine() as again:
            self.assertEqual(again.read(PAGE).text, document.text)
        document.close()
        with self.assertRaises(ValueError):
            document[0].to_tsv()


if __name__ == "__main__":
    unittest.main()
