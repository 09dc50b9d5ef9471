#!/usr/bin/env python3
"""The whole-page speed bench: zokocr against itself and a peer engine.

   speed_bench.py --zokocr ZOKOCR --render-page RENDER_PAGE --text-dir DIR --out OUT_DIR

1. The page set of bench_host's sample groups (the sample texts of DIR,
   horizontal as lines and vertical as columns, at 200, 300 and 400 dpi and
   9, 10.5 and 12 pt, in IPA Gothic and in VL Gothic when it is installed):
   a 1-bit Group 4 TIFF, a grey PNG, an 8-bit grey BMP (netpbm) and a
   JPEG at quality 90 (cjpeg), which the front end reads as a 24-bit colour
   page, of each page, rendered into OUT_DIR/pages the way bench_host
   renders them (pages already there are used as they are).
2. Each page through zokocr as a whole process, and, when tesseract and its
   jpn (jpn_vert for vertical pages) models are installed, through
   tesseract as well (OMP_THREAD_LIMIT=1, one thread), the two in turn
   page after page, ZOK_SPEED_ROUNDS times (default 3); each process's
   wall, user + system seconds and peak memory come from wait4.
3. Each group's pages through one zokocr --bench process (the engine
   started once) with ZOKOCR_TIMINGS=1, for the seconds per page in one
   process and the program's own split by phase.
4. Prints per group (input x resolution) and per kind of input (1-bit,
   grey, colour): pages, the median seconds of a page as a whole process,
   of a page in one process, of tesseract's process, the median of the
   page-by-page ratio zokocr / tesseract, both peak memories, and the
   phases' share; everything also goes to OUT_DIR/speed_bench.tsv.

ZOK_SPEED_DPIS (say "300,400"), ZOK_SPEED_POINTS (say "10.5") and
ZOK_SPEED_INPUTS (say "tif,jpg") limit the page set. Only the ratios mean much on a loaded machine.
"""
import argparse
import os
import shutil
import statistics
import subprocess
import sys
import time

DPIS = [200, 300, 400]
POINTS = ["9", "10.5", "12"]
INPUTS = ["tif", "png", "bmp", "jpg"]
KIND_OF_INPUT = {"tif": "1-bit", "png": "grey", "bmp": "grey", "jpg": "colour"}
UNSEEN_FONT = "/usr/share/fonts/truetype/vlgothic/VL-Gothic-Regular.ttf"
PHASES = ["start-up", "load", "preparation", "layout", "recognition", "post", "output"]
TOOL_INPUTS = {
    "bmp": (["pngtopnm", "ppmtobmp"], "pngtopnm '{png}' | ppmtobmp > '{out}' 2>/dev/null"),
    "jpg": (["pngtopnm", "cjpeg"], "pngtopnm '{png}' | cjpeg -quality 90 > '{out}'"),
}


def env_list(name, default):
    value = os.environ.get(name, "")
    return [v for v in value.split(",") if v] if value else default


def have(*programs):
    return all(shutil.which(p) for p in programs)


def run_timed(command, env=None):
    """Runs a command as a child; (exit code, wall s, cpu s, peak KiB)."""
    start = time.monotonic()
    child = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=env)
    _, status, usage = os.wait4(child.pid, 0)
    wall = time.monotonic() - start
    child.returncode = os.waitstatus_to_exitcode(status)
    return child.returncode, wall, usage.ru_utime + usage.ru_stime, usage.ru_maxrss


