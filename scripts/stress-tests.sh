#!/usr/bin/env bash
# Runs the whole suite round after round (default 5) while a CPU load of
# twice the core count runs beside it, as on a busy build machine: each round
# runs the plain tests (build/) and the sanitizer tests (build-asan/), prints
# its failures and its wall time, and the last line says how many rounds
# passed. Not part of the default test run. Needs both trees built, as the
# test command leaves them:
#   bash scripts/stress-tests.sh [rounds]
# The tests use the JACK server that JACK_DEFAULT_SERVER names when it runs;
# otherwise the script starts one of its own (zul-stress-tests) and stops it.
set -uo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
. "$root/scripts/deps.sh"
zul_require_packages stress-ng
rounds="${1:-5}"
jobs="$(zul_jobs)"
logs="$(mktemp -d)"

for tree in build build-asan; do
    if [ ! -f "$root/$tree/CTestTestfile.cmake" ]; then
        echo "No tests in $root/$tree: run scripts/run-tests.sh first."
        exit 1
    fi
done

suite="${JACK_DEFAULT_SERVER:-zul-stress-tests}"
load_pid=""
finish() {
    [ -n "$load_pid" ] && { kill -TERM "$load_pid" 2>/dev/null; wait "$load_pid" 2>/dev/null; }
    zul_stop_jack
}
trap finish EXIT
zul_test_env "$suite" "$logs/jackd.log" || exit 1

stress-ng --cpu $((2 * $(nproc))) --quiet >/dev/null 2>&1 &
load_pid=$!
echo "Load: stress-ng --cpu $((2 * $(nproc))); logs in $logs"

# As the test command runs them.
stage() {  # tree log
    if [ "$1" = build-asan ]; then
        ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1:intercept_tls_get_addr=0" \
        LSAN_OPTIONS="suppressions=$root/tests/lsan.supp:print_suppressions=0" \
        UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
            ctest --test-dir "$root/$1" -j "$jobs" --output-on-failure >"$2" 2>&1
    else
        ctest --test-dir "$root/$1" -j "$jobs" --output-on-failure >"$2" 2>&1
    fi
}

passed=0
for round in $(seq 1 "$rounds"); do
    start=$SECONDS
    ok=1
    report=""
    for tree in build build-asan; do
        log="$logs/round-$round-$tree.log"
        if ! stage "$tree" "$log"; then
            ok=0
            report+="    $tree ($log):"$'\n'
            report+="$(grep -E '\((Failed|SEGFAULT|Subprocess|Timeout|Child aborted|Exception)' "$log" | sed 's/^/      /')"$'\n'
        fi
    done
    if [ $ok -eq 1 ]; then
        passed=$((passed + 1))
        echo "Round $round: passed in $((SECONDS - start)) s"
    else
        echo "Round $round: FAILED in $((SECONDS - start)) s"
        printf '%s' "$report"
    fi
done
echo "$passed of $rounds rounds passed."
[ "$passed" -eq "$rounds" ]
