#!/usr/bin/env python3
"""The cases of scripts/check_docs.py, on a small tree made in a scratch folder.

Each case is a tree of Markdown files (and a help text), with the faults
the check must print for it; the check must exit with 1 when it prints any
and with 0 when none. Usage: check_docs_cases.py PATH-OF-check_docs.py
"""
import os
import subprocess
import sys
import tempfile

HELP = """usage: zokocr [options] IMAGE [OUTBASE]
options:
  --alpha               a flag
  -g, --gamma-ray       a flag with a short name
  --beta N              an option with a value,
                        on two lines
exit codes:
  0  done
"""

GOOD_CLI = """# The command

## Options

| option | what it does |
|---|---|
| `--alpha` | a flag |
| `--beta N` | a value |
| `-g`, `--gamma-ray` | short and long |
"""

# (name, files, faults expected); every tree also holds docs/cli.md unless it names one.
CASES = [
    ("links that resolve", {
        "README.md": "[cli](docs/cli.md) [opts](docs/cli.md#options) [dir](docs/) [web](https://example.org/x.md)\n"
                     "[top](#zokocr) [again](#part-1) [html](#kept) [ref]\n\n[ref]: docs/cli.md#options\n"
                     "# zokocr\n## Part\n## Part\n<a id=\"kept\"></a>\n"
                     "`[code](missing.md)` and\n```\n[fenced](missing.md)\n```\n",
        "ARCHITECTURE.md": "[the readme](README.md#zokocr) [日本語](docs/cli.md#見出しの-一つ)\n",
        "docs/cli.md": GOOD_CLI + "## 見出しの 一つ\n[back](../README.md#part)\n",
    }, []),
    ("links that do not", {
        "README.md": "[gone](docs/gone.md)\n[anchor](docs/cli.md#nowhere)\n[here](#nothing)\n"
                     "[not md](scripts/x.py#line)\n[ref]\n\n[ref]: ../outside.md\n",
        "scripts/x.py": "",
        "docs/cli.md": GOOD_CLI,
        "docs/other.md": "[up](../README.md#gone)\n",
    }, [
        "README.md:1: docs/gone.md: no such file",
        "README.md:2: docs/cli.md#nowhere: no heading with this anchor",
        "README.md:3: #nothing: no heading with this anchor",
        "README.md:4: scripts/x.py#line: an anchor into a file that is not Markdown",
        "README.md:7: ../outside.md: no such file",
        "docs/other.md:1: ../README.md#gone: no heading with this anchor",
    ]),
    ("an option missing and one too many", {
        "README.md": "[cli](docs/cli.md)\n",
        "docs/cli.md": "# The command\n\n| option | what |\n|---|---|\n| `--alpha` | a flag |\n"
                       "| `--gamma` | gone |\n| `-x`, `--gamma-ray` | the wrong short name |\n\n"
                       "The `--beta-long` option is another, and so is `a-g`.\n",
    }, [
        "docs/cli.md: --beta of zokocr --help is not described",
        "docs/cli.md: -g of zokocr --help is not described",
        "docs/cli.md:6: --gamma is not an option of zokocr --help",
        "docs/cli.md:7: -x is not an option of zokocr --help",
    ]),
]


def run_case(check, files):
    with tempfile.TemporaryDirectory(prefix="check_docs_cases.") as root:
        for name, text in files.items():
            path = os.path.join(root, name)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w", encoding="utf-8") as f:
                f.write(text)
        help_path = os.path.join(root, "help.txt")
        with open(help_path, "w", encoding="utf-8") as f:
            f.write(HELP)
        run = subprocess.run([sys.executable, check, root, "--help-text", help_path],
                             capture_output=True, text=True, timeout=60)
    lines = run.stdout.splitlines()
    return run.returncode, [line for line in lines if not line.startswith("check_docs: ")], run.stderr


def main():
    check = sys.argv[1]
    failed = 0
    for name, files, expected in CASES:
        code, faults, errors = run_case(check, files)
        want_code = 1 if expected else 0
        if sorted(faults) != sorted(expected) or code != want_code:
            failed += 1
            print("FAILED: %s\n  exit %d (wanted %d)\n  printed:\n    %s\n  wanted:\n    %s\n%s" %
                  (name, code, want_code, "\n    ".join(faults), "\n    ".join(expected), errors))
        else:
            print("ok: %s" % name)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
