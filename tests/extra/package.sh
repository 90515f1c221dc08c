#!/usr/bin/env bash
# The packages as users get them. Makes them with scripts/package.sh, makes
# them again from the same sources in another folder (later, with another
# umask and time zone) and fails, with what diffoscope says, unless every
# file in dist/ comes out the same bit for bit. Checks the Windows zip's
# contents, and installs the Debian package the way a user
# would: with apt, into a fresh Debian 12 made with debootstrap, so that apt
# has to bring every library and font the package needs. Then starts the
# installed tavrelle there as an ordinary user on an Xvfb display of its own
# (:70 to :79), checks from outside that the full window opens with its
# controls where the control table puts them, closes it with Esc, purges the
# package and checks that nothing of it is left.
#
# Runs as root (debootstrap, chroot and mounts). Works in build/package-root:
#   base/       debootstrap's Debian 12 (minbase), kept between runs and made
#               again when a run did not finish it
#   apt-cache/  the packages apt downloaded, kept between runs (apt checks
#               them against the index before use)
#   again/      the second build's clone, removed at the end; again-dist/ is
#               what it made
#   root/       this run's copy of base, where the package goes
#   logs/       each step's output; a failing step shows the tail of its log
# debootstrap and apt in the root fetch from the Debian mirror and the
# security mirror this machine's apt uses (its sources.list and
# sources.list.d); DEBIAN_MIRROR and DEBIAN_SECURITY_MIRROR override them.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
cd "$root"

work="$root/build/package-root"
base="$work/base"
target="$work/root"
again="$work/again"

say() { echo "package: $*"; }
fail() {
  echo "package tier: $*" >&2
  exit 1
}
# Runs a step with its output in logs/NAME.log; a failure shows the tool's own
# words.
logged() {
  local name="$1"
  shift
  if ! "$@" >"$work/logs/$name.log" 2>&1; then
    echo "package tier: $name failed ($*); the end of $work/logs/$name.log:" >&2
    tail -n 25 "$work/logs/$name.log" >&2
    exit 1
  fi
}
in_root() { chroot "$target" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 \
  DEBIAN_FRONTEND=noninteractive "$@"; }

[[ $(id -u) -eq 0 ]] || fail "needs root (debootstrap, chroot and mounts)"
mkdir -p "$work/logs" "$work/apt-cache/partial"

# Everything mounted at or below a folder, deepest first; also what an
# interrupted run left behind. Nothing may stay mounted where rm -rf goes:
# it would delete through a bind mount into the host.
mounted_below() { findmnt -rn -o TARGET | awk -v p="$1/" 'index($0 "/", p) == 1' | sort -r; }
unmount_below() {
  local folder="$1" point left
  for point in $(mounted_below "$folder"); do
    umount "$point" 2>/dev/null || umount -l "$point"
  done
  left="$(mounted_below "$folder")"
  [[ -z "$left" ]] || fail "cannot unmount everything below $folder: $(paste -sd' ' <<<"$left")"
}
remove_root() {
  unmount_below "$1"
  rm -rf --one-file-system "$1"
}

app_pid="" xvfb_pid=""
cleanup() {
  [[ -n "$app_pid" ]] && kill "$app_pid" 2>/dev/null || true
  [[ -n "$xvfb_pid" ]] && kill "$xvfb_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  unmount_below "$target"
  rm -rf --one-file-system "$again"
}
trap cleanup EXIT

# --- The packages ----------------------------------------------------------------
say "making the packages (scripts/package.sh)"
logged setup scripts/setup.sh
logged package scripts/package.sh
version="$(sed -n 's/.*currentVersion = "\([0-9]*\)".*/\1/p' src/update/update.cpp)"
deb="$root/dist/tavrelle_${version}_$(dpkg --print-architecture).deb"
zip="$root/dist/tavrelle-$version-windows.zip"
[[ -f "$deb" ]] || fail "scripts/package.sh made no $deb"
[[ -f "$zip" ]] || fail "scripts/package.sh made no $zip"
[[ -f dist/SHA256SUMS ]] || fail "scripts/package.sh made no dist/SHA256SUMS"
logged checksums sh -c 'cd dist && sha256sum --strict -c SHA256SUMS'
for file in "$deb" "$zip"; do
  grep -qE "^[0-9a-f]{64}  $(basename "$file")\$" dist/SHA256SUMS || fail "dist/SHA256SUMS has no line for $(basename "$file")"
