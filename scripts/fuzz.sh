#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the libFuzzer targets in fuzz/ with clang (build/fuzz) and runs each for SECONDS
# (default 30) on a copy of its seed corpus, so the corpus in the tree does not grow. Prints one
# line per target and fails when any target finds a crash, a leak, a timeout or runs out of
# memory; the failing input and the target's log stay in build/fuzz/runs/<name>/.
#   bash scripts/fuzz.sh [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-30}
case $seconds in
'' | *[!0-9]*) echo "usage: $0 [SECONDS]" >&2; exit 2 ;;
esac

bash scripts/deps.sh --tests
targets=()
for src in fuzz/fuzz_*.cpp; do
    name=${src#fuzz/fuzz_}
    targets+=("${name%.cpp}")
done
# A debug build keeps the assertions; -O1 runs the inputs three times as fast as -O0.
CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS=-O1 \
    -DVORLIX_BUILD_FUZZ=ON -DVORLIX_BUILD_TESTS=OFF -DVORLIX_BUILD_BENCH=OFF >/dev/null
if ! cmake --build build/fuzz -j "$(nproc)" --target "${targets[@]/#/fuzz_}" >build/fuzz/build.log 2>&1; then
    cat build/fuzz/build.log
    echo "fuzz: the targets do not build" >&2
    exit 1
fi

# The run-file target writes files for every input: in memory where /dev/shm is there.
shm_base=/tmp
[ -d /dev/shm ] && [ -w /dev/shm ] && shm_base=/dev/shm
scratch=$(mktemp -d "$shm_base/vorlix-fuzz.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
root=$PWD
runs=$root/build/fuzz/runs
rm -rf "$runs"

# Undefined behaviour stops a target like a crash does; a single input may take 25 seconds.
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
export ASAN_OPTIONS=detect_leaks=1
entries() { find "$1" -mindepth 1 -maxdepth 1 | wc -l; }
run_one() {
    local name=$1 dir=$runs/$1
    mkdir -p "$dir/corpus" "$scratch/$name"
    cp -R "fuzz/corpus/$name/." "$dir/corpus/"
    local rc=0
    (cd "$dir" && TMPDIR="$scratch/$name" timeout $((seconds + 120)) "$root/build/fuzz/fuzz/fuzz_$name" \
        corpus -max_total_time="$seconds" -timeout=25 -rss_limit_mb=2048 -artifact_prefix="$dir/" \
        >"$dir/log" 2>&1) || rc=$?
    local done_line
    done_line=$(grep -E '^#[0-9]+[[:space:]]+DONE' "$dir/log" | tail -n 1 || true)
    if [ "$rc" -eq 0 ]; then
        local runs_done=${done_line%%[[:space:]]*}
        echo "fuzz_$name: ok, ${runs_done#\#} inputs in ${seconds}s, corpus $(entries "fuzz/corpus/$name") -> $(entries "$dir/corpus")"
        return 0
    fi
    local what="exit code $rc"
    if grep -q 'ERROR: libFuzzer: timeout' "$dir/log"; then what="timeout"
    elif grep -q 'ERROR: LeakSanitizer' "$dir/log"; then what="leak"
    elif grep -q 'out-of-memory' "$dir/log"; then what="out of memory"
    elif grep -q 'fuzz property failed' "$dir/log"; then what=$(grep -m1 'fuzz property failed' "$dir/log")
    elif grep -qE 'ERROR: (AddressSanitizer|libFuzzer)|runtime error' "$dir/log"; then what="crash"
    elif [ "$rc" -eq 124 ]; then what="hung"
    fi
    local input="" f
    for f in "$dir"/crash-* "$dir"/leak-* "$dir"/timeout-* "$dir"/oom-*; do
        if [ -e "$f" ]; then input=$f; break; fi
    done
    echo "fuzz_$name: FAILED ($what); input: ${input:-none}; log: $dir/log"
    return 1
}

# The targets run side by side, as many at a time as there are processors; their lines come in
# the order of the targets.
for name in "${targets[@]}"; do
    while [ "$(jobs -rp | wc -l)" -ge "$(nproc)" ]; do wait -n || true; done
    run_one "$name" >"$scratch/$name.line" &
done
wait
failed=0
for name in "${targets[@]}"; do
    cat "$scratch/$name.line"
    grep -q ': ok,' "$scratch/$name.line" || failed=1
done
exit "$failed"
