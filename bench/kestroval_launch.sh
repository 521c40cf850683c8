#!/usr/bin/env bash
# Times a headless launch of the executable to its first snapshot on an existing home, beside the same
# executable only starting and exiting (--help), and prints the ratio.
# Usage: bench/kestroval_launch.sh [build folder] [runs]
set -euo pipefail
build="${1:-build}"
runs="${2:-10}"
exe="$build/src/kestroval"
[ -x "$exe" ] || { echo "kestroval_launch: no executable at $exe (build the target kestroval first)" >&2; exit 1; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
printf 'snapshot first\n' > "$work/first.tour"
# The home exists before the timed runs: the first launch's one-off work is not what is measured.
"$exe" --headless --tour "$work/first.tour" --out "$work/out" --home "$work/home" >/dev/null

mean_ms() {  # command... ; prints the mean wall time of $runs runs in milliseconds
  local start end
  start=$(date +%s%N)
  for _ in $(seq "$runs"); do "$@" >/dev/null; done
  end=$(date +%s%N)
  echo $(( (end - start) / runs / 1000000 ))
}

launch=$(mean_ms "$exe" --headless --tour "$work/first.tour" --out "$work/out" --home "$work/home")
bare=$(mean_ms "$exe" --help)
[ -s "$work/out/first.png" ] || { echo "kestroval_launch: no snapshot was written" >&2; exit 1; }
echo "launch to first snapshot: ${launch} ms, start and exit: ${bare} ms (mean of $runs runs)"
awk -v a="$launch" -v b="$bare" 'BEGIN { if (b < 1) b = 1; printf "launch to first snapshot / start and exit: %.1fx\n", a / b }'
