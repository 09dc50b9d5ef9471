"""The engine of this process, and reading documents with it.

A source is a path (str or os.PathLike), the bytes of a file (any kind the
zokocr program reads: PNG, TIFF, BMP, JPEG, PDF where the program reads it),
a PIL.Image or a NumPy array (grey ``(h, w)``, RGB ``(h, w, 3)`` or RGBA
``(h, w, 4)``, its alpha left out; uint8 or bool), which needs its
resolution. NumPy and PIL are used only when the source is one of theirs.
"""
from __future__ import annotations

import ctypes
import os
import sys
import threading
from typing import Any, ClassVar, Optional, Tuple, Union

from . import _errors, _library
from ._model import Document, _Handle

Source = Union[str, "os.PathLike[str]", bytes, bytearray, memoryview, Any]

_DIRECTIONS = {"auto": 0, "horizontal": 1, "h": 1, "vertical": 2, "v": 2}
_GREY_MODES = ("1", "L", "LA", "I", "I;16", "F")


def _encoded(path: Optional[Union[str, "os.PathLike[str]"]]) -> Optional[bytes]:
    return None if path is None else os.fsencode(path)


class Engine:
    """The engine, started once in a process; ``close()`` (or the end of a
    ``with`` block) stops it.

    ``dict_dir`` and ``engine_dir`` override where the dictionaries and the
    engine library lie (the product's own by default); ``library`` is the
    path of libzokocr.so.1 (see ``zokocr._library`` for where it is looked
    for otherwise). A second Engine while one is open raises EngineError:
    the engine holds process-wide state. To read in parallel, use processes
    (multiprocessing, concurrent.futures.ProcessPoolExecutor, Dask workers),
    one Engine in each.
    """

    _open: ClassVar[Optional["Engine"]] = None
    _open_lock: ClassVar[threading.Lock] = threading.Lock()

    def __init__(self, dict_dir: Optional[Union[str, "os.PathLike[str]"]] = None,
                 engine_dir: Optional[Union[str, "os.PathLike[str]"]] = None, *,
                 library: Optional[str] = None):
        with Engine._open_lock:
            if Engine._open is not None:
                raise _errors.EngineError(
                    _errors.E_STATE,
                    "an Engine is already open in this process (one engine a process: use processes, "
                    "such as multiprocessing or Dask workers, to read in parallel)",
                )
            self._lib = _library.load(library)
            self._check(self._lib.zokocr_start(_encoded(dict_dir), _encoded(engine_dir)))
            Engine._open = self
        self._closed = False

    def _check(self, status: int) -> None:
        if status != _errors.OK:
            message = self._lib.zokocr_last_message().decode("utf-8", "replace")
            _errors.raise_for(status, message, self._lib.zokocr_last_engine_status())

    @property
    def closed(self) -> bool:
        return self._closed

    def close(self) -> None:
        """Stops the engine; documents read stay usable. A new Engine may then
        start in this process."""
        if getattr(self, "_closed", True):
            return
        self._closed = True
        with Engine._open_lock:
            self._lib.zokocr_stop()
            Engine._open = None

    def __enter__(self) -> "Engine":
        return self

    def __exit__(self, *exc: object) -> None:
        self.close()

    def __del__(self) -> None:
        try:
            self.close()
        except Exception:
            pass

    def orientation(self, path: Union[str, "os.PathLike[str]"], page: int = 1) -> Optional[int]:
        """The clockwise quarter turn in degrees (0, 90, 180 or 270) that makes
        page `page` (from 1) of the file at `path` upright, as ``orient=True``
        finds it; None when the search is undecided."""
        if self._closed:
            raise _errors.EngineError(_errors.E_STATE, "the engine is closed")
        degrees = ctypes.c_int(-1)
        self._check(self._lib.zokocr_find_orientation(os.fsencode(path), page, ctypes.byref(degrees)))
        return None if degrees.value < 0 else degrees.value

    def read(self, source: Source, *, direction: str = "auto", deskew: bool = True, clean: bool = True,
             orient: bool = False, dpi: Optional[int] = None) -> Document:
        """Reads every page of `source` and returns the Document.

        ``direction`` is "auto" (from the layout), "horizontal" or
        "vertical"; ``deskew`` straightens a skewed page, ``clean`` removes
        specks and dark edge bands, ``orient`` turns each page upright first;
        ``dpi`` reads every page at that resolution whatever the file says
        (by default the file's, estimated from the text when it gives none
        or less than 100), and is required for pixels without one (a NumPy
        array, a PIL image without ``info["dpi"]``).

        Raises ReadError when the source cannot be read, EngineError when the
        engine fails on it (a crash the front end caught included: the
        process lives on), ValueError for bad options, TypeError for a source
        of another type.
        """
        if self._closed:
            raise _errors.EngineError(_errors.E_STATE, "the engine is closed")
        if direction not in _DIRECTIONS:
            raise ValueError(f"direction must be 'auto', 'horizontal' or 'vertical', not {direction!r}")
        if dpi is not None and (not isinstance(dpi, int) or dpi < 1):
            raise ValueError(f"dpi must be a positive int, not {dpi!r}")
        options = _library.ReadOptions(_DIRECTIONS[direction], int(bool(deskew)), int(bool(clean)),
                                       int(bool(orient)), dpi or 0)
        out = ctypes.c_void_p()
        lib = self._lib
        if isinstance(source, (str, os.PathLike)):
            status = lib.zokocr_read_file(os.fsencode(source), ctypes.byref(options), ctypes.byref(out))
        elif isinstance(source, (bytes, bytearray, memoryview)):
            data = bytes(source)
            status = lib.zokocr_read_memory(data, len(data), ctypes.byref(options), ctypes.byref(out))
        else:
            pixels, width, height, stride, channels, image_dpi = _pixels_of(source, dpi)
            # `pixels` stays referenced here while the library reads it.
            address = pixels if isinstance(pixels, bytes) else pixels.ctypes.data_as(ctypes.c_void_p)
            status = lib.zokocr_read_pixels(address, width, height, stride, channels, image_dpi,
                                            ctypes.byref(options), ctypes.byref(out))
        self._check(status)
        messages = lib.zokocr_last_message().decode("utf-8", "replace")
        return Document(_Handle(lib, out), messages)


