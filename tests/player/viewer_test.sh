#!/usr/bin/env bash
# Viewer keys under Xvfb with SDL's disk audio driver (paced like a real
# device): Space pauses and resumes, Right/Left seek by 4 beats (here while
# paused), Up/Down go to the next/previous section's start, Home to beat 0.
# After each step the window title (the clock) and the song frames the device
# received (found by song_segments in the recording) must agree.
set -u
if [ "${1:-}" = --drive ]; then  # under Xvfb: $2 demo, $3 song, $4 work folder
  demo="$2" work="$4"
  name=$("$demo" --version | cut -d' ' -f1)  # the window's title: the product's name
  SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/device.raw" "$demo" --window 320x180 --start 20 --song "$3" \
    >"$work/log" 2>&1 &
  pid=$!
  for i in $(seq 300); do sleep 0.1; [ -s "$work/device.raw" ] && break; done
  w=$(xdotool search --onlyvisible --name "$name" | head -1)
  [ -n "$w" ] || { echo "no window"; kill $pid; exit 1; }
  sleep 1.5
  previous=""
  # $1: label, $2: key (none: only read the title), $3: pattern the new title
  # must match (empty: any change). The frame loop may be slow: wait for it.
  step() {
    [ "$2" = none ] || xdotool key --window "$w" "$2"
    for i in $(seq 200); do
      title=$(xdotool getwindowname "$w")
      [ "$2" = none ] && break
      if [ -n "$3" ]; then grep -qE "$3" <<<"$title" && break; elif [ "$title" != "$previous" ]; then break; fi
      sleep 0.1
    done
    previous="$title"
    echo "$1|$title" >>"$work/titles"
  }
  step pause space "paused$"
  sleep 1
  step held none ""
  step right Right ""
  step left Left ""
  step left2 Left ""
  step resume space "^$name( [|] scale [0-9.]+, [0-9]+ fps)?( [|] beat [0-9.]+ [|] section [0-9]+)?$"
  sleep 1.5
  step up Up "section 1$"
  sleep 1.5
  step up2 Up "section 2$"
  sleep 1.5
  step down Down "section 1$"
  sleep 1
  step home Home "section 0$"
  sleep 1
  xdotool key --window "$w" Escape
  wait $pid
  exit $?
fi
demo="$1"
segments_tool="$2"
here="$(cd "$(dirname "$0")" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
command -v xvfb-run >/dev/null || { echo "xvfb-run missing"; exit 1; }

fail() { echo "FAIL: $*"; exit 1; }

"$demo" --wav "$work/song.wav" --song "$here/viewer.song" >/dev/null 2>&1 || fail "--wav"

timeout 200 xvfb-run -a -s "-screen 0 640x480x24" bash "$0" --drive "$demo" "$here/viewer.song" "$work" ||
  fail "run: $(cat "$work/log" "$work/titles" 2>/dev/null)"
"$segments_tool" "$work/song.wav" "$work/device.raw" >"$work/segments" || fail "song_segments"

echo "titles:"; cat "$work/titles"; echo "device segments (device frame, song frame, length):"; cat "$work/segments"

# The beat a title shows ("Nightloom | beat 22.61 | section 0 | paused").
beat() { grep "^$1|" "$work/titles" | sed -n 's/.*beat \([0-9.]*\).*/\1/p'; }
# The title without the render scale's note ("| scale 0.50, 14 fps"), whose rate changes.
title() { grep "^$1|" "$work/titles" | cut -d'|' -f2- | sed 's/ | scale [0-9.]*, [0-9]* fps//'; }
near() {  # $1 $2 within $3
  awk -v a="$1" -v b="$2" -v d="$3" 'BEGIN { exit !(a - b <= d && b - a <= d) }'
}
segment() { sed -n "$1p" "$work/segments"; }  # line N: device song length

grep -q unmatched "$work/segments" && fail "the device played frames that are not the song's"
[ "$(wc -l <"$work/segments")" -eq 6 ] || fail "expected 6 runs of song frames"
paused=$(beat pause)
[ -n "$paused" ] || fail "no beat in the title while paused"
case "$(title pause)" in *paused*) ;; *) fail "the title does not say paused" ;; esac
[ "$(title held)" = "$(title pause)" ] || fail "the picture moved while paused"
near "$(beat right)" "$(awk -v p="$paused" 'BEGIN { print p + 4 }')" 0.011 || fail "Right while paused"
near "$(beat left2)" "$(awk -v p="$paused" 'BEGIN { print p - 4 }')" 0.011 || fail "Left while paused"

read -r _ song1 length1 <<<"$(segment 1)"
near "$song1" 504000 1 || fail "playback did not start at beat 20"
# The sound stopped where the picture stopped (plus what the device held).
end1=$((song1 + length1))
picture=$(awk -v b="$paused" 'BEGIN { printf "%d", b * 25200 }')
[ "$end1" -ge $((picture - 130)) ] && [ "$end1" -le $((picture + 4096 + 130)) ] ||
  fail "sound stopped at frame $end1, the picture at $picture"
read -r _ song2 _ <<<"$(segment 2)"
near "$song2" "$(awk -v b="$paused" 'BEGIN { printf "%d", (b - 4) * 25200 }')" 130 ||
  fail "resumed at frame $song2, not where the picture was"
# Section starts are exact frames: section 1 at beat 32, section 2 at beat 48.
expected=("" "" "" 806400 1209600 806400 0)
for n in 3 4 5 6; do
  read -r _ song _ <<<"$(segment $n)"
  near "$song" "${expected[$n]}" 1 || fail "run $n starts at song frame $song, expected ${expected[$n]}"
done
case "$(title up)" in *"section 1"*) ;; *) fail "Up: title $(title up)" ;; esac
case "$(title up2)" in *"section 2"*) ;; *) fail "second Up: title $(title up2)" ;; esac
case "$(title down)" in *"section 1"*) ;; *) fail "Down: title $(title down)" ;; esac
case "$(title home)" in *"section 0"*) ;; *) fail "Home: title $(title home)" ;; esac
echo "ok: pause, seeks and resume agree in picture and sound"
