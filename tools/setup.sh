#!/usr/bin/env bash
# Installs what is missing on a Debian 12 machine and builds into build/.
# By default it builds everything (the program folder build/bin, tests and
# benchmarks); with --program only what the program folder needs (the program,
# lang.mdb, quadrivo-maker, the shipped archives), which is what tools/run.sh
# asks for. With --fuzz (or QD_FUZZ=1) it also installs clang and libFuzzer,
# which tools/test.sh then uses for the fuzz targets of fuzz/.
set -euo pipefail
cd "$(dirname "$0")/.."

fuzz=${QD_FUZZ:-0}
target=all
for arg in "$@"; do
  case "$arg" in
    --fuzz) fuzz=1 ;;
    --program) target=qd_program_folder ;;
    *) echo "usage: tools/setup.sh [--program] [--fuzz]" >&2; exit 2 ;;
  esac
done

packages=(cmake g++ make ccache pkg-config qt6-base-dev libgl-dev libsqlite3-dev zlib1g-dev
          libgtest-dev libgmock-dev libbenchmark-dev fonts-liberation poppler-utils
          qt6-translations-l10n)
[ "$fuzz" = 1 ] && packages+=(clang libclang-rt-14-dev)
# The walks that need a real screen and a window manager (focus, Alt+F4)
# run on Xvfb with openbox, pressed by xdotool; the program alone needs none.
[ "$target" = all ] && packages+=(xvfb openbox xdotool)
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
# Configure once; later builds configure again by themselves when a
# CMakeLists.txt changes.
if [ ! -f "$BUILD_DIR/CMakeCache.txt" ]; then
  cmake -S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=Release
fi
cmake --build "$BUILD_DIR" -j"$(nproc)" --target "$target"
