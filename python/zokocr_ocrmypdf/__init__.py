"""An ocrmypdf plugin that reads with zokocr instead of Tesseract:

    ocrmypdf --plugin zokocr_ocrmypdf in.pdf out.pdf
    ocrmypdf --plugin zokocr_ocrmypdf -l jpn_vert --rotate-pages in.pdf out.pdf

It implements ocrmypdf's OcrEngine (ocrmypdf 14, Debian 12): languages
"jpn" (the default here; writing direction from the layout) and "jpn_vert"
(text read in vertical columns); the page's orientation for
``--rotate-pages``; the hOCR of the page and the text-only PDF (a page of
the image's size holding only the invisible text layer, which ocrmypdf lays
over the page), both from zokocr's own writers. The default PDF renderer is
"sandwich" (the text-only PDF); ocrmypdf's own hOCR renderer, which draws
text in a font without Japanese glyphs, is refused. ocrmypdf straightens (``--deskew``) and cleans
pages itself, so zokocr reads each image as it is given, and the text lies
where the image shows it.

ocrmypdf runs pages in worker processes (or threads with
``--use-threads``); each process starts one zokocr Engine on its first page.
"""
from __future__ import annotations

import logging
import threading
from pathlib import Path
from typing import AbstractSet, Optional

from ocrmypdf import hookimpl
from ocrmypdf.exceptions import BadArgsError
from ocrmypdf.pluginspec import OcrEngine, OrientationConfidence

import zokocr
from zokocr import _library

log = logging.getLogger(__name__)

LANGUAGES = frozenset({"jpn", "jpn_vert"})
DEFAULT_LANGUAGE = "jpn"
# ocrmypdf's confidence scale: 0 not confident, 15 very confident. The
# engine's search decides or does not, and gives no measure.
DECIDED_CONFIDENCE = 15.0

_engine: Optional[zokocr.Engine] = None
_engine_lock = threading.Lock()


def _the_engine() -> zokocr.Engine:
    """This process's engine, started on first use."""
    global _engine
    with _engine_lock:
        if _engine is None or _engine.closed:
            _engine = zokocr.Engine()
        return _engine


def _direction(options) -> str:
    languages = set(options.languages or ())
    return "vertical" if languages == {"jpn_vert"} else "auto"


def _image_dpi(input_file: Path) -> Optional[int]:
    """The resolution ocrmypdf gave the page image, which sizes the text PDF."""
    from PIL import Image

    with Image.open(input_file) as image:
        dpi = image.info.get("dpi")
    return int(round(float(dpi[0]))) if dpi and dpi[0] else None


def _read(input_file: Path, options) -> zokocr.Page:
    document = _the_engine().read(
        Path(input_file), direction=_direction(options), deskew=False, clean=True, orient=False,
        dpi=_image_dpi(input_file),
    )
    if len(document) != 1:
        raise zokocr.ReadError(zokocr.E_READ, f"{input_file}: {len(document)} pages, not one page image")
    return document[0]


class ZokocrOcrEngine(OcrEngine):
    """zokocr as ocrmypdf's OCR engine."""

    @staticmethod
    def version() -> str:
        return _library.load().zokocr_version().decode()

    @staticmethod
    def creator_tag(options) -> str:
        return f"zokocr {ZokocrOcrEngine.version()}"

    def __str__(self) -> str:
        return f"zokocr {ZokocrOcrEngine.version()}"

    @staticmethod
    def languages(options) -> AbstractSet[str]:
        return LANGUAGES

    @staticmethod
    def get_orientation(input_file: Path, options) -> OrientationConfidence:
        # ocrmypdf wants the way the page faces (the clockwise turn it was
        # scanned with), which it turns back; the engine gives the turn
        # that makes it upright.
        upright = _the_engine().orientation(Path(input_file))
        if upright is None:
            return OrientationConfidence(angle=0, confidence=0.0)
        return OrientationConfidence(angle=(360 - upright) % 360, confidence=DECIDED_CONFIDENCE)

    @staticmethod
    def get_deskew(input_file: Path, options) -> float:
        return 0.0

    @staticmethod
    def generate_hocr(input_file: Path, output_hocr: Path, output_text: Path, options) -> None:
        page = _read(input_file, options)
        Path(output_hocr).write_text(page.to_hocr(), encoding="utf-8")
        Path(output_text).write_text(page.text, encoding="utf-8")

    @staticmethod
    def generate_pdf(input_file: Path, output_pdf: Path, output_text: Path, options) -> None:
        page = _read(input_file, options)
        Path(output_pdf).write_bytes(page.to_text_pdf())
        Path(output_text).write_text(page.text, encoding="utf-8")


@hookimpl
def check_options(options) -> None:
    if not options.languages:
        options.languages = {DEFAULT_LANGUAGE}
    if options.pdf_renderer == "auto":
        options.pdf_renderer = "sandwich"
    elif options.pdf_renderer.startswith("hocr"):
        # Its PDF keeps only the Latin digits of a Japanese page (checked
        # with pdftotext on ocrmypdf 14): refused rather than written.
        raise BadArgsError(
            "zokocr: ocrmypdf's hOCR renderer cannot draw Japanese text; use --pdf-renderer sandwich (the default)"
        )


@hookimpl
def get_ocr_engine() -> OcrEngine:
    return ZokocrOcrEngine()
