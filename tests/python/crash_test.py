"""A crash of the engine inside the front end's guard reaches Python as an
EngineError (status E_CRASH, engine status ENGINE_CRASH), and the
interpreter lives on and reads the next page: the engine is the recording
double (tests/pagehub/double), told through its controls to store through
null in layout. ctypes loads the double at the path the front end loaded
it from, so the controls are the front end's module."""
import ctypes
import os
import unittest

import numpy

import zokocr

DOUBLE = os.path.join(os.environ["ZOK_DOUBLE_DIR"], "full")
NULL_STORE = 1
NO_CRASH = 0


class Crash(unittest.TestCase):
    def test_caught_crash_is_an_engine_error(self):
        page = numpy.full((64, 64), 255, numpy.uint8)
        with zokocr.Engine(engine_dir=DOUBLE) as engine:
            controls = ctypes.CDLL(os.path.join(DOUBLE, "libkanji.so"))
            controls.ZokDoubleReset()
            controls.ZokDoubleCrashOn(b"ZOK2LayoutRecog", NULL_STORE)
            with self.assertRaises(zokocr.EngineError) as caught:
                engine.read(page, dpi=300)
            self.assertEqual(caught.exception.status, zokocr.E_CRASH)
            self.assertEqual(caught.exception.engine_status, zokocr.ENGINE_CRASH)
            self.assertIn("(pixels)", caught.exception.message)
            controls.ZokDoubleCrashOn(b"ZOK2LayoutRecog", NO_CRASH)
            self.assertEqual(len(engine.read(page, dpi=300)), 1)


if __name__ == "__main__":
    unittest.main()
