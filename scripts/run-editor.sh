#!/usr/bin/env bash
# Builds ZULConfig (incrementally) and starts it.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
. "$root/scripts/deps.sh"
zul_require_packages "${ZUL_BUILD_PACKAGES[@]}"

build="$root/build-editor"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZUL_TESTS=OFF >/dev/null
cmake --build "$build" -j "$(zul_jobs)" --target zulconfig

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
    echo "ZULConfig needs a graphical desktop, and this session has no display (DISPLAY is not set)."
    exit 1
fi
exec "$build/zulconfig" "$@"
