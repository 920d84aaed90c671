#!/usr/bin/env bash
# Saves pictures of the windows into a folder, drawn under Xvfb: the converter's (splash, main
# window, about box, each mode of the message dialog, the output window with each format's
# settings, the other windows, then the main window with a generated clip loaded and with a crop
# drawn on it, the effect chooser pulled out, the capture dialog, and a conversion: the progress window while it samples,
# the strip before and after an edit and played as a faster boomerang, the screen with the output window over the main window,
# the output window while it writes, and the questions and
# notices of its runs, a failure among them), each page of the set-up wizard, which installs into a throw-away home folder to reach its
# last pages, and the uninstaller's window.
#   tools/screenshots.sh [build-dir] [output-folder]
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build}
out=${2:-screenshots}
program="$build/src/ui/app/Lumaflip"
setup="$build/src/setup/setup"
erasel="$build/src/uninstall/Erasel"
for p in "$program" "$setup" "$erasel"; do
    if [ ! -x "$p" ]; then
        echo "no $p: build the Lumaflip, setup and Erasel targets first" >&2
        exit 1
    fi
done

mkdir -p "$out"
out=$(cd "$out" && pwd)
work=$(mktemp -d)
world=$(mktemp -d)
trap 'rm -rf "$work" "$world"' EXIT
# A 1280 x 720 clip of 10 s with a moving pattern, as a camera or a screen recorder makes.
video="$work/holiday clip.mp4"
ffmpeg -nostdin -v error -f lavfi -i testsrc2=size=1280x720:rate=30:duration=10 \
    -c:v libx264 -preset ultrafast -pix_fmt yuv420p "$video"
LUMAFLIP_SCREENSHOTS="$out" LUMAFLIP_SCREENSHOT_VIDEO="$video" QT_QPA_PLATFORM=xcb \
    xvfb-run --auto-servernum --server-args="-screen 0 1280x800x24" "$program"

# The wizard installs for real: into a home, /opt and menu of its own, removed afterwards.
mkdir -p "$world/home" "$world/tmp"
HOME="$world/home" XDG_DATA_HOME= XDG_CONFIG_HOME= TMPDIR="$world/tmp" \
    LUMAFLIP_TEST_ROOT="$world/system" LUMAFLIP_TEST_ADMIN=0 \
    LUMAFLIP_SCREENSHOTS="$out" QT_QPA_PLATFORM=xcb \
    xvfb-run --auto-servernum --server-args="-screen 0 1280x800x24" "$setup"
LUMAFLIP_SCREENSHOTS="$out" QT_QPA_PLATFORM=xcb \
    xvfb-run --auto-servernum --server-args="-screen 0 1280x800x24" "$erasel"
ls -1 "$out"/*.png
