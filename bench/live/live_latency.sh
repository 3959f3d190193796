#!/usr/bin/env bash
# Save-to-effect latencies of --live, as the program reports them (from the
# saved file's modification time to the first frame shown with the edit, or to
# the song switch): per scene, 10 key edits and 10 shader edits of the scene's
# field text while paused in a SIZE window, and score edits saved at beats 20,
# 200 and 400 while the built-in song plays. Prints median and worst of each.
# Runs under Xvfb on a copy of the sources in a temporary folder.
# Usage: bench/live/live_latency.sh build/demo [SIZE (default 640x360)]
set -u
demo="$(realpath "$1")"
size="${2:-640x360}"
src="$(cd "$(dirname "$0")/../.." && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
name=$("$demo" --version | cut -d' ' -f1)
mkdir -p "$work/tree/data"
cp -r "$src/shaders" "$work/tree/"
cp -r "$src/data/keys" "$src/data/song" "$work/tree/data/"
tree="$work/tree"

stats() {  # milliseconds on stdin: "median M ms, worst W ms (n N)"
  sort -n | awk '{ v[NR] = $1 } END { if (NR == 0) { print "no figures"; exit }
    m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
    printf "median %.0f ms, worst %.0f ms (n %d)\n", m, v[NR], NR }'
}

cat >"$work/scene.sh" <<'SCENE'
set -u
demo="$1" tree="$2" size="$3" beat="$4" keys="$5" field="$6" log="$7" name="$8"
SDL_AUDIODRIVER=dummy "$demo" --window "$size" --render-scale 1 --live "$tree" --start "$beat" --mute >"$log" 2>&1 &
pid=$!
for i in $(seq 1200); do sleep 0.1; grep -q "live: watching" "$log" && break; done
w=$(xdotool search --onlyvisible --name "^$name" | head -1)
xdotool key --window "$w" space
sleep 1
count() { grep -c "$1 shown" "$log"; }
await() {  # $1 kind, $2 count before
  for i in $(seq 600); do [ "$(count "$1")" -gt "$2" ] && return 0; sleep 0.05; done
  return 1
}
cp "$keys" "$keys.orig"
awk '/^track/ { t = $2 } t == "uOrigin" && $1 == "y" { $3 += 0.5 } { print }' "$keys.orig" >"$keys.new"
for n in $(seq 10); do
  before=$(count "key edit")
  if [ $((n % 2)) -eq 1 ]; then cp "$keys.new" "$keys"; else cp "$keys.orig" "$keys"; fi
  await "key edit" "$before" || echo "key edit $n not shown" >&2
  sleep 0.3
done
for n in $(seq 10); do
  before=$(count "shader edit")
  echo "// edit $n" >>"$field"
  await "shader edit" "$before" || echo "shader edit $n not shown" >&2
  sleep 0.3
done
kill $pid
SCENE

echo "window $size, load $(cut -d' ' -f1-3 /proc/loadavg)"
for scene in "desert_wall 10 00" "morph_hall 150 06" "goo_sea 200 07" "map_screen 280 14" "core_sphere 296 15"; do
  read -r field beat section <<<"$scene"
  log="$work/$field.log"
  timeout 600 xvfb-run -a -s "-screen 0 1400x900x24" bash "$work/scene.sh" "$demo" "$tree" "$size" "$beat" \
    "$tree/data/keys/section_$section.keys" "$tree/shaders/scenes/${field}_field.glsl" "$log" "$name"
  echo "$field (beat $beat): key edit $(sed -n 's/.*key edit shown \([0-9]*\) ms.*/\1/p' "$log" | stats)"
  echo "$field (beat $beat): shader edit $(sed -n 's/.*shader edit shown \([0-9]*\) ms.*/\1/p' "$log" | stats)"
done

cat >"$work/song.sh" <<'SONG'
set -u
demo="$1" tree="$2" beat="$3" log="$4" name="$5"
SDL_AUDIODRIVER=dummy "$demo" --window 64x64 --live "$tree" --start "$beat" >"$log" 2>&1 &
pid=$!
for i in $(seq 1200); do sleep 0.1; grep -q "live: watching" "$log" && break; done
sleep 0.5
song="$tree/data/song/builtin.song"
# One note's velocity lowered by one: the first note line.
awk '!done && $1 == "note" { $4 = $4 - 1; done = 1 } { print }' "$song" >"$song.new"
cp "$song.new" "$song"
for i in $(seq 1200); do grep -q "new song plays" "$log" && break; sleep 0.1; done
kill $pid
SONG
for beat in 20 200 400; do
  log="$work/song$beat.log"
  cp "$src/data/song/builtin.song" "$tree/data/song/builtin.song"
  timeout 600 xvfb-run -a -s "-screen 0 320x200x24" bash "$work/song.sh" "$demo" "$tree" "$beat" "$log" "$name"
  echo "score edit at beat $beat: $(grep "new song plays" "$log" | sed 's/^demo: live: //')"
done
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
