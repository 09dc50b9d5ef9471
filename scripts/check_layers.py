#!/usr/bin/env python3
"""Fails when a source file includes a header of a layer above its own.

The layer order is the numbered list under "## Layers" in ARCHITECTURE.md:
each entry names one or more folders in backticks, lower numbers lie lower.
A file belongs to the layer of the longest listed folder that contains it;
files outside every listed folder (tools, tests) sit above all layers and
are not checked, but no layered file may include them. Only quoted includes
with a path from the project root are considered.

The list must also be the true map of the product tree: every listed folder
exists and holds source files of its own, and every folder under the listed
roots that holds source files is listed by name (a folder covered only by a
listed parent is missing from the map). No listed folder holds more than
MAX_FILES_PER_FOLDER files: past that a folder is a hall, not a stage.

Usage: check_layers.py [project root]
"""
import os
import re
import sys

LAYER_LINE = re.compile(r"^\s*(\d+)\.\s+((?:`[^`]+`\s*)+):")
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.MULTILINE)
SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".c")
TOP_RANK = 1 << 30  # folders not listed: above every layer
MAX_FILES_PER_FOLDER = 40
# The host program builds as any host would: of the system's headers it
# includes only the front end's public one.
HOST_ROOT = "zokocr"
HOST_HEADERS = ("pagehub/include/zokocr/pagehub.h",)


def read_layers(root):
    """Folder -> rank, from the numbered list of ARCHITECTURE.md."""
    ranks = {}
    in_section = False
    with open(os.path.join(root, "ARCHITECTURE.md"), encoding="utf-8") as f:
        for line in f:
            if line.startswith("## "):
                in_section = line.strip() == "## Layers"
                continue
            match = LAYER_LINE.match(line) if in_section else None
            if not match:
                continue
            rank = int(match.group(1))
            for folder in re.findall(r"`([^`]+)`", match.group(2)):
                ranks[folder.strip("/")] = rank
    if not ranks:
        sys.exit("check_layers: no layer list found in ARCHITECTURE.md")
    return ranks


def layer_of(path, ranks):
    """(folder, rank) of the longest listed folder holding path."""
    best = None
    for folder, rank in ranks.items():
        if path == folder or path.startswith(folder + "/"):
            if best is None or len(folder) > len(best[0]):
                best = (folder, rank)
    return best or ("(top)", TOP_RANK)


def is_host(path):
    return path == HOST_ROOT or path.startswith(HOST_ROOT + "/")


def holds_sources(path):
    return any(name.endswith(SOURCE_SUFFIXES) and os.path.isfile(os.path.join(path, name)) for name in os.listdir(path))


def map_errors(root, ranks, listed_roots):
    """Listed folders that are missing or empty, and source folders not listed."""
    errors = []
    for folder in sorted(ranks):
        path = os.path.join(root, folder)
        if not os.path.isdir(path):
            errors.append(f"listed folder {folder} does not exist")
        elif not holds_sources(path):
            errors.append(f"listed folder {folder} holds no source files of its own")
        else:
            count = sum(os.path.isfile(os.path.join(path, name)) for name in os.listdir(path))
            if count > MAX_FILES_PER_FOLDER:
                errors.append(f"listed folder {folder} holds {count} files (at most {MAX_FILES_PER_FOLDER})")
    for top in listed_roots:
        for dirpath, _, _ in os.walk(os.path.join(root, top)):
            folder = os.path.relpath(dirpath, root)
            if folder not in ranks and holds_sources(dirpath):
                errors.append(f"folder {folder} holds source files but is not listed")
    return errors


def main():
    root = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), ".."))
    ranks = read_layers(root)
    listed_roots = sorted({folder.split("/")[0] for folder in ranks})
    failures = []
    for top in listed_roots:
        for dirpath, _, names in os.walk(os.path.join(root, top)):
            for name in names:
                if not name.endswith(SOURCE_SUFFIXES):
                    continue
                path = os.path.relpath(os.path.join(dirpath, name), root)
                own_folder, own_rank = layer_of(path, ranks)
                if own_rank == TOP_RANK:
                    continue
                with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
                    text = f.read()
                for header in INCLUDE.findall(text):
                    if "/" not in header:
                        continue  # a neighbour in the same folder
                    if is_host(path) and not is_host(header) and header not in HOST_HEADERS:
                        failures.append(f"{path} (the host program) includes {header}, not the public header")
                        continue
                    folder, rank = layer_of(header, ranks)
                    if rank > own_rank:
                        failures.append(f"{path} ({own_folder}) includes {header} ({folder})")
    for failure in failures:
        print("include: " + failure)
    errors = map_errors(root, ranks, listed_roots)
    for error in errors:
        print("map: " + error)
    if errors:
        print(f"check_layers: ARCHITECTURE.md does not list the product folders as they are ({len(errors)} error(s))")
        return 1
    if failures:
        print(f"check_layers: {len(failures)} include(s) break the layers of ARCHITECTURE.md")
        return 1
    print(f"check_layers: includes point down the layers ({len(ranks)} folders)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
