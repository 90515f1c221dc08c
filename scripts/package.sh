#!/usr/bin/env bash
# Makes what users install:
#   dist/tavrelle_<version>_amd64.deb         the Linux program for Debian 12,
#                                             with no update check (apt brings
#                                             new versions)
#   dist/tavrelle-<version>-windows.zip       tavrelle.exe (32-bit) and
#                                             tavrelle-x64.exe with a read-me,
#                                             and the console simulators
#                                             tavrelle-sim.exe, tavrelle-sim-x64.exe
#   dist/*.exe                                the zip's programs on their own
#   dist/SHA256SUMS                           the checksum of each of these
#
# The same commit makes the same files, bit for bit, in any folder, at any
# time, in any time zone and with any umask: every date in them is the last
# commit's (SOURCE_DATE_EPOCH, when set, wins), and the files' order,
# owners and permissions are fixed.
#
#   scripts/package.sh [--update-url URL] [--download-url URL] [--screenshot-url URL]
#
# --update-url and --download-url go into the Windows programs only; without
# them (the default) those check for nothing either. --screenshot-url is
# where docs/screenshot.png is published, for software centres (AppStream).
# Installs what it needs first (scripts/setup.sh). Builds in build/package.
# The maintainer named in the package: DEBFULLNAME and DEBEMAIL, else the
# author of the last commit (not the builder's own git settings: whoever
# builds the commit gets the same package).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"

usage() { echo "usage: scripts/package.sh [--update-url URL] [--download-url URL] [--screenshot-url URL]" >&2; exit 2; }
update_url="" download_url="" screenshot_url=""
while [[ $# -gt 0 ]]; do
  case "$1" in
    --update-url) update_url="${2:?--update-url needs an address}"; shift 2 ;;
    --download-url) download_url="${2:?--download-url needs an address}"; shift 2 ;;
    --screenshot-url) screenshot_url="${2:?--screenshot-url needs an address}"; shift 2 ;;
    *) usage ;;
  esac
done
fail() { echo "package.sh: $*" >&2; exit 1; }

# The program's own idea of its version is the one the package carries.
version="$(sed -n 's/.*currentVersion = "\([0-9]*\)".*/\1/p' src/update/update.cpp)"
[[ -n "$version" ]] || fail "cannot find the program's version in src/update/update.cpp"
arch="$(dpkg --print-architecture)"
work="$root/build/package"
mkdir -p "$work" "$root/dist"
deb="$root/dist/tavrelle_${version}_${arch}.deb"
zip="$root/dist/tavrelle-${version}-windows.zip"
sums="$root/dist/SHA256SUMS"
released=()

# Dates from the last commit, so that the same sources make the same files;
# the compilers and dpkg-deb read it too.
if [[ -z "${SOURCE_DATE_EPOCH:-}" ]]; then
  SOURCE_DATE_EPOCH="$(git log -1 --format=%ct 2>/dev/null)" && [[ -n "$SOURCE_DATE_EPOCH" ]] ||
    fail "not a git checkout: set SOURCE_DATE_EPOCH to the sources' date (seconds since 1970)"
fi
export SOURCE_DATE_EPOCH
commit_time="$SOURCE_DATE_EPOCH"
# Zip stores local times, and nothing else here may depend on the zone.
export TZ=UTC
# Every file's permissions are set below; sorting is bytewise.
umask 022
export LC_ALL=C.UTF-8

scripts/setup.sh

# Fixes what the umask and the clock left in a folder about to be packed:
# folders and programs rwxr-xr-x, other files rw-r--r--, every date the
# commit's.
settle() {
  find "$1" -type d -exec chmod 755 {} +
  find "$1" -type f -perm /u+x -exec chmod 755 {} +
  find "$1" -type f ! -perm /u+x -exec chmod 644 {} +
  find "$1" -exec touch -h -d "@$commit_time" {} +
}

