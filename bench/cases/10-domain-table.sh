#!/usr/bin/env bash
# The domain table: append, sort by each field, filter, save and load on generated
# records, the table's bytes per record, and the peak RSS of loading alone.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../lib.sh" "$@"

BENCH="$BUILD_DIR/bench/bench_domain_table"
args=()
for n in $BENCH_SIZES; do
    # Below a million records the table's figures say nothing the million does not.
    [[ $n -ge 1000000 ]] && args+=(--records "$n")
done
[[ ${#args[@]} -gt 0 ]] || args=(--records 1000000)

"$BENCH" "${args[@]}" --work "$WORK" --keep | tee -a "$BENCH_RESULTS"

# Loading alone, in a fresh process: its peak RSS is what a start with that list costs,
# and its whole time beside cat of the file. Target: the 10 000 000-record list within
# 3 x cat.
for file in "$WORK"/bench-table-*.dat; do
    [[ -e "$file" ]] || continue
    n="${file##*bench-table-}"
    n="${n%.dat}"
    "$BENCH" --load "$file" | tee -a "$BENCH_RESULTS"
    bench_time "cat of the saved list $n" cat "$file"
    bench_time "load of the saved list $n" "$BENCH" --load "$file"
    if [[ "$n" == 10000000 ]]; then
        bench_target "load of the saved list $n" "cat of the saved list $n" 3.0
    fi
    rm -f "$file"
done
