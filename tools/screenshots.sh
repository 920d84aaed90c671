#!/usr/bin/env bash
# Saves pictures of the converter's windows (splash, main window, about box, each mode of the
# message dialog, and the other windows) into a folder, by running Lumaflip under Xvfb.
#   tools/screenshots.sh [build-dir] [output-folder]
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build}
out=${2:-screenshots}
program="$build/src/converter/shell/Lumaflip"
if [ ! -x "$program" ]; then
    echo "no $program: build the Lumaflip target first" >&2
    exit 1
fi

mkdir -p "$out"
out=$(cd "$out" && pwd)
LUMAFLIP_SCREENSHOTS="$out" QT_QPA_PLATFORM=xcb \
    xvfb-run --auto-servernum --server-args="-screen 0 1280x800x24" "$program"
ls -1 "$out"/*.png
