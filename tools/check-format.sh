#!/usr/bin/env bash
# Checks that our C++ sources follow .clang-format (generated files excepted).
# With --fix, formats them in place instead.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
mapfile -t files < <(git ls-files 'Source/*.h' 'Source/*.cpp' 'Tests/*.h' 'Tests/*.cpp' 'bench/*.cpp' 'bench/*.h' \
  | grep -v -e '^Source/Platform/D3D11/D3D11EnumData.h$' -e '^Source/Platform/D3D11/D3D11EnumTables.cpp$')
if [ "${1:-}" = "--fix" ]; then
  clang-format -i "${files[@]}"
else
  clang-format --dry-run --Werror "${files[@]}"
fi
