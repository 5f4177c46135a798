#!/usr/bin/env bash
# Availability over RDAP: 1 000 checks against a local server with the per-server limit
# lifted (four in flight): throughput, the time to the first answer, memory flat.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../lib.sh" "$@"

"$BUILD_DIR/bench/bench_availability" | tee -a "$BENCH_RESULTS"
