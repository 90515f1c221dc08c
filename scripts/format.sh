#!/usr/bin/env bash
# Formats the C++ sources (src/, tests/, bench/) with the committed
# .clang-format, in place.
#   scripts/format.sh           formats every source file
#   scripts/format.sh --check   changes nothing; lists the files that are not
#                               formatted and exits with status 1 if any
#   scripts/format.sh FILE...   formats (or with --check, checks) those only
# clang-format 14 is used, as other versions lay out the same code
# differently; scripts/setup.sh installs it.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"

check=0
if [[ "${1:-}" == "--check" ]]; then
  check=1
  shift
fi

tool="${CLANG_FORMAT:-clang-format-14}"
if ! command -v "$tool" >/dev/null; then
  "$root/scripts/setup.sh" >&2
fi
if ! command -v "$tool" >/dev/null; then
  echo "format.sh: $tool not found (scripts/setup.sh installs it)" >&2
  exit 2
fi

if [[ $# -gt 0 ]]; then
  files=("$@")
elif git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  mapfile -t files < <(git ls-files -- 'src/*.cpp' 'src/*.h' 'tests/*.cpp' 'tests/*.h' 'bench/*.cpp' 'bench/*.h')
else
  mapfile -t files < <(find src tests bench -type f \( -name '*.cpp' -o -name '*.h' \) | sort)
fi

if [[ $check -eq 0 ]]; then
  printf '%s\0' "${files[@]}" | xargs -0 -r "$tool" --style=file -i
  exit 0
fi

unformatted=()
for file in "${files[@]}"; do
  if ! "$tool" --style=file "$file" | cmp -s - "$file"; then
    unformatted+=("$file")
  fi
done
if [[ ${#unformatted[@]} -gt 0 ]]; then
  printf '%s\n' "${unformatted[@]}"
  echo "format.sh: ${#unformatted[@]} file(s) not formatted; scripts/format.sh formats them" >&2
  exit 1
fi
