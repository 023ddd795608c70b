#!/usr/bin/env bash
# Set up, build the program folder (not the tests) and start the program.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh --program
exec "${BUILD_DIR:-build}/bin/quadrivo"
