# Sourced by the run scripts: installs the Debian packages a command needs.
# As root it installs them; otherwise it prints the one line to run and stops.
zul_require_packages() {
    local missing=() p
    for p in "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    if [ "$(id -u)" = 0 ]; then
        echo "Installing: ${missing[*]}"
        apt-get update -qq || return 1
        DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" || return 1
    else
        echo "Some packages are missing. Run this once, then try again:"
        echo "  sudo apt-get install -y ${missing[*]}"
        exit 1
    fi
}

ZUL_BUILD_PACKAGES=(cmake ninja-build g++ pkg-config qt6-base-dev qt6-qpa-plugins librtmidi-dev fonts-dejavu-core fonts-liberation2)
ZUL_TEST_PACKAGES=(googletest libgtest-dev libgmock-dev libbenchmark-dev libjack-jackd2-dev jackd2 clang libclang-rt-14-dev)

zul_jobs() { nproc 2>/dev/null || echo 2; }
