#!/usr/bin/env bash
# The Debian package: cpack -G DEB of the build makes
# zokocr_<version>_<arch>.deb; dpkg-deb shows its control fields (name,
# version, architecture, section, the dependencies on the Debian libraries
# the programs link, found by dpkg-shlibdeps) and its files, all under
# /usr: the programs, the versioned front end with its shlibs entry, the
# private libraries, the dictionaries, the header, pkg-config, CMake and
# man files. The tree it unpacks reads the sample page where it lies, with
# the build folder hidden.
. "$(dirname "$0")/install_kit.sh"

command -v dpkg-deb >/dev/null || fail "no dpkg-deb"
cpack --config "$ZOK_BUILD_DIR/CPackConfig.cmake" -G DEB -B "$scratch/package" >"$scratch/cpack.log" 2>&1 ||
  { cat "$scratch/cpack.log" >&2; fail "cpack -G DEB"; }
version=$("$ZOK_BUILD_DIR/bin/zokocr" --version | cut -d' ' -f2)
arch=$(dpkg --print-architecture)
deb=$scratch/package/zokocr_${version}_${arch}.deb
[ -f "$deb" ] || fail "no $deb: $(ls "$scratch/package")"

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = zokocr ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version: $(field Version)"
[ "$(field Architecture)" = "$arch" ] || fail "Architecture: $(field Architecture)"
[ -n "$(field Maintainer)" ] || fail "no Maintainer"
[ -n "$(field Description)" ] || fail "no Description"
[ "$(field Section)" = graphics ] || fail "Section: $(field Section)"
depends=$(field Depends)
for library in libc6 libstdc++6 libjpeg62-turbo libpng16-16 libqpdf; do
  echo "$depends" | grep -q "\b$library" || fail "Depends lacks $library: $depends"
done
# The private libraries are the package's own: no dependency names them.
echo "$depends" | grep -q "basis\|kanji" && fail "Depends names a private library: $depends"

dpkg-deb -c "$deb" | awk '{print $6}' | sed 's|^\./||' >"$scratch/files"
outside=$(grep -v '^usr/' "$scratch/files" || true)
[ -z "$outside" ] || fail "files outside /usr: $outside"
lib=$(grep -o '^usr/lib[^ ]*/libpagehub\.so\.1$' "$scratch/files" | xargs dirname)
[ -n "$lib" ] || fail "no libpagehub.so.1 in the package"
for file in usr/bin/zokocr usr/bin/pathreg "$lib/libpagehub.so" "$lib/zokocr/libkanji.so" \
            "$lib/zokocr/libpost.so" "$lib/zokocr/libbasis.so" "$lib/zokocr/libzokwin.so" \
            "$lib/zokocr/libzokpdf.so" usr/share/zokocr/dic/jocr1.dic usr/share/zokocr/dic/jocr4.dic \
            usr/share/zokocr/dic/jpost.dic usr/include/zokocr/pagehub.h "$lib/pkgconfig/zokocr.pc" \
            "$lib/cmake/zokocr/zokocrConfig.cmake" usr/share/man/man1/zokocr.1; do
  grep -qx "$file" "$scratch/files" || fail "$file is not in the package"
done
dpkg-deb --ctrl-tarfile "$deb" | tar -xO ./shlibs | grep -q "^libpagehub 1 zokocr" ||
  fail "no shlibs entry for libpagehub.so.1"

# Unpacked anywhere, the tree reads the page.
dpkg-deb -x "$deb" "$scratch/root"
"$ZOK_BUILD_DIR/bin/zokocr" --quiet "$scratch/page.tif" >"$scratch/build.txt"
hidden "$scratch/root/usr/bin/zokocr" --quiet "$scratch/page.tif" >"$scratch/unpacked.txt" ||
  fail "the unpacked zokocr failed"
cmp -s "$scratch/build.txt" "$scratch/unpacked.txt" || fail "the unpacked zokocr reads otherwise"
echo "debian package: ok ($(du -h "$deb" | cut -f1), Depends: $depends)"
