#!/usr/bin/env bash
# Installs what is missing on a Debian 12 machine and builds the program into
# build/bin (the program folder: quadrivo, lang.mdb, archivi/, sistemi/).
# With --fuzz (or QD_FUZZ=1) it also installs clang and libFuzzer, which
# tools/test.sh then uses for the fuzz targets of fuzz/.
set -euo pipefail
cd "$(dirname "$0")/.."

fuzz=${QD_FUZZ:-0}
for arg in "$@"; do
  case "$arg" in
    --fuzz) fuzz=1 ;;
    *) echo "usage: tools/setup.sh [--fuzz]" >&2; exit 2 ;;
  esac
done

packages=(cmake g++ make ccache pkg-config qt6-base-dev libgl-dev libsqlite3-dev zlib1g-dev
          libgtest-dev libgmock-dev libbenchmark-dev fonts-liberation poppler-utils)
[ "$fuzz" = 1 ] && packages+=(clang libclang-rt-14-dev)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

BUILD_DIR=${BUILD_DIR:-build}
cmake -S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=Release
cmake --build "$BUILD_DIR" -j"$(nproc)"
