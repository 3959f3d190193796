#!/usr/bin/env bash
# --live under Xvfb on a copy of the sources in a temporary folder. One window
# paused at beat 10: a saved key edit changes the picture and restoring the
# file restores the frame bit for bit; a key source and a score with an error
# print FILE:LINE and change nothing; a shader text with a syntax error prints
# the file's own name and line and the last good program keeps drawing, and
# the fixed text's change shows; a sheet text saved again draws its sheet as
# the start-up did. A second window plays a short song through
# SDL's disk audio driver while one note is moved: the device plays exactly
# the old song up to the switch and the new one after it, with the moved note.
# Usage: live_test.sh DEMO SONG_SEGMENTS
set -u
here="$(cd "$(dirname "$0")" && pwd)"
src="$(cd "$here/../.." && pwd)"

# Waits until `$1` (a command) succeeds, polling every 0.05 s for at most $2
# seconds; prints the seconds it took.
wait_for() {
  local start now
  start=$(date +%s.%N)
  while ! eval "$1"; do
    now=$(date +%s.%N)
    awk -v a="$start" -v b="$now" -v l="$2" 'BEGIN { exit !(b - a > l) }' && return 1
    sleep 0.05
  done
  now=$(date +%s.%N)
  awk -v a="$start" -v b="$now" 'BEGIN { printf "%.2f", b - a }'
}