def render_pages(args, page_dir):
    """The page stems with their direction and resolution."""
    designs = [("ipa-gothic", ["--design", "ipa-gothic"])]
    if os.path.exists(UNSEEN_FONT):
        designs.append(("vl-gothic", ["--font", UNSEEN_FONT]))
    else:
        print(f"speed_bench: {UNSEEN_FONT} is missing: the unseen design is left out", file=sys.stderr)
    os.makedirs(page_dir, exist_ok=True)
    pages = []
    for direction in ["h", "v"]:
        text = os.path.join(args.text_dir, "horizontal.txt" if direction == "h" else "vertical.txt")
        for tag, option in designs:
            for dpi in [d for d in DPIS if str(d) in env_list("ZOK_SPEED_DPIS", [str(d) for d in DPIS])]:
                for points in env_list("ZOK_SPEED_POINTS", POINTS):
                    stem = os.path.join(page_dir, f"{direction}-{tag}-{dpi}-{points}")
                    if not (os.path.exists(stem + ".tif") and os.path.exists(stem + ".png")):
                        subprocess.run([args.render_page, "--text", text, "--out", stem, "--direction", direction,
                                        "--dpi", str(dpi), "--points", points, *option, "--png"], check=True,
                                       stdout=subprocess.DEVNULL)
                    pages.append((stem, direction, dpi))
    return pages


def make_inputs(pages, inputs):
    made = [i for i in inputs if i in ("tif", "png")]
    for name in [i for i in inputs if i in TOOL_INPUTS]:
        tools, command = TOOL_INPUTS[name]
        if not have(*tools):
            print(f"speed_bench: {' '.join(tools)} missing: {name} pages left out", file=sys.stderr)
            continue
        for stem, _, _ in pages:
            out = f"{stem}.{name}"
            if not os.path.exists(out):
                subprocess.run(["sh", "-c", command.format(png=stem + ".png", out=out)], check=True)
        made.append(name)
    return made


def tesseract_ready():
    if not have("tesseract"):
        return False
    listed = subprocess.run(["tesseract", "--list-langs"], capture_output=True, text=True).stdout.split()
    return "jpn" in listed and "jpn_vert" in listed


def zokocr_command(zokocr, image, input_name, dpi):
    extra = ["--dpi", str(dpi)] if input_name in ("bmp", "jpg") else []
    return [zokocr, "--quiet", *extra, image]


def tesseract_command(image, direction, dpi):
    return ["tesseract", image, "stdout", "-l", "jpn_vert" if direction == "v" else "jpn", "--dpi", str(dpi)]


def one_process(zokocr, images, input_name, dpi):
    """User + system seconds per page of one zokocr --bench process over the
    images (its start-up shared among them), and its phase sums."""
    env = dict(os.environ, ZOKOCR_TIMINGS="1")
    extra = ["--dpi", str(dpi)] if input_name in ("bmp", "jpg") else []
    child = subprocess.Popen([zokocr, "--bench", "--quiet", *extra, *images], stdout=subprocess.DEVNULL,
                             stderr=subprocess.PIPE, text=True, env=env)
    err = child.stderr.read()
    _, _, usage = os.wait4(child.pid, 0)
    phases = [0.0] * len(PHASES)
    for line in err.splitlines():
        fields = line.split("\t")
        if fields[0] == "zokocr-timings" and fields[2] == "all":
            phases = [float(v) for v in fields[3:3 + len(PHASES)]]
    return (usage.ru_utime + usage.ru_stime) / max(1, len(images)), phases