def _pixels_of(source: Any, dpi: Optional[int]) -> Tuple[Any, int, int, int, int, int]:
    """The pixels (bytes, or a C-ordered uint8 array), width, height,
    stride, channels and resolution of a PIL image or a NumPy array."""
    pil = sys.modules.get("PIL.Image")
    if pil is not None and isinstance(source, pil.Image):
        image = source
        if image.mode not in ("L", "RGB"):
            image = image.convert("L" if image.mode in _GREY_MODES else "RGB")
        if dpi is None:
            given = source.info.get("dpi")
            if given:
                dpi = int(round(float(given[0])))
        if not dpi:
            raise ValueError("a PIL image without a resolution (info['dpi']) needs dpi=")
        channels = 1 if image.mode == "L" else 3
        return image.tobytes(), image.width, image.height, image.width * channels, channels, dpi
    numpy = sys.modules.get("numpy")
    if numpy is not None and isinstance(source, numpy.ndarray):
        array = source
        if array.dtype == numpy.bool_:
            array = array.astype(numpy.uint8) * 255
        if array.dtype != numpy.uint8:
            raise TypeError(f"a NumPy page must be uint8 or bool, not {array.dtype}")
        if array.ndim == 3 and array.shape[2] in (3, 4):
            array, channels = array[:, :, :3], 3
        elif array.ndim == 3 and array.shape[2] == 1:
            array, channels = array[:, :, 0], 1
        elif array.ndim == 2:
            channels = 1
        else:
            raise ValueError(f"a NumPy page is (h, w), (h, w, 3) or (h, w, 4), not {array.shape}")
        if dpi is None:
            raise ValueError("a NumPy page needs its resolution: dpi=")
        array = numpy.ascontiguousarray(array)  # no copy for a C-ordered array
        height, width = array.shape[0], array.shape[1]
        return array, width, height, width * channels, channels, dpi
    raise TypeError(
        "source must be a path, the bytes of a file, a PIL.Image or a NumPy array, not " + type(source).__name__
    )
