"""ocrmypdf with the plugin zokocr_ocrmypdf, run as a user runs it
(``python3 -m ocrmypdf --plugin zokocr_ocrmypdf in.pdf out.pdf``) on a
scanned two-page PDF made here with img2pdf from the sample pages: the
output (PDF/A, ocrmypdf's default, through Ghostscript) gives each page's
text, as zokocr reads the page image, to poppler's pdftotext; the sidecar
text is our text; with --rotate-pages a page scanned sideways is turned
upright and read; ocrmypdf's own checks refuse a language we do not read,
and the plugin refuses ocrmypdf's hOCR renderer, which loses Japanese text.
"""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

SAMPLES = os.environ["ZOK_SAMPLE_DIR"]
PROGRAM = os.environ["ZOKOCR_PROGRAM"]
PAGES = [os.path.join(SAMPLES, "horizontal.png"), os.path.join(SAMPLES, "vertical.tif")]


def squeezed(text: str) -> str:
    return "".join(text.split()).replace("\u3000", "")


def ocrmypdf(*args: str) -> subprocess.CompletedProcess:
    return subprocess.run([sys.executable, "-m", "ocrmypdf", "--plugin", "zokocr_ocrmypdf", *args],
                          capture_output=True, text=True)


def page_text(pdf: str, page: int) -> str:
    return subprocess.run(["pdftotext", "-f", str(page), "-l", str(page), pdf, "-"], check=True,
                          capture_output=True, text=True).stdout


class Ocrmypdf(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="zokocr-ocrmypdf-")

    def tearDown(self):
        shutil.rmtree(self.folder, ignore_errors=True)

    def path(self, name: str) -> str:
        return os.path.join(self.folder, name)

    def test_scanned_pdf_becomes_searchable(self):
        scanned = self.path("scanned.pdf")
        subprocess.run(["img2pdf", *PAGES, "-o", scanned], check=True)
        self.assertEqual(page_text(scanned, 1).strip(), "")
        out, sidecar = self.path("out.pdf"), self.path("out.txt")
        run = ocrmypdf("--sidecar", sidecar, scanned, out)
        self.assertEqual(run.returncode, 0, run.stderr)
        expected = [subprocess.run([PROGRAM, "--quiet", p], check=True, capture_output=True, text=True).stdout
                    for p in PAGES]
        for number, text in enumerate(expected, 1):
            self.assertTrue(squeezed(text))
            self.assertEqual(squeezed(page_text(out, number)), squeezed(text), f"page {number}")
        with open(sidecar, encoding="utf-8") as f:
            self.assertEqual(squeezed(f.read()), squeezed("".join(expected)))
        info = subprocess.run(["pdfinfo", out], check=True, capture_output=True, text=True).stdout
        self.assertIn("Pages:           2", info)

    def test_rotate_pages_turns_a_sideways_scan_upright(self):
        turned = self.path("turned.png")
        subprocess.run(["convert", PAGES[0], "-rotate", "90", turned], check=True)
        scanned, out = self.path("turned.pdf"), self.path("upright.pdf")
        subprocess.run(["img2pdf", turned, "-o", scanned], check=True)
        run = ocrmypdf("--rotate-pages", "--output-type", "pdf", scanned, out)
        self.assertEqual(run.returncode, 0, run.stderr)
        expected = subprocess.run([PROGRAM, "--quiet", PAGES[0]], check=True, capture_output=True, text=True).stdout
        self.assertEqual(squeezed(page_text(out, 1)), squeezed(expected))
        info = subprocess.run(["pdfinfo", out], check=True, capture_output=True, text=True).stdout
        self.assertRegex(info, r"Page rot:\s+(90|270)")

    def test_languages(self):
        scanned = self.path("one.pdf")
        subprocess.run(["img2pdf", PAGES[1], "-o", scanned], check=True)
        run = ocrmypdf("-l", "jpn_vert", "--output-type", "pdf", scanned, self.path("vertical.pdf"))
        self.assertEqual(run.returncode, 0, run.stderr)
        run = ocrmypdf("-l", "deu", "--output-type", "pdf", scanned, self.path("deu.pdf"))
        self.assertNotEqual(run.returncode, 0)
        self.assertIn("deu", run.stderr)
        # ocrmypdf's hOCR renderer loses Japanese text: refused, nothing written.
        run = ocrmypdf("--pdf-renderer", "hocr", scanned, self.path("hocr.pdf"))
        self.assertNotEqual(run.returncode, 0)
        self.assertIn("sandwich", run.stderr)
        self.assertFalse(os.path.exists(self.path("hocr.pdf")))


if __name__ == "__main__":
    unittest.main()
