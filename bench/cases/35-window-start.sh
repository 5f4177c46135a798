#!/usr/bin/env bash
# The desktop program's start over a data folder holding a saved list (imported from
# the generated archive), offscreen: the time until its window is on screen and until
# its lists are in. Target: the window within 0.35 s with the 10 000 000-line list.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../lib.sh" "$@"
CLI="$BUILD_DIR/src/norvale-cli"
START="$BUILD_DIR/bench/bench_window_start"

for n in $BENCH_SIZES; do
    zip="$(bench_list_zip "$n")"
    data="$WORK/window-data-$n"
    rm -rf "$data"
    mkdir -p "$data"
    "$CLI" --data-dir "$data" import "$zip" > /dev/null
    # One untimed start warms the page cache, as a user's second start would be.
    QT_QPA_PLATFORM=offscreen "$START" "$data/" "$data/settings.reg" > /dev/null
    start="$EPOCHREALTIME"
    out="$(QT_QPA_PLATFORM=offscreen "$START" "$data/" "$data/settings.reg")"
    shown="$(awk -v s="$start" '/^window_shown/ { printf "%.3f", $2 - s }' <<< "$out")"
    lists="$(awk -v s="$start" '/^lists_in/ { printf "%.3f", $2 - s }' <<< "$out")"
    records="$(awk '/^lists_in/ { print $4 }' <<< "$out")"
    bench_report "$(printf '%-44s %9s s  (lists in after %s s, %s records)' \
        "window shown $n" "$shown" "$lists" "$records")"
    if [[ "$n" == 10000000 ]]; then
        bench_limit "window shown with the $n-line list saved" "$shown" 0.35 s
    fi
    rm -rf "$data"
done
