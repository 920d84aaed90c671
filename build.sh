#!/usr/bin/env bash
# Lumaflip's set-up script: installs the Debian packages it needs, builds, and runs.
#   ./build.sh run        install, build, start the converter
#   ./build.sh test       install, build, run every test (ends with ctest's summary)
#   ./build.sh sanitize   build everything with ASan, UBSan and libstdc++ assertions; run every test
#   ./build.sh tsan       build the engines with ThreadSanitizer; run the tests labelled "threads"
#   ./build.sh fuzz       build the fuzz targets with clang; run each for LUMAFLIP_FUZZ_SECONDS
#   ./build.sh bench      build and run the benchmarks against their peer tools
#   ./build.sh deb        build the Debian package lumaflip_VERSION_ARCH.deb in build/ and check it with lintian
#   ./build.sh ci         all of the above but bench and run, the normal build with -Werror last (its
#                         package checked as deb does, without lintian)
set -euo pipefail
cd "$(dirname "$0")"

PACKAGES=(
    build-essential cmake ninja-build pkg-config
    qt6-base-dev qt6-base-dev-tools
    libavformat-dev libavcodec-dev libavutil-dev libswscale-dev libswresample-dev
    libjpeg62-turbo-dev libpng-dev zlib1g-dev libtiff-dev libopenjp2-7-dev libimagequant-dev
    libgtest-dev libgmock-dev libgif-dev imagemagick ffmpeg
    libbenchmark-dev gifsicle libjpeg-turbo-progs
    xvfb xauth fonts-dejavu-core desktop-file-utils qt6-svg-dev appstream groff-base
    libfreetype-dev libharfbuzz-dev libfontconfig-dev libfribidi-dev fonts-droid-fallback fonts-symbola
)
# Only the fuzz build needs these: clang and its libFuzzer.
FUZZ_PACKAGES=(clang-14 libclang-rt-14-dev)
# Only the Debian package needs these: dpkg-shlibdeps computes its dependencies, lintian checks it.
DEB_PACKAGES=(dpkg-dev lintian)

install_packages() { # package names
    local missing=()
    for p in "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return
    local sudo=()
    [ "$(id -u)" -eq 0 ] || sudo=(sudo)
    echo "Installing: ${missing[*]}"
    "${sudo[@]}" apt-get update -qq
    # sudo clears the environment, so the variable goes through env on its command line.
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive \
        apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

jobs=$(nproc)

configure_and_build() { # dir, extra cmake args...
    local dir=$1; shift
    cmake -S . -B "$dir" -G Ninja "$@" >/dev/null
    cmake --build "$dir" -j "$jobs" ${LUMAFLIP_BUILD_TARGET:+--target "$LUMAFLIP_BUILD_TARGET"}
}

# Windows are tested on Qt's offscreen platform: no display is needed. Many tests wait on timers
# and child processes, so twice as many run at once as there are cores. The colour quantizer's
# OpenMP threads would otherwise spin at every barrier on cores the other tests need; waiting
# asleep changes no result.
run_tests() { # build dir, extra ctest args...
    local dir=$1; shift
    OMP_WAIT_POLICY=PASSIVE QT_QPA_PLATFORM=offscreen ctest --test-dir "$dir" -j $((2 * jobs)) --output-on-failure "$@"
}

# Unoptimised, which builds fastest; the tests are small enough not to mind. Line tables keep the
# reports readable.
SANITIZER_FLAGS=(-DCMAKE_BUILD_TYPE=Debug "-DCMAKE_C_FLAGS_DEBUG=-O0 -g1" "-DCMAKE_CXX_FLAGS_DEBUG=-O0 -g1")

build_and_test() { # -Werror ON or OFF, cmake args...
    local werror=$1; shift
    configure_and_build build -DLUMAFLIP_WERROR="$werror" "$@"
    run_tests build
}

# The README build's -O2, without its debug information, which only the sanitizer reports need: a
# sixth less to build. CI's last build, and the Debian package's.
CI_RELEASE=(-DCMAKE_BUILD_TYPE=Release "-DCMAKE_C_FLAGS_RELEASE=-O2 -DNDEBUG" "-DCMAKE_CXX_FLAGS_RELEASE=-O2 -DNDEBUG")

# Packs the build as a Debian package (dpkg-shlibdeps names its libraries) and gives the unpacked
# package the checks of an installed tree: its files, its metadata, its programs running.
package_and_check() { # build dir
    local dir=$1
    rm -f "$dir"/lumaflip_*.deb
    (cd "$dir" && cpack -G DEB >/dev/null)
    local deb unpacked
    deb=$(ls "$dir"/lumaflip_*.deb)
    unpacked=$(mktemp -d)
    dpkg-deb -x "$deb" "$unpacked"
    tests/install/install_tree.sh "$dir" "$(sed -n 's/^LUMAFLIP_APP_ID:STRING=//p' "$dir/CMakeCache.txt")" \
        "$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$dir/CMakeCache.txt")" "$unpacked/usr" ||
        { rm -rf "$unpacked"; return 1; }
    rm -rf "$unpacked"
    echo "Built $deb"
}

