#!/usr/bin/env python3
"""Every export of the front end takes the exports' process-wide lock.

For each name of tests/exports/pagehub.*.txt, the body of its definition in
pagehub/src must take the lock: an ExportLock, RunGuarded or
RunGuardedVoid, or one of the front end's guarded helpers (which call
RunGuarded), or hand the call straight to another export that does. A few
exports touch no state at all and are named below with the reason.

Usage: export_lock_check.py PROJECT_ROOT
"""
import glob
import os
import re
import sys

TAKES_THE_LOCK = ("ExportLock", "RunGuarded", "RunGuardedVoid", "Forward(", "Forward<", "ForwardVoid(",
                  "ForwardDict(", "CalcFontSize(")
# Exports that touch no state of the process.
STATELESS = {
    "ZOKColorAddOneUserDict": "answers 0 and does nothing",
    "ZOKDeleteAllUserDict": "does nothing",
}


def body_of(source, match):
    depth, i = 1, match.end()
    while depth and i < len(source):
        depth += {"{": 1, "}": -1}.get(source[i], 0)
        i += 1
    return source[match.end():i]


def main():
    root = sys.argv[1]
    names = set()
    for path in glob.glob(os.path.join(root, "tests", "exports", "pagehub.*.txt")):
        names |= {line.strip() for line in open(path, encoding="utf-8") if line.strip() and not line.startswith("#")}
    sources = {path: open(path, encoding="utf-8").read()
               for path in glob.glob(os.path.join(root, "pagehub", "src", "**", "*.cpp"), recursive=True)}
    faults = []
    for name in sorted(names):
        pattern = re.compile(r"^(?:ZOK_API\s+)?[A-Za-z_][\w\s\*]*?\b" + re.escape(name) + r"\s*\([^;{}]*?\)\s*\{", re.M)
        found = [(path, body_of(text, m)) for path, text in sources.items() for m in pattern.finditer(text)]
        if not found:
            faults.append(f"{name}: no definition found in pagehub/src")
            continue
        path, body = found[0]
        if name in STATELESS or any(key in body for key in TAKES_THE_LOCK):
            continue
        # A call handed straight to another export that takes the lock.
        calls = [callee for callee in names if callee != name and re.search(r"\b" + re.escape(callee) + r"\s*\(", body)]
        if calls and body.count(";") <= 2:
            continue
        faults.append(f"{name} ({os.path.relpath(path, root)}) does not take the exports' lock")
    for fault in faults:
        print(fault)
    print(f"export_lock_check: {len(names)} exports, {len(faults)} fault(s)")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
