#!/usr/bin/env bash
# One entry point for players, developers and CI:
#   ./build.sh run    install what is missing, build, start the game
#   ./build.sh test   install what is missing, build, run every test
#   ./build.sh build  install what is missing and build only, the benchmark programs (bench/)
#                     included (./build.sh build TARGET... builds only those targets)
set -euo pipefail
cd "$(dirname "$0")"

# Debian packages the build and the tests need.
PACKAGES=(
  build-essential cmake ninja-build ccache pkg-config git
  libgtest-dev libgmock-dev libbenchmark-dev
  libboost-dev libboost-thread-dev libboost-date-time-dev libboost-system-dev libboost-stacktrace-dev
  libpugixml-dev libcurl4-openssl-dev libssl-dev zlib1g-dev
  libpng-dev libjpeg-dev libwebp-dev libopenjp2-7 libvpx-dev libogg-dev libvorbis-dev libtheora-dev libmpg123-dev libopenmpt-dev
  libmp3lame-dev
  libsdl2-dev libx11-dev libepoxy-dev libegl-dev libgl1-mesa-dri libgl-dev
  libfreetype-dev libfontconfig-dev fonts-dejavu-core
  xvfb libpixman-1-dev
  clang libclang-rt-14-dev
  python3 clang-format
)

install_missing() {
  local missing=()
  for p in "${PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  if [ "$(id -u)" -ne 0 ]; then
    echo "Missing packages. Run as root:" >&2
    echo "  apt-get update && apt-get install -y --no-install-recommends ${missing[*]}" >&2
    exit 1
  fi
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

JOBS=${JOBS:-$(nproc 2>/dev/null || echo 2)}
BUILD_DIR=${BUILD_DIR:-build}
HANG_LIMIT=1800

# Clean clones in other folders share what ccache holds: it keys on paths relative to the checkout.
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$PWD}

configure_and_build() {
  local dir=$1; shift
  local launcher=()
  command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release "${launcher[@]}" "$@" >/dev/null
  cmake --build "$dir" -j "$JOBS" "${TARGETS[@]/#/--target=}"
}

cmd=${1:-run}
install_missing
case "$cmd" in
  build)
    shift || true
    if [ $# -gt 0 ]; then TARGETS=("$@"); else TARGETS=(all benchmarks); fi
    configure_and_build "$BUILD_DIR" ;;
  run)
    # The game and its data set laid out beside it.
    TARGETS=(petalines data_layout); configure_and_build "$BUILD_DIR"
    shift || true
    exec "$BUILD_DIR/bin/petalines" "$@" ;;
  test)
    # Everything but the benchmark programs, which no test runs.
    TARGETS=(all); configure_and_build "$BUILD_DIR"
    # Every test runs headless; the few that need a real X server start a private Xvfb. Each test
    # program is one CTest entry, whole in one process; a failing case shows its name and output.
    # The time limit only ends a program that hangs: no program comes near it, however busy the
    # machine.
    export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
    (cd "$BUILD_DIR" && ctest --output-on-failure -j "$JOBS" --timeout "$HANG_LIMIT")
    # The readers of untrusted files run once more under AddressSanitizer; built with clang, also
    # under UndefinedBehaviorSanitizer, and every fuzz target runs a bounded number of new inputs.
    TARGETS=(robustness_tests)
    if command -v clang++ >/dev/null; then
      # A tree made with another compiler starts over.
      grep -qs '^CMAKE_CXX_COMPILER:.*clang' "${BUILD_DIR}-asan/CMakeCache.txt" ||
        rm -rf "${BUILD_DIR}-asan/CMakeCache.txt" "${BUILD_DIR}-asan/CMakeFiles"
      CC=clang CXX=clang++ configure_and_build "${BUILD_DIR}-asan" -DPETALINES_SANITIZE=address,undefined -DPETALINES_FUZZ=ON
    else
      configure_and_build "${BUILD_DIR}-asan" -DPETALINES_SANITIZE=address
    fi
    (cd "${BUILD_DIR}-asan" && UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
      ctest --output-on-failure -j "$JOBS" -L robustness --timeout "$HANG_LIMIT")
    # Code shared between threads runs once more under ThreadSanitizer; any report fails the test.
    TARGETS=(thread_tests); configure_and_build "${BUILD_DIR}-tsan" -DPETALINES_SANITIZE=thread
    (cd "${BUILD_DIR}-tsan" && TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
      ctest --output-on-failure -j "$JOBS" -L threads --timeout "$HANG_LIMIT")
    ;;
  *) echo "usage: $0 [run|test|build]" >&2; exit 2 ;;
esac
