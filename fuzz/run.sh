#!/usr/bin/env bash
# Runs every fuzz target (or those named after the seconds) for the given
# seconds each (default 60), under the sanitizers; stops at the first
# finding. Build first with fuzz/build.sh.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
seconds="${1:-60}"
shift || true
names=("$@")
if [ ${#names[@]} -eq 0 ]; then
    for source in "$root"/fuzz/fuzz_*.cpp; do
        name="$(basename "$source" .cpp)"
        names+=("${name#fuzz_}")
    done
fi
export ASAN_OPTIONS="detect_leaks=0:abort_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export QT_QPA_PLATFORM=offscreen
export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$(mktemp -d)}"
for name in "${names[@]}"; do
    # A file of five keyboard lines is about 4 KiB.
    max_len=4096
    [ "$name" = config_file ] && max_len=8192
    corpus="$root/build-fuzz/corpus/$name"
    mkdir -p "$corpus"
    echo "== fuzz_$name for ${seconds}s"
    "$root/build-fuzz/fuzz/fuzz_$name" -max_total_time="$seconds" -print_final_stats=1 \
        -artifact_prefix="$root/build-fuzz/fuzz_$name-" \
        -max_len="$max_len" "$corpus" "$root/fuzz/seeds/$name"
done
