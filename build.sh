#!/usr/bin/env bash
# Lumaflip's set-up script: installs the Debian packages it needs, builds, and runs.
#   ./build.sh run        install, build, start the converter
#   ./build.sh test       install, build, run every test (ends with ctest's summary)
#   ./build.sh sanitize   build the Qt-free engines with ASan and UBSan and run their tests
#   ./build.sh bench      build and run the benchmarks against their peer tools
set -euo pipefail
cd "$(dirname "$0")"

PACKAGES=(
    build-essential cmake ninja-build pkg-config
    qt6-base-dev qt6-base-dev-tools
    libavformat-dev libavcodec-dev libavutil-dev libswscale-dev libswresample-dev
    libjpeg62-turbo-dev libpng-dev zlib1g-dev libtiff-dev libopenjp2-7-dev libimagequant-dev
    libgtest-dev libgmock-dev libgif-dev imagemagick ffmpeg
    libbenchmark-dev gifsicle libjpeg-turbo-progs
    xvfb xauth fonts-dejavu-core desktop-file-utils
)

install_packages() {
    local missing=()
    for p in "${PACKAGES[@]}"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return
    local sudo=()
    [ "$(id -u)" -eq 0 ] || sudo=(sudo)
    echo "Installing: ${missing[*]}"
    "${sudo[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

jobs=$(nproc)

configure_and_build() { # dir, extra cmake args...
    local dir=$1; shift
    cmake -S . -B "$dir" -G Ninja "$@" >/dev/null
    cmake --build "$dir" -j "$jobs"
}

case "${1:-}" in
run)
    install_packages
    configure_and_build build
    exec build/src/converter/shell/Lumaflip
    ;;
test)
    install_packages
    configure_and_build build
    # Windows are tested on Qt's offscreen platform: no display is needed.
    QT_QPA_PLATFORM=offscreen ctest --test-dir build -j "$jobs" --output-on-failure
    ;;
sanitize)
    install_packages
    configure_and_build build-sanitize -DLUMAFLIP_ENGINES_ONLY=ON -DLUMAFLIP_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug
    ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
        ctest --test-dir build-sanitize -j "$jobs" --output-on-failure
    ;;
bench)
    install_packages
    configure_and_build build-bench -DLUMAFLIP_BENCH=ON -DCMAKE_BUILD_TYPE=Release
    mapfile -t benches < <(find build-bench/bench -type f -perm -u+x -name 'bench_*' | sort)
    # The peers (ffmpeg among them) must not read the terminal or this list.
    for b in "${benches[@]}"; do "$b" </dev/null; done
    ;;
*)
    echo "usage: $0 run|test|sanitize|bench" >&2
    exit 2
    ;;
esac
