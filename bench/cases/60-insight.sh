#!/usr/bin/env bash
# The name insight: 1 000 000 generated names analysed on every core (at most 0.5 s),
# and the first sort of 10 000 000 records by Score, analysis included (within 5 s).
# Sizes below a million say nothing the million does not.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../lib.sh" "$@"

args=()
for n in $BENCH_SIZES; do
    [[ $n -ge 1000000 ]] && args+=(--analyse "$n")
    [[ $n -ge 10000000 ]] && args+=(--sort "$n")
done
[[ ${#args[@]} -gt 0 ]] || args=(--analyse 1000000)
"$BUILD_DIR/bench/bench_insight" "${args[@]}" | tee -a "$BENCH_RESULTS"
