#!/usr/bin/env bash
# Screenshots of every window on a 1366 x 768 virtual screen (Xvfb).
#   tools/screens.sh [display number] [output folder]
# The display number may also come from SCREENS_DISPLAY (default 99); the
# output folder defaults to screens/ in the build folder. Builds nothing: it
# runs build/bin/quadrivo and build/tools/qd_demo_archives as they are, on a
# copy of the program folder with demo archives, one window per start.
# Needs Xvfb and ImageMagick's import.
set -euo pipefail

here="$(cd "$(dirname "$0")/.." && pwd)"
build="${BUILD_DIR:-$here/build}"
display="${1:-${SCREENS_DISPLAY:-99}}"
out="${2:-$build/screens}"
size="${SCREENS_SIZE:-1366x768}"
wait_s="${SCREENS_WAIT:-3}"
windows=(${SCREENS_WINDOWS:-frmcampionati frmcampionati_crea Form_coppa Form_coppa2 Form_f1 Form_f1a Form_f1b Form_f1c
         Form_f1d Form_scelta_camp pronostici Form_f1e frmapri Form_handicap frmSplash frmquadrivo form_ANDLINK2
         form_scomp frmquadrivo_tabulato frmquadrivo_probabilita frmquadrivo_video frmCasaFuoricasa frm_pronostici
         Form_piramide Form_f1g Form_f1g_tabulato
         Form_f1g_probabilita Form_f1g_video})

for f in "$build/bin/quadrivo" "$build/bin/lang.mdb" "$build/tools/qd_demo_archives"; do
  [ -e "$f" ] || { echo "missing $f: build the program, its lang.mdb and qd_demo_archives first" >&2; exit 1; }
done
mkdir -p "$out"
folder="$(mktemp -d)"
xvfb_pid=""
cleanup() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$folder"
}
trap cleanup EXIT

cp "$build/bin/quadrivo" "$build/bin/lang.mdb" "$folder/"
mkdir -p "$folder/archivi" "$folder/sistemi"
"$build/tools/qd_demo_archives" "$folder/archivi"

Xvfb ":$display" -screen 0 "${size}x24" -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
sleep 1

for lang in italiano inglese; do
  printf '"%s"\r\n' "$lang" > "$folder/lang"
  for w in "${windows[@]}"; do
    DISPLAY=":$display" QD_OPEN_WINDOW="$w" "$folder/quadrivo" >/dev/null 2>&1 &
    pid=$!
    sleep "$wait_s"
    DISPLAY=":$display" import -window root "$out/$lang-$w.png"
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    echo "$out/$lang-$w.png"
  done
done
