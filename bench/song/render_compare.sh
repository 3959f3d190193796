#!/bin/bash
# Side-by-side render speed of two builds of the engine on the built-in song:
# runs the older build's song_render_bench (one thread) and this build's with
# 1, 2, 4, 8 and all cores' threads, alternating, ROUNDS times, and prints per
# configuration the median real-time factor, the median process CPU time and
# the ratio to the older build, with the load average before each round.
# Usage: bench/song/render_compare.sh OLD_BENCH NEW_BENCH [ROUNDS [SCORE]]
#   e.g. git worktree add /tmp/old c97d482, build it, then
#   bench/song/render_compare.sh /tmp/old/build/bench/song/song_render_bench build/bench/song/song_render_bench 5
# Both render SCORE (default: each build's own built-in song source), so
# that a score changed between the builds does not enter the comparison.
set -u
old=${1:?OLD_BENCH}
new=${2:?NEW_BENCH}
rounds=${3:-5}
score=(${4:+"$4"})
cores=$(nproc)
configs=("old" 1 2 4 8 "$cores")
declare -A factor cpu
for ((r = 1; r <= rounds; r++)); do
  echo "round $r/$rounds, load average $(cut -d' ' -f1-3 /proc/loadavg)" >&2
  for c in "${configs[@]}"; do
    if [ "$c" = old ]; then line=$("$old" "${score[@]}" | head -1); else line=$("$new" "${score[@]}" --threads "$c" | head -1); fi
    f=$(sed -E 's/.*: ([0-9.]+)x real time.*/\1/' <<<"$line")
    # The older bench prints no CPU time: the render is its whole process.
    t=$(sed -nE 's/.*process CPU time ([0-9.]+) s.*/\1/p' <<<"$line")
    [ -z "$t" ] && t=$(sed -E 's/.* in ([0-9.]+) s on.*/\1/' <<<"$line")
    factor[$c]+="$f "
    cpu[$c]+="$t "
  done
done
median() { tr ' ' '\n' | grep . | sort -g | awk '{v[NR]=$1} END {print (NR % 2) ? v[(NR+1)/2] : (v[NR/2]+v[NR/2+1])/2}'; }
base=$(median <<<"${factor[old]}")
printf "%-14s %12s %12s %10s\n" "engine" "x real time" "CPU s" "vs old"
for c in "${configs[@]}"; do
  f=$(median <<<"${factor[$c]}")
  label=$([ "$c" = old ] && echo "old, 1 thread" || echo "new, $c thr")
  printf "%-14s %12.1f %12.2f %9.2fx\n" "$label" "$f" "$(median <<<"${cpu[$c]}")" "$(awk -v a="$f" -v b="$base" 'BEGIN{print a/b}')"
done
echo "load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
