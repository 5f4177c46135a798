#!/usr/bin/env bash
# The print preview of 1 000 000 generated records, offscreen: time from the command
# until its first page is shown (target: within 1 s), then to the last page. Pages are
# painted as they come into view, so the report's length should not show in either.
# bench_reportPreview states the target with its figure and fails when it is missed.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../lib.sh" "$@"
PREVIEW="$BUILD_DIR/bench/bench_reportPreview"

args=()
for n in $BENCH_SIZES; do
    # The target is stated for a million; larger lists show how the first page scales.
    if [[ "$n" -ge 1000000 ]]; then args+=(--records "$n"); fi
done
[[ ${#args[@]} -gt 0 ]] || args=(--records 1000000)
QT_QPA_PLATFORM=offscreen "$PREVIEW" "${args[@]}" | while IFS= read -r line; do bench_report "$line"; done
exit "${PIPESTATUS[0]}"
