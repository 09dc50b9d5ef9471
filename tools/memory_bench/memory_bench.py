#!/usr/bin/env python3
"""The memory bench of zokocr's streaming: the peak memory (the child's
maximum resident set, from wait4) of reading a one-page file (the
horizontal sample page) and a file of PAGES copies of it (joined by
libtiff's tiffcp)
with every output at once (--format txt,hocr,alto,tsv,json,pdf), and the
difference between the two. zokocr frees each page's records before the
next page and spools the PDF's streams to a file, so the difference should
stay within a few MiB whatever the page count.

    memory_bench.py ZOKOCR SAMPLE_DIR OUT_DIR [PAGES]     (PAGES: 200)
"""
import os
import subprocess
import sys
import time

FORMATS = "txt,hocr,alto,tsv,json,pdf"
KIB_PER_MIB = 1024


def peak_kib(command):
    """Runs the command; its exit status, peak resident KiB and seconds."""
    start = time.monotonic()
    child = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    _, status, usage = os.wait4(child.pid, 0)
    child.returncode = os.waitstatus_to_exitcode(status)
    return child.returncode, usage.ru_maxrss, time.monotonic() - start


def main():
    if len(sys.argv) not in (4, 5):
        sys.exit(__doc__)
    zokocr, samples, out = sys.argv[1], sys.argv[2], sys.argv[3]
    pages = int(sys.argv[4]) if len(sys.argv) == 5 else 200
    os.makedirs(out, exist_ok=True)
    page = os.path.join(samples, "horizontal.tif")
    one = os.path.join(out, "one.tif")
    many = os.path.join(out, "pages-%d.tif" % pages)
    subprocess.run(["tiffcp", page, one], check=True)
    subprocess.run(["tiffcp"] + [page] * pages + [many], check=True)
    rows = []
    for name, image in (("1 page", one), ("%d pages" % pages, many)):
        code, kib, seconds = peak_kib([zokocr, "--quiet", "--format", FORMATS, image, os.path.join(out, name.replace(" ", "-"))])
        if code != 0:
            sys.exit("memory_bench: zokocr exited %d on %s" % (code, image))
        rows.append((name, kib, seconds))
    print("%-12s %12s %10s" % ("file", "peak KiB", "seconds"))
    for name, kib, seconds in rows:
        print("%-12s %12d %10.1f" % (name, kib, seconds))
    growth = (rows[1][1] - rows[0][1]) / KIB_PER_MIB
    print("# peak growth from 1 to %d pages: %.1f MiB (%.1f KiB a page)" %
          (pages, growth, (rows[1][1] - rows[0][1]) / max(1, pages - 1)))
    pdf = os.path.join(out, "%d-pages.pdf" % pages)
    print("# the PDF of %d pages: %d bytes" % (pages, os.path.getsize(pdf)))


if __name__ == "__main__":
    main()
