#!/usr/bin/env python3
"""The bench of zokocr's confidence (zokocr/output/confidence.cpp).

    confidence_bench.py make  ZOKOCR PAGE_DIR...   the table from these pages
    confidence_bench.py check ZOKOCR PAGE_DIR...   the table's check on these

Every page image under the PAGE_DIRs (TIFF or PNG: they carry their
resolution) that has a truth file beside it (the image's name without its
extension plus ".gt.txt") is read with `zokocr --json --quiet`. Each
character read (not a line end or blank) is right when it lies in a block
that Python's difflib matches between the text read and the truth, both
without blanks and with the full-width forms U+FF01-U+FF5E as ASCII (the
width-folded comparison of the bench's error rate).

make: sorts the characters by their first candidate's distance, cuts them
into bands of about equal count (a band ends where the distance changes), takes each band's share of right characters,
makes the shares fall with the distance (pooling neighbours that rise:
a larger distance is never more trusted), caps them at 99 (no reading is
certain) and prints the table's rows.

Every page's JSON is also validated against docs/json-schema.json when
python3-jsonschema is installed; the count of invalid pages is printed.

check: groups the characters by the confidence the JSON gives them into
ten deciles of equal count and prints each decile's mean confidence beside
its share of right characters, the mean gap between the two, and the share
right of each confidence value.
"""
import difflib
import glob
import json
import multiprocessing
import os
import subprocess
import sys

BANDS = 48
MOST_SURE = 99  # no reading is certain: a share that rounds to 100 is written 99
DECILES = 10
BLANKS = {" ", "\t", "\n", "\u3000", "\f", "\r", "\v"}


def fold(text):
    return "".join(chr(ord(c) - 0xFEE0) if 0xFF01 <= ord(c) <= 0xFF5E else c for c in text if c not in BLANKS)


def pages_of(dirs):
    found = []
    for d in dirs:
        for truth in sorted(glob.glob(os.path.join(d, "**", "*.gt.txt"), recursive=True)):
            stem = truth[: -len(".gt.txt")]
            for ext in (".tif", ".png"):
                if os.path.exists(stem + ext):
                    found.append((stem + ext, truth))
    return found


def chars_of(doc):
    for page in doc["pages"]:
        for area in page["areas"]:
            holders = [area] + (area["table"]["cells"] if "table" in area else [])
            for holder in holders:
                for c in holder["chars"]:
                    if c["candidates"] and fold(c["text"]):
                        yield c


SCHEMA = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "docs", "json-schema.json")


def schema_valid(doc):
    """True when valid, False when not, None without python3-jsonschema."""
    try:
        import jsonschema
    except ImportError:
        return None
    with open(SCHEMA, encoding="utf-8") as f:
        return jsonschema.Draft202012Validator(json.load(f)).is_valid(doc)


def read_page(job):
    zokocr, image, truth = job
    run = subprocess.run([zokocr, "--json", "--quiet", image], capture_output=True)
    if run.returncode not in (0, 5):
        return image, None, None
    doc = json.loads(run.stdout)
    valid = schema_valid(doc)
    chars = list(chars_of(doc))
    with open(truth, encoding="utf-8") as f:
        reference = fold(f.read())
    # Each character's code points in the text read, in order.
    hypothesis, owner = "", []
    for i, c in enumerate(chars):
        folded = fold(c["text"])
        hypothesis += folded
        owner += [i] * len(folded)
    matched = [0] * len(chars)
    matcher = difflib.SequenceMatcher(None, hypothesis, reference, autojunk=False)
    for block in matcher.get_matching_blocks():
        for k in range(block.a, block.a + block.size):
            matched[owner[k]] += 1
    out = []
    for i, c in enumerate(chars):
        out.append((c["candidates"][0]["distance"], c["confidence"], matched[i] == len(fold(c["text"]))))
    return image, out, valid