if [ "${1:-}" = --pictures ]; then  # under Xvfb: $2 demo, $3 source copy, $4 work folder
  demo="$2" tree="$3" work="$4"
  name=$("$demo" --version | cut -d' ' -f1)  # the window's title: the product's name
  fail() { echo "FAIL: $*"; kill "$pid" 2>/dev/null; exit 1; }
  SDL_AUDIODRIVER=dummy "$demo" --window 128x72 --render-scale 1 --live "$tree" --song "$tree/short.song" --start 10 --mute \
    >"$work/log" 2>&1 &
  pid=$!
  w=""
  for i in $(seq 300); do
    sleep 0.1
    w=$(xdotool search --onlyvisible --name "^$name" 2>/dev/null | head -1)
    [ -n "$w" ] && break
  done
  [ -n "$w" ] || fail "no window"
  eval "$(xdotool getwindowgeometry --shell "$w")"
  grab() {  # $1: file, the window's pixels as RGB bytes
    ffmpeg -loglevel error -f x11grab -video_size "${WIDTH}x${HEIGHT}" -i "$DISPLAY+$X,$Y" -frames:v 1 \
      -f rawvideo -pix_fmt rgb24 -y "$1" 2>>"$work/grab.log"
  }
  title() { xdotool getwindowname "$w"; }
  # Paused once the loading screen has gone: the show's first frame is drawn.
  wait_for "grep -q 'live: watching' '$work/log'" 60 >/dev/null || fail "the show did not start"
  xdotool key --window "$w" space
  wait_for "title | grep -q paused" 30 >/dev/null || fail "no pause: $(title)"
  sleep 0.5
  grab "$work/f0.raw"
  grab "$work/f1.raw"
  cmp -s "$work/f0.raw" "$work/f1.raw" || fail "the paused picture is not steady"
  differs() { grab "$work/now.raw" && ! cmp -s "$work/now.raw" "$work/f0.raw"; }
  same() { grab "$work/now.raw" && cmp -s "$work/now.raw" "$work/f0.raw"; }
  keys="$tree/data/keys/section_00.keys"
  cp "$keys" "$work/keys.orig"

  # The camera 1 unit higher over all of section 0.
  awk '/^track/ { t = $2 } t == "uOrigin" && $1 == "y" { $3 += 1 } { print }' "$work/keys.orig" >"$work/keys.new"
  cp "$work/keys.new" "$keys"
  s=$(wait_for differs 20) || fail "a key edit did not change the picture; $(cat "$work/log")"
  echo "key edit shown after $s s"
  cp "$work/keys.orig" "$keys"
  s=$(wait_for same 20) || fail "restoring the keys did not restore the frame"
  echo "ok: a key edit changes the picture ($s s to restore)"

  # A key source with an error: FILE:LINE, the picture unchanged.
  { cat "$work/keys.new"; echo "  x nonsense"; } >"$keys"
  line=$(wc -l <"$keys")
  wait_for "grep -q 'data/keys/section_00.keys:$line: error' '$work/log'" 20 >/dev/null ||
    fail "no FILE:LINE for a bad key source; $(cat "$work/log")"
  same || fail "a bad key source changed the picture"
  title | grep -q "key error" || fail "the title does not say key error: $(title)"
  cp "$work/keys.orig" "$keys"
  wait_for "! title | grep -q 'key error'" 20 >/dev/null || fail "the key error mark stays"
  echo "ok: a bad key source names its line and changes nothing"

  # A score with an error: FILE:LINE, the picture unchanged.
  cp "$tree/short.song" "$work/song.orig"
  { cat "$work/song.orig"; echo "note 100 oops"; } >"$tree/short.song"
  line=$(wc -l <"$tree/short.song")
  wait_for "grep -q 'short.song:$line:' '$work/log'" 20 >/dev/null || fail "no FILE:LINE for a bad score; $(cat "$work/log")"
  same || fail "a bad score changed the picture"
  title | grep -q "score error" || fail "the title does not say score error: $(title)"
  echo "ok: a bad score names its line and changes nothing"

  # The final pass's output inverted, first with a syntax error on its line.
  grade="$tree/shaders/post/final_grade.glsl"
  cp "$grade" "$work/grade.orig"
  line=$(grep -n 'outColor0 = ' "$grade" | tail -1 | cut -d: -f1)
  sed -i "${line}s/outColor0 = \(.*\);/outColor0 = vec4(1.0) - \1 oops;/" "$grade"
  wait_for "grep -q 'shaders/post/final_grade.glsl:$line: error' '$work/log'" 30 >/dev/null ||
    fail "no FILE:LINE for a shader error; $(cat "$work/log")"
  sleep 0.3
  same || fail "the picture changed with a failing shader"
  title | grep -q "shader error" || fail "the title does not say shader error: $(title)"
  sed -i "${line}s/ oops;/;/" "$grade"
  s=$(wait_for differs 30) || fail "the fixed shader did not change the picture; $(cat "$work/log")"
  echo "fixed shader shown after $s s"
  title | grep -q "shader error" && fail "the shader error mark stays: $(title)"
  cp "$work/grade.orig" "$grade"
  wait_for same 30 >/dev/null || fail "restoring the shader did not restore the frame"
  echo "ok: a shader error names its file and line, keeps the last good program, and the fix shows"

  # A sheet text saved with only a comment added: its sheet and the sheets
  # that read it are drawn again, exactly as the start-up drew them.
  shown=$(grep -c "shader edit shown" "$work/log")
  echo "// saved again" >>"$tree/shaders/sheets/wall_panel.glsl"
  wait_for "[ \$(grep -c 'shader edit shown' '$work/log') -gt $shown ]" 60 >/dev/null ||
    fail "the sheet text was not rebuilt; $(cat "$work/log")"
  same || fail "drawing the sheets again changed the picture"
  echo "ok: a sheet drawn again is the sheet the start-up drew"
  xdotool key --window "$w" Escape
  wait "$pid" || { echo "FAIL: exit code $?"; exit 1; }
  exit 0
fi

