"""Finding and loading libzokocr.so.1, and the prototypes of its calls.

The library is looked for, first found wins:

1. the ``library`` argument (a path to the file);
2. the environment variable ``ZOKOCR_LIBRARY`` (a path to the file): how the
   package runs from the source tree, over a build's ``lib/libzokocr.so.1``;
3. the library directory of the prefix the package was configured with
   (``_prefix.py``, written when ``cmake --install`` lays out the package's
   sources in ``share/zokocr/python``);
4. the system's library search (``libzokocr.so.1`` installed in ``/usr``).

The library is loaded once per process; the engine it holds is one per
process too.
"""
from __future__ import annotations

import ctypes
import os
from typing import Optional

from . import _prefix

SONAME = "libzokocr.so.1"

_loaded: Optional[ctypes.CDLL] = None
_loaded_path: Optional[str] = None


class ReadOptions(ctypes.Structure):
    """zokocr_read_options of libzokocr.h."""

    _fields_ = [
        ("direction", ctypes.c_int),
        ("deskew", ctypes.c_int),
        ("clean", ctypes.c_int),
        ("orient", ctypes.c_int),
        ("dpi", ctypes.c_int),
    ]


def _candidates(library: Optional[str]) -> list[str]:
    if library:
        return [os.fspath(library)]
    from_environment = os.environ.get("ZOKOCR_LIBRARY")
    if from_environment:
        return [from_environment]
    found = []
    if _prefix.LIBRARY_DIR:
        found.append(os.path.join(_prefix.LIBRARY_DIR, SONAME))
    found.append(SONAME)
    return found


def _declare(lib: ctypes.CDLL) -> None:
    document = ctypes.c_void_p
    options = ctypes.POINTER(ReadOptions)
    out = ctypes.POINTER(ctypes.c_void_p)
    calls = {
        "zokocr_default_options": (None, [options]),
        "zokocr_start": (ctypes.c_int, [ctypes.c_char_p, ctypes.c_char_p]),
        "zokocr_stop": (ctypes.c_int, []),
        "zokocr_read_file": (ctypes.c_int, [ctypes.c_char_p, options, out]),
        "zokocr_read_memory": (ctypes.c_int, [ctypes.c_void_p, ctypes.c_size_t, options, out]),
        "zokocr_read_pixels": (
            ctypes.c_int,
            [ctypes.c_void_p, ctypes.c_int, ctypes.c_int, ctypes.c_int, ctypes.c_int, ctypes.c_int, options, out],
        ),
        "zokocr_find_orientation": (ctypes.c_int, [ctypes.c_char_p, ctypes.c_int, ctypes.POINTER(ctypes.c_int)]),
        "zokocr_document_page_count": (ctypes.c_int, [document]),
        "zokocr_document_output": (
            ctypes.c_int,
            [document, ctypes.c_int, ctypes.c_char_p, ctypes.POINTER(ctypes.c_void_p), ctypes.POINTER(ctypes.c_size_t)],
        ),
        "zokocr_free_output": (None, [ctypes.c_void_p]),
        "zokocr_document_free": (None, [document]),
        "zokocr_last_message": (ctypes.c_char_p, []),
        "zokocr_last_engine_status": (ctypes.c_int, []),
        "zokocr_version": (ctypes.c_char_p, []),
    }
    for name, (result, arguments) in calls.items():
        function = getattr(lib, name)
        function.restype = result
        function.argtypes = arguments


def load(library: Optional[str] = None) -> ctypes.CDLL:
    """The loaded library; OSError naming every place looked in when none loads."""
    global _loaded, _loaded_path
    if _loaded is not None:
        if library and os.path.realpath(os.fspath(library)) != os.path.realpath(_loaded_path or ""):
            raise OSError(f"libzokocr is already loaded from {_loaded_path}; one library a process")
        return _loaded
    tried = []
    for candidate in _candidates(library):
        try:
            lib = ctypes.CDLL(candidate)
        except OSError as error:
            tried.append(f"{candidate} ({error})")
            continue
        _declare(lib)
        _loaded, _loaded_path = lib, candidate
        return lib
    raise OSError(
        "libzokocr.so.1 cannot be loaded; tried: " + "; ".join(tried)
        + ". Set ZOKOCR_LIBRARY to the library's path (a build's lib/libzokocr.so.1)."
    )