# --- The Debian package ------------------------------------------------------
echo "== $(basename "$deb")"
# Debian's compiler and linker flags, hardening included. No update check:
# the addresses are set empty on purpose, whatever an earlier run left in the
# build folder's cache.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
BUILD_TYPE=Release scripts/build.sh "$work/linux" -DTAVRELLE_TESTS=OFF -DTAVRELLE_BENCH=OFF \
  -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)" \
  -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" \
  -DCMAKE_INSTALL_PREFIX=/usr -DTAVRELLE_UPDATE_URL= -DTAVRELLE_DOWNLOAD_URL= -DTAVRELLE_UPDATE_CA= \
  -DTAVRELLE_SCREENSHOT_URL="$screenshot_url"

stage="$work/stage"
rm -rf "$stage"
DESTDIR="$stage" cmake --install "$work/linux" --strip >/dev/null
desktop-file-validate "$stage/usr/share/applications/org.tavrelle.Tavrelle.desktop" ||
  fail "desktop-file-validate found faults in the menu entry"
appstreamcli validate --no-net "$stage/usr/share/metainfo/org.tavrelle.Tavrelle.metainfo.xml" >"$work/appstream.log" ||
  fail "appstreamcli found faults in the metadata: $(cat "$work/appstream.log")"
doc="$stage/usr/share/doc/tavrelle"
mkdir -p "$doc" "$stage/DEBIAN"

maintainer_name="${DEBFULLNAME:-$(git log -1 --format=%an 2>/dev/null || true)}"
maintainer_email="${DEBEMAIL:-$(git log -1 --format=%ae 2>/dev/null || true)}"
[[ -n "$maintainer_name" && -n "$maintainer_email" ]] ||
  fail "name the package's maintainer: set DEBFULLNAME and DEBEMAIL"
maintainer="$maintainer_name <$maintainer_email>"

cat >"$doc/copyright" <<EOF
Tavrelle

Copyright $(date -u -d "@$commit_time" +%Y) Tavrelle developers.
All rights reserved.
EOF
{
  echo "tavrelle ($version) stable; urgency=medium"
  echo
  echo "  * Release $version."
  echo
  echo " -- $maintainer  $(date -u -R -d "@$commit_time")"
} | gzip -9n >"$doc/changelog.gz"
gzip -9nc docs/tavrelle.1 >"$work/tavrelle.1.gz"
install -D -m 644 "$work/tavrelle.1.gz" "$stage/usr/share/man/man1/tavrelle.1.gz"

# What dpkg-gencontrol counts: each file's (and link's) size in KiB rounded
# up, 1 for anything else. Unlike du, the same on every file system.
installed_size() {
  (cd "$stage" && find . -path ./DEBIAN -prune -o -printf '%y %s\n') |
    awk '{ n += ($1 == "f" || $1 == "l") ? int(($2 + 1023) / 1024) : 1 } END { print n + 0 }'
}

# Dependencies: the packages of the libraries the program links, found by
# dpkg-shlibdeps (which wants a source package's control file to look at),
# a font with the Chinese characters every text of the window is in, and the
# icon theme the icon goes into (without its index the program finds no
# window icon there).
shlib="$work/shlibdeps"
rm -rf "$shlib"
mkdir -p "$shlib/debian"
printf 'Source: tavrelle\n\nPackage: tavrelle\nArchitecture: any\n' >"$shlib/debian/control"
depends="$(cd "$shlib" && dpkg-shlibdeps -O "$stage/usr/bin/tavrelle" 2>"$shlib/errors")" ||
  fail "dpkg-shlibdeps failed: $(cat "$shlib/errors")"
depends="${depends#shlibs:Depends=}"
[[ -n "$depends" ]] || fail "dpkg-shlibdeps found no dependencies of usr/bin/tavrelle"
depends+=", fonts-wqy-microhei | fonts-noto-cjk | fonts-wqy-zenhei, hicolor-icon-theme"