sanitize() {
    configure_and_build build-sanitize -DLUMAFLIP_SANITIZE=ON "${SANITIZER_FLAGS[@]}"
    run_tests build-sanitize
}

tsan() {
    configure_and_build build-tsan -DLUMAFLIP_TSAN=ON "${SANITIZER_FLAGS[@]}"
    run_tests build-tsan -L threads
}

# Each target first replays the inputs that once failed (fuzz/regressions/<target>), then fuzzes
# from the kept corpus (fuzz/corpus/<target>), generated seeds and what earlier runs found here
# (build-fuzz/corpus/<target>, where new inputs go). A failing input lands in build-fuzz/.
fuzz() {
    install_packages "${FUZZ_PACKAGES[@]}"
    # -O1: fast enough to fuzz, quick to build.
    CC=clang-14 CXX=clang++-14 LUMAFLIP_BUILD_TARGET=fuzz_targets configure_and_build build-fuzz -DLUMAFLIP_FUZZ=ON \
        -DCMAKE_BUILD_TYPE=Debug "-DCMAKE_C_FLAGS_DEBUG=-O1 -g1" "-DCMAKE_CXX_FLAGS_DEBUG=-O1 -g1"
    local seconds=${LUMAFLIP_FUZZ_SECONDS:-20}
    for binary in build-fuzz/fuzz/fuzz_*; do
        [ -x "$binary" ] || continue
        local name=${binary##*/fuzz_}
        local corpus=build-fuzz/corpus/$name log=build-fuzz/fuzz-$name.log
        local inputs=("$corpus")
        for dir in "fuzz/corpus/$name" "build-fuzz/fuzz/seeds/$name"; do
            [ -d "$dir" ] && inputs+=("$dir")
        done
        mkdir -p "$corpus"
        echo "== fuzz_$name: the kept failures, then ${seconds} s of fuzzing"
        if compgen -G "fuzz/regressions/$name/*" >/dev/null; then
            "$binary" fuzz/regressions/"$name"/* >"$log" 2>&1 || { tail -n 60 "$log"; return 1; }
        fi
        if ! "$binary" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=3072 \
            -print_final_stats=1 -artifact_prefix=build-fuzz/ "${inputs[@]}" >"$log" 2>&1; then
            tail -n 60 "$log"
            return 1
        fi
        grep -E "^stat::(number_of_executed_units|new_units_added)" "$log"
    done
}

case "${1:-}" in
run)
    install_packages "${PACKAGES[@]}"
    configure_and_build build -DCMAKE_BUILD_TYPE=RelWithDebInfo
    exec build/src/ui/app/Lumaflip
    ;;
test)
    install_packages "${PACKAGES[@]}"
    build_and_test OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo
    ;;
sanitize)
    install_packages "${PACKAGES[@]}"
    sanitize
    ;;
tsan)
    install_packages "${PACKAGES[@]}"
    tsan
    ;;
fuzz)
    install_packages "${PACKAGES[@]}"
    fuzz
    ;;
bench)
    install_packages "${PACKAGES[@]}"
    # gifski, a peer of the whole-job benchmark, comes from the npm registry with a Linux binary.
    command -v npm >/dev/null || install_packages npm
    [ -x build-bench/npm/node_modules/gifski/bin/debian/gifski ] ||
        npm install --prefix build-bench/npm --no-audit --no-fund gifski@1.7.1
    configure_and_build build-bench -DLUMAFLIP_BENCH=ON -DCMAKE_BUILD_TYPE=Release
    mapfile -t benches < <(find build-bench/bench -type f -perm -u+x -name 'bench_*' | sort)
    # The peers (ffmpeg among them) must not read the terminal or this list.
    for b in "${benches[@]}"; do "$b" </dev/null; done
    ;;
deb)
    install_packages "${PACKAGES[@]}" "${DEB_PACKAGES[@]}"
    # The build of CI's last step, so that after CI the package costs no compiling.
    configure_and_build build -DLUMAFLIP_WERROR=ON "${CI_RELEASE[@]}"
    package_and_check build
    # Errors fail the build; warnings are listed.
    lintian --fail-on error build/lumaflip_*.deb
    ;;
ci)
    install_packages "${PACKAGES[@]}" "${FUZZ_PACKAGES[@]}"
    sanitize
    tsan
    fuzz
    configure_and_build build -DLUMAFLIP_WERROR=ON "${CI_RELEASE[@]}"
    package_and_check build
    run_tests build
    ;;
*)
    echo "usage: $0 run|test|sanitize|tsan|fuzz|bench|deb|ci" >&2
    exit 2
    ;;
esac
