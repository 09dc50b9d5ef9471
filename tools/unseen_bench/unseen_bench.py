#!/usr/bin/env python3
"""The unseen-design bench: Japanese prose in typefaces the dictionaries never saw.

   unseen_bench.py --zokocr ZOKOCR --render-page RENDER_PAGE --text TEXT --out OUT_DIR
                   --main-dic DIR [--held-out-root DIR] [--designs LIST] [--trained LIST]
                   [--dpis 300,200] [--directions h,v] [--conditions clean,scan]
                   [--zokocr-option OPT]... [--tag NAME] [--confusions N]

Designs read:
  - vl-gothic: VL Gothic (a face no dictionary was trained on), read with
    the dictionaries of --main-dic;
  - each held-out training design D of --designs (default noto-serif,
    sawarabi-gothic, sawarabi-mincho, ipa-mincho+ipamj-mincho), read with
    the dictionaries of HELD_OUT_ROOT/dic_without_D, generated without it
    (zokdictgen --exclude-design, chaingen --hold-out; the bench_unseen
    target makes them); the design's first face is set;
  - the training designs of --trained (default ipa-gothic, noto-sans), read
    with --main-dic, to show that what helps the unseen designs costs the
    seen ones nothing.
Pages: the whole of TEXT (its '#' lines and empty lines left out, one
paragraph a line) set by render_page on A4 at 10.5 pt, horizontal lines
and vertical columns, 300 and 200 dpi; "clean" is the 1-bit TIFF, "scan"
the grey page through the host bench's scan-like recipe (a blur, uneven
paper, Gaussian noise; ImageMagick), seeded by the page's name. Pages
already rendered are used as they are.

Each page is read alone by zokocr (--quiet, the options of
--zokocr-option added), its text compared with the truth render_page
wrote: the character error rate over the truth's code points, whitespace
left out, raw and width-folded (full-width forms U+FF01-U+FF5E as ASCII,
as zokocr --bench folds them), and the wall seconds of the process.
Printed: a row per design, condition, resolution and direction, a row per
design and condition over both resolutions and directions, the commonest
substitutions per design (from one least-cost alignment per page), and the
median seconds per page. Every page's figures go to OUT_DIR/unseen_TEXT_TAG.tsv (TEXT: the text file's name).

The text is a validation text: it is written once, before any tuning, and
frozen; measure on it before and after a change, never tune on its readings.
"""
import argparse
import os
import statistics
import subprocess
import sys
import time
from collections import Counter, defaultdict

VL_GOTHIC = "/usr/share/fonts/truetype/vlgothic/VL-Gothic-Regular.ttf"
DEFAULT_DESIGNS = "noto-serif,sawarabi-gothic,sawarabi-mincho,ipa-mincho+ipamj-mincho"
DEFAULT_TRAINED = "ipa-gothic,noto-sans"
POINTS = "10.5"
# The host bench's scan-like recipe (tools/host_bench/bench_noise.cpp).
SCAN_OPERATIONS = ("-blur 0x0.7 \\( +clone -sparse-color Barycentric '0,0 gray(100%) {w},{h} gray(72%)' \\) "
                   "-compose Multiply -composite -seed {seed} -attenuate 0.5 +noise Gaussian "
                   "-colorspace Gray -depth 8")
FULL_WIDTH_FIRST, FULL_WIDTH_LAST, FULL_WIDTH_OFFSET = 0xFF01, 0xFF5E, 0xFF01 - 0x21
BLANKS = set(" \t\n\r\v\f\u3000")


def compared(text, fold):
    out = []
    for ch in text:
        if ch in BLANKS:
            continue
        if fold and FULL_WIDTH_FIRST <= ord(ch) <= FULL_WIDTH_LAST:
            ch = chr(ord(ch) - FULL_WIDTH_OFFSET)
        out.append(ch)
    return out


