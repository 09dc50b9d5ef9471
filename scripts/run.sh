#!/usr/bin/env bash
# Set-up, build, then the main job: zokocr reads the horizontal sample page
# that the build renders (build/plain/samples/horizontal.tif) and prints its
# text. Arguments go to zokocr before the page (for example --json).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
"$root/scripts/build.sh" "$root/build/plain"
"$root/build/plain/bin/zokocr" "$@" "$root/build/plain/samples/horizontal.tif"
