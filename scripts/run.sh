#!/usr/bin/env bash
# Set-up, build, then the main job: load the engine through the module layer
# and print what it exports.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
"$root/scripts/build.sh" "$root/build/plain"
"$root/build/plain/bin/zokinfo" "$@"
