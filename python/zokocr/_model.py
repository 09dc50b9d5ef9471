"""What a document read holds: pages of regions, lines, words and characters
with their boxes and confidences, and tables of cells, built from the
program's own JSON of the document (docs/json.md); each page's other outputs
(hOCR, ALTO, TSV, JSON, text, the text-only PDF) come from the program's
writers through libzokocr."""
from __future__ import annotations

import ctypes
import json
from dataclasses import dataclass
from typing import Any, Iterator, NamedTuple, Optional, Sequence, Tuple, Union, overload

from . import _errors


class Box(NamedTuple):
    """A rectangle in page dots from the top-left corner; width and height 0
    mean no box (line ends, inserted blanks)."""

    x: int
    y: int
    width: int
    height: int

    @property
    def right(self) -> int:
        return self.x + self.width

    @property
    def bottom(self) -> int:
        return self.y + self.height


@dataclass(frozen=True)
class Candidate:
    """One of a character's candidates, best first: its text, the
    classifier's distance (smaller is closer) and the engine's Shift-JIS code."""

    text: str
    distance: int
    sjis: int


@dataclass(frozen=True)
class Char:
    """A character read: its text, box, confidence (0-100: how likely its
    first candidate is right), the engine's candidates (at most ten) with
    distances, its width class ("half", "full", "wide" or None), the
    direction of its area ("horizontal" or "vertical"), its line in the area
    (from 0) and whether the engine settled it."""

    text: str
    box: Box
    confidence: Optional[int]
    candidates: Tuple[Candidate, ...]
    width: Optional[str]
    direction: str
    line: int
    settled: bool
    sjis: int


@dataclass(frozen=True)
class Word:
    """A run of Latin letters and digits between blanks, or one character of
    any other script; its confidence is that all its characters are right."""

    text: str
    box: Box
    confidence: Optional[int]


@dataclass(frozen=True)
class Line:
    """One of the engine's lines (a column in vertical text)."""

    text: str
    box: Box
    words: Tuple[Word, ...]


@dataclass(frozen=True)
class Cell:
    """A table cell: its first row and column (from 0), the rows and columns
    it spans, its box, text, lines and characters."""

    row: int
    column: int
    row_span: int
    column_span: int
    box: Box
    text: str
    direction: str
    status: int
    lines: Tuple[Line, ...]
    chars: Tuple[Char, ...]


@dataclass(frozen=True)
class Table:
    """A ruled table read cell by cell: its grid and its cells by row, then
    column (a merged cell once)."""

    rows: int
    columns: int
    cells: Tuple[Cell, ...]

    def cell(self, row: int, column: int) -> Optional[Cell]:
        """The cell that covers (row, column), or None."""
        for c in self.cells:
            if c.row <= row < c.row + c.row_span and c.column <= column < c.column + c.column_span:
                return c
        return None


@dataclass(frozen=True)
class Region:
    """An area of the layout in reading order: its kind ("horizontal-text",
    "vertical-text", "table", "other"), direction, box, the engine's status
    (0: read), text, lines, characters and, for a table, its cells."""

    kind: str
    direction: str
    box: Box
    status: int
    text: str
    lines: Tuple[Line, ...]
    chars: Tuple[Char, ...]
    table: Optional[Table]


_KIND_NAMES = {0: "horizontal-text", 1: "vertical-text", 3: "table"}


def _box(r: Sequence[int]) -> Box:
    return Box(int(r[0]), int(r[1]), int(r[2]), int(r[3]))


def _direction(record: dict) -> str:
    d = record.get("direction", 0)
    if isinstance(d, str):
        return d
    return "vertical" if d == 1 else "horizontal"


def _status(record: dict) -> int:
    s = record.get("status_code", record.get("status", 0))
    return int(s) if not isinstance(s, str) else 0


