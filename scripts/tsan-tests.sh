#!/usr/bin/env bash
# Builds every test with ThreadSanitizer (in build-tsan) and runs them with
# the suppressions of tests/tsan.supp. The MIDI tests use the JACK server
# that JACK_DEFAULT_SERVER names when it runs; otherwise the script starts
# one of its own (zul-tsan-tests) and stops it. Not part of the test
# command: the instrumented tests run several times slower.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
. "$root/scripts/deps.sh"
zul_require_packages "${ZUL_BUILD_PACKAGES[@]}" "${ZUL_TEST_PACKAGES[@]}"
jobs="$(zul_jobs)"

echo "== Building with ThreadSanitizer"
cmake -S "$root" -B "$root/build-tsan" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DZUL_TSAN=ON >/dev/null
cmake --build "$root/build-tsan" -j "$jobs"

# A server of its own unless JACK_DEFAULT_SERVER names one, so that a test
# command running beside it never stops the server under it.
suite="${JACK_DEFAULT_SERVER:-zul-tsan-tests}"
trap zul_stop_jack EXIT
zul_test_env "$suite" "$root/build-tsan/jackd.log" || exit 1
echo "== Tests with ThreadSanitizer"
TSAN_OPTIONS="suppressions=$root/tests/tsan.supp:halt_on_error=1:second_deadlock_stack=1" \
    ctest --test-dir "$root/build-tsan" -j "$jobs" --output-on-failure
