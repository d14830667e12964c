#!/usr/bin/env bash
# Builds the release configuration into build/ and starts the game with Data/ as the working
# folder; every argument is passed to the game. RC_JOBS=N limits the build to N jobs (default:
# every core).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
"$root/tools/install-deps.sh"
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DRC_TESTS=OFF >/dev/null
cmake --build "$root/build" --target rattlecage -j "${RC_JOBS:-$(nproc)}"
cd "$root/Data"
exec "$root/build/rattlecage" "$@"
