#!/usr/bin/env bash
# Apply Rules over the generated full list in memory (bench_apply_rules: twelve rules
# covering every kind of test), side by side with the same rules as a mawk program over
# the list text. Targets at 1 000 000 records: at least 10x faster than mawk and at most
# 20 ms.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../lib.sh" "$@"
APPLY="$BUILD_DIR/bench/bench_apply_rules"

# Keep in step with BenchRules() in bench/core/apply_rules.cpp. Both cut a line at its
# first dot and its first comma.
read -r -d '' MAWK_RULES <<'AWK' || true
BEGIN {
    FS = ","
    split("com net org info biz ca us co.uk org.uk me.uk", a, " "); for (i in a) all[a[i]] = 1
    e1["com"] = e1["net"] = 1
    e3["com"] = e3["org"] = e3["info"] = 1
    e6["com"] = e6["net"] = e6["org"] = 1
    e7["co.uk"] = e7["org.uk"] = e7["me.uk"] = e7["us"] = e7["ca"] = 1
    e8["biz"] = e8["info"] = 1
    e12["com"] = e12["net"] = e12["org"] = e12["info"] = e12["biz"] = 1
}
{
    f = $1; d = index(f, ".")
    if (d) { name = substr(f, 1, d - 1); ext = substr(f, d + 1) } else { name = f; ext = "" }
    n = length(name); dash = index(name, "-") > 0; digit = name ~ /[0-9]/
    m = 0
    if (index(name, "shop") && (ext in e1)) m = 1
    else if (substr(name, 1, 3) == "web" && !digit && n <= 10 && (ext in all)) m = 1
    else if (n >= 3 && substr(name, n - 2) == "app" && !dash && (ext in e3)) m = 1
    else if (n == 5 && !dash && !digit && ext == "com") m = 1
    else if (index(name, "cloud") && !index(name, "x") && (ext in all)) m = 1
    else if (substr(name, 1, 2) == "my" && !dash && n == 8 && (ext in e6)) m = 1
    else if (n >= 2 && substr(name, n - 1) == "ly" && n <= 6 && (ext in e7)) m = 1
    else if (index(name, "best") && !digit && (ext in e8)) m = 1
    else if (!index(name, "a") && !digit && !dash && n == 4 && ext == "net") m = 1
    else if (substr(name, 1, 3) == "get" && !dash && ext == "com") m = 1
    else if (index(name, "24") && !dash && n <= 12 && (ext in all)) m = 1
    else if (n >= 3 && substr(name, n - 2) == "hub" && !digit && (ext in e12)) m = 1
    if (m) c++
    t++
}
END { print t, c + 0 }
AWK

for n in $BENCH_SIZES; do
    text="$(bench_list "$n")"
    out="$("$APPLY" "$text" --benchmark_min_time=1)"
    read -r _ seconds _ records _ matches <<< "$(grep '^apply_seconds' <<< "$out")"
    awk_counts="$(mawk "$MAWK_RULES" "$text")"
    bench_report "apply $n: bench_apply_rules counts $records $matches, mawk counts $awk_counts"
    if [[ "$records $matches" != "$awk_counts" ]]; then
        bench_report "apply $n: FAILED, the two rule sets disagree"
        exit 1
    fi
    BENCH_SECONDS["Apply Rules $n"]="$seconds"
    bench_report "$(printf '%-44s %9s s  (median of 5, in memory)' "Apply Rules $n" "$seconds")"
    grep -E '^ApplyRules' <<< "$out" | while read -r line; do bench_report "  $line"; done
    bench_time_sh "mawk rules $n" "mawk '$MAWK_RULES' '$text'"
    bench_ratio "mawk rules $n" "Apply Rules $n"
    if [[ "$n" == 1000000 ]]; then
        bench_limit "Apply Rules in memory $n" "$(awk -v a="$seconds" 'BEGIN { printf "%.1f", a * 1000 }')" 20 ms
        bench_report "$(awk -v a="$seconds" -v m="${BENCH_SECONDS["mawk rules $n"]}" 'BEGIN {
            printf "TARGET Apply Rules %s faster than mawk: %.1f x (at least 10 x): %s", 1000000, m / a,
                (m / a >= 10 ? "met" : "MISSED") }')"
    fi
done
