#!/usr/bin/env bash
# Builds and runs every test twice: as is, and with AddressSanitizer and
# UndefinedBehaviorSanitizer. The MIDI tests need a JACK server, which this
# script starts (synchronous, so no MIDI event of a late client is dropped)
# and stops again. Last, the fuzz targets are built with clang and run over
# their seeds, so that they keep building and their properties keep holding.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
. "$root/scripts/deps.sh"
zul_require_packages "${ZUL_BUILD_PACKAGES[@]}" "${ZUL_TEST_PACKAGES[@]}"
jobs="$(zul_jobs)"

build_tree() {
    local dir="$1"; shift
    cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Debug "$@" >/dev/null
    cmake --build "$dir" -j "$jobs"
}

echo "== Building"
build_tree "$root/build"
echo "== Building with AddressSanitizer and UndefinedBehaviorSanitizer"
build_tree "$root/build-asan" -DZUL_SANITIZE=ON

trap zul_stop_jack EXIT
server="${JACK_DEFAULT_SERVER:-default}"
if jack_wait -s "$server" -c 2>/dev/null | grep -q "^running"; then
    echo "== Using the JACK server already running"
else
    echo "== Starting a JACK server"
fi
zul_start_jack "$server" "$root/build/jackd.log" || exit 1

export QT_QPA_PLATFORM=offscreen
export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$(mktemp -d)}"
status=0
echo "== Tests"
ctest --test-dir "$root/build" -j "$jobs" --output-on-failure || status=1
echo "== Tests with sanitizers"
ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1:intercept_tls_get_addr=0" \
LSAN_OPTIONS="suppressions=$root/tests/lsan.supp:print_suppressions=0" \
UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
    ctest --test-dir "$root/build-asan" -j "$jobs" --output-on-failure || status=1
echo "== Fuzz targets over their seeds"
if ZUL_JOBS="$jobs" bash "$root/fuzz/build.sh"; then
    for seeds in "$root"/fuzz/seeds/*; do
        name="$(basename "$seeds")"
        ASAN_OPTIONS="detect_leaks=0:abort_on_error=1" \
        UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
            "$root/build-fuzz/fuzz/fuzz_$name" -runs=0 "$seeds" >"$root/build-fuzz/seeds-$name.log" 2>&1 \
            || { echo "fuzz_$name failed on its seeds; see build-fuzz/seeds-$name.log"; status=1; }
    done
else
    status=1
fi
exit $status
