"""examples/dask_batch.py run as a user runs it, on a local cluster of two
worker processes, over a folder of eight pages (the sample pages as PNG,
TIFF, BMP and JPEG, made here with ImageMagick): one JSON line per file, in
file-name order, with the texts one process reads from the same files.
"""
import json
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

import zokocr

SAMPLES = os.environ["ZOK_SAMPLE_DIR"]
EXAMPLE = os.path.join(os.environ["ZOK_SOURCE_DIR"], "examples", "dask_batch.py")
WORKERS = 2


class DaskBatch(unittest.TestCase):
    def test_eight_pages_on_two_workers_read_as_one_process_reads_them(self):
        folder = tempfile.mkdtemp(prefix="zokocr-dask-")
        try:
            for sample in ("horizontal.png", "vertical.tif"):
                stem = os.path.splitext(sample)[0]
                for kind in ("png", "tif", "bmp", "jpg"):
                    subprocess.run(["convert", os.path.join(SAMPLES, sample), os.path.join(folder, f"{stem}.{kind}")],
                                   check=True)
            files = sorted(os.path.join(folder, n) for n in os.listdir(folder))
            self.assertEqual(len(files), 8)
            with zokocr.Engine() as engine:
                expected = [engine.read(f).text for f in files]
            run = subprocess.run([sys.executable, EXAMPLE, "--workers", str(WORKERS), folder],
                                 capture_output=True, text=True, timeout=600)
            self.assertEqual(run.returncode, 0, run.stderr[-3000:])
            results = [json.loads(line) for line in run.stdout.splitlines()]
            self.assertEqual([r["file"] for r in results], files)
            for result, text in zip(results, expected):
                self.assertTrue(text.strip())
                self.assertEqual(result["text"], text, result["file"])
                self.assertEqual(result["pages"], 1)
        finally:
            shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    unittest.main()
