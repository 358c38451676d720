#!/usr/bin/env bash
# The Debian package as a user meets it: `make package` builds it, desktop-file-validate,
# appstreamcli and lintian find no error in it, `apt-get install ./karvel_<version>_amd64.deb`
# installs it, the installed program's first start for a fresh user makes drive C from the
# installed demo drive and shows the board, a click on a song sounds at the private sound server's
# null sink, closing the window ends the program with status 0, and `apt-get remove --purge`
# leaves none of the package's files behind.
#
# It changes the machine's packages while it runs, as CI's fresh machine allows, and removes the
# package again on every way out. Exits 77 (skipped) without root or sudo, without the tools or
# the sound server of scripts/with-pulse.sh, or when a karvel package is installed already (it is
# someone's, and is left alone).
#
# Usage: tests/package/run-package.sh <build folder> <e2e_closewindow helper>
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../.." && pwd)
E2E_NAME=package
# shellcheck source=../../scripts/e2e-lib.sh
source "$repo/scripts/e2e-lib.sh"
build=$(realpath "$1")
close_window=$(realpath "$2")

skip() { e2e_log "SKIP: $*"; exit 77; }
sudo=""
if [ "$(id -u)" -ne 0 ]; then
  sudo -n true 2>/dev/null || skip "installing a package needs root or sudo without a password"
  sudo="sudo -n"
fi
e2e_need_tools import convert make apt-get dpkg-deb lintian appstreamcli desktop-file-validate flock

E2E_WORK=$(mktemp -d "${TMPDIR:-/tmp}/karvel-package.XXXXXX")
installed_by_us=0
# The package goes before anything else, so a failure leaves the machine as it was.
package_cleanup() {
  local status=$?
  if [ "$installed_by_us" -eq 1 ]; then
    e2e_log "removing the package again"
    # The program goes first, so that nothing runs from the package while it is removed.
    if [ -n "${E2E_APP:-}" ]; then kill -KILL "$E2E_APP" 2>/dev/null || true; fi
    DEBIAN_FRONTEND=noninteractive $sudo apt-get remove --purge -y -qq -o DPkg::Lock::Timeout=300 karvel \
      >"$E2E_WORK/purge-on-exit.log" 2>&1 || { cat "$E2E_WORK/purge-on-exit.log" >&2; status=1; }
  fi
  e2e_cleanup
  exit "$status"
}
trap package_cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# One run at a time on a machine: two runs would install and remove the same package.
exec 9>"${TMPDIR:-/tmp}/karvel-package-test.lock"
flock -w 600 9 || e2e_fail "another package test holds the lock"
if dpkg-query -W -f='${Status}' karvel 2>/dev/null | grep -q 'installed'; then
  skip "a karvel package is installed already; it is left alone"
fi

# As the README says it, from a shell of its own (not the suite's make).
rm -f "$build"/karvel_*.deb
(unset MAKEFLAGS MFLAGS MAKELEVEL MAKEOVERRIDES
  make -C "$repo" package BUILD="$build") >"$E2E_WORK/package.log" 2>&1 ||
  { cat "$E2E_WORK/package.log" >&2; e2e_fail "make package failed"; }
version=$(sed -n 's/^project(karvel VERSION \([0-9.]*\) .*/\1/p' "$repo/CMakeLists.txt")
deb=$build/karvel_${version}_amd64.deb
[ -f "$deb" ] || e2e_fail "make package made no $deb: $(ls "$build"/*.deb 2>/dev/null)"
e2e_log "built $(basename "$deb")"

# What the package holds and says of itself.
control() { dpkg-deb -f "$deb" "$1"; }
[ "$(control Version)" = "$version" ] || e2e_fail "the package's version is $(control Version), not $version"
for needed in libqt6widgets6 libsdl2 libfluidsynth3 fonts-dseg timgm6mb-soundfont; do
  control Depends | grep -q "$needed" || e2e_fail "Depends lacks $needed: $(control Depends)"
done
control Recommends | grep -q libasound2-plugins || e2e_fail "Recommends lacks libasound2-plugins"
dpkg-deb -x "$deb" "$E2E_WORK/contents"
contents=$E2E_WORK/contents
for path in usr/bin/karvel usr/share/applications/karvel.desktop \
  usr/share/icons/hicolor/scalable/apps/karvel.svg usr/share/icons/hicolor/48x48/apps/karvel.png \
  usr/share/metainfo/org.example.karvel.metainfo.xml usr/share/man/man1/karvel.1.gz \
  usr/share/doc/karvel/README.md usr/share/doc/karvel/LICENSE usr/share/doc/karvel/copyright \
  usr/share/doc/karvel/changelog.gz usr/share/karvel/demo/drive_c/KARVEL/TEMES/First.qbk; do
  [ -e "$contents/$path" ] || e2e_fail "the package has no /$path"