cat >"$stage/DEBIAN/control" <<EOF
Package: tavrelle
Version: $version
Architecture: $arch
Maintainer: $maintainer
Installed-Size: $(installed_size)
Depends: $depends
Section: misc
Priority: optional
Description: simulator of a two-colour number lottery
 Tavrelle keeps up to five tickets of six red numbers from 1 to 33 and one
 blue number from 1 to 16, draws as many times as asked, judges every
 ticked ticket against each draw, logs each draw and each win, and keeps
 the tallies of draws, money spent, money won and wins per prize level.
 .
 Nothing is bought or paid; the money is only counted. The window is in
 Simplified Chinese.
EOF
(cd "$stage" && find usr -type f -print0 | sort -z | xargs -0 md5sum >DEBIAN/md5sums)
settle "$stage"
rm -f "$deb"
# dpkg-deb sorts the files by name and dates the archive's members by
# SOURCE_DATE_EPOCH; one thread compresses the same on every machine.
dpkg-deb --root-owner-group -Zxz --threads-max=1 --build "$stage" "$deb" >/dev/null
echo "lintian:"
lintian --fail-on error "$deb" || fail "lintian found errors in $deb"
echo "$deb"
released+=("$deb")

# --- The Windows zip --------------------------------------------------------
echo "== $(basename "$zip")"
TAVRELLE_NO_DIST=1 scripts/build-windows.sh --arch both "$work/windows" \
  -DTAVRELLE_UPDATE_URL="$update_url" -DTAVRELLE_DOWNLOAD_URL="$download_url" | tee "$work/windows.out"
# The zip holds every program build-windows.sh names among its lines.
programs=()
while IFS= read -r line; do
  if [[ "$line" == "$work/windows/"*.exe && -f "$line" ]]; then programs+=("$line"); fi
