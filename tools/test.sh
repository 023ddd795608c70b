#!/usr/bin/env bash
# Set up, build and run every test (windows offscreen) through CTest; then,
# when clang with libFuzzer is installed, a small separate build of the fuzz
# targets alone, each run for a few seconds (CTest label "fuzz").
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh
export QT_QPA_PLATFORM=offscreen
(cd "${BUILD_DIR:-build}" && ctest --output-on-failure -j"$(nproc)" --timeout 900)

FUZZ_BUILD_DIR=${FUZZ_BUILD_DIR:-${BUILD_DIR:-build}-fuzz}
probe=$(mktemp -d)
trap 'rm -rf "$probe"' EXIT
echo 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }' > "$probe/p.cpp"
if command -v clang++ > /dev/null && clang++ -fsanitize=fuzzer "$probe/p.cpp" -o "$probe/p" 2> /dev/null; then
  cmake -S fuzz -B "$FUZZ_BUILD_DIR" -DCMAKE_CXX_COMPILER=clang++ > /dev/null
  cmake --build "$FUZZ_BUILD_DIR" -j"$(nproc)"
  (cd "$FUZZ_BUILD_DIR" && ctest -L fuzz --output-on-failure -j"$(nproc)")
else
  echo "clang with libFuzzer not found: fuzz targets skipped (tools/setup.sh --fuzz installs them)"
fi
