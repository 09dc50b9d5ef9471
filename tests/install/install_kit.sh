# Shared steps of the installed-tree tests (sourced): a scratch folder
# removed at exit, the install of the build into a prefix there, and a run
# of a command with the build folder hidden.
#
# Expects ZOK_BUILD_DIR (the build to install) and ZOK_SAMPLE (a page with
# its .gt.txt beside it).
set -euo pipefail

: "${ZOK_BUILD_DIR:?}" "${ZOK_SAMPLE:?}"
scratch=$(mktemp -d "${TMPDIR:-/tmp}/zok-install.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
# What the installed tree does must not come from the test's environment.
unset ZOK_DICT_DIR ZOK_LOG_PATH ZOK_LOG_LEVEL LD_LIBRARY_PATH

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# install_into PREFIX: cmake --install of the build into PREFIX.
install_into() {
  cmake --install "$ZOK_BUILD_DIR" --prefix "$1" >"$scratch/install.log" 2>&1 ||
    { cat "$scratch/install.log" >&2; fail "cmake --install into $1"; }
}

# hidden COMMAND...: runs the command with the build folder (and the source
# tree's own folders, were they on some path) out of sight: a private mount
# namespace lays an empty folder over the build folder. Where no namespace
# can be made the command runs as it is, and the run paths and the
# dictionary look-up are checked by the other steps only.
hidden() {
  if unshare -m true 2>/dev/null; then
    unshare -m sh -c 'mount -t tmpfs zok-hidden "$0" && exec "$@"' "$ZOK_BUILD_DIR" "$@"
  else
    echo "note: no mount namespace here; the build folder stays visible" >&2
    "$@"
  fi
}

# The page to read, copied out of the build folder, and the first line of
# its true text.
cp "$ZOK_SAMPLE" "$scratch/page.tif"
first_line=$(head -n 1 "${ZOK_SAMPLE%.tif}.gt.txt")
