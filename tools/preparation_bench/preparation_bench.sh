#!/bin/bash
# preparation_bench.sh ZOKOCR RENDER_PAGE OUT_DIR [ZOKOCR_BEFORE]
#
# The page preparation's bench (run on request, never by ctest): the frozen
# text tools/sample_pages/pages/preparation/validation.txt set by
# render_page in IPA Gothic, IPA Mincho and Noto Serif CJK ExtraLight at 300
# and 200 dpi, and made by outside tools into the pages the preparation
# handles: light copies (ImageMagick: toner mottle, then a threshold above
# the ink, at 28 % and 22 %), pages turned by netpbm's pnmrotate (+0.8,
# -0.8, +1.5, -3 degrees), a straight page with one dot in a hundred
# turned over (two seeds), a white title on a black band along the top
# edge, and the whole page white on black. Each page is read by ZOKOCR
# (and ZOKOCR_BEFORE, when given) as one process; per page it prints the
# edits against the truth (blanks left out), the truth's length, the
# seconds and the skew the JSON gives; last, the turned pages read by
# ZOKOCR --no-deskew, as they lie. Needs ImageMagick, netpbm, python3, and
# ZOK_DICT_DIR set as zokocr needs it.
set -e
zokocr=$1; render=$2; out=$3; before=$4
here=$(cd "$(dirname "$0")/../.." && pwd)
text=$here/tools/sample_pages/pages/preparation/validation.txt
extralight=/usr/share/fonts/opentype/noto/NotoSerifCJK-ExtraLight.ttc
gothic_font=/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf
mkdir -p "$out" && cd "$out"
for dpi in 300 200; do
  "$render" --text "$text" --out mincho-$dpi --direction h --dpi $dpi --points 10.5 --design ipa-mincho --png >/dev/null
  "$render" --text "$text" --out notoxl-$dpi --direction h --dpi $dpi --points 10.5 --font $extralight --png >/dev/null
  "$render" --text "$text" --out gothic-$dpi --direction h --dpi $dpi --points 10.5 --design ipa-gothic --png >/dev/null
done
for s in mincho-300 mincho-200 notoxl-300 notoxl-200; do
  d=${s##*-}
  convert $s.png -seed 11 -attenuate 0.6 +noise Gaussian -threshold 28% -type bilevel -units PixelsPerInch -density $d -compress Group4 copy-$s.tif
  convert $s.png -seed 12 -attenuate 0.6 +noise Gaussian -threshold 22% -type bilevel -units PixelsPerInch -density $d -compress Group4 copyhard-$s.tif
  cp $s.gt.txt copy-$s.gt.txt; cp $s.gt.txt copyhard-$s.gt.txt
done
for a in 0.8 -0.8 1.5 -3; do
  for s in mincho-300 gothic-300; do
    tifftopnm $s.tif 2>/dev/null | pnmrotate -noantialias -background=white $a | pnmtotiff -g4 -xresolution 300 -yresolution 300 > turned$a-$s.tif
    cp $s.gt.txt turned$a-$s.gt.txt
  done
done
tifftopnm gothic-300.tif 2>/dev/null > gothic-300.pbm
for seed in 1 2; do
  python3 - gothic-300.pbm salt.pbm $seed <<'PY'
import random, sys
data = open(sys.argv[1], 'rb').read()
head, w, h = data.split(b'\n', 1)[0], 0, 0
lines = data.split(b'\n', 2)
w, h = map(int, lines[1].split())
raster = bytearray(lines[2])
random.seed(int(sys.argv[3]))
row = (w + 7) // 8
for _ in range(w * h // 100):
    x, y = random.randrange(w), random.randrange(h)
    raster[y * row + x // 8] ^= 0x80 >> (x % 8)
open(sys.argv[2], 'wb').write(b'P4\n%d %d\n' % (w, h) + bytes(raster))
PY
  pnmtotiff -g4 -xresolution 300 -yresolution 300 salt.pbm > salt$seed-gothic-300.tif
  cp gothic-300.gt.txt salt$seed-gothic-300.gt.txt
done
convert gothic-300.png -fill black -draw 'rectangle 0,0 2495,250' -fill white -font $gothic_font -pointsize 80 \
  -annotate +300+170 "$(head -1 "$text")" -threshold 50% -monochrome -units PixelsPerInch -density 300 -compress Group4 band-gothic-300.tif
(head -1 "$text"; cat gothic-300.gt.txt) > band-gothic-300.gt.txt
convert gothic-300.tif -negate -compress Group4 negated-gothic-300.tif
cp gothic-300.gt.txt negated-gothic-300.gt.txt

read_all() {  # read_all ZOKOCR TAG [OPTION]: every page, or with OPTION the turned ones
  mkdir -p read-$2
  for f in *.tif; do
    n=${f%.tif}
    if [ -n "$3" ] && [ "${n#turned}" = "$n" ]; then continue; fi
    s=$(date +%s.%N)
    "$1" --quiet $3 --json $f read-$2/$n > /dev/null 2>&1 || true
    e=$(date +%s.%N)
    python3 - read-$2/$n.json $n.gt.txt "$s" "$e" $n <<'PY'
import json, sys
def lev(a, b):
    prev = list(range(len(b) + 1))
    for i, ca in enumerate(a, 1):
        cur = [i]
        for j, cb in enumerate(b, 1):
            cur.append(min(prev[j] + 1, cur[j - 1] + 1, prev[j - 1] + (ca != cb)))
        prev = cur
    return prev[-1]
norm = lambda t: ''.join(c for c in t if not c.isspace())
try:
    d = json.load(open(sys.argv[1]))
    text = ''.join(a.get('text', '') for p in d['pages'] for a in p['areas'])
    skew = d['pages'][0]['skew']
except Exception:
    text, skew = '', 'failed'
truth = norm(open(sys.argv[2]).read())
print('%-24s %4d of %4d  %5.2f s  skew %s' % (sys.argv[5], lev(norm(text), truth), len(truth),
                                              float(sys.argv[4]) - float(sys.argv[3]), skew))
PY
  done
}
if [ -n "$before" ]; then echo "== before: $before"; read_all "$before" before; fi
echo "== $zokocr"; read_all "$zokocr" after
echo "== $zokocr --no-deskew (the turned pages as they lie)"; read_all "$zokocr" lying --no-deskew
