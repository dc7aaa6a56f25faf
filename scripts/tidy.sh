#!/usr/bin/env bash
# Runs clang-tidy's naming check (.clang-tidy) over the product code: every
# source under cmn/, gui/, sim/ and tools/ (zp90ctl, skinpack, skingen and
# skinview included) in build/ci's compilation database (tests, fuzz
# targets, benchmarks and generated files are left out). Fails on any
# finding.
# Needs a built ci tree (the generated Qt headers must exist): cmake --preset ci && cmake --build --preset ci.
# Runs one clang-tidy per core while holding the shared build lock
# ($ZP90_BUILD_LOCK, /tmp/zp90-build.lock by default) when flock exists.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
db=build/ci/compile_commands.json
lock=${ZP90_BUILD_LOCK:-/tmp/zp90-build.lock}

if [ -z "${ZP90_TIDY_LOCKED:-}" ] && command -v flock >/dev/null; then
  ZP90_TIDY_LOCKED=1 exec flock "$lock" "$0" "$@"
fi
if [ ! -f "$db" ]; then
  echo "tidy: $db is missing; configure and build the ci preset first" >&2
  exit 2
fi
tidy=$(command -v clang-tidy-14 || command -v clang-tidy)
jobs=$(nproc 2>/dev/null || echo 2)

python3 - "$db" "$root" >build/ci/tidy-files.txt <<'PY'
import json, sys
db, root = sys.argv[1], sys.argv[2]
seen = set()
for e in json.load(open(db)):
    f = e["file"]
    rel = f[len(root) + 1:] if f.startswith(root + "/") else None
    if rel and rel.split("/")[0] in ("cmn", "gui", "sim", "tools") and f not in seen:
        seen.add(f)
        print(f)
PY

start=$SECONDS
log=build/ci/tidy.log
# One clang-tidy per file, `jobs` at a time.
xargs -a build/ci/tidy-files.txt -P "$jobs" -n 1 "$tidy" -p build/ci --quiet --extra-arg=-Wno-error >"$log" 2>&1 || true
# Headers are checked from every file that includes them: show each finding
# once. clang-tidy 14 also names the hidden loop counters (__i0) of the
# copy constructors it generates for structs holding arrays: not ours.
grep -E '(warning|error): ' "$log" | grep -v "local variable '__i[0-9]*'" | sed "s|$root/||" | sort -u \
  >build/ci/tidy-findings.txt || true
cat build/ci/tidy-findings.txt
count=$(wc -l <build/ci/tidy-files.txt)
findings=$(wc -l <build/ci/tidy-findings.txt)
echo "tidy: $count files, $findings findings, $((SECONDS - start)) s"
[ "$findings" -eq 0 ]
