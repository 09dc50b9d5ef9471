#!/usr/bin/env bash
# Set-up, build, then the main job: zokocr reads the pages and options given
# (./scripts/run.sh mypage.png, ./scripts/run.sh --json mypage.png out) and
# prints their text (or writes OUTBASE.txt). Without a page among the arguments (none at all, or
# options only, such as --json) it reads the horizontal sample page that the
# build renders, build/plain/samples/horizontal.tif.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
zokocr="$root/build/plain/bin/zokocr"
sample="$root/build/plain/samples/horizontal.tif"
# What set-up and build print goes to standard error: standard output holds
# only what zokocr writes.
"$root/scripts/setup.sh" >&2
"$root/scripts/build.sh" "$root/build/plain" >&2

# The options that take a value, as zokocr --help lists them ("  --page N"),
# so that the value of one is not taken for a page.
mapfile -t valued < <("$zokocr" --help | sed -n 's/^  \(--[a-z0-9-]*\) [^ ].*/\1/p')
takes_value() {
  local option
  for option in "${valued[@]}"; do
    [ "$option" = "$1" ] && return 0
  done
  return 1
}

has_page=false
after_dashes=false
skip_next=false
for arg in "$@"; do
  if $skip_next; then
    skip_next=false
  elif $after_dashes || [[ $arg != --* ]]; then
    has_page=true
  elif [ "$arg" = "--" ]; then
    after_dashes=true
  elif [[ $arg != *=* ]] && takes_value "$arg"; then
    skip_next=true
  fi
done

if $has_page; then
  exec "$zokocr" "$@"
fi
exec "$zokocr" "$@" "$sample"
