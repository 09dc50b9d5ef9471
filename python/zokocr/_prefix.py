"""Where the package looks for libzokocr.so.1 first: the library directory of
the prefix it was configured with. None in the source tree; ``cmake
--install`` writes this file with the installed prefix's library directory
into its copy of the package (``share/zokocr/python``)."""
from typing import Optional

LIBRARY_DIR: Optional[str] = None
