#!/usr/bin/env bash
# Installs the build into a throw-away prefix as `cmake --install` does for a user or a package,
# then checks the tree: exactly the expected files, valid desktop metadata and man page, and both
# programs running from there. Given a PREFIX, checks that tree instead (./build.sh deb passes the
# usr/ of its unpacked package, which leaves out the wizard and its uninstaller).
#   install_tree.sh BUILD-DIR APP-ID VERSION [PREFIX]
set -euo pipefail
build=$1 id=$2 version=$3

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
wizard=(lib/lumaflip/Erasel lib/lumaflip/setup)
if [ $# -ge 4 ]; then
    prefix=$(cd "$4" && pwd)
    wizard=()
else
    prefix=$work/prefix
    cmake --install "$build" --prefix "$prefix" >/dev/null
fi

fail() {
    echo "$*" >&2
    exit 1
}

expected=$(
    {
        printf '%s\n' "${wizard[@]}"
        cat <<LIST
bin/Lumaflip
bin/lumaflip
share/applications/$id.desktop
share/doc/lumaflip/Lumaflip Help.html
share/doc/lumaflip/changelog.gz
share/doc/lumaflip/copyright
share/icons/hicolor/128x128/apps/lumaflip.png
share/icons/hicolor/256x256/apps/lumaflip.png
share/icons/hicolor/48x48/apps/lumaflip.png
share/icons/hicolor/scalable/apps/lumaflip.svg
share/man/man1/Lumaflip.1.gz
share/man/man1/lumaflip.1.gz
share/metainfo/$id.metainfo.xml
LIST
    } | grep . | sort
)
installed=$(cd "$prefix" && find . -type f -o -type l | sed 's|^\./||' | sort)
[ "$installed" = "$expected" ] ||
    fail "installed files differ from the expected (< expected, > installed):
$(diff <(echo "$expected") <(echo "$installed") | grep '^[<>]')"

for program in bin/Lumaflip bin/lumaflip "${wizard[@]}"; do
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
for page in lumaflip Lumaflip; do
    zcat "$prefix/share/man/man1/$page.1.gz" >"$work/$page.1"
    warnings=$(LC_ALL=C.UTF-8 groff -man -ww -z -Tutf8 "$work/$page.1" 2>&1)
    [ -z "$warnings" ] || fail "man page $page(1): $warnings"
done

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
    LUMAFLIP_SCREENSHOTS=$work/shots LUMAFLIP_SCREENSHOT_VIDEO= "$prefix/bin/Lumaflip" \
    >"$work/lumaflip.log" 2>&1 || fail "Lumaflip failed in the installed tree: $(cat "$work/lumaflip.log")"
[ -s "$work/shots/main_window.png" ] || fail "Lumaflip drew no main window"
