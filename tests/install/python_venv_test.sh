#!/usr/bin/env bash
# The Python package over an installed prefix, as a user installs it: the
# build installed into a scratch prefix, a virtual environment made with
# Debian's Python (--system-site-packages, for numpy, PIL and ocrmypdf),
# `pip install --no-build-isolation` of the package sources the prefix
# holds (no package index), and, with the build folder hidden and no
# environment variable, the package reads the sample page as the installed
# zokocr does, from a path and from a NumPy array; the ocrmypdf plugin is
# found by ocrmypdf; and the package installed from the source tree's
# python/ finds the library through ZOKOCR_LIBRARY.
. "$(dirname "$0")/install_kit.sh"
: "${ZOK_SYSTEM_PYTHON:?}" "${ZOK_SOURCE_DIR:?}"
unset PYTHONPATH ZOKOCR_LIBRARY

prefix=$scratch/prefix
install_into "$prefix"
lib=$(cd "$prefix" && ls -d lib*/libzokocr.so.1 | xargs dirname)
[ -f "$prefix/share/zokocr/python/pyproject.toml" ] || fail "the package sources are not installed"
grep -qF "\"$prefix/$lib\"" "$prefix/share/zokocr/python/zokocr/_prefix.py" ||
  fail "_prefix.py does not name $prefix/$lib"

venv=$scratch/venv
"$ZOK_SYSTEM_PYTHON" -m venv --system-site-packages "$venv" || fail "python3 -m venv"
"$venv/bin/pip" install --no-index --no-build-isolation --quiet "$prefix/share/zokocr/python" \
  >"$scratch/pip.log" 2>&1 || { cat "$scratch/pip.log" >&2; fail "pip install of the installed package"; }

hidden "$prefix/bin/zokocr" --quiet "$scratch/page.tif" >"$scratch/program.txt" || fail "the installed zokocr failed"
cd "$scratch"
hidden "$venv/bin/python" - "$scratch/page.tif" "$scratch/program.txt" <<'PY' || fail "the installed package"
import sys

import numpy
import PIL.Image

import zokocr

page, expected = sys.argv[1], open(sys.argv[2], encoding="utf-8").read()
assert zokocr.__file__.startswith(sys.prefix), zokocr.__file__
with zokocr.Engine() as engine:
    text = engine.read(page).text
    assert text == expected, (text[:200], expected[:200])
    with PIL.Image.open(page) as image:
        pixels = numpy.asarray(image.convert("L"))
        dpi = round(image.info["dpi"][0])
    assert engine.read(pixels, dpi=dpi).text == expected
print("installed package: ok")
PY
hidden "$venv/bin/python" -m ocrmypdf --plugin zokocr_ocrmypdf --version >/dev/null 2>"$scratch/ocrmypdf.log" ||
  { cat "$scratch/ocrmypdf.log" >&2; fail "ocrmypdf does not load the plugin"; }

# From the source tree, over the build's library.
cp -r "$ZOK_SOURCE_DIR/python" "$scratch/source"
rm -rf "$scratch/source/build" "$scratch/source"/*.egg-info
source_venv=$scratch/source-venv
"$ZOK_SYSTEM_PYTHON" -m venv --system-site-packages "$source_venv" || fail "python3 -m venv"
"$source_venv/bin/pip" install --no-index --no-build-isolation --quiet "$scratch/source" >"$scratch/pip2.log" 2>&1 ||
  { cat "$scratch/pip2.log" >&2; fail "pip install of python/"; }
ZOKOCR_LIBRARY=$ZOK_BUILD_DIR/lib/libzokocr.so.1 ZOK_DICT_DIR=$ZOK_DIC_DIR "$source_venv/bin/python" -c "
import sys, zokocr
with zokocr.Engine() as engine:
    assert engine.read(sys.argv[1]).text == open(sys.argv[2], encoding='utf-8').read()
" "$scratch/page.tif" "$scratch/program.txt" || fail "the package from python/ over the build's library"
echo "python venv: ok"
