#!/usr/bin/env bash
# Runs clang-tidy with the repository's .clang-tidy over the game's own sources (not tests or
# benchmarks), using the compile commands of build/. Any finding fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -DCMAKE_EXPORT_COMPILE_COMMANDS=ON >/dev/null
files=$(git ls-files 'platform/*.cpp' 'media/*.cpp' 'engine/*.cpp' 'ranking/*.cpp' 'screen/*.cpp' 'app/*.cpp' \
  'tools/*.cpp')
echo "$files" | xargs -P"$(nproc)" -n8 clang-tidy -p build --quiet
