#!/usr/bin/env bash
# Installs the build into a throw-away prefix as `cmake --install` does for a user or a package,
# then checks the tree: exactly the expected files, valid desktop metadata and man page, and both
# programs running from there. Given a PREFIX, checks that tree instead (./build.sh deb passes the
# usr/ of its unpacked package).
#   install_tree.sh BUILD-DIR APP-ID VERSION [PREFIX]
set -euo pipefail
build=$1 id=$2 version=$3

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
if [ $# -ge 4 ]; then
    prefix=$(cd "$4" && pwd)
else
    prefix=$work/prefix
    cmake --install "$build" --prefix "$prefix" >/dev/null
fi

fail() {
    echo "$*" >&2
    exit 1
}

expected=$(
    sort <<LIST
bin/Lumaflip
bin/lumaflip
lib/lumaflip/Erasel
lib/lumaflip/setup
share/applications/$id.desktop
share/doc/lumaflip/Lumaflip Help.html
share/doc/lumaflip/changelog.gz
share/doc/lumaflip/copyright
share/icons/hicolor/128x128/apps/lumaflip.png
share/icons/hicolor/256x256/apps/lumaflip.png
share/icons/hicolor/48x48/apps/lumaflip.png
share/icons/hicolor/scalable/apps/lumaflip.svg
share/man/man1/lumaflip.1.gz
share/metainfo/$id.metainfo.xml
LIST
)
installed=$(cd "$prefix" && find . -type f -o -type l | sed 's|^\./||' | sort)
[ "$installed" = "$expected" ] ||
    fail "installed files differ from the expected (< expected, > installed):
$(diff <(echo "$expected") <(echo "$installed") | grep '^[<>]')"

for program in bin/Lumaflip bin/lumaflip lib/lumaflip/Erasel lib/lumaflip/setup; do
    [ "$(stat -c %a "$prefix/$program")" = 755 ] || fail "$program is not mode 755"
done
for size in 48 128 256; do
    got=$(identify -format '%wx%h' "$prefix/share/icons/hicolor/${size}x$size/apps/lumaflip.png")
    [ "$got" = "${size}x$size" ] || fail "the ${size} px icon is $got"
done

desktop-file-validate "$prefix/share/applications/$id.desktop"
appstreamcli validate --no-net "$prefix/share/metainfo/$id.metainfo.xml" >"$work/appstream.log" ||
    fail "$(cat "$work/appstream.log")"
# groff reports what a man reader would stumble over.
zcat "$prefix/share/man/man1/lumaflip.1.gz" >"$work/lumaflip.1"
warnings=$(LC_ALL=C.UTF-8 groff -man -ww -z -Tutf8 "$work/lumaflip.1" 2>&1)
[ -z "$warnings" ] || fail "man page: $warnings"

[ "$("$prefix/bin/lumaflip" --version)" = "lumaflip $version" ] || fail "lumaflip --version"
# No LibAV folder is installed: the command line converts with the system's FFmpeg.
ffmpeg -nostdin -v error -f lavfi -i testsrc2=size=64x48:rate=10:duration=1 "$work/clip.mp4"
"$prefix/bin/lumaflip" "$work/clip.mp4" -o "$work/clip.gif" --fps 4 -q ||
    fail "lumaflip could not convert with the system's FFmpeg"
[ "$(identify -format '%m %Wx%H\n' "$work/clip.gif" | sort -u)" = "GIF 64x48" ] ||
    fail "lumaflip wrote no 64 x 48 GIF"

# The converter starts from the installed tree, draws its windows and ends (the screenshot mode),
# with a home of its own so that nothing of the user's is read or written.
mkdir -p "$work/home" "$work/shots"
HOME=$work/home XDG_CONFIG_HOME= XDG_DATA_HOME= QT_QPA_PLATFORM=offscreen \
    LUMAFLIP_SCREENSHOTS=$work/shots LUMAFLIP_SCREENSHOT_VIDEO= "$prefix/bin/Lumaflip" ||
    fail "Lumaflip failed in the installed tree"
[ -s "$work/shots/main_window.png" ] || fail "Lumaflip drew no main window"
