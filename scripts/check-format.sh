#!/usr/bin/env bash
# Checks that every C and C++ file of the tree is as clang-format
# (.clang-format) writes it; lists the files that are not and exits 1.
# To format them: clang-format-14 -i FILE...
set -euo pipefail
cd "$(dirname "$0")/.."
# The tree is formatted by clang-format 14, Debian's; other versions break
# lines a little differently.
format=${CLANG_FORMAT:-clang-format-14}
command -v "$format" >/dev/null || format=clang-format
if ! command -v "$format" >/dev/null; then
  echo "check-format.sh: clang-format is missing (bash scripts/install-deps.sh test)" >&2
  exit 2
fi
mapfile -t files < <(git ls-files '*.cpp' '*.h' '*.c')
unformatted=()
for file in "${files[@]}"; do
  "$format" --style=file "$file" | cmp -s - "$file" || unformatted+=("$file")
done
if ((${#unformatted[@]})); then
  echo "check-format.sh: ${#unformatted[@]} files are not as clang-format writes them:" >&2
  printf '  %s\n' "${unformatted[@]}" >&2
  echo "format them with: $format -i FILE..." >&2
  exit 1
fi
echo "check-format.sh: ${#files[@]} files as clang-format writes them ($("$format" --version | grep -o '[0-9][0-9.]*' | head -1))"
