"""Runs every ```python and ```sh block of docs/python.md, in order, in a
scratch folder that holds what the page's examples read: scan.png (the
horizontal sample page), scan.tif (the vertical one), scan.pdf (the two
scanned into a PDF with img2pdf),
scans/ (four pages) and examples/ (the source tree's). Python blocks run as
scripts of Debian's Python; shell blocks run with `python3` being that
Python. ```text blocks (a cluster of other machines) are not run."""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

SOURCE = os.environ["ZOK_SOURCE_DIR"]
SAMPLES = os.environ["ZOK_SAMPLE_DIR"]
PAGE = os.path.join(SOURCE, "docs", "python.md")
BLOCK = re.compile(r"^```(python|sh)\n(.*?)^```$", re.MULTILINE | re.DOTALL)


class DocsExamples(unittest.TestCase):
    def test_every_example_runs(self):
        with open(PAGE, encoding="utf-8") as f:
            blocks = BLOCK.findall(f.read())
        self.assertGreaterEqual(len([b for b in blocks if b[0] == "python"]), 5)
        self.assertGreaterEqual(len([b for b in blocks if b[0] == "sh"]), 2)
        folder = tempfile.mkdtemp(prefix="zokocr-docs-")
        try:
            horizontal = os.path.join(SAMPLES, "horizontal.png")
            vertical = os.path.join(SAMPLES, "vertical.tif")
            shutil.copy(horizontal, os.path.join(folder, "scan.png"))
            shutil.copy(vertical, os.path.join(folder, "scan.tif"))
            subprocess.run(["img2pdf", horizontal, vertical, "-o", os.path.join(folder, "scan.pdf")], check=True)
            os.mkdir(os.path.join(folder, "scans"))
            for i, page in enumerate((horizontal, vertical, horizontal, vertical)):
                shutil.copy(page, os.path.join(folder, "scans", f"p{i}{os.path.splitext(page)[1]}"))
            os.symlink(os.path.join(SOURCE, "examples"), os.path.join(folder, "examples"))
            bin_dir = os.path.join(folder, ".bin")
            os.mkdir(bin_dir)
            os.symlink(sys.executable, os.path.join(bin_dir, "python3"))
            env = dict(os.environ, PATH=bin_dir + os.pathsep + os.environ["PATH"])
            for number, (language, code) in enumerate(blocks, 1):
                with self.subTest(block=number, language=language):
                    script = os.path.join(folder, f".block{number}.{'py' if language == 'python' else 'sh'}")
                    with open(script, "w", encoding="utf-8") as f:
                        f.write(code if language == "python" else "set -euo pipefail\n" + code)
                    command = [sys.executable, script] if language == "python" else ["bash", script]
                    run = subprocess.run(command, cwd=folder, env=env, capture_output=True, encoding="utf-8", errors="replace",
                                         timeout=300)
                    self.assertEqual(run.returncode, 0, f"{code}\n{run.stdout[-2000:]}\n{run.stderr[-3000:]}")
                    self.assertTrue(run.stdout.strip(), code) if "print" in code or "head" in code else None
            with open(os.path.join(folder, "searchable.pdf"), "rb") as f:
                self.assertTrue(f.read(5) == b"%PDF-")
        finally:
            shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    unittest.main()