def measured(zokocr, dirs):
    jobs = [(zokocr, image, truth) for image, truth in pages_of(dirs)]
    with multiprocessing.Pool(min(8, os.cpu_count() or 1)) as pool:
        results = pool.map(read_page, jobs)
    chars, failed, invalid, checked = [], 0, 0, 0
    for image, out, valid in results:
        if out is None:
            failed += 1
            continue
        chars += out
        if valid is not None:
            checked += 1
            invalid += 0 if valid else 1
            if not valid:
                print("# not valid under the JSON schema: " + image)
    print("# pages %d (%d not read), characters %d, right %.4f" %
          (len(jobs), failed, len(chars), sum(r for _, _, r in chars) / max(1, len(chars))))
    print("# JSON schema: %d of %d pages checked invalid" % (invalid, checked) if checked else
          "# JSON schema: not checked (python3-jsonschema is not installed)")
    return chars


def falling(shares):
    """Pools neighbouring bands until the shares never rise (weighted by count)."""
    blocks = []  # [sum right, count, bands]
    for right, count in shares:
        blocks.append([right, count, 1])
        while len(blocks) > 1 and blocks[-1][0] / blocks[-1][1] > blocks[-2][0] / blocks[-2][1]:
            r, c, b = blocks.pop()
            blocks[-1][0] += r
            blocks[-1][1] += c
            blocks[-1][2] += b
    out = []
    for r, c, b in blocks:
        out += [r / c] * b
    return out


def make(chars):
    chars = sorted(chars)
    n = len(chars)
    # Bands of about n / BANDS characters; a band ends only where the
    # distance changes, since the table maps a distance to one share.
    bands, start = [], 0
    while start < n:
        end = min(n, start + max(1, n // BANDS))
        while end < n and chars[end][0] == chars[end - 1][0]:
            end += 1
        part = chars[start:end]
        bands.append((part[-1][0], sum(r for _, _, r in part), len(part)))
        start = end
    shares = falling([(right, count) for _, right, count in bands])
    print("# distance up to, share right (raw), share right (falling), characters")
    rows = []
    for (upto, right, count), share in zip(bands, shares):
        print("# %6d %6.3f %6.3f %6d" % (upto, right / count, share, count))
        rows.append((upto, min(MOST_SURE, round(100 * share))))
    # Neighbouring bands of one percent are one row; the last band is open.
    merged = []
    for upto, percent in rows:
        if merged and merged[-1][1] == percent:
            merged[-1] = (upto, percent)
        else:
            merged.append((upto, percent))
    merged[-1] = (None, merged[-1][1])
    print("constexpr DistanceBand kBands[] = {")
    print("    " + " ".join("{%s, %d}," % ("kOpenEnd" if u is None else str(u), p) for u, p in merged))
    print("};")


def check(chars):
    chars = sorted(chars, key=lambda c: c[1])
    n = len(chars)
    print("# decile  characters  mean confidence  share right")
    gaps = []
    for d in range(DECILES):
        part = chars[d * n // DECILES: (d + 1) * n // DECILES]
        if not part:
            continue
        mean = sum(c for _, c, _ in part) / len(part)
        share = 100 * sum(r for _, _, r in part) / len(part)
        gaps.append(abs(mean - share))
        print("  %2d  %9d  %15.1f  %11.1f" % (d + 1, len(part), mean, share))
    print("# mean |confidence - share right| over the deciles: %.1f points" % (sum(gaps) / max(1, len(gaps))))
    # The deciles hold mostly the sure characters: the values one by one.
    print("# confidence  characters  share right")
    for value in sorted({c for _, c, _ in chars}):
        part = [r for _, c, r in chars if c == value]
        print("  %10d  %10d  %11.1f" % (value, len(part), 100 * sum(part) / len(part)))


def main():
    if len(sys.argv) < 4 or sys.argv[1] not in ("make", "check"):
        sys.exit(__doc__)
    chars = measured(sys.argv[2], sys.argv[3:])
    if not chars:
        sys.exit("confidence_bench: no character read")
    (make if sys.argv[1] == "make" else check)(chars)


if __name__ == "__main__":
    main()
