#!/usr/bin/env bash
# Host programs against the installed tree, with the build folder hidden:
# a C11 and a C++17 program compiled with the flags of
# `pkg-config --cflags --libs zokocr` (warnings as errors), and a CMake
# project that uses find_package(zokocr) and zokocr::pagehub. Each reads
# the sample page through the public exports; the C program's text holds
# the page's first line as zokocr reads it, and the C++ programs read the
# same characters.
. "$(dirname "$0")/install_kit.sh"
here=$(cd "$(dirname "$0")" && pwd)

prefix=$scratch/prefix
install_into "$prefix"
lib=$(cd "$prefix" && ls -d lib*/libpagehub.so.1 | xargs dirname)
export PKG_CONFIG_PATH=$prefix/$lib/pkgconfig
pkg-config --exists zokocr || fail "pkg-config finds no zokocr"
[ "$(pkg-config --modversion zokocr)" = "$("$prefix/bin/zokocr" --version | cut -d' ' -f2)" ] ||
  fail "zokocr.pc's version is not the program's"
flags=$(pkg-config --cflags --libs zokocr)
libdir=$(pkg-config --variable=libdir zokocr)
[ -e "$libdir/libpagehub.so.1" ] || fail "zokocr.pc's libdir $libdir holds no libpagehub.so.1"
case "$flags" in *"$ZOK_BUILD_DIR"*|*"$(dirname "$here")"*) fail "zokocr.pc names the build or source tree: $flags" ;; esac

# The host programs find libpagehub through their own run path; the
# front end finds the engine and the dictionaries by itself.
cc -std=c11 -Wall -Wextra -Wpedantic -Werror -o "$scratch/host_c" "$here/host_reader.c" $flags \
  -Wl,-rpath,"$libdir" || fail "the C host does not build"
c++ -std=c++17 -Wall -Wextra -Wpedantic -Werror -o "$scratch/host_cxx" "$here/host_reader.cpp" $flags \
  -Wl,-rpath,"$libdir" || fail "the C++ host does not build"

"$ZOK_BUILD_DIR/bin/zokocr" --quiet "$scratch/page.tif" >"$scratch/zokocr.txt"
hidden "$scratch/host_c" "$scratch/page.tif" >"$scratch/c.txt" || fail "the C host failed"
grep -qF "$(head -n 1 "$scratch/zokocr.txt")" "$scratch/c.txt" ||
  fail "the C host did not read '$(head -n 1 "$scratch/zokocr.txt")': $(head -n 2 "$scratch/c.txt")"
hidden "$scratch/host_cxx" "$scratch/page.tif" >"$scratch/cxx.txt" || fail "the C++ host failed"
[ -s "$scratch/cxx.txt" ] || fail "the C++ host read nothing"

# The CMake package.
cmake -S "$here/find_package" -B "$scratch/cmake-host" -DCMAKE_PREFIX_PATH="$prefix" \
  -DCMAKE_BUILD_TYPE=Release >"$scratch/cmake-host.log" 2>&1 || { cat "$scratch/cmake-host.log" >&2; fail "find_package(zokocr)"; }
cmake --build "$scratch/cmake-host" >>"$scratch/cmake-host.log" 2>&1 ||
  { cat "$scratch/cmake-host.log" >&2; fail "the find_package project does not build"; }
hidden "$scratch/cmake-host/host_reader" "$scratch/page.tif" >"$scratch/cmake.txt" || fail "the find_package host failed"
cmp -s "$scratch/cxx.txt" "$scratch/cmake.txt" || fail "the find_package host reads otherwise than the pkg-config one"

# Both still work after the tree is moved (pkg-config and the CMake
# package find the tree from where their files lie).
mv "$prefix" "$scratch/moved"
export PKG_CONFIG_PATH=$scratch/moved/$lib/pkgconfig
moved_libdir=$(pkg-config --variable=libdir zokocr)
[ -e "$moved_libdir/libpagehub.so.1" ] || fail "the moved zokocr.pc points at $moved_libdir"
c++ -std=c++17 -Wall -Wextra -Werror -o "$scratch/host_moved" "$here/host_reader.cpp" \
  $(pkg-config --cflags --libs zokocr) -Wl,-rpath,"$moved_libdir" || fail "no build against the moved tree"
hidden "$scratch/host_moved" "$scratch/page.tif" >"$scratch/moved.txt" || fail "the host of the moved tree failed"
cmp -s "$scratch/cxx.txt" "$scratch/moved.txt" || fail "the host of the moved tree reads otherwise"
echo "host programs: ok"
