#!/usr/bin/env python3
"""Writes the man page zokocr.1 from what `zokocr --help` and `--version` print.

The synopsis, the description with the image formats, every option and the
exit codes come from the program's own help, so the page and the help
cannot drift apart; the sections the help has no room for (environment,
files, examples, see also) come from zokocr.1.sections beside this script,
already in man(7) markup, with @VERSION@ for the version.

Usage: make_man.py --program ZOKOCR --sections FILE --out zokocr.1
"""
import argparse
import re
import subprocess
import sys

OPTION_LINE = re.compile(r"^  (-\S.*?)(?:\s{2,}(\S.*))?$")
CONTINUATION = re.compile(r"^ {3,}(\S.*)$")
EXIT_LINE = re.compile(r"^\s+(\d+)\s+(.*)$")
HEADING = re.compile(r"^[A-Z][a-z]+: ")


def escape(text):
    """Text made safe for man(7): backslashes, hyphens, leading dots."""
    text = text.replace("\\", "\\e").replace("-", "\\-")
    if text.startswith((".", "'")):
        text = "\\&" + text
    return text


def option_head(names):
    """`-f, --format LIST` in man(7) markup: names bold, arguments italic."""
    parts = []
    for piece in names.split(", "):
        words = piece.split(" ", 1)
        head = "\\fB" + escape(words[0]) + "\\fR"
        if len(words) > 1:
            head += " \\fI" + escape(words[1]) + "\\fR"
        parts.append(head)
    return ", ".join(parts)


def parse_help(text):
    lines = text.splitlines()
    synopsis, description, options, exits = [], [], [], []
    section = "synopsis"
    for line in lines:
        if line.strip() == "options:":
            section = "options"
            continue
        if line.strip() == "exit codes:":
            section = "exits"
            continue
        if section == "synopsis":
            if line.startswith("usage: "):
                synopsis.append(line[len("usage: "):].strip())
            elif line.startswith("       ") and synopsis and not description:
                synopsis.append(line.strip())
            elif line.strip():
                section = "description"
                description.append(line.strip())
        elif section == "description":
            if line.strip():
                description.append(line.strip())
        elif section == "options":
            match = OPTION_LINE.match(line)
            if match:
                options.append([match.group(1).strip(), [match.group(2) or ""]])
                continue
            match = CONTINUATION.match(line)
            if match and options:
                options[-1][1].append(match.group(1))
        elif section == "exits":
            match = EXIT_LINE.match(line)
            if match:
                exits.append((match.group(1), match.group(2)))
    if not synopsis or not options or not exits:
        raise ValueError("the help text lacks its usage, options or exit codes")
    return synopsis, description, options, exits


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--sections", required=True)
    parser.add_argument("--out", required=True)
    args = parser.parse_args()
    help_text = subprocess.run([args.program, "--help"], check=True, capture_output=True, text=True).stdout
    version_line = subprocess.run([args.program, "--version"], check=True, capture_output=True, text=True).stdout
    version = version_line.split()[-1]
    synopsis, description, options, exits = parse_help(help_text)
    out = [
        '.\\" zokocr.1, made by tools/man/make_man.py from zokocr --help; edit the help',
        '.\\" (zokocr/cli/options.cpp) or tools/man/zokocr.1.sections, not this file.',
        f'.TH ZOKOCR 1 "" "zokocr {escape(version)}" "User Commands"',
        ".SH NAME",
        "zokocr \\- read the Japanese text of page images",
        ".SH SYNOPSIS",
    ]
    for line in synopsis:
        words = line.split(" ", 1)
        out.append(".br")
        out.append("\\fB" + escape(words[0]) + "\\fR " + (escape(words[1]) if len(words) > 1 else ""))
    out.append(".SH DESCRIPTION")
    paragraph = []
    for line in description:
        # A line that opens with a heading word ("Images:") starts a paragraph.
        if paragraph and HEADING.match(line):
            out.append(escape(" ".join(paragraph)))
            out.append(".PP")
            paragraph = []
        paragraph.append(line)
    out.append(escape(" ".join(paragraph)))
    out.append(".SH OPTIONS")
    for names, help_lines in options:
        out.append(".TP")
        out.append(option_head(names))
        out.append(escape(" ".join(part for part in help_lines if part)))
    out.append(".SH EXIT STATUS")
    for code, meaning in exits:
        out.append(".TP")
        out.append(f"\\fB{code}\\fR")
        out.append(escape(meaning))
    sections = open(args.sections, encoding="utf-8").read().replace("@VERSION@", escape(version))
    out.append(sections.rstrip("\n"))
    with open(args.out, "w", encoding="utf-8") as page:
        page.write("\n".join(out) + "\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())