def _chars(records: Sequence[dict], direction: str) -> Tuple[Char, ...]:
    chars = []
    for c in records:
        if c["text"] == "\n":
            continue  # line ends: the lines tell them
        candidates = tuple(
            Candidate(k["text"], int(k["distance"]), int(k.get("sjis", k.get("code", 0)))) for k in c["candidates"]
        )
        chars.append(
            Char(
                text=c["text"],
                box=_box(c["rect"]),
                confidence=c.get("confidence"),
                candidates=candidates,
                width=c.get("width"),
                direction=direction,
                line=int(c.get("line", 0)),
                settled=bool(c.get("settled", False)),
                sjis=int(c.get("sjis", c.get("code", 0))),
            )
        )
    return tuple(chars)


def _lines(records: Sequence[dict]) -> Tuple[Line, ...]:
    return tuple(
        Line(
            text=line["text"],
            box=_box(line["rect"]),
            words=tuple(Word(w["text"], _box(w["rect"]), w.get("confidence")) for w in line["words"]),
        )
        for line in records
    )


def _table(record: dict) -> Table:
    cells = []
    for c in record["cells"]:
        direction = _direction(c)
        cells.append(
            Cell(
                row=int(c["row"]),
                column=int(c["column"]),
                row_span=int(c["rows"]),
                column_span=int(c["columns"]),
                box=_box(c["rect"]),
                text=c["text"],
                direction=direction,
                status=_status(c),
                lines=_lines(c.get("lines", [])),
                chars=_chars(c.get("chars", []), direction),
            )
        )
    return Table(int(record["rows"]), int(record["columns"]), tuple(cells))


def _region(area: dict) -> Region:
    kind = area.get("kind")
    if not isinstance(kind, str):
        kind = _KIND_NAMES.get(int(kind or 0), "other")
    direction = _direction(area)
    return Region(
        kind=kind,
        direction=direction,
        box=_box(area["rect"]),
        status=_status(area),
        text=area["text"],
        lines=_lines(area.get("lines", [])),
        chars=_chars(area.get("chars", []), direction),
        table=_table(area["table"]) if "table" in area else None,
    )


class _Handle:
    """The library's document, freed once."""

    def __init__(self, lib: ctypes.CDLL, pointer: ctypes.c_void_p):
        self.lib = lib
        self.pointer: Optional[ctypes.c_void_p] = pointer

    def output(self, page: int, format: str) -> bytes:
        if not self.pointer:
            raise ValueError("the document is closed")
        out = ctypes.c_void_p()
        size = ctypes.c_size_t()
        status = self.lib.zokocr_document_output(self.pointer, page, format.encode(), ctypes.byref(out), ctypes.byref(size))
        if status != _errors.OK:
            _errors.raise_for(
                status, self.lib.zokocr_last_message().decode("utf-8", "replace"), self.lib.zokocr_last_engine_status()
            )
        try:
            return ctypes.string_at(out, size.value)
        finally:
            self.lib.zokocr_free_output(out)

    def free(self) -> None:
        if self.pointer:
            self.lib.zokocr_document_free(self.pointer)
            self.pointer = None

    def __del__(self) -> None:
        try:
            self.free()
        except Exception:
            pass


class _Outputs:
    """The program's outputs of a page (``_index`` from 1) or of the whole
    document (``_index`` 0), made by the very writers ``zokocr`` uses."""

    _handle: "_Handle"
    _index: int

    def _output(self, format: str) -> str:
        return self._handle.output(self._index, format).decode("utf-8")

    def to_text(self) -> str:
        """As ``zokocr --format txt`` writes it."""
        return self._output("txt")

    def to_hocr(self) -> str:
        """As ``zokocr --format hocr`` writes it (hOCR 1.2)."""
        return self._output("hocr")

    def to_alto(self) -> str:
        """As ``zokocr --format alto`` writes it (ALTO v4)."""
        return self._output("alto")

    def to_tsv(self) -> str:
        """As ``zokocr --format tsv`` writes it."""
        return self._output("tsv")

    def to_json(self) -> str:
        """As ``zokocr --format json`` writes it."""
        return self._output("json")

    def to_text_pdf(self) -> bytes:
        """The invisible text layer alone (no image), one PDF page of each
        page's size, for laying the text over an image of the page."""
        return self._handle.output(self._index, "textpdf")


