#!/usr/bin/env bash
# Runs clang-tidy with the repository's .clang-tidy over the game's own sources (not tests or
# benchmarks), using the compile commands of build/. Any finding fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -DCMAKE_EXPORT_COMPILE_COMMANDS=ON >/dev/null
files=$(git ls-files 'platform/*.cpp' 'media/*.cpp' 'engine/*.cpp' 'ranking/*.cpp' 'screen/*.cpp' 'verify/*.cpp' \
  'tolvek-board/*.cpp' 'sending/*.cpp' 'app/*.cpp' 'tools/*.cpp' 'contract/*.cpp' \
  'settings/*.cpp' 'sdl/*.cpp' 'doubles/*.cpp')
log=$(mktemp)
trap 'rm -f "$log"' EXIT
status=0
echo "$files" | xargs -P"$(nproc)" -n8 clang-tidy -p build --quiet >"$log" 2>&1 || status=$?
grep -v "warnings\? generated\.$" "$log" || true  # counts of the compiler's own, hidden warnings
if [ "$status" -ne 0 ]; then
  echo "clang-tidy found problems (above)" >&2
  exit 1
fi
echo "clang-tidy: no findings"
