#!/usr/bin/env bash
# Baizeworks Parlor: set up a fresh Debian machine, build, and play or test.
#   ./build.sh play [file]   install what is missing, build, start the game
#   ./build.sh test          install what is missing, build, run every test
#                            (plain build, AddressSanitizer + UBSan build, ThreadSanitizer
#                            build; a data race reported in the game's own code fails the run)
set -euo pipefail
cd "$(dirname "$0")"

PACKAGES=(cmake g++ make pkg-config libgtest-dev libgmock-dev libbenchmark-dev qt6-base-dev
          libopenal-dev libsndfile1-dev libenet-dev fonts-liberation2 fonts-dejavu-core
          libxcb-xinput-dev xvfb xauth clang libclang-rt-14-dev)

install_missing() {
  local missing=()
  for p in "${PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
}

jobs=$(nproc)

build() {  # build DIR [cmake options...]
  local dir=$1; shift
  cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" > "$dir.configure.log" 2>&1 \
    || { cat "$dir.configure.log"; return 1; }
  cmake --build "$dir" -j "$jobs"
}

cmd=${1:-}
case "$cmd" in
  play)
    shift
    install_missing
    mkdir -p build && build build
    exec build/bin/bzparlor "$@"
    ;;
  test)
    install_missing
    mkdir -p build build-asan build-tsan
    # Warnings fail the plain build; the sanitizer builds may warn differently and do not.
    build build -DBZ_WERROR=ON
    build build-asan -DBZ_SANITIZE=ON -DBZ_BUILD_BENCH=OFF
    build build-tsan -DBZ_SANITIZE=thread -DBZ_BUILD_BENCH=OFF
    export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
    export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
    status=0
    # Bounded fuzzing of the file readers, when the fuzz targets exist.
    if [ -x tests/fuzz/run.sh ]; then
      echo "== fuzzing =="
      tests/fuzz/run.sh || status=1
    fi
    echo "== tests (sanitizers) =="
    (cd build-asan && ctest -j "$jobs" --output-on-failure --timeout 600) || status=1
    # The uninstrumented libraries' own memory traffic (Qt's image threads, OpenAL's mixer) is
    # not checked; their locks still order ours. Any report exits the test with status 66.
    echo "== tests (thread sanitizer) =="
    (cd build-tsan && \
      TSAN_OPTIONS="suppressions=$PWD/../tests/tsan.supp ignore_noninstrumented_modules=1 exitcode=66 second_deadlock_stack=1" \
      ctest -j "$jobs" --output-on-failure --timeout 900) || status=1
    echo "== tests =="
    (cd build && ctest -j "$jobs" --output-on-failure --timeout 600) || status=1
    exit $status
    ;;
  *)
    echo "usage: ./build.sh play [file] | ./build.sh test" >&2
    exit 2
    ;;
esac
