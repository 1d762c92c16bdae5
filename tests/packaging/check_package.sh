#!/usr/bin/env bash
# The Debian package: cpack makes it from the build tree (nothing is rebuilt), lintian
# finds nothing to say above its notes, the programs are hardened and stripped, it names
# the libraries the programs need, it holds the install tree under /usr, and the
# evaluator runs from a scratch root that dpkg -x unpacked it into.
# Usage: check_package.sh BUILD_DIR SCRATCH_DIR APP_ID VERSION [FORTIFIED]
# FORTIFIED (1, the default) says the build fortifies the C library's calls; Debug and
# sanitizer builds do not (cmake/hardening.cmake), and then that one check is left out.
set -euo pipefail
build=$1 scratch=$2 id=$3 version=$4 fortified=${5:-1}
source "$(dirname "$0")/installed_files.sh"

rm -rf "$scratch"
mkdir -p "$scratch"
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$scratch/out" > "$scratch/cpack.log" \
  || { cat "$scratch/cpack.log"; fail "cpack"; }
deb=$scratch/out/calcbyquor_${version}_$(dpkg --print-architecture).deb
[ -f "$deb" ] || fail "no $deb; cpack made: $(ls "$scratch/out")"

[ "$(dpkg-deb -f "$deb" Package)" = calcbyquor ] || fail "package name"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "package version"
depends=$(dpkg-deb -f "$deb" Depends)
names=$(tr ',' '\n' <<<"$depends" | awk '{print $1}')
for lib in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6 libqt6printsupport6; do
  grep -Fqx "$lib" <<<"$names" || fail "Depends lacks $lib: $depends"
done

# lintian's errors and warnings, pedantic ones too; its notes (I:) are not asked about.
command -v lintian >/dev/null || fail "lintian is missing (scripts/setup.sh test installs it)"
lintian --pedantic --tag-display-limit 0 "$deb" > "$scratch/lintian.log" 2>&1 || true
remarks=$(grep -E '^[EWXP]: ' "$scratch/lintian.log" || true)
[ -z "$remarks" ] || { cat "$scratch/lintian.log"; fail "lintian --pedantic"; }
for tag in hardening-no-relro hardening-no-bindnow hardening-no-fortify-functions hardening-no-stackprotector \
           hardening-no-pie binary-has-unneeded-section unstripped-binary-or-object; do
  ! grep -q "$tag" "$scratch/lintian.log" || { cat "$scratch/lintian.log"; fail "lintian: $tag"; }
done

dpkg-deb -x "$deb" "$scratch/root"
# Both programs: full RELRO (read-only relocations, bound at start), stack protection,
# and no symbols or compiler notes; the window program calls the C library's fortified
# functions (the evaluator calls none that have a fortified form: lintian checks it).
for program in calcbyquor calcbyquor-eval; do
  elf=$scratch/root/usr/bin/$program
  readelf -lW "$elf" | grep -q GNU_RELRO || fail "$program: no RELRO"
  readelf -dW "$elf" | grep -qE 'BIND_NOW|FLAGS.*NOW' || fail "$program: not bound at start (BIND_NOW)"
  symbols=$(readelf --dyn-syms -W "$elf")
  grep -q '__stack_chk_fail' <<<"$symbols" || fail "$program: no stack protection"
  [ "$program" != calcbyquor ] || [ "$fortified" != 1 ] || grep -qE '__[a-z0-9_]+_chk(@| )' <<<"$symbols" || fail "$program: no fortified call"
  ! readelf -SW "$elf" | grep -qE '\.(symtab|comment|debug_info) ' || fail "$program: not stripped"
done
diff <(installed_files "$id" | sed 's|^|usr/|' | sort) <(cd "$scratch/root" && find . -type f -printf '%P\n' | sort) \
  || fail "the package's files differ from the install list (< expected, > packaged)"

out=$("$scratch/root/usr/bin/calcbyquor-eval" '12+5-3' '-5+3')
[ "$out" = $'14.00\tFixed-2\n-2.00\tFixed-2' ] || fail "packaged calcbyquor-eval printed '$out'"
out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$scratch/root/usr/bin/calcbyquor" --version)
[ "$out" = "calcbyquor $version" ] || fail "packaged calcbyquor --version printed '$out'"
echo "$(basename "$deb"): Depends: $depends"
