#!/usr/bin/env bash
# Fails when a C++ source of the repository is not formatted as .clang-format says
# (fix with: clang-format -i $(git ls-files '*.cpp' '*.h')).
set -euo pipefail
cd "$(dirname "$0")/.."
git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run --Werror
echo "every C++ source is formatted as .clang-format says"
