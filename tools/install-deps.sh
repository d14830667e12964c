#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the game need, when any is missing.
#   tools/install-deps.sh          what the g++ build needs
#   tools/install-deps.sh clang    also clang, its sanitizer and libFuzzer runtimes and the
#                                  symbolizer (for CXX=clang++ builds and tools/fuzz.sh)
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build ccache pkg-config clang-format git
  # The linker: links the test executables several times faster than the default one.
  lld
  libsdl2-dev rapidjson-dev libglm-dev libstb-dev libimgui-dev libconcurrentqueue-dev
  libepoxy-dev glslang-tools spirv-cross python3
  libgtest-dev libgmock-dev libbenchmark-dev
  libegl-mesa0 libegl1 libgl1-mesa-dri libgles2
  fonts-dejavu-core
  # The editor's open and save dialogs (without it the editor uses its own picker).
  zenity
  # The art and sound generators and the screens tool.
  python3-numpy python3-pil vorbis-tools sox
  xvfb x11-apps imagemagick xdotool
)

if [ "${1:-}" = clang ]; then
  PACKAGES+=(clang libclang-rt-dev llvm)
fi

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null 2>&1; then
    SUDO=sudo
  else
    echo "Missing packages: ${missing[*]}" >&2
    echo "Run as root: apt-get update && apt-get install -y --no-install-recommends ${missing[*]}" >&2
    exit 1
  fi
fi
export DEBIAN_FRONTEND=noninteractive
${SUDO:-} apt-get update -qq
${SUDO:-} apt-get install -y -qq --no-install-recommends "${missing[@]}"
