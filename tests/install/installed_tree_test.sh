#!/usr/bin/env bash
# The installed tree: cmake --install into a prefix (and with DESTDIR
# staging) lays out bin/, the versioned front end in lib/, the private
# libraries in lib/zokocr/ and the dictionaries in share/zokocr/dic; no run
# path names the build folder; the installed zokocr reads the sample page
# with the build folder hidden and no environment variable, and again after
# the whole tree was moved to another folder.
. "$(dirname "$0")/install_kit.sh"

prefix=$scratch/prefix
install_into "$prefix"
lib=$(cd "$prefix" && ls -d lib*/libpagehub.so.1 | xargs dirname)
for file in bin/zokocr bin/pathreg "$lib/libpagehub.so" "$lib/libpagehub.so.1" \
            "$lib/libzokocr.so" "$lib/libzokocr.so.1" include/zokocr/libzokocr.h \
            "$lib/zokocr/libkanji.so" "$lib/zokocr/libpost.so" "$lib/zokocr/libbasis.so" \
            "$lib/zokocr/libzokwin.so" "$lib/zokocr/libzokregistry.so" "$lib/zokocr/libzokpdf.so" \
            share/zokocr/dic/jocr1.dic share/zokocr/dic/jocr4.dic share/zokocr/dic/jpost.dic \
            include/zokocr/pagehub.h share/man/man1/zokocr.1; do
  [ -e "$prefix/$file" ] || fail "$file is not installed"
done
# Only the front end and libzokocr lie in the library directory itself.
others=$(cd "$prefix/$lib" && ls -p | grep -v / | grep -v '^libpagehub\.so' | grep -v '^libzokocr\.so' || true)
[ -z "$others" ] || fail "other files in $lib: $others"
soname=$(readelf -d "$prefix/$lib/libpagehub.so.1" | sed -n 's/.*(SONAME).*\[\(.*\)\]/\1/p')
[ "$soname" = libpagehub.so.1 ] || fail "soname of libpagehub.so.1 is '$soname'"
[ "$(readlink "$prefix/$lib/libpagehub.so")" = libpagehub.so.1 ] || fail "libpagehub.so is no link to libpagehub.so.1"
soname=$(readelf -d "$prefix/$lib/libzokocr.so.1" | sed -n 's/.*(SONAME).*\[\(.*\)\]/\1/p')
[ "$soname" = libzokocr.so.1 ] || fail "soname of libzokocr.so.1 is '$soname'"

# Run paths are relative to each file, never the build folder's.
for file in "$prefix"/bin/* "$prefix/$lib"/libpagehub.so.1 "$prefix/$lib"/libzokocr.so.1 "$prefix/$lib"/zokocr/*.so; do
  paths=$(readelf -d "$file" | sed -n 's/.*\(RPATH\|RUNPATH\).*\[\(.*\)\]/\2/p')
  case ":$paths:" in
    *"$ZOK_BUILD_DIR"*) fail "$file runs with the build folder in its run path ($paths)" ;;
  esac
  for entry in ${paths//:/ }; do
    case "$entry" in '$ORIGIN'*) ;; *) fail "$file has the run path $entry" ;; esac
  done
done

# DESTDIR staging puts the same tree under the staging folder.
DESTDIR=$scratch/stage cmake --install "$ZOK_BUILD_DIR" --prefix /opt/zokocr >"$scratch/stage.log" 2>&1 ||
  fail "DESTDIR install"
[ -x "$scratch/stage/opt/zokocr/bin/zokocr" ] || fail "DESTDIR install has no bin/zokocr"
[ -e "$scratch/stage/opt/zokocr/$lib/zokocr/libkanji.so" ] || fail "DESTDIR install has no engine"

"$ZOK_BUILD_DIR/bin/zokocr" --quiet "$scratch/page.tif" >"$scratch/build.txt"
hidden "$prefix/bin/zokocr" --quiet "$scratch/page.tif" >"$scratch/installed.txt" ||
  fail "the installed zokocr failed"
grep -qxF "$first_line" "$scratch/installed.txt" || fail "the installed zokocr did not read '$first_line'"
cmp -s "$scratch/build.txt" "$scratch/installed.txt" || fail "the installed zokocr reads otherwise than the build's"
# The compact PDF comes from the PDF module in the private directory.
hidden "$prefix/bin/zokocr" --quiet --pdf "$scratch/page.pdf" "$scratch/page.tif" >/dev/null ||
  fail "the installed zokocr wrote no PDF"
head -c 5 "$scratch/page.pdf" | grep -q '%PDF-' || fail "page.pdf is no PDF"

# The tree moved elsewhere works as it is.
mv "$prefix" "$scratch/moved"
hidden "$scratch/moved/bin/zokocr" --quiet "$scratch/page.tif" >"$scratch/moved.txt" ||
  fail "the moved zokocr failed"
cmp -s "$scratch/build.txt" "$scratch/moved.txt" || fail "the moved zokocr reads otherwise"
# The installed files stay as they were installed: reading writes nothing
# into the tree.
written=$(find "$scratch/moved" -newer "$scratch/installed.txt" -type f)
[ -z "$written" ] || fail "reading wrote into the installed tree: $written"
echo "installed tree: ok"
