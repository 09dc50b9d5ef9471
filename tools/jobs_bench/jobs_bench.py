#!/usr/bin/env python3
"""The bench of zokocr --jobs: a scanned PDF of PAGES pages (the horizontal
and vertical sample pages in turn as Group 4 images, the last four the grey
horizontal page as a Flate image; img2pdf makes them, qpdf joins them) read
to text with --jobs 1, 4, 8 and without --jobs (one worker a processor).
For each it prints the seconds, pages a second, the peak resident memory of
the main process and the largest and mean peak of its workers (VmHWM from
/proc, sampled every 20 ms while they run), and checks that the text is the
same as with --jobs 1. Timings mean little on a loaded machine.

    jobs_bench.py ZOKOCR SAMPLE_DIR OUT_DIR [PAGES]     (PAGES: 100)
"""
import os
import subprocess
import sys
import time

FLATE_PAGES = 4


def vm_hwm_kib(pid):
    """The process's peak resident KiB, or None when it is gone."""
    try:
        with open("/proc/%d/status" % pid) as status:
            for line in status:
                if line.startswith("VmHWM:"):
                    return int(line.split()[1])
    except OSError:
        return None
    return None


def children(pid):
    """The ids of the processes whose parent is PID."""
    found = []
    for name in os.listdir("/proc"):
        if not name.isdigit():
            continue
        try:
            with open("/proc/%s/stat" % name) as stat:
                fields = stat.read().rsplit(")", 1)[1].split()
        except OSError:
            continue
        if int(fields[1]) == pid:
            found.append(int(name))
    return found


def run(command):
    """Runs the command; its exit code, seconds, main peak and workers' peaks (KiB)."""
    start = time.monotonic()
    child = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    peaks = {}
    while child.poll() is None:
        for pid in [child.pid] + children(child.pid):
            peak = vm_hwm_kib(pid)
            if peak is not None:
                peaks[pid] = max(peak, peaks.get(pid, 0))
        time.sleep(0.02)
    seconds = time.monotonic() - start
    child.stderr.read()
    main_peak = peaks.pop(child.pid, 0)
    return child.returncode, seconds, main_peak, list(peaks.values())


def make_pdf(samples, out, pages):
    """OUT/pages-N.pdf from the sample pages."""
    g4_pages = pages - FLATE_PAGES
    tiff = os.path.join(out, "g4.tif")
    parts = []
    for i in range(g4_pages):
        parts.append(os.path.join(samples, "horizontal.tif" if i % 2 == 0 else "vertical.tif"))
    subprocess.run(["tiffcp"] + parts + [tiff], check=True)
    g4 = os.path.join(out, "g4.pdf")
    grey = os.path.join(out, "grey.pdf")
    subprocess.run(["img2pdf", tiff, "-o", g4], check=True, stderr=subprocess.DEVNULL)
    subprocess.run(["img2pdf", os.path.join(samples, "horizontal.png"), "-o", grey], check=True,
                   stderr=subprocess.DEVNULL)
    pdf = os.path.join(out, "pages-%d.pdf" % pages)
    subprocess.run(["qpdf", "--empty", "--pages", g4] + [grey] * FLATE_PAGES + ["--", pdf], check=True)
    return pdf


def main():
    if len(sys.argv) not in (4, 5):
        sys.exit(__doc__)
    zokocr, samples, out = sys.argv[1], sys.argv[2], sys.argv[3]
    pages = int(sys.argv[4]) if len(sys.argv) == 5 else 100
    os.makedirs(out, exist_ok=True)
    pdf = make_pdf(samples, out, pages)
    print("%d-page PDF (%d Group 4, %d Flate pages), %d processors" %
          (pages, pages - FLATE_PAGES, FLATE_PAGES, len(os.sched_getaffinity(0))))
    print("%-8s %5s %8s %8s %9s %8s %14s %14s %s" %
          ("jobs", "exit", "seconds", "pages/s", "speed-up", "workers", "main peak MiB",
           "worker max MiB", "worker mean MiB / text"))
    first_text = None
    first_seconds = None
    for jobs in ("1", "4", "8", "all"):
        base = os.path.join(out, "jobs-" + jobs)
        command = [zokocr, "--quiet"] + ([] if jobs == "all" else ["--jobs", jobs]) + [pdf, base]
        code, seconds, main_peak, workers = run(command)
        with open(base + ".txt", "rb") as text_file:
            text = text_file.read()
        if first_text is None:
            first_text, first_seconds = text, seconds
        same = "same text" if text == first_text else "TEXT DIFFERS from --jobs 1"
        mean = sum(workers) / len(workers) / 1024 if workers else 0
        print("%-8s %5d %8.2f %8.1f %9.2f %8d %14.1f %14.1f %8.1f  %s" %
              (jobs, code, seconds, pages / seconds, first_seconds / seconds, len(workers),
               main_peak / 1024, max(workers, default=0) / 1024, mean, same))


if __name__ == "__main__":
    main()