done

# --- The same again, elsewhere -------------------------------------------------------
# A clone of HEAD with the working tree's changes on top (none in CI, which
# tests a clean clone), so that both builds have the sources under test and
# the same last commit. Its own build folders, a clone made and built with
# another umask, in a time zone 14 hours east: a file that differs shows a
# date, path, order, owner or permission that leaked into it.
say "making them again in another folder, to compare"
rm -rf --one-file-system "$again" "$work/again-dist"
mkdir -p "$again"
(
  umask 077
  git init -q "$again/tavrelle"
  git -C "$again/tavrelle" fetch -q "$root" HEAD
  git -C "$again/tavrelle" checkout -q --detach FETCH_HEAD
) >"$work/logs/clone.log" 2>&1 || fail "cannot clone HEAD into $again: $(cat "$work/logs/clone.log")"
git diff --binary HEAD >"$work/uncommitted.diff"
if [[ -s "$work/uncommitted.diff" ]]; then
  say "with the working tree's uncommitted changes"
  logged uncommitted git -C "$again/tavrelle" apply --binary "$work/uncommitted.diff"
fi
git ls-files -z --others --exclude-standard | tar --null -T - -cf - | (umask 077 && tar -xf - -C "$again/tavrelle")
started=$SECONDS
logged package-again sh -c 'cd "$1" && umask 077 && TZ=Pacific/Kiritimati exec scripts/package.sh' sh "$again/tavrelle"
say "the second build took $((SECONDS - started)) s"
mv "$again/tavrelle/dist" "$work/again-dist"
rm -rf --one-file-system "$again"

