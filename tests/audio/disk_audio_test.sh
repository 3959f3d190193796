#!/usr/bin/env bash
# Audio output end to end under Xvfb with SDL's disk driver: the frames the
# device receives are exactly the song's frames in order (from the start, and
# from --start), followed by silence, and the show ends at beat 440 with exit
# code 0. The device is let loose only once the whole song is rendered, so it
# can consume as fast as it likes. A driver that fails leaves the show
# running on the wall clock.
set -u
demo="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export SDL_DISKAUDIODELAY=0

fail() { echo "FAIL: $*"; exit 1; }

"$demo" --wav "$work/song.wav" >/dev/null 2>&1 || fail "--wav"
# The WAV data chunk holds the song's frames; its 8-byte chunk header ends
# the header, so the data are the file's last 88,736,000 bytes.
song_bytes=88736000
tail -c "$song_bytes" "$work/song.wav" >"$work/song.raw"

play() {  # $1: output file, rest: flags
  local out="$1"; shift
  SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$out" DEMO_TEST_WAIT_FOR_WHOLE_SONG=1 \
    timeout 250 xvfb-run -a -s "-screen 0 640x480x24" "$demo" --window 64x64 "$@" >"$work/log" 2>&1
}

check() {  # $1: device file, $2: first song byte played
  local out="$1" skip="$2"
  local expected=$((song_bytes - skip))
  local size
  size=$(stat -c %s "$out")
  [ "$size" -ge "$expected" ] || fail "device got $size bytes, expected at least $expected"
  cmp -s -n "$expected" <(tail -c +"$((skip + 1))" "$work/song.raw") "$out" || fail "device frames differ from the song"
  # Past the song's end only silence.
  if [ "$size" -gt "$expected" ]; then
    tail -c +"$((expected + 1))" "$out" | tr -d '\0' | head -c 1 | grep -q . && fail "non-zero frames after the song"
  fi
  return 0
}

play "$work/dev0.raw" || fail "exit code $? from the start; $(cat "$work/log")"
check "$work/dev0.raw" 0
echo "ok: frames from the start"

# --start 400: frame 400 * 25,200 = 10,080,000, byte 80,640,000.
play "$work/dev1.raw" --start 400 || fail "exit code $? with --start; $(cat "$work/log")"
check "$work/dev1.raw" 80640000
echo "ok: frames from --start 400"

SDL_AUDIODRIVER=no-such-driver timeout 120 xvfb-run -a "$demo" --window 64x64 --start 437 >"$work/log" 2>&1 ||
  fail "no device: exit code $?; $(cat "$work/log")"
grep -q "wall clock" "$work/log" || fail "no device: no message; $(cat "$work/log")"
echo "ok: no device runs on the wall clock"
