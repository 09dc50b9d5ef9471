#!/usr/bin/env bash
# Regenerates the tool-made part of the TIFF seed corpus: a small page in
# every coding and strip layout that libtiff writes. (The hand-built part is
# written by the tests in tests/tiff, under the build tree's scratch folders.)
set -euo pipefail
out=${1:?corpus directory}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
pbmmake -g 45 20 > "$tmp/g.pbm"
pbmtext "Fax 1" | pnmcrop > "$tmp/t.pbm"
for p in g t; do
  ppm2tiff -c none "$tmp/$p.pbm" "$tmp/$p.tif"
  for c in none g3 g3:fill g3:2d g3:2d:fill g4; do
    n=${c//:/_}
    tiffcp -c "$c" -r 8 "$tmp/$p.tif" "$out/tool-$p-$n-r8.tif"
    tiffcp -c "$c" "$tmp/$p.tif" "$out/tool-$p-$n.tif"
  done
  tiffcp -c g4 -f lsb2msb "$tmp/$p.tif" "$out/tool-$p-g4-lsb.tif"
  tiffcp -B -c g3:2d -r 4 "$tmp/$p.tif" "$out/tool-$p-g3-2d-be.tif"
  tiffcp "$out/tool-$p-g4.tif" "$out/tool-$p-none.tif" "$out/tool-$p-two-pages.tif"
done
