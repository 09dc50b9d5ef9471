#!/usr/bin/env python3
"""The public header declares exactly the front end's exports.

Every function that zokocr/pagehub.h declares (ZOKOCR_API ... name(...))
must be listed in tests/exports/pagehub.*.txt, the lists the library's
export map is made from, and every listed name must be declared, so that a
host sees every export and nothing that the library does not export.

Usage: exports_check.py PROJECT_ROOT
"""
import glob
import os
import re
import sys

DECLARATION = re.compile(r"^ZOKOCR_API\b[^(;]*?\b(\w+)\s*\(", re.M)


def main():
    root = sys.argv[1]
    header = open(os.path.join(root, "pagehub", "include", "zokocr", "pagehub.h"), encoding="utf-8").read()
    declared = set(DECLARATION.findall(header))
    listed = set()
    for path in glob.glob(os.path.join(root, "tests", "exports", "pagehub.*.txt")):
        for line in open(path, encoding="utf-8"):
            name = line.strip()
            if name and not name.startswith("#"):
                listed.add(name)
    faults = [f"declared but not exported: {n}" for n in sorted(declared - listed)]
    faults += [f"exported but not declared in zokocr/pagehub.h: {n}" for n in sorted(listed - declared)]
    for fault in faults:
        print(fault)
    print(f"exports_check: {len(declared)} declared, {len(listed)} exported, {len(faults)} fault(s)")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
