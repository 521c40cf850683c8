#!/usr/bin/env bash
# Times a headless launch of the executable to its first snapshot on an existing home, beside an
# equivalent done bare: the same executable starting and exiting (--help), then every database of the
# application's own files in the same home read whole with the sqlite3 shell and every other file of them
# read, so the bare side pays the process start and the reads the launch could make. The two alternate run by run (which goes first
# alternates too); each pair gives one ratio, and the median ratio is printed with each side's median.
# Usage: bench/kestroval_launch.sh [build folder] [runs]
set -euo pipefail
build="${1:-build}"
runs="${2:-21}"
exe="$build/src/kestroval"
[ -x "$exe" ] || { echo "kestroval_launch: no executable at $exe (build the target kestroval first)" >&2; exit 1; }
command -v sqlite3 >/dev/null || { echo "kestroval_launch: the bare side needs the sqlite3 shell" >&2; exit 1; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
printf 'snapshot first\n' > "$work/first.tour"
# The home exists before the timed runs: the first launch's one-off work is not what is measured.
"$exe" --headless --tour "$work/first.tour" --out "$work/out" --home "$work/home" >/dev/null
[ -s "$work/out/first.png" ] || { echo "kestroval_launch: no snapshot was written" >&2; exit 1; }

launch() { "$exe" --headless --tour "$work/first.tour" --out "$work/out" --home "$work/home" >/dev/null; }

# The application's own files: the embedded demo service's store under Library/Caches is the service's,
# not read by a launch to its first frame.
bare() {
  "$exe" --help >/dev/null
  local db
  while IFS= read -r -d '' db; do
    sqlite3 -readonly "$db" "SELECT 'SELECT * FROM \"' || name || '\";' FROM sqlite_master WHERE type = 'table'" |
      sqlite3 -readonly "$db" >/dev/null
  done < <(find "$work/home/Documents" "$work/home/Library/Preferences" -type f -name '*.db' -print0)
  find "$work/home/Documents" "$work/home/Library/Preferences" -type f ! -name '*.db' -exec cat {} + >/dev/null
}

ms_of() {  # command ; prints its wall time in milliseconds (fractional)
  local start end
  start=$(date +%s%N)
  "$@"
  end=$(date +%s%N)
  awk -v d="$((end - start))" 'BEGIN { printf "%.3f\n", d / 1e6 }'
}

launch && bare  # warm the page cache for both sides
: > "$work/times"
for i in $(seq "$runs"); do
  if (( i % 2 )); then
    a=$(ms_of launch); b=$(ms_of bare)
  else
    b=$(ms_of bare); a=$(ms_of launch)
  fi
  echo "$a $b" >> "$work/times"
done

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
ratio=$(awk '{ print $1 / $2 }' "$work/times" | median)
launch_ms=$(awk '{ print $1 }' "$work/times" | median)
bare_ms=$(awk '{ print $2 }' "$work/times" | median)
printf 'launch to first snapshot / start, exit and bare reads of the home: %.2fx, median of %d alternating pairs; launch %.1f ms, bare %.1f ms a run\n' \
  "$ratio" "$runs" "$launch_ms" "$bare_ms"
