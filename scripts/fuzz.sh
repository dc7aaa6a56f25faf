#!/usr/bin/env bash
# Runs libFuzzer targets of the fuzz preset for a fixed time each and prints
# a table: runs, runs per second, coverage (edges and features) and corpus
# size at the end.
#
#   bash scripts/fuzz.sh [-t SECONDS] [-j LANES] [-o OUT] [TARGET...]
#
# -t  seconds per target (default 600); -j  targets run side by side
# (default 1); -o  folder for the logs, the work corpora and any crash
# reproducers (default build/fuzz/runs). Without TARGETs every target of
# fuzz/ runs. The seed corpora are copied, never grown in place, so the
# repository stays as it was. Build first with
#   cmake --preset fuzz && cmake --build --preset fuzz
# The fuzzers run at nice 19 so that they only take spare CPU.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=600
lanes=1
out=build/fuzz/runs
while getopts "t:j:o:" opt; do
    case $opt in
    t) seconds=$OPTARG ;;
    j) lanes=$OPTARG ;;
    o) out=$OPTARG ;;
    *) exit 2 ;;
    esac
done
shift $((OPTIND - 1))

# name -> "source folder|corpus folders" from the fuzz CMake files.
declare -A folder corpora
while IFS='|' read -r name dir seeds; do
    folder[$name]=$dir
    corpora[$name]=$seeds
done < <(for f in fuzz/*/CMakeLists.txt; do
    tr '\n' ' ' <"$f" | grep -o 'zp90_add_fuzzer([^)]*)' |
        sed -E 's/zp90_add_fuzzer\(([a-z_]+).*CORPUS ([a-z_ ]*[a-z_]).*\)/\1|'"$(dirname "$f" | sed 's/[\/&]/\\&/g')"'|\2/'
done)

targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=($(printf '%s\n' "${!folder[@]}" | sort))
mkdir -p "$out"

run_one() {
    local name=$1 dir=${folder[$1]} bin
    bin=build/fuzz/$dir/$name
    [ -x "$bin" ] || { echo "$name: not built ($bin)" >&2; return 1; }
    local work=$out/$name
    rm -rf "$work" && mkdir -p "$work/corpus" "$work/artifacts"
    for c in ${corpora[$name]}; do cp -r "$dir/$c/." "$work/corpus/"; done
    local args=(-max_total_time="$seconds" -print_final_stats=1 -artifact_prefix="$work/artifacts/")
    local dict
    dict=$(ls "$dir"/*.dict 2>/dev/null | head -1 || true)
    [ -n "$dict" ] && args+=(-dict="$dict")
    local lsan="" supp="$dir/lsan.supp"
    [ -f "$supp" ] && lsan="suppressions=$supp"
    QT_QPA_PLATFORM=offscreen LSAN_OPTIONS="$lsan" nice -n 19 "$bin" "${args[@]}" "$work/corpus" \
        >"$work/log.txt" 2>&1 || echo "$name: FAILED, see $work/log.txt" >&2
}

export -f run_one
running=0
for t in "${targets[@]}"; do
    [ -n "${folder[$t]:-}" ] || { echo "unknown target: $t" >&2; exit 2; }
    run_one "$t" &
    running=$((running + 1))
    if [ "$running" -ge "$lanes" ]; then
        wait -n || true
        running=$((running - 1))
    fi
done
wait

printf '%-22s %12s %9s %7s %8s %8s %s\n' target runs runs/s edges features corpus result
for t in "${targets[@]}"; do
    log=$out/$t/log.txt
    runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | tail -1 | grep -o '[0-9]*$' || echo 0)
    last=$(grep -E '#[0-9]+.*(DONE|pulse|NEW|REDUCE)' "$log" | tail -1)
    cov=$(sed -nE 's/.* cov: ([0-9]+).*/\1/p' <<<"$last")
    ft=$(sed -nE 's/.* ft: ([0-9]+).*/\1/p' <<<"$last")
    corp=$(sed -nE 's/.* corp: ([^ ]+).*/\1/p' <<<"$last")
    result=clean
    ls "$out/$t/artifacts"/* >/dev/null 2>&1 && result="FINDINGS in $out/$t/artifacts"
    printf '%-22s %12s %9s %7s %8s %8s %s\n' "$t" "$runs" "$((runs / seconds))" "$cov" "$ft" "$corp" "$result"
done
