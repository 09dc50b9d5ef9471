#!/usr/bin/env python3
"""Fails when the documentation points nowhere or misses an option.

1. Links: every relative link of README.md, ARCHITECTURE.md and docs/*.md,
   inline ([text](target)) or as a reference definition ([name]: target),
   must name a file or folder of the tree, and a "#anchor" must name a
   heading of the Markdown file it points to (the anchor a Git forge makes
   of a heading: lower case, punctuation dropped, spaces to hyphens, "-1",
   "-2" ... for repeats) or an <a id="..."> / <a name="..."> in it. Links
   with a scheme (https:, mailto:) are not followed. Code spans and fenced
   code blocks are skipped.
2. Options (with --zokocr PROGRAM, or --help-text FILE holding what
   `zokocr --help` prints): every option that the help lists (long and short
   names, in the lines that start with "-" after the indent) must appear in
   docs/cli.md, and every option in backticks in the first cell of a table
   row of docs/cli.md (| `--name N` |) must be in the help, so that a
   removed option leaves the reference too.

Usage: check_docs.py [project root] [--zokocr PROGRAM | --help-text FILE]
Prints one line per fault and exits 1 when there is any.
"""
import argparse
import glob
import os
import re
import subprocess
import sys

INLINE_LINK = re.compile(r"!?\[(?:[^\[\]]|\[[^\]]*\])*\]\(\s*<?([^()\s>]+)>?(?:\s+\"[^\"]*\")?\s*\)")
REFERENCE_LINK = re.compile(r"^\s{0,3}\[[^\]]+\]:\s*<?(\S+?)>?(?:\s+.*)?$")
HEADING = re.compile(r"^\s{0,3}(#{1,6})\s+(.*?)\s*#*\s*$")
HTML_ANCHOR = re.compile(r"<a\s+(?:id|name)=\"([^\"]+)\"", re.IGNORECASE)
CODE_SPAN = re.compile(r"(`+)(?:(?!\1).)+?\1")
FENCE = re.compile(r"^\s{0,3}(```|~~~)")
SCHEME = re.compile(r"^[a-zA-Z][a-zA-Z0-9+.-]*:")
HELP_LINE = re.compile(r"^\s+-")                 # "  --page N    help" or "  -h, --help  help"
OPTION = re.compile(r"(?<![\w-])(--?[A-Za-z0-9][\w-]*)")
CODE_OPTION = re.compile(r"`(--?[A-Za-z0-9][\w-]*)")


def documents(root):
    """The Markdown files whose links are checked, relative to root."""
    names = [name for name in ("README.md", "ARCHITECTURE.md") if os.path.isfile(os.path.join(root, name))]
    names += sorted(os.path.relpath(p, root) for p in glob.glob(os.path.join(root, "docs", "*.md")))
    return names


def prose_lines(text):
    """(line number, line) outside fenced code, with code spans blanked."""
    fenced = None
    for number, line in enumerate(text.splitlines(), 1):
        fence = FENCE.match(line)
        if fence:
            if fenced is None:
                fenced = fence.group(1)
            elif fence.group(1) == fenced:
                fenced = None
            continue
        if fenced is None:
            yield number, CODE_SPAN.sub(lambda m: " " * len(m.group(0)), line)


def slug(heading):
    """The anchor a Git forge makes of a heading's text."""
    text = re.sub(r"`([^`]*)`", r"\1", heading)               # code spans keep their text
    text = re.sub(r"!?\[([^\]]*)\]\([^)]*\)", r"\1", text)    # links keep their text
    text = re.sub(r"<[^>]+>", "", text).strip().lower()
    text = "".join(c for c in text if c.isalnum() or c in " -_")
    return text.replace(" ", "-")


