#!/usr/bin/env python3
"""Validates zokocr JSON files against docs/json-schema.json with
python3-jsonschema (draft 2020-12), and checks what a schema cannot say:
every box lies inside its page, and each area's text is its characters.

usage: json_valid.py SCHEMA FILE...    (exit 1 naming the first fault)
"""
import json
import sys

import jsonschema


def inside(rect, page):
    x, y, w, h = rect
    return (w == 0 and h == 0) or (x + w <= page["width"] and y + h <= page["height"])


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    with open(sys.argv[1], encoding="utf-8") as f:
        schema = json.load(f)
    jsonschema.Draft202012Validator.check_schema(schema)
    validator = jsonschema.Draft202012Validator(schema)
    for path in sys.argv[2:]:
        with open(path, encoding="utf-8") as f:
            doc = json.load(f)
        errors = sorted(validator.iter_errors(doc), key=lambda e: list(e.path))
        if errors:
            sys.exit("%s: %s at %s" % (path, errors[0].message, "/".join(str(p) for p in errors[0].path)))
        for page in doc["pages"]:
            for area in page["areas"]:
                holders = [area] + area.get("table", {}).get("cells", [])
                for holder in holders:
                    boxes = [holder["rect"]] + [c["rect"] for c in holder["chars"]]
                    for line in holder["lines"]:
                        boxes += [line["rect"]] + [w["rect"] for w in line["words"]]
                    for rect in boxes:
                        if not inside(rect, page):
                            sys.exit("%s: page %d: box %s outside the page" % (path, page["page"], rect))
                if "table" not in area and area["text"] != "".join(c["text"] for c in area["chars"]):
                    sys.exit("%s: page %d: an area's text is not its characters" % (path, page["page"]))
    print("valid: %d file(s)" % (len(sys.argv) - 2))


if __name__ == "__main__":
    main()