done
identify "$contents/usr/share/icons/hicolor/48x48/apps/karvel.png" | grep -q ' PNG 48x48 ' ||
  e2e_fail "the bitmap icon is not a 48x48 PNG"
grep -q 'GPL-3.0-or-later' "$contents/usr/share/doc/karvel/copyright" || e2e_fail "copyright names no licence"
desktop-file-validate "$contents/usr/share/applications/karvel.desktop" >&2 ||
  e2e_fail "desktop-file-validate refuses the desktop entry"
appstreamcli validate --no-net "$contents/usr/share/metainfo/org.example.karvel.metainfo.xml" >&2 ||
  e2e_fail "appstreamcli refuses the metainfo file"
# Errors fail; warnings and notes are printed for the reader.
lintian --fail-on error "$deb" >&2 || e2e_fail "lintian reports errors"
e2e_log "desktop-file-validate, appstreamcli and lintian accept the package"

# Installed as users install it.
installed_by_us=1
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq -o DPkg::Lock::Timeout=300 "$deb" \
  >"$E2E_WORK/install.log" 2>&1 || { cat "$E2E_WORK/install.log" >&2; e2e_fail "apt-get install failed"; }
dpkg -L karvel >"$E2E_WORK/files" || e2e_fail "dpkg does not list karvel after installing"
grep -qx /usr/bin/karvel "$E2E_WORK/files" || e2e_fail "dpkg -L karvel lists no /usr/bin/karvel"
e2e_log "installed: $(wc -l <"$E2E_WORK/files") paths"

# A fresh user's first start: no drive C yet, drive C made from the installed demo drive.
home=$E2E_WORK/home
mkdir -p "$home/data"
drive=$home/data/karvel/drive_c
e2e_start_screen
e2e_start_recording
(cd "$home" && exec env -u KARVEL_DRIVE_C HOME="$home" XDG_DATA_HOME="$home/data" QT_QPA_PLATFORM=xcb \
  SDL_AUDIODRIVER=pulseaudio /usr/bin/karvel) >"$E2E_WORK/program.log" 2>&1 &
E2E_APP=$!
e2e_pids+=("$E2E_APP")
e2e_wait_for_main_window
e2e_wait_for 10 e2e_board_drawn || e2e_fail "the board was not drawn"
diff -r /usr/share/karvel/demo/drive_c "$drive" >&2 || e2e_fail "drive C is not a copy of the installed demo drive"
e2e_log "first start: drive C made at $drive, board shown"

read -r x y < <(e2e_song_button_centre 1)
xdotool mousemove --sync "$x" "$y"
silent_until=$(e2e_recorded_frames)
[ -z "$(e2e_first_sound_frame 0)" ] || e2e_fail "sound reached the sink before the click"
xdotool click 1
e2e_wait_for 5 e2e_sound_after "$silent_until" || e2e_fail "no sound at the sink within 5 s of the click"
e2e_log "a click on song 1 sounds at the null sink"

e2e_close_and_expect_clean_end "$close_window" 10

# Removed: nothing of the package is left; a folder it listed may stay only as another package's.
installed_by_us=0
DEBIAN_FRONTEND=noninteractive $sudo apt-get remove --purge -y -qq -o DPkg::Lock::Timeout=300 karvel \
  >"$E2E_WORK/purge.log" 2>&1 || { cat "$E2E_WORK/purge.log" >&2; e2e_fail "apt-get remove --purge failed"; }
! dpkg -L karvel >/dev/null 2>&1 || e2e_fail "dpkg still lists karvel after the purge"
left=()
while IFS= read -r path; do
  [ -e "$path" ] || [ -L "$path" ] || continue
  [ -d "$path" ] && [ ! -L "$path" ] && dpkg -S "$path" >/dev/null 2>&1 && continue
  left+=("$path")
done <"$E2E_WORK/files"
[ ${#left[@]} -eq 0 ] || e2e_fail "left after the purge: ${left[*]}"
e2e_log "PASS: package built, checked, installed, run and purged"
