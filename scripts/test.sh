#!/usr/bin/env bash
# Set-up, the layer check of ARCHITECTURE.md, then both builds (plain and
# with AddressSanitizer and UndefinedBehaviorSanitizer), then every test in both.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
python3 "$root/scripts/check_layers.py" "$root"
"$root/scripts/build.sh" "$root/build/plain"
"$root/scripts/build.sh" "$root/build/asan" -DZOK_SANITIZE=ON
(cd "$root/build/plain" && ctest --output-on-failure -j "$(nproc)")
# The crash-guard tests install their own SIGSEGV handlers.
(cd "$root/build/asan" && ASAN_OPTIONS=handle_segv=0:handle_sigbus=0:handle_sigfpe=0:detect_leaks=1 \
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 ctest --output-on-failure -j "$(nproc)")