def median(values):
    return statistics.median(values) if values else float("nan")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--zokocr", required=True)
    parser.add_argument("--render-page", required=True)
    parser.add_argument("--text-dir", required=True)
    parser.add_argument("--out", required=True)
    args = parser.parse_args()
    rounds = int(os.environ.get("ZOK_SPEED_ROUNDS", "3"))
    pages = render_pages(args, os.path.join(args.out, "pages"))
    inputs = make_inputs(pages, env_list("ZOK_SPEED_INPUTS", INPUTS))
    peer = tesseract_ready()
    if not peer:
        print("speed_bench: tesseract with jpn and jpn_vert is not installed: its column is left out", file=sys.stderr)
    peer_env = dict(os.environ, OMP_THREAD_LIMIT="1")

    rows = []  # group, kind, pages, zok process, zok in one process, peer, ratio, zok peak, peer peak, phases
    tsv = open(os.path.join(args.out, "speed_bench.tsv"), "w")
    tsv.write("file\tround\tzokocr_wall\tzokocr_cpu\tzokocr_peak_kib\tpeer_wall\tpeer_cpu\tpeer_peak_kib\n")
    by_kind = {}
    for input_name in inputs:
        for dpi in sorted({d for _, _, d in pages}):
            group = [(s, d) for s, d, r in pages if r == dpi]
            images = [f"{s}.{input_name}" for s, _ in group]
            zok, peer_times, ratios, zok_peak, peer_peak = {}, {}, [], [], []
            for round_number in range(rounds):
                for (stem, direction), image in zip(group, images):
                    code, wall, cpu, peak = run_timed(zokocr_command(args.zokocr, image, input_name, dpi))
                    zok.setdefault(image, []).append(cpu)
                    zok_peak.append(peak)
                    line = [image, str(round_number), f"{wall:.3f}", f"{cpu:.3f}", str(peak)]
                    if peer:
                        _, pwall, pcpu, ppeak = run_timed(tesseract_command(image, direction, dpi), peer_env)
                        peer_times.setdefault(image, []).append(pcpu)
                        peer_peak.append(ppeak)
                        ratios.append(cpu / pcpu if pcpu > 0 else float("nan"))
                        line += [f"{pwall:.3f}", f"{pcpu:.3f}", str(ppeak)]
                    else:
                        line += ["-", "-", "-"]
                    tsv.write("\t".join(line) + "\n")
            per_page, phases = one_process(args.zokocr, images, input_name, dpi)
            row = {
                "group": f"{input_name} {dpi}", "kind": KIND_OF_INPUT[input_name], "pages": len(images),
                "zok": median([median(v) for v in zok.values()]), "one": per_page,
                "peer": median([median(v) for v in peer_times.values()]) if peer else None,
                "ratio": median(ratios) if peer else None, "zok_peak": max(zok_peak) / 1024,
                "peer_peak": max(peer_peak) / 1024 if peer else None, "phases": phases,
            }
            rows.append(row)
            kind = by_kind.setdefault(row["kind"], {"ratios": [], "zok": [], "peer": [], "phases": [0.0] * len(PHASES)})
            kind["ratios"] += ratios
            kind["zok"] += [median(v) for v in zok.values()]
            kind["peer"] += [median(v) for v in peer_times.values()]
            kind["phases"] = [a + b for a, b in zip(kind["phases"], phases)]
    tsv.close()

    def cell(value, form):
        return "-" if value is None or value != value else form.format(value)

    print("seconds are each process's user + system time: per page the median over the rounds and pages, in one "
          "process its whole time over its pages; ratio: the median of zokocr / tesseract page by page")
    header = f"{'group':<10} {'pages':>5} {'process s':>9} {'1-proc s':>8} {'tess s':>7} {'ratio':>6} " \
             f"{'MiB':>6} {'tess MiB':>8}  phases % ({', '.join(PHASES)})"
    print(header)

    def shares(phases):
        total = sum(phases[1:])  # start-up is once per process, not per page
        return " ".join(f"{100 * p / total:4.1f}" for p in phases[1:]) if total > 0 else "-"

    for r in rows:
        print(f"{r['group']:<10} {r['pages']:>5} {cell(r['zok'], '{:.3f}'):>9} {cell(r['one'], '{:.3f}'):>8} "
              f"{cell(r['peer'], '{:.3f}'):>7} {cell(r['ratio'], '{:.3f}'):>6} {r['zok_peak']:>6.1f} "
              f"{cell(r['peer_peak'], '{:.1f}'):>8}  {shares(r['phases'])}")
    print()
    for kind, k in by_kind.items():
        ratio = median(k["ratios"]) if k["ratios"] else None
        print(f"{kind:<10} {len(k['zok']):>5} {cell(median(k['zok']), '{:.3f}'):>9} {'':>8} "
              f"{cell(median(k['peer']) if k['peer'] else None, '{:.3f}'):>7} {cell(ratio, '{:.3f}'):>6} "
              f"{'':>6} {'':>8}  {shares(k['phases'])}")
    print(f"per-run figures: {os.path.join(args.out, 'speed_bench.tsv')}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
