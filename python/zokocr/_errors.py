"""The package's exceptions: each carries the library's status, the engine's
own status where one was reported, and the message of the failure."""
from __future__ import annotations

# libzokocr.h's statuses.
OK = 0
E_ARGUMENT = 1
E_STATE = 2
E_READ = 3
E_ENGINE = 4
E_CRASH = 5
E_OUTPUT = 6
E_MEMORY = 7
# The front end's status of a crash its guard caught.
ENGINE_CRASH = 0x7FFFFFFF


class ZokocrError(Exception):
    """A failure of libzokocr.

    ``status`` is the library's status (``zokocr.E_*``), ``engine_status``
    the engine's or front end's status when one was reported (0 otherwise;
    ``zokocr.ENGINE_CRASH`` for a crash the front end's guard caught), and
    ``message`` what the program said.
    """

    def __init__(self, status: int, message: str, engine_status: int = 0):
        super().__init__(message)
        self.status = status
        self.engine_status = engine_status
        self.message = message

    def __reduce__(self):
        # Picklable with its fields, as a worker process hands it back.
        return (type(self), (self.status, self.message, self.engine_status))


class ReadError(ZokocrError):
    """The document cannot be read: no such file, damaged, not a kind read."""


class EngineError(ZokocrError):
    """The engine cannot start, is started already in this process, or
    failed on a page (layout, an area, a crash it survived)."""


def raise_for(status: int, message: str, engine_status: int) -> None:
    """Raises the exception of a failed call; returns for OK."""
    if status == OK:
        return
    if status == E_READ:
        raise ReadError(status, message, engine_status)
    if status == E_ARGUMENT:
        raise ValueError(message)
    if status == E_MEMORY:
        raise MemoryError(message)
    raise EngineError(status, message, engine_status)
