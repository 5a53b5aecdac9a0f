#!/usr/bin/env bash
# The Debian package of a finished build: `cpack -G DEB` makes it (the
# manual built first), it holds what an installed copy needs (the manual,
# the copyright file and the changelog among them) and asks for its
# libraries' packages, lintian finds no error in it, and the program
# unpacked from it (dpkg-deb -x) starts offscreen through its launcher on a
# fresh installation made from the unpacked template, reaches the main menu
# and ends with 0.
#
#   deb_package_test.sh <build folder>
set -euo pipefail
build="$(cd "$1" && pwd)"
work="$(mktemp -d "${TMPDIR:-/tmp}/balnex-deb.XXXXXX")"
trap 'rm -rf "$work"' EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }

# Into a folder of its own, so that runs at once do not meet.
(cd "$build" && cpack -G DEB -B "$work/package" >"$work/cpack.log" 2>&1) ||
  { cat "$work/cpack.log" >&2; fail "cpack -G DEB failed"; }
debs=("$work"/package/balnex_*.deb)
[[ "${#debs[@]}" -eq 1 && -f "${debs[0]}" ]] || fail "no single balnex_*.deb in $work/package"
deb="${debs[0]}"

depends="$(dpkg-deb -f "$deb" Depends)"
# xorriso is named by hand; the rest is what dpkg-shlibdeps found.
for needed in xorriso libc6 libqt6widgets6 libqt6gui6 libicu; do
  [[ "$depends" == *"$needed"* ]] || fail "Depends lacks $needed: $depends"
done

dpkg-deb -x "$deb" "$work/root"
root="$work/root"
for file in usr/bin/balnex usr/lib/balnex/balnex usr/lib/balnex/createcd; do
  [[ -f "$root/$file" && -x "$root/$file" ]] || fail "$file missing or not executable"
done
for file in usr/share/balnex/template/balnex.dbf usr/share/balnex/template/D000000/ceg.dbf \
            usr/share/icons/hicolor/scalable/apps/balnex.svg usr/share/doc/balnex/kezikonyv.pdf \
            usr/share/doc/balnex/copyright usr/share/doc/balnex/changelog.Debian.gz; do
  [ -f "$root/$file" ] || fail "$file missing"
done
doc="$root/usr/share/doc/balnex"
# The manual is the one the build made, with its pictures.
manual_text="$(pdftotext -enc UTF-8 "$doc/kezikonyv.pdf" - 2>/dev/null)" || fail "the manual is no PDF"
[[ "$manual_text" == *"Felhasználói kézikönyv"* ]] || fail "the manual has no title page"
[[ "$manual_text" != *"még nem készült el"* ]] || fail "the manual lacks screenshots"
[ "$(pdfimages -list "$doc/kezikonyv.pdf" | tail -n +3 | wc -l)" -ge 10 ] || fail "the manual has too few pictures"
grep -q '^License: proprietary' "$doc/copyright" || fail "copyright names no licence"
version="$(dpkg-deb -f "$deb" Version)"
zcat "$doc/changelog.Debian.gz" | head -1 | grep -q "^balnex ($version) " ||
  fail "the changelog's latest entry is not version $version"

[ -f "$root/usr/share/man/man1/balnex.1.gz" ] || fail "no manual page"

# lintian, when it is installed (scripts/setup installs it): no error and no
# warning.
if command -v lintian >/dev/null; then
  lintian --fail-on error,warning "$deb" >"$work/lintian.log" 2>&1 ||
    { cat "$work/lintian.log" >&2; fail "lintian finds faults"; }
fi
desktop="$root/usr/share/applications/balnex.desktop"
grep -qx 'Name=Aquivel - Gyógyfürdő elszámolási rendszer' "$desktop" || fail "desktop entry's Name"
grep -qx 'Exec=balnex' "$desktop" || fail "desktop entry's Exec"
grep -qx 'Icon=balnex' "$desktop" || fail "desktop entry's Icon"

start() {  # <installation folder>: the unpacked launcher, offscreen, answering every box
  BALNEX_HOME="$1" QT_QPA_PLATFORM=offscreen BALNEX_TEST_AUTOCLOSE=1 \
    timeout 60 "$root/usr/bin/balnex" >"$work/out" 2>&1
}

home="$work/home/balnex"
status=0
start "$home" || status=$?
[ "$status" -eq 0 ] || { cat "$work/out" >&2; fail "the first start ended with $status"; }
grep -q '^\[window\] main_menu' "$work/out" || { cat "$work/out" >&2; fail "no main menu"; }
[[ -f "$home/balnex.dbf" && -f "$home/D000000/balnex.dbc" ]] || fail "no installation in $home"
[ "$(readlink -f "$home/createcd")" = "$(readlink -f "$root/usr/lib/balnex/createcd")" ] ||
  fail "createcd is not linked into the installation"

# The next start keeps the installation: nothing is copied over it.
echo kept >"$home/D000000/marker"
status=0
start "$home" || status=$?
[ "$status" -eq 0 ] || { cat "$work/out" >&2; fail "the second start ended with $status"; }
grep -q '^\[window\] main_menu' "$work/out" || { cat "$work/out" >&2; fail "no main menu at the second start"; }
[ "$(cat "$home/D000000/marker")" = kept ] || fail "the second start replaced the installation"

# A first start killed at any moment leaves either no installation or the
# whole template, and the start after it reaches the menu.
template="$root/usr/share/balnex/template"
for round in 1 2 3 4 5 6 7 8 9 10; do
  killed="$work/killed$round/balnex"
  BALNEX_HOME="$killed" QT_QPA_PLATFORM=offscreen BALNEX_TEST_AUTOCLOSE=1 \
    "$root/usr/bin/balnex" >/dev/null 2>&1 &
  sleep "$(printf '0.%03d' $((10 + RANDOM % 30)))"  # the copy is made in about this time
  kill -KILL $! 2>/dev/null || true
  wait $! 2>/dev/null || true
  if [ -e "$killed/balnex.dbf" ]; then
    while IFS= read -r file; do
      [ -e "$killed/$file" ] || fail "round $round: $file missing from the killed start's installation"
    done < <(cd "$template" && find . -type f)
  fi
  status=0
  start "$killed" || status=$?
  [ "$status" -eq 0 ] || { cat "$work/out" >&2; fail "round $round: the start after the kill ended with $status"; }
  grep -q '^\[window\] main_menu' "$work/out" ||
    { cat "$work/out" >&2; fail "round $round: no main menu after the kill"; }
done

# A folder with files but no installation is left as it is.
mkdir -p "$work/other"
echo mine >"$work/other/notes.txt"
status=0
start "$work/other" || status=$?
[ "$status" -ne 0 ] || fail "the launcher started in a folder of someone else's files"
[[ "$(ls -A "$work/other")" = notes.txt && "$(cat "$work/other/notes.txt")" = mine ]] ||
  fail "the launcher changed a folder that holds no installation"
echo "deb_package: $(basename "$deb") unpacks and its program starts"