def alignment(truth, read):
    """Edit distance and the substitutions of one least-cost alignment."""
    n, m = len(truth), len(read)
    prev = list(range(m + 1))
    rows = [prev]
    for i in range(1, n + 1):
        cur = [i] + [0] * m
        t = truth[i - 1]
        for j in range(1, m + 1):
            cur[j] = min(prev[j] + 1, cur[j - 1] + 1, prev[j - 1] + (t != read[j - 1]))
        rows.append(cur)
        prev = cur
    edits = []
    i, j = n, m
    while i > 0 or j > 0:
        if i > 0 and j > 0 and rows[i][j] == rows[i - 1][j - 1] + (truth[i - 1] != read[j - 1]):
            if truth[i - 1] != read[j - 1]:
                edits.append((truth[i - 1], read[j - 1]))
            i, j = i - 1, j - 1
        elif i > 0 and rows[i][j] == rows[i - 1][j] + 1:
            edits.append((truth[i - 1], "-"))
            i -= 1
        else:
            edits.append(("-", read[j - 1]))
            j -= 1
    return rows[n][m], edits


def run(cmd, **kw):
    return subprocess.run(cmd, shell=isinstance(cmd, str), **kw)


def prose_file(text_path, out_dir):
    """The text without its comment and empty lines, for render_page."""
    with open(text_path, encoding="utf-8") as f:
        lines = [ln.strip() for ln in f if ln.strip() and not ln.startswith("#")]
    path = os.path.join(out_dir, "prose.txt")
    body = "\n".join(lines) + "\n"
    if not os.path.exists(path) or open(path, encoding="utf-8").read() != body:
        with open(path, "w", encoding="utf-8") as f:
            f.write(body)
    return path


def render(args, prose, design, dpi, direction, page_dir):
    name = f"{design}-{dpi}-{direction}"
    base = os.path.join(page_dir, name)
    if not os.path.exists(base + ".tif"):
        face = ["--font", VL_GOTHIC] if design == "vl-gothic" else ["--design", design.split("+")[0]]
        cmd = [args.render_page, "--text", prose, "--out", base, "--direction", direction, "--dpi", str(dpi),
               "--points", POINTS, "--png"] + face
        if run(cmd).returncode != 0:
            sys.exit(f"unseen_bench: render_page failed for {name}")
    scan = os.path.join(page_dir, "scan-" + name)
    if not os.path.exists(scan + ".png"):
        w, h = png_size(base + ".png")
        seed = sum(ord(c) * 131 ** k for k, c in enumerate(name)) % 1000000
        ops = SCAN_OPERATIONS.format(w=w - 1, h=h - 1, seed=seed)
        cmd = (f"convert '{base}.png' {ops} -define png:color-type=0 -define png:bit-depth=8 "
               f"-units PixelsPerInch -density {dpi} '{scan}.png'")
        if run(cmd).returncode != 0:
            sys.exit(f"unseen_bench: cannot make {scan}.png (ImageMagick?)")
        with open(base + ".gt.txt", "rb") as a, open(scan + ".gt.txt", "wb") as b:
            b.write(a.read())
    return {"clean": base + ".tif", "scan": scan + ".png"}, base + ".gt.txt"


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    return int.from_bytes(head[16:20], "big"), int.from_bytes(head[20:24], "big")


