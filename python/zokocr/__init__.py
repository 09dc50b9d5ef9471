"""zokocr: Japanese OCR from Python.

    import zokocr
    with zokocr.Engine() as engine:
        document = engine.read("page.png")
        print(document[0].text)
        hocr = document[0].to_hocr()

The engine is the zokocr program's, reached through its C library
libzokocr.so.1 with ctypes; every output comes from the program's own
writers. One Engine a process (use processes to read in parallel).
See docs/python.md.
"""
from ._engine import Engine, Source
from ._errors import (E_ARGUMENT, E_CRASH, E_ENGINE, E_MEMORY, E_OUTPUT, E_READ, E_STATE, ENGINE_CRASH,
                      EngineError, ReadError, ZokocrError)
from ._model import Box, Candidate, Cell, Char, Document, Line, Page, Region, Table, Word

__version__ = "1.0"

__all__ = [
    "Engine", "Source", "Document", "Page", "Region", "Line", "Word", "Char", "Candidate", "Table", "Cell", "Box",
    "ZokocrError", "ReadError", "EngineError",
    "E_ARGUMENT", "E_STATE", "E_READ", "E_ENGINE", "E_CRASH", "E_OUTPUT", "E_MEMORY", "ENGINE_CRASH",
]
