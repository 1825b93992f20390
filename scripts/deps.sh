# Sourced by the run scripts: installs the Debian packages a command needs.
# As root it installs them; otherwise it prints the one line to run and stops.

# How long apt-get waits for another package manager (automatic upgrades on
# a machine just started hold dpkg's or apt's lock for minutes), in seconds.
zul_apt_lock_wait=300

# apt-get with its arguments, tried again while another package manager
# holds one of its locks: apt itself waits for dpkg's lock only, not for
# the lock of its package lists. It speaks the C locale, so that the lock's
# message reads the same whatever the user's language.
zul_apt() {
    local err status deadline=$((SECONDS + zul_apt_lock_wait)) said=""
    err="$(mktemp)"
    while :; do
        if LC_ALL=C DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=0 "$@" 2>"$err"; then
            status=0
        else
            status=$?
        fi
        if [ "$status" -eq 0 ] || ! grep -q "Could not get lock" "$err"; then
            cat "$err" >&2
            rm -f "$err"
            return "$status"
        fi
        if [ "$SECONDS" -ge "$deadline" ]; then
            rm -f "$err"
            echo "Another package manager still holds its lock after $((zul_apt_lock_wait / 60)) minutes;" \
                "run this command again once it has finished." >&2
            return 1
        fi
        if [ -z "$said" ]; then
            echo "Waiting for another package manager to finish (up to $((zul_apt_lock_wait / 60)) minutes)..."
            said=1
        fi
        sleep 3
    done
}
zul_require_packages() {
    local missing=() p
    for p in "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    if [ "$(id -u)" = 0 ]; then
        echo "Installing: ${missing[*]}"
        zul_apt update -qq || return 1
        zul_apt install -y -qq --no-install-recommends "${missing[@]}" || return 1
    else
        echo "Some packages are missing. Run this once, then try again:"
        echo "  sudo apt-get install -y ${missing[*]}"
        exit 1
    fi
}

ZUL_BUILD_PACKAGES=(cmake ninja-build g++ pkg-config qt6-base-dev qt6-qpa-plugins librtmidi-dev fonts-dejavu-core fonts-liberation2)
ZUL_TEST_PACKAGES=(googletest libgtest-dev libgmock-dev libbenchmark-dev libjack-jackd2-dev jackd2 clang libclang-rt-14-dev)

zul_jobs() { nproc 2>/dev/null || echo 2; }

# The JACK server zul_start_jack started, while it runs; empty otherwise.
# Set before anything can fail, so that an exit trap calling zul_stop_jack
# stops a server that was started, whatever ends the script.
zul_jack_pid=""

# Starts the JACK server $1 (dummy driver, synchronous, so no MIDI event of a
# late client is dropped) with its output in $2, unless it runs already;
# zul_jack_pid is then the started server's pid, or empty. Fails when the
# server does not come up, which it then stops: a server left behind holds
# one of the eight places in libjack's table of servers.
zul_start_jack() {
    zul_jack_pid=""
    jack_wait -s "$1" -c 2>/dev/null | grep -q "^running" && return 0
    jackd -n "$1" -S --no-realtime -d dummy -r 48000 -p 256 >"$2" 2>&1 &
    zul_jack_pid=$!
    jack_wait -s "$1" -w -t 15 >/dev/null 2>&1 && return 0
    zul_stop_jack
    echo "The JACK server $1 did not start; see $2"
    return 1
}

# Stops the server zul_start_jack started, if any, and waits for its end.
zul_stop_jack() {
    [ -n "$zul_jack_pid" ] || return 0
    # It may have ended by itself; under set -e neither may end the caller.
    kill -TERM "$zul_jack_pid" 2>/dev/null || true
    wait "$zul_jack_pid" 2>/dev/null || true
    zul_jack_pid=""
    return 0
}

# Starts the tests' JACK server $1 as zul_start_jack does (its output in $2)
# and sets what every run of the tests needs: that server, Qt's offscreen
# platform and a runtime folder.
zul_test_env() {
    zul_start_jack "$1" "$2" || return 1
    export JACK_DEFAULT_SERVER="$1"
    export QT_QPA_PLATFORM=offscreen
    export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$(mktemp -d)}"
}