def anchors_of(path, cache):
    """The anchors of one Markdown file (headings and HTML anchors)."""
    if path in cache:
        return cache[path]
    found = set()
    counts = {}
    with open(path, encoding="utf-8") as f:
        text = f.read()
    fenced = None
    for line in text.splitlines():
        fence = FENCE.match(line)
        if fence:
            fenced = fence.group(1) if fenced is None else (None if fence.group(1) == fenced else fenced)
            continue
        if fenced is not None:
            continue
        heading = HEADING.match(line)
        if heading:
            base = slug(heading.group(2))
            n = counts.get(base, 0)
            counts[base] = n + 1
            found.add(base if n == 0 else "%s-%d" % (base, n))
        found.update(HTML_ANCHOR.findall(line))
    cache[path] = found
    return found


def link_faults(root):
    faults = []
    cache = {}
    for name in documents(root):
        path = os.path.join(root, name)
        with open(path, encoding="utf-8") as f:
            text = f.read()
        for number, line in prose_lines(text):
            targets = INLINE_LINK.findall(line)
            reference = REFERENCE_LINK.match(line)
            if reference:
                targets.append(reference.group(1))
            for target in targets:
                if SCHEME.match(target):
                    continue
                file_part, _, anchor = target.partition("#")
                where = "%s:%d: %s" % (name, number, target)
                if file_part:
                    resolved = os.path.normpath(os.path.join(os.path.dirname(path), file_part))
                    if not os.path.exists(resolved):
                        faults.append(where + ": no such file")
                        continue
                else:
                    resolved = path
                if not anchor:
                    continue
                if not resolved.endswith(".md") or not os.path.isfile(resolved):
                    faults.append(where + ": an anchor into a file that is not Markdown")
                elif anchor not in anchors_of(resolved, cache):
                    faults.append(where + ": no heading with this anchor")
    return faults


def help_text(args):
    if args.help_text:
        with open(args.help_text, encoding="utf-8") as f:
            return f.read()
    run = subprocess.run([args.zokocr, "--help"], capture_output=True, text=True, timeout=60)
    if run.returncode != 0:
        raise RuntimeError("%s --help exited with %d" % (args.zokocr, run.returncode))
    return run.stdout


def option_faults(root, help_output):
    cli = os.path.join(root, "docs", "cli.md")
    if not os.path.isfile(cli):
        return ["docs/cli.md: missing"]
    with open(cli, encoding="utf-8") as f:
        text = f.read()
    in_help = []
    for line in help_output.splitlines():
        if not HELP_LINE.match(line):
            continue
        column = re.split(r"\s{2,}", line.strip())[0]  # the options and their placeholders
        for option in OPTION.findall(column):
            if option not in in_help:
                in_help.append(option)
    if not in_help:
        return ["zokocr --help lists no option"]
    faults = []
    for option in in_help:
        if not re.search(r"(?<![\w-])" + re.escape(option) + r"(?![\w-])", text):
            faults.append("docs/cli.md: %s of zokocr --help is not described" % option)
    for number, line in enumerate(text.splitlines(), 1):
        if not line.startswith("|"):
            continue
        first_cell = line.split("|")[1]
        for option in CODE_OPTION.findall(first_cell):
            if option not in in_help:
                faults.append("docs/cli.md:%d: %s is not an option of zokocr --help" % (number, option))
    return faults


def main():
    parser = argparse.ArgumentParser(description="Checks the links of the documentation and the options of docs/cli.md.")
    parser.add_argument("root", nargs="?", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
    source = parser.add_mutually_exclusive_group()
    source.add_argument("--zokocr", help="the built zokocr, whose --help lists the options")
    source.add_argument("--help-text", help="a file holding what zokocr --help prints")
    args = parser.parse_args()
    root = os.path.abspath(args.root)
    faults = link_faults(root)
    if args.zokocr or args.help_text:
        try:
            faults += option_faults(root, help_text(args))
        except (OSError, RuntimeError, subprocess.TimeoutExpired) as error:
            faults.append("zokocr --help: %s" % error)
    for fault in faults:
        print(fault)
    checked = "links" + (" and options" if args.zokocr or args.help_text else "")
    print("check_docs: %s of %d files, %d fault(s)" % (checked, len(documents(root)), len(faults)))
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
