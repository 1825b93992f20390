#!/usr/bin/env bash
# Runs the MIDI tests round after round (default 20) while another JACK
# server on the machine is started and killed over and over, as other
# programs' servers may be; prints how many rounds passed. Not part of the
# default test run. Needs a built tree (default build/):
#   bash scripts/stress-midi.sh [rounds] [build folder]
# The tests use the server that JACK_DEFAULT_SERVER names when it runs;
# otherwise the script starts one of its own (zul-stress) and stops it again.
set -uo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
. "$root/scripts/deps.sh"
rounds="${1:-20}"
build="${2:-$root/build}"
suite="${JACK_DEFAULT_SERVER:-zul-stress}"
churn="$suite-churn"
logs="$(mktemp -d)"

if [ ! -x "$build/test_midi" ]; then
    echo "No MIDI tests in $build: build first."
    exit 1
fi

start_server() {  # name log; leaves the pid in server_pid
    jackd -n "$1" -S --no-realtime -d dummy -r 48000 -p 256 >"$2" 2>&1 &
    server_pid=$!
}

churning="$logs/churning"
churn_loop=""
finish() {
    rm -f "$churning"
    [ -n "$churn_loop" ] && wait "$churn_loop" 2>/dev/null
    zul_stop_jack
}
trap finish EXIT
zul_test_env "$suite" "$logs/suite.log" || exit 1

# The other server: up for a moment, then gone, now crashed, now stopped.
touch "$churning"
(
    n=0
    while [ -e "$churning" ]; do
        start_server "$churn" /dev/null
        pid=$server_pid
        sleep "0.$((RANDOM % 8 + 2))"
        if [ $((n % 2)) -eq 0 ]; then kill -KILL "$pid"; else kill -TERM "$pid"; fi
        wait "$pid" 2>/dev/null
        sleep "0.$((RANDOM % 5))"
        n=$((n + 1))
    done
    # A killed server keeps its entry in libjack's table of servers until
    # one of its name ends cleanly.
    start_server "$churn" /dev/null
    pid=$server_pid
    jack_wait -s "$churn" -w -t 15 >/dev/null 2>&1
    kill -TERM "$pid"
    wait "$pid" 2>/dev/null
) &
churn_loop=$!

suites="$("$build/test_midi" --gtest_list_tests | grep -v '^ ' | sed 's/[./].*//' | sort -u | paste -sd'|')"
passed=0
for round in $(seq 1 "$rounds"); do
    if ctest --test-dir "$build" -j 2 -R "^($suites)[./]" --output-on-failure \
        >"$logs/round-$round.log" 2>&1; then
        passed=$((passed + 1))
        echo "Round $round: passed"
    else
        echo "Round $round: FAILED (see $logs/round-$round.log)"
        grep -E "\(Failed|\(SEGFAULT|\(Subprocess|\(Timeout" "$logs/round-$round.log" | sed 's/^/    /'
    fi
done
echo "$passed of $rounds rounds passed while $churn was started and killed."
[ "$passed" -eq "$rounds" ]