# Each released file and the checksum list, against the first build's.
differ=()
rm -f "$work"/logs/diffoscope-*.txt
mapfile -t released < <(awk '{ print $2 }' dist/SHA256SUMS)
for name in "${released[@]}" SHA256SUMS; do
  first="dist/$name" second="$work/again-dist/$name"
  [[ -f "$second" ]] || { differ+=("$name: the second build made no such file"); continue; }
  cmp -s "$first" "$second" && continue
  report="$work/logs/diffoscope-$name.txt"
  timeout 600 diffoscope --text "$report" "$first" "$second" >/dev/null 2>&1 || true
  differ+=("$name differs; diffoscope says (all of it in $report):
$(head -n 60 "$report" 2>/dev/null)")
done
if [[ ${#differ[@]} -gt 0 ]]; then
  fail "two builds of the same sources differ (first: dist/, second: $work/again-dist/):
$(printf '%s\n' "${differ[@]}")"
fi
say "built twice, the same bit for bit: $(paste -sd' ' <<<"${released[*]}")"

say "the Windows zip"
folder="tavrelle-$version-windows"
listing="$(unzip -Z1 "$zip")"
for name in tavrelle.exe tavrelle-x64.exe tavrelle-sim.exe tavrelle-sim-x64.exe README.txt; do
  grep -qxF "$folder/$name" <<<"$listing" || fail "$zip lacks $folder/$name: $(paste -sd' ' <<<"$listing")"
done
# Each program is the Windows executable for its processor: the PE header's
# machine field (0x14c for 32-bit x86, 0x8664 for x86-64); the simulators
# are console programs (subsystem 3), the others window programs (2).
unzipped="$work/zip"
rm -rf "$unzipped"
logged unzip unzip -q "$zip" -d "$unzipped"
python3 - "$unzipped/$folder" <<'EOF' || fail "a program in the zip is not what its name says"
import struct, sys
for name, machine, subsystem in (("tavrelle.exe", 0x14C, 2), ("tavrelle-x64.exe", 0x8664, 2),
                                 ("tavrelle-sim.exe", 0x14C, 3), ("tavrelle-sim-x64.exe", 0x8664, 3)):
    data = open(f"{sys.argv[1]}/{name}", "rb").read()
    pe = struct.unpack_from("<I", data, 0x3C)[0] if data[:2] == b"MZ" else -1
    if pe < 0 or data[pe:pe + 4] != b"PE\0\0" or struct.unpack_from("<H", data, pe + 4)[0] != machine:
        sys.exit(f"{name} is not a Windows program for machine {machine:#x}")
    if struct.unpack_from("<H", data, pe + 24 + 68)[0] != subsystem:
        sys.exit(f"{name} is not a {'console' if subsystem == 3 else 'window'} program")
EOF
readme="$(iconv -f UTF-8 -t UTF-8 "$unzipped/$folder/README.txt")" || fail "README.txt is not UTF-8"
for words in "tavrelle.exe" "tavrelle-x64.exe" "tavrelle-sim.exe --random 5" "彩票" "32 位" "64-bit" "Vista" "Run anyway" "仍要运行" "随机生成" "Esc"; do
  grep -qF "$words" <<<"$readme" || fail "README.txt does not mention \"$words\""
done

# --- A fresh Debian 12 --------------------------------------------------------------
if [[ ! -e "$base/.tavrelle-complete" ]]; then
  mirror="${DEBIAN_MIRROR:-$(python3 tests/package/apt_mirror.py bookworm || true)}"
  security_mirror="${DEBIAN_SECURITY_MIRROR:-$(python3 tests/package/apt_mirror.py bookworm-security || true)}"
  [[ -n "$mirror" ]] || fail "this machine's apt sources have no bookworm mirror: set DEBIAN_MIRROR"
  say "making a Debian 12 root with debootstrap ($mirror)"
  remove_root "$base"
  logged debootstrap debootstrap --variant=minbase bookworm "$base" "$mirror"
  # As a Debian 12 installation has them: the point releases and the
  # security updates beside the release.
  {
    echo "deb $mirror bookworm main"
    echo "deb $mirror bookworm-updates main"
    if [[ -n "$security_mirror" ]]; then
      echo "deb $security_mirror bookworm-security main"
    else
      say "no security mirror in this machine's apt sources (DEBIAN_SECURITY_MIRROR): the root goes without" >&2
    fi
  } >"$base/etc/apt/sources.list"
  touch "$base/.tavrelle-complete"
fi
say "a fresh copy of the Debian 12 root"
remove_root "$target"
cp -a "$base" "$target"
rm "$target/.tavrelle-complete"

mount -t proc proc "$target/proc"
mount -t tmpfs -o mode=1777 tmpfs "$target/dev/shm"
mount --bind "$work/apt-cache" "$target/var/cache/apt/archives"
cp /etc/resolv.conf "$target/etc/resolv.conf"

# --- Install as a user would ---------------------------------------------------------
say "apt install ./dist/$(basename "$deb") in the fresh root, as the README says"
mkdir -p "$target/root/tavrelle/dist"
cp "$deb" "$target/root/tavrelle/dist/"
logged apt-update in_root apt-get update
# Without recommends: what the package depends on has to be enough.
logged apt-install in_root sh -c 'cd /root/tavrelle && apt install -y --no-install-recommends "./dist/$1"' \
  sh "$(basename "$deb")"
rm -r "$target/root/tavrelle"
status="$(in_root dpkg-query -W -f='${Status}' tavrelle 2>&1 || true)"
[[ "$status" == "install ok installed" ]] || fail "tavrelle is not installed: $status"
mapfile -t owned < <(in_root dpkg -L tavrelle)
owned_list="$(printf '%s\n' "${owned[@]}")"
for path in /usr/bin/tavrelle /usr/share/applications/org.tavrelle.Tavrelle.desktop \
  /usr/share/metainfo/org.tavrelle.Tavrelle.metainfo.xml /usr/share/icons/hicolor/scalable/apps/org.tavrelle.Tavrelle.svg \
  /usr/share/icons/hicolor/{16x16,22x22,24x24,32x32,48x48,64x64,128x128,256x256}/apps/org.tavrelle.Tavrelle.png; do
  grep -qxF "$path" <<<"$owned_list" || fail "the package does not install $path"
  [[ -s "$target$path" ]] || fail "$path is missing or empty in the root"
done
# Every text of the window is Chinese: a font that has the characters.
fonts="$(in_root fc-list ':lang=zh' family)"
[[ -n "$fonts" ]] || fail "no font with Chinese characters came with the package"
logged desktop-entry desktop-file-validate "$target/usr/share/applications/org.tavrelle.Tavrelle.desktop"
logged metainfo appstreamcli validate --no-net "$target/usr/share/metainfo/org.tavrelle.Tavrelle.metainfo.xml"
logged user in_root useradd --create-home --shell /bin/sh player
# What a desktop session gives its user.
in_root install -d -o player -g player -m 700 /tmp/runtime-player

# --- Start it --------------------------------------------------------------------
# The first free display from :70 to :79.
source scripts/xvfb.sh
start_xvfb 70 79 "$work/logs/xvfb.log" ||
  fail "no Xvfb display from :70 to :79 could start: $(cat "$work/logs/xvfb.log" 2>/dev/null)"
display="${xvfb_display#:}"
# The display's socket reaches into the root.
mkdir -p "$target/tmp/.X11-unix"
mount --bind /tmp/.X11-unix "$target/tmp/.X11-unix"
export DISPLAY=":$display"

# Qt draws every control into the one X window of the main window;
# QT_USE_NATIVE_WINDOWS=1 gives each control an X window of its own, so that
# the X server can tell from outside where each one is.
say "starting the installed tavrelle as a user on :$display"
chroot --userspec=player:player "$target" /usr/bin/env -i PATH=/usr/bin:/bin HOME=/home/player USER=player \
  XDG_RUNTIME_DIR=/tmp/runtime-player LANG=C.UTF-8 DISPLAY=":$display" QT_USE_NATIVE_WINDOWS=1 tavrelle >"$work/logs/tavrelle.log" 2>&1 &
app_pid=$!
window=""
for _ in $(seq 300); do
  window="$(xdotool search --onlyvisible --name '^Tavrelle$' 2>/dev/null | head -n 1 || true)"
  [[ -n "$window" ]] && break
  kill -0 "$app_pid" 2>/dev/null || break
  sleep 0.1
done
if [[ -z "$window" ]]; then
  kill -0 "$app_pid" 2>/dev/null && fail "no window \"Tavrelle\" showed within 30 s: $(cat "$work/logs/tavrelle.log")"
  status=0
  wait "$app_pid" || status=$?
  app_pid=""
  server="the X server on :$display still answers"
  xdpyinfo -display ":$display" >/dev/null 2>&1 ||
    server="the X server on :$display does not answer: $(tail -n 5 "$work/logs/xvfb.log")"
  fail "tavrelle ended with status $status before its window showed ($server): $(cat "$work/logs/tavrelle.log")"
fi
sleep 1 # the first paint
import -window "$window" "$work/window.png" 2>/dev/null || true

logged table-geometry g++ -std=c++20 -O1 -finput-charset=UTF-8 -fexec-charset=CP936 -Isrc \
  tests/package/table_geometry.cpp src/table/control_table.cpp src/text/text.cpp -o "$work/table_geometry"
"$work/table_geometry" >"$work/table.txt"
checked="$(python3 tests/package/check_window.py "$window" "$work/table.txt")" || fail "the window: see above"
say "$checked"
# The window shows the installed icon (found in the hicolor theme).
icon="$(xprop -len 16 -id "$window" _NET_WM_ICON 2>&1 || true)"
[[ "$icon" == "_NET_WM_ICON(CARDINAL)"* ]] || fail "the window has no icon: $icon"
say "the window shows the installed icon"

# Esc closes the window, and the program ends with status 0. The key goes
# through XTEST to the focused window, as a typed one does (a key sent to
# the window itself would find it gone by the time of its release).
xdotool windowfocus --sync "$window"
xdotool key Escape
status=0
for _ in $(seq 100); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$app_pid" 2>/dev/null && fail "tavrelle is still running 10 s after Esc"
wait "$app_pid" || status=$?
app_pid=""
[[ $status -eq 0 ]] || fail "tavrelle ended with status $status after Esc: $(cat "$work/logs/tavrelle.log")"
say "Esc closed it with status 0"

# --- Purge --------------------------------------------------------------------------
logged purge in_root apt purge -y tavrelle
status="$(in_root dpkg-query -W -f='${Status}' tavrelle 2>/dev/null || true)"
[[ -z "$status" || "$status" == *" not-installed" ]] || fail "after the purge dpkg still has tavrelle as \"$status\""
for path in "${owned[@]}"; do
  [[ "$path" == /. ]] && continue
  [[ -e "$target$path" || -L "$target$path" ]] || continue
  # A folder that another package also owns stays, rightly.
  [[ -d "$target$path" ]] && in_root dpkg-query -S "$path" >/dev/null 2>&1 && continue
  fail "$path is left after the purge"
done
# Nothing mounted from the host may be searched.
unmount_below "$target"
left="$(find "$target" -path "$target/home" -prune -o -iname '*tavrelle*' -print)"
[[ -z "$left" ]] || fail "left after the purge: $(paste -sd' ' <<<"$left")"
say "the purge left nothing behind"

remove_root "$target"
say "passed: package, install, window, close and purge"
