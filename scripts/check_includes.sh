#!/usr/bin/env bash
# Fails when a folder of src/ includes one it may not: dependencies run one
# way, from app/ down to the leaves (docs/ARCHITECTURE.md, "Which folder may
# include which"). Reads the #include "..." lines; ctest runs it.
#   scripts/check_includes.sh [SRC_DIR]
set -euo pipefail
src="${1:-$(cd "$(dirname "$0")/.." && pwd)/src}"

# folder: what its files may include besides their own folder. A subfolder
# without a line of its own follows its parent's (platform/headless/win32 is
# platform/headless); "platform" is platform/platform.h.
rules='
text:
table:             text
trace:
platform:          text table
platform/common:   text
platform/linux:    platform text table trace platform/common
platform/windows:  platform text table trace platform/common
platform/qt:       platform text table trace platform/common platform/linux
platform/win32:    platform text table trace platform/common platform/windows
platform/headless: platform text table trace platform/common platform/linux platform/windows
window:            text table trace platform
draw:              text table trace platform window
update:            text table trace platform window
app:               text table trace platform window draw update
sim:               text table trace platform platform/headless window draw update app
'

declare -A allowed
while read -r folder others; do
  [[ -n $folder ]] && allowed[${folder%:}]=" $others "
done <<<"$rules"

# The folder whose rule a path's folder follows, or nothing.
rule_of() {
  local folder="$1"
  while [[ -n $folder ]]; do
    [[ -v allowed[$folder] ]] && { echo "$folder"; return; }
    [[ $folder == */* ]] && folder="${folder%/*}" || folder=""
  done
}

bad=0
while IFS= read -r -d '' file; do
  relative="${file#"$src"/}"
  from="$(rule_of "$(dirname "$relative")")"
  if [[ -z $from ]]; then
    echo "$relative: its folder has no rule in scripts/check_includes.sh"
    bad=1
    continue
  fi
  while IFS= read -r included; do
    [[ $included == */* ]] || continue # beside the file
    to="$(rule_of "$(dirname "$included")")"
    if [[ -z $to ]]; then
      echo "$relative: $included: no such folder has a rule"
      bad=1
    elif [[ $to != "$from" && ${allowed[$from]} != *" $to "* ]]; then
      echo "$relative: $included: $from/ may not include $to/"
      bad=1
    fi
  done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$file")
done < <(find "$src" -type f \( -name '*.h' -o -name '*.cpp' \) -print0 | sort -z)

if [[ $bad != 0 ]]; then
  echo "check_includes: includes against the folder rules (see docs/ARCHITECTURE.md)"
  exit 1
fi
echo "check_includes: every include of $src follows the folder rules"
