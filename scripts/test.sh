#!/usr/bin/env bash
# Set-up, the layer check of ARCHITECTURE.md, the link check of the
# documentation (check_docs.py; the ctest docs_check adds the options of the
# built zokocr), then both builds (plain and
# with AddressSanitizer and UndefinedBehaviorSanitizer), then every test in
# both. The plain build generates the dictionaries; the sanitizer build uses
# them as they are (ZOK_PREBUILT_DIC_DIR) instead of generating them again.
# Each phase prints how long it took.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

phase() {
  local name=$1 start=$SECONDS
  shift
  "$@"
  echo "== ${name}: $((SECONDS - start)) s"
}

asan_ctest() {
  # The crash-guard tests install their own SIGSEGV handlers.
  ASAN_OPTIONS=handle_segv=0:handle_sigbus=0:handle_sigfpe=0:detect_leaks=1 \
    UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 ctest --test-dir "$root/build/asan" --output-on-failure -j "$(nproc)"
}

phase "set-up" "$root/scripts/setup.sh"
phase "layer check" python3 "$root/scripts/check_layers.py" "$root"
phase "docs check" python3 "$root/scripts/check_docs.py" "$root"
phase "plain build" "$root/scripts/build.sh" "$root/build/plain"
phase "sanitizer build" "$root/scripts/build.sh" "$root/build/asan" -DZOK_SANITIZE=ON \
  -DZOK_PREBUILT_DIC_DIR="$root/build/plain/lib/dic"
phase "plain tests" ctest --test-dir "$root/build/plain" --output-on-failure -j "$(nproc)"
phase "sanitizer tests" asan_ctest
