#!/usr/bin/env python3
"""The man page and `zokocr --help` name the same options.

Every option that the help lists (long and short forms) must stand in the
man page's OPTIONS section, and every option of zokocr that the man page
names in its synopsis, description, options or examples must be in the
help. The page must also carry the program's version, and groff must read
it without a warning.

Usage: man_page_check.py ZOKOCR MAN_PAGE
"""
import re
import shutil
import subprocess
import sys

HELP_OPTION = re.compile(r"(?<![\w-])(--?[A-Za-z][\w-]*)")
MAN_OPTION = re.compile(r"(?<![\w\\])((?:\\-){1,2}[A-Za-z][\w\\-]*)")
CHECKED_SECTIONS = {"SYNOPSIS", "DESCRIPTION", "OPTIONS", "EXAMPLES"}


def help_options(help_text):
    options = set()
    in_options = False
    for line in help_text.splitlines():
        if line.strip() == "options:":
            in_options = True
            continue
        if in_options and not line.strip():
            break
        if in_options and line.startswith("  -"):
            head = re.split(r"\s{2,}", line.strip())[0]
            options.update(HELP_OPTION.findall(head))
    return options


def man_sections(page):
    sections, name = {}, None
    for line in page.splitlines():
        if line.startswith(".SH "):
            name = line[4:].strip().strip('"')
            sections[name] = []
        elif name:
            sections[name].append(line)
    return sections


def man_options(lines):
    found = set()
    for line in lines:
        for option in MAN_OPTION.findall(line.replace("\\fB", " ").replace("\\fR", " ").replace("\\fI", " ")):
            found.add(option.replace("\\-", "-").rstrip("-"))
    return found


def main():
    program, page_path = sys.argv[1], sys.argv[2]
    help_text = subprocess.run([program, "--help"], check=True, capture_output=True, text=True).stdout
    version = subprocess.run([program, "--version"], check=True, capture_output=True, text=True).stdout.split()[-1]
    page = open(page_path, encoding="utf-8").read()
    sections = man_sections(page)
    faults = []
    listed = help_options(help_text)
    in_options = man_options(sections.get("OPTIONS", []))
    for option in sorted(listed - in_options):
        faults.append(f"{option} of zokocr --help is not in the man page's OPTIONS")
    named = set()
    for name in CHECKED_SECTIONS:
        named |= man_options(sections.get(name, []))
    for option in sorted(named - listed):
        faults.append(f"the man page names {option}, which zokocr --help does not list")
    th = next((line for line in page.splitlines() if line.startswith(".TH ")), "")
    if f"zokocr {version}" not in th.replace("\\-", "-"):
        faults.append(f"the man page's title line does not carry version {version}: {th}")
    for section in ("NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS", "EXIT STATUS", "ENVIRONMENT", "EXAMPLES"):
        if section not in sections:
            faults.append(f"the man page has no {section} section")
    groff = shutil.which("groff")
    if groff:
        run = subprocess.run([groff, "-man", "-Tutf8", "-ww", "-z", page_path], capture_output=True, text=True)
        if run.returncode != 0 or run.stderr.strip():
            faults.append("groff: " + run.stderr.strip())
    for fault in faults:
        print(fault)
    print(f"man_page_check: {len(listed)} options in the help, {len(faults)} fault(s)")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
