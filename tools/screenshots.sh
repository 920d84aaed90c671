#!/usr/bin/env bash
# Saves pictures of the converter's windows (splash, main window, about box, each mode of the
# message dialog, the output window with each format's settings, the other windows, then the main
# window with a video, the effect chooser pulled out, the capture dialog, and a conversion: the
# progress window while it samples, the strip before and after an edit, the output window while
# it writes and the questions of its runs) into a folder, by running Lumaflip under Xvfb.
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
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# A 1280 x 720 clip of 10 s with a moving pattern, as a camera or a screen recorder makes.
video="$work/holiday clip.mp4"
ffmpeg -nostdin -v error -f lavfi -i testsrc2=size=1280x720:rate=30:duration=10 \
    -c:v libx264 -preset ultrafast -pix_fmt yuv420p "$video"
LUMAFLIP_SCREENSHOTS="$out" LUMAFLIP_SCREENSHOT_VIDEO="$video" QT_QPA_PLATFORM=xcb \
    xvfb-run --auto-servernum --server-args="-screen 0 1280x800x24" "$program"
ls -1 "$out"/*.png