class Page(_Outputs):
    """One page read: its number in the file (from 1), size in dots,
    resolution (x, y), the skew it was straightened by (degrees, 0: not
    turned), its regions in reading order, and its outputs."""

    def __init__(self, handle: _Handle, record: dict, index: int):
        self._handle = handle
        self._index = index  # from 1 in the document
        self.number: int = int(record["page"])
        self.width: int = int(record["width"])
        self.height: int = int(record["height"])
        self.dpi: Tuple[int, int] = (int(record["dpi"][0]), int(record["dpi"][1]))
        self.skew: float = float(record["skew"])
        self.regions: Tuple[Region, ...] = tuple(_region(a) for a in record["areas"])
        self._text: Optional[str] = None

    def __repr__(self) -> str:
        return f"<zokocr.Page {self.number}: {self.width}x{self.height} dots, {len(self.regions)} regions>"

    @property
    def text(self) -> str:
        """The page's text as zokocr writes it: each area's lines, a blank line
        between areas, a table's rows with tabs between cells."""
        if self._text is None:
            self._text = self.to_text()
        return self._text

    def _gathered(self, name: str) -> tuple:
        """The `name` records of every region in reading order, a table's
        cell by cell after its region's own."""
        out = []
        for r in self.regions:
            out.extend(getattr(r, name))
            if r.table:
                for c in r.table.cells:
                    out.extend(getattr(c, name))
        return tuple(out)

    @property
    def lines(self) -> Tuple[Line, ...]:
        """Every line of the page in reading order (a table's cell by cell)."""
        return self._gathered("lines")

    @property
    def words(self) -> Tuple[Word, ...]:
        """Every word of the page in reading order."""
        return tuple(w for line in self.lines for w in line.words)

    @property
    def chars(self) -> Tuple[Char, ...]:
        """Every character of the page in reading order (line ends left out)."""
        return self._gathered("chars")

    @property
    def tables(self) -> Tuple[Table, ...]:
        """The ruled tables read cell by cell."""
        return tuple(r.table for r in self.regions if r.table is not None)


class Document(_Outputs, Sequence[Page]):
    """A document read: a sequence of its pages in order, with the
    document's outputs and any warnings of its reading (``messages``).
    Usable as a context manager; ``close()`` frees it at once."""

    def __init__(self, handle: _Handle, messages: str):
        self._handle = handle
        self._index = 0  # the whole document
        self.messages: Tuple[str, ...] = tuple(m for m in messages.splitlines() if m)
        record: dict[str, Any] = json.loads(handle.output(0, "json").decode("utf-8"))
        self.file: str = record["file"]
        self.pages: Tuple[Page, ...] = tuple(Page(handle, p, i + 1) for i, p in enumerate(record["pages"]))

    def __repr__(self) -> str:
        return f"<zokocr.Document {self.file!r}: {len(self.pages)} pages>"

    @overload
    def __getitem__(self, index: int) -> Page: ...

    @overload
    def __getitem__(self, index: slice) -> Sequence[Page]: ...

    def __getitem__(self, index: Union[int, slice]) -> Union[Page, Sequence[Page]]:
        return self.pages[index]

    def __len__(self) -> int:
        return len(self.pages)

    def __iter__(self) -> Iterator[Page]:
        return iter(self.pages)

    @property
    def text(self) -> str:
        """The document's text as ``zokocr`` prints it (a form feed after each
        page of a file of several pages)."""
        return self.to_text()

    def close(self) -> None:
        """Frees the library's copy: outputs are no longer made."""
        self._handle.free()

    def __enter__(self) -> "Document":
        return self

    def __exit__(self, *exc: object) -> None:
        self.close()