if [ "${1:-}" = --sound ]; then  # under Xvfb: $2 demo, $3 source copy, $4 work folder
  demo="$2" tree="$3" work="$4"
  name=$("$demo" --version | cut -d' ' -f1)  # the window's title: the product's name
  SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/device.raw" "$demo" --window 64x64 --render-scale 1 --live "$tree" \
    --song "$tree/short.song" --start 8 >"$work/log" 2>&1 &
  pid=$!
  wait_for "[ -s '$work/device.raw' ]" 60 >/dev/null || { echo "no sound"; kill $pid; exit 1; }
  # The note at tick 6400 (song frame 409,600) moved to tick 8000 (frame 512,000).
  sed -i 's/^note 6400 /note 8000 /' "$tree/short.song"
  # Played past the moved note: 13 s of song time from the start at 4.6 s.
  sleep 9.5
  w=$(xdotool search --name "^$name" | head -1)
  xdotool key --window "$w" Escape
  wait $pid
  exit $?
fi

demo="$1"
segments_tool="$2"
command -v xvfb-run >/dev/null || { echo "xvfb-run missing"; exit 1; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

copy() {  # $1: folder to fill with the sources the program reads
  mkdir -p "$1/data"
  cp -r "$src/shaders" "$1/"
  cp -r "$src/data/keys" "$src/data/song" "$1/data/"
  cp "$src/tests/support/short.song" "$1/"
}

mkdir -p "$work/p" "$work/s"
copy "$work/p/tree"
timeout 200 xvfb-run -a -s "-screen 0 320x200x24" bash "$0" --pictures "$demo" "$work/p/tree" "$work/p" ||
  fail "pictures: $(cat "$work/p/log" 2>/dev/null)"
echo "log:"; cat "$work/p/log"

copy "$work/s/tree"
"$demo" --wav "$work/s/old.wav" --song "$work/s/tree/short.song" >/dev/null 2>&1 || fail "--wav"
timeout 120 xvfb-run -a -s "-screen 0 320x200x24" bash "$0" --sound "$demo" "$work/s/tree" "$work/s" ||
  fail "sound: exit code $?; $(cat "$work/s/log")"
"$demo" --wav "$work/s/new.wav" --song "$work/s/tree/short.song" >/dev/null 2>&1 || fail "--wav of the new song"
cat "$work/s/log"
switch=$(sed -n 's/.*the new song plays from frame \([0-9]*\).*/\1/p' "$work/s/log")
[ -n "$switch" ] || fail "the new song did not take over"
[ "$switch" -lt 409600 ] || fail "the switch at frame $switch came after the moved note"
"$segments_tool" "$work/s/old.wav" "$work/s/device.raw" | grep -v unmatched >"$work/s/old.seg"
"$segments_tool" "$work/s/new.wav" "$work/s/device.raw" | grep -v unmatched >"$work/s/new.seg"
# Short runs are frames that happen to agree (the crossfade, quiet tails).
echo "runs of 100 frames or more, old song:"; awk '$3 >= 100' "$work/s/old.seg"
echo "new song:"; awk '$3 >= 100' "$work/s/new.seg"
# The device's first run of the old song starts at --start 8 (frame 201,600)
# and reaches the switch.
read -r dev1 song1 len1 <<<"$(head -1 "$work/s/old.seg")"
[ "$song1" -eq 201600 ] || fail "playback did not start at frame 201600 but $song1"
[ $((song1 + len1)) -ge "$switch" ] || fail "the device left the old song at $((song1 + len1)), before the switch"
# From the crossfade's end the device plays the new song, through its moved note.
read -r dev2 song2 len2 <<<"$(awk -v s="$switch" '$2 + $3 > s + 441' "$work/s/new.seg" | head -1)"
[ -n "$song2" ] && [ "$song2" -le $((switch + 441)) ] || fail "the new song does not follow the switch"
[ $((song2 + len2)) -gt 530000 ] || fail "the new song's moved note was not played"
awk -v s="$switch" '$2 > s + 441 && $3 >= 4410' "$work/s/old.seg" | grep -q . &&
  fail "the old song played on after the switch"
echo "ok: the device played the old song up to frame $switch and the new one, with its moved note, after it"
