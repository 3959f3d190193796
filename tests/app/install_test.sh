#!/usr/bin/env bash
# Installs the build into a temporary prefix and runs the installed program:
# the files a Linux install expects (the program under the product's name, its
# manual page, the desktop entry and its icons), --version, its name in --help
# and its error lines, and a 64x64 still byte-identical to the build's own. Usage: install_test.sh BUILD_DIR PROGRAM "PRODUCT VERSION"
set -euo pipefail
build="$1" program="$2" version_line="$3"
prefix="$(mktemp -d "${TMPDIR:-/tmp}/install_test.XXXXXX")"
trap 'rm -rf "$prefix"' EXIT
fail() { echo "install_test: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" >/dev/null
for file in "bin/$program" "share/man/man1/$program.1" "share/applications/$program.desktop" \
  "share/icons/hicolor/48x48/apps/$program.png" "share/icons/hicolor/256x256/apps/$program.png"; do
  [ -s "$prefix/$file" ] || fail "$file is missing"
done
[ -x "$prefix/bin/$program" ] || fail "bin/$program is not executable"
[ ! -e "$prefix/bin/demo" ] || fail "bin/demo is installed under the build's name"

# The manual page renders without a warning and lists every flag of --help.
warnings="$(groff -man -Tutf8 -ww -z "$prefix/share/man/man1/$program.1" 2>&1)"
[ -z "$warnings" ] || fail "the manual page has warnings: $warnings"
page="$(MANWIDTH=200 man -l "$prefix/share/man/man1/$program.1" 2>/dev/null)"
for flag in $("$build/demo" --help | sed -n 's/^  \(--[a-z-]*\).*$/\1/p'); do
  grep -q -- "$flag" <<<"$page" || fail "the manual page lacks $flag"
done

# The desktop entry starts the installed program and names its icon.
entry="$prefix/share/applications/$program.desktop"
grep -qx "Exec=$program" "$entry" || fail "the desktop entry does not run $program"
grep -qx "Icon=$program" "$entry" || fail "the desktop entry does not name the icon $program"
for size in 48 256; do
  png="$prefix/share/icons/hicolor/${size}x${size}/apps/$program.png"
  [ "$(head -c 8 "$png" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] || fail "$png is not a PNG"
  # Width and height, big-endian at bytes 16..23 of the header chunk.
  [ "$(od -An -j16 -N8 -tx1 "$png" | tr -d ' \n')" = "$(printf '%08x%08x' "$size" "$size")" ] || fail "$png is not ${size}x${size}"
done

[ "$("$prefix/bin/$program" --version)" = "$version_line" ] || fail "--version does not print '$version_line'"
# It names itself as it was run, by the last part of the path.
[ "$("$prefix/bin/$program" --help | head -n 1)" = "usage: $program [flags]" ] || fail "--help does not say 'usage: $program'"
status=0
message="$("$prefix/bin/$program" --bogus 2>&1)" || status=$?
[ "$status" = 2 ] || fail "an unknown flag exits $status, not 2"
[ "$message" = "$program: unknown argument '--bogus' (see $program --help)" ] || fail "the error line is '$message'"
message="$(cd "$prefix/bin" && "./$program" --still 500 --out "$prefix/no.png" 2>&1)" || true
[[ "$message" == "$program: --still: '500' is out of range"* ]] || fail "the error line is '$message'"
"$prefix/bin/$program" --still 10 --size 64x64 --out "$prefix/installed.png"
"$build/demo" --still 10 --size 64x64 --out "$prefix/built.png"
cmp -s "$prefix/installed.png" "$prefix/built.png" || fail "the installed program's still differs from the build's"
echo "install_test: installed and ran $prefix/bin/$program"