def dictionaries_of(args, design):
    if design in args.trained or design == "vl-gothic":
        return args.main_dic
    return os.path.join(args.held_out_root, "dic_without_" + design)


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--zokocr", required=True)
    p.add_argument("--render-page", required=True)
    p.add_argument("--text", required=True)
    p.add_argument("--out", required=True)
    p.add_argument("--main-dic", required=True)
    p.add_argument("--held-out-root", default="")
    p.add_argument("--designs", default=DEFAULT_DESIGNS)
    p.add_argument("--trained", default=DEFAULT_TRAINED)
    p.add_argument("--dpis", default="300,200")
    p.add_argument("--directions", default="h,v")
    p.add_argument("--conditions", default="clean,scan")
    p.add_argument("--zokocr-option", action="append", default=[])
    p.add_argument("--tag", default="run")
    p.add_argument("--confusions", type=int, default=12)
    args = p.parse_args()
    args.trained = [d for d in args.trained.split(",") if d]
    held = [d for d in args.designs.split(",") if d]
    designs = ["vl-gothic"] + held + args.trained
    stem = os.path.splitext(os.path.basename(args.text))[0]
    page_dir = os.path.join(args.out, "pages-" + stem)
    read_dir = os.path.join(args.out, "read-" + stem + "-" + args.tag)
    os.makedirs(page_dir, exist_ok=True)
    os.makedirs(read_dir, exist_ok=True)
    prose = prose_file(args.text, page_dir)
    dpis = [int(d) for d in args.dpis.split(",")]
    directions = args.directions.split(",")
    conditions = args.conditions.split(",")

    print(f"unseen_bench [{args.tag}]: zokocr {' '.join(args.zokocr_option) or '(defaults)'}")
    print(f"{'design':<26} {'cond':<5} {'dpi':>4} {'dir':>3} {'chars':>6} {'CER':>7} {'CERfold':>8} {'s/page':>7}")
    tsv = open(os.path.join(args.out, f"unseen_{stem}_{args.tag}.tsv"), "w", encoding="utf-8")
    tsv.write("design\tcondition\tdpi\tdirection\tcharacters\tedits\tfolded_edits\tseconds\n")
    summary = defaultdict(lambda: [0, 0, 0])  # (design, condition) -> truth, edits, folded
    by_dpi = defaultdict(lambda: [0, 0])      # (design class, condition, dpi) -> truth, folded
    confusions = defaultdict(Counter)
    seconds = defaultdict(list)               # condition -> seconds per page
    for design in designs:
        dic = dictionaries_of(args, design)
        if not os.path.exists(os.path.join(dic, "jocr1.dic")):
            print(f"  {design}: no dictionaries in {dic}; left out")
            continue
        for cond in conditions:
            for dpi in dpis:
                for direction in directions:
                    images, gt = render(args, prose, design, dpi, direction, page_dir)
                    image = images[cond]
                    out_base = os.path.join(read_dir, os.path.basename(image).rsplit(".", 1)[0])
                    cmd = [args.zokocr, "--quiet", "--dict", dic] + args.zokocr_option + [image, out_base]
                    start = time.monotonic()
                    done = run(cmd, stderr=subprocess.PIPE)
                    took = time.monotonic() - start
                    if done.returncode != 0:
                        print(f"  {image}: zokocr exit {done.returncode}: {done.stderr.decode(errors='replace')}")
                    text = open(out_base + ".txt", encoding="utf-8").read() if os.path.exists(out_base + ".txt") else ""
                    truth_text = open(gt, encoding="utf-8").read()
                    raw, _ = alignment(compared(truth_text, False), compared(text, False))
                    folded, edits = alignment(compared(truth_text, True), compared(text, True))
                    truth = len(compared(truth_text, True))
                    for e in edits:
                        confusions[design][e] += 1
                    s = summary[(design, cond)]
                    s[0] += truth
                    s[1] += raw
                    s[2] += folded
                    group = "trained" if design in args.trained else "unseen"
                    by_dpi[(group, cond, dpi)][0] += truth
                    by_dpi[(group, cond, dpi)][1] += folded
                    seconds[cond].append(took)
                    print(f"{design:<26} {cond:<5} {dpi:>4} {direction:>3} {truth:>6} {100.0 * raw / truth:>6.2f}% "
                          f"{100.0 * folded / truth:>7.2f}% {took:>7.2f}", flush=True)
                    tsv.write(f"{design}\t{cond}\t{dpi}\t{direction}\t{truth}\t{raw}\t{folded}\t{took:.3f}\n")
    print("\nper design and condition (both resolutions and directions):")
    for (design, cond), (truth, raw, folded) in summary.items():
        print(f"  {design:<26} {cond:<5} chars {truth:>6}  CER {100.0 * raw / truth:5.2f}%  "
              f"CERfold {100.0 * folded / truth:5.2f}%")
    print("\nper group, condition and resolution (folded):")
    for (group, cond, dpi), (truth, folded) in sorted(by_dpi.items()):
        print(f"  {group:<8} {cond:<5} {dpi:>4}  {100.0 * folded / truth:5.2f}%  ({folded}/{truth})")
    for cond, s in seconds.items():
        print(f"median seconds per page, {cond}: {statistics.median(s):.2f} (one zokocr process per page)")
    if args.confusions > 0:
        print("\ncommonest confusions (truth -> read, '-' for nothing), per design:")
        for design, counter in confusions.items():
            shown = ", ".join(f"{t}>{r} {n}" for (t, r), n in counter.most_common(args.confusions))
            print(f"  {design}: {shown}")
    tsv.close()


if __name__ == "__main__":
    main()