done <"$work/windows.out"
[[ ${#programs[@]} -gt 0 ]] || fail "scripts/build-windows.sh named no program it built"

folder="tavrelle-$version-windows"
content="$work/zip/$folder"
rm -rf "$work/zip"
mkdir -p "$content"
cp "${programs[@]}" "$content/"
if [[ -n "$update_url" ]]; then
  update_host="${update_url#*://}"
  update_host="${update_host%%/*}"
  check_zh="每次启动时，程序会先通过网络（HTTPS，$update_host）检查是否有新版本。
有新版本或无法检查时，窗口只显示一个小面板，其中的按钮可打开下载页面。"
  check_en="At every start it first checks over the network (HTTPS, $update_host)
whether a new version is out. When one is, or when the check fails, the
window shows only a small panel whose button opens the download page."
else
  check_zh="此版本不会检查更新，也不会连接网络。"
  check_en="This build does not check for new versions and never connects to the network."
fi
# The console simulator, where the zip holds it.
sim_zh="" sim_en=""
if [[ -e "$content/tavrelle-sim.exe" ]]; then
  sim_zh="
不开窗口的模拟器：在命令提示符中运行 tavrelle-sim.exe（64 位 Windows 也可用
tavrelle-sim-x64.exe），规则与窗口相同，几秒内完成窗口要几天才能完成的开奖，
并在每个结果旁列出精确的期望值。例如：
  tavrelle-sim.exe --random 5 --draws 1000000
  tavrelle-sim.exe --random 5 --until-first-prize --trials 20 --chart runs.svg
（第二行：20 次各开到一等奖为止，给出所需期数的分布和直方图。tavrelle-sim.exe --help 列出全部选项；命令提示符需使用含中文字符的字体。）
"
  sim_en="
Without a window: tavrelle-sim.exe (or tavrelle-sim-x64.exe on 64-bit
Windows) runs in a Command Prompt with the same rules, makes in seconds the
draws the window needs days for, and puts the exact odds beside every
result. For example:
  tavrelle-sim.exe --random 5 --draws 1000000
  tavrelle-sim.exe --random 5 --until-first-prize --trials 20 --chart runs.svg
(The second: 20 runs, each until a first prize, with the distribution of the
draws it took and its histogram. tavrelle-sim.exe --help lists every option; the Command Prompt needs a
font with Chinese characters.)
"
fi
# UTF-8 with a byte order mark and CRLF line ends: Notepad shows it right on
# every Windows version.
{
  printf '\xef\xbb\xbf'
  cat <<EOF
Tavrelle $version — 彩票开奖模拟器

Tavrelle 模拟红蓝号码彩票开奖：最多保存五组选号，勾选参与的组，设定开奖次数后开始，
程序逐期开奖、对奖，记录每期和每次中奖，并统计花费、奖金和各等奖次数。
不涉及任何真实的购买或付款。

运行哪个文件：
  tavrelle.exe       Windows Vista 至 Windows 11，32 位和 64 位均可
  tavrelle-x64.exe   Windows Vista 至 Windows 11，仅限 64 位
两个文件都无需安装，双击即可运行；窗口文字为简体中文。

这两个程序没有数字签名。第一次运行时，Windows SmartScreen 可能显示
"Windows 已保护你的电脑"：点"更多信息"，再点"仍要运行"即可。

使用方法：
  - 勾选每组右边的方框，让该组参与开奖；取消勾选会清空该组。
  - 在格子里输入号码（前六格为红球 1-33，第七格为蓝球 1-16），
    或按"随机生成"为所有已勾选的组随机选号。
  - 在"设置开奖注数"右边的框里输入开奖次数（开始时为 100）。
  - 按"开桨"开始开奖，按"停止"随时停止；右边的记录框列出每期号码和中奖。
  - Tab 和 Shift+Tab 在各按钮和格子之间移动，Enter 或空格键按下当前按钮；
    Esc 关闭窗口。
$sim_zh
$check_zh

------------------------------------------------------------------------

Tavrelle $version — a simulator of a two-colour number lottery

Keep up to five tickets, tick the ones that play, set a number of draws and
start a run: Tavrelle draws, judges every ticked ticket, logs each draw and
each win, and keeps the tallies of money spent, money won and wins per prize
level. Nothing is bought or paid; the money is only counted.

Which file to run:
  tavrelle.exe       Windows Vista to Windows 11, 32-bit or 64-bit
  tavrelle-x64.exe   Windows Vista to Windows 11, 64-bit only
Neither needs installing: double-click it. The window is in Simplified
Chinese.

The programs are not signed. The first time one runs, Windows SmartScreen
may say "Windows protected your PC": click "More info", then "Run anyway".

How to use it:
  - Tick the box at the right of a group to make it play; unticking it
    empties the group.
  - Type the numbers into the boxes (the first six red, 1-33; the seventh
    blue, 1-16), or press 随机生成 to fill every ticked group at random.
  - Type the number of draws into the box beside 设置开奖注数 (100 at
    first).
  - Press 开桨 to start and 停止 to stop at any time; the log at the right
    lists every draw and every win.
  - Tab and Shift+Tab move between the buttons and boxes, Enter or Space
    presses the button that has the focus, and Esc closes the window.
$sim_en
$check_en

EOF
} | sed 's/$/\r/' >"$content/README.txt"
settle "$work/zip"
rm -f "$zip"
# Names sorted, no folder entries, no owners or extra time fields.
(cd "$work/zip" && find "$folder" -type f | sort | zip -q -X -D "$zip" -@)
unzip -l "$zip"
echo "$zip"
released+=("$zip")
# The programs on their own too, for those who download one alone.
for program in "$content"/*.exe; do
  cp "$program" "$root/dist/"
  released+=("$root/dist/$(basename "$program")")
done

# --- Checksums ------------------------------------------------------------------
(cd "$root/dist" && sha256sum -- "${released[@]##*/}") >"$sums.new"
mv "$sums.new" "$sums"
echo "$sums:"
cat "$sums"
