#!/usr/bin/env bash
# Audio output end to end under Xvfb with SDL's disk driver: the frames the
# device receives are exactly the song's frames in order (from the start, and
# from --start), followed by silence, and the show ends at beat 440 with exit
# code 0. A short song (60 s, a few bass notes) stands in for the built-in
# one, whose render three times over would take minutes. The device is let loose only once the whole song is rendered, so it
# can consume as fast as it likes. A driver that fails leaves the show
# running on the wall clock.
set -u
demo="$1"
song="$(dirname "$0")/../support/short.song"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export SDL_DISKAUDIODELAY=0

fail() { echo "FAIL: $*"; exit 1; }

# Number of zero bytes a file starts with: cmp against /dev/zero names the
# first differing byte, or the file's end when it holds only zeros.
leading_zeros() {
  local r
  r=$(LC_ALL=C cmp "$1" /dev/zero 2>&1)
  case "$r" in
    *"differ: byte "*) r=${r##*byte }; echo $((${r%%,*} - 1)) ;;
    *"after byte "*) r=${r##*after byte }; echo "${r%%[!0-9]*}" ;;
    *) echo 0 ;;
  esac
}

"$demo" --wav "$work/song.wav" --song "$song" >/dev/null 2>&1 || fail "--wav"
# The WAV data chunk holds the song's 2,646,000 stereo float frames; its
# 8-byte chunk header ends the header, so the data are the file's last
# 21,168,000 bytes.
song_bytes=21168000
tail -c "$song_bytes" "$work/song.wav" >"$work/song.raw"

play() {  # $1: output file, rest: flags
  local out="$1"; shift
  SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$out" DEMO_TEST_WAIT_FOR_WHOLE_SONG=1 \
    timeout 250 xvfb-run -a -s "-screen 0 640x480x24" "$demo" --window 64x64 --song "$song" "$@" >"$work/log" 2>&1
}

check() {  # $1: device file, $2: first song byte played
  local out="$1" skip="$2"
  local expected=$((song_bytes - skip))
  local size
  size=$(stat -c %s "$out")
  [ "$size" -ge "$expected" ] || fail "device got $size bytes, expected at least $expected"
  # SDL's audio thread writes silence while the device is still paused, so a
  # loaded machine can put zero frames before the first frame handed out: the
  # device's run of leading zero bytes may be longer than the song's own.
  local song_zeros dev_zeros lead
  tail -c +"$((skip + 1))" "$work/song.raw" >"$work/expected.raw"
  song_zeros=$(leading_zeros "$work/expected.raw")
  dev_zeros=$(leading_zeros "$out")
  [ "$dev_zeros" -ge "$song_zeros" ] || fail "device starts with $dev_zeros zero bytes, the song with $song_zeros"
  lead=$((dev_zeros - song_zeros))
  [ "$((lead % 8))" -eq 0 ] || fail "device silence of $lead bytes is not whole frames"
  [ "$size" -ge "$((expected + lead))" ] || fail "device got $size bytes, expected at least $((expected + lead))"
  cmp -s -n "$expected" "$work/expected.raw" <(tail -c +"$((lead + 1))" "$out") ||
    fail "device frames differ from the song"
  # Past the song's end only silence.
  if [ "$size" -gt "$((expected + lead))" ]; then
    tail -c +"$((expected + lead + 1))" "$out" | tr -d '\0' | head -c 1 | grep -q . && fail "non-zero frames after the song"
  fi
  return 0
}

play "$work/dev0.raw" || fail "exit code $? from the start; $(cat "$work/log")"
check "$work/dev0.raw" 0
echo "ok: frames from the start"

# --start 80: frame 80 * 25,200 = 2,016,000, byte 16,128,000.
play "$work/dev1.raw" --start 80 || fail "exit code $? with --start; $(cat "$work/log")"
check "$work/dev1.raw" 16128000
echo "ok: frames from --start 80"

SDL_AUDIODRIVER=no-such-driver timeout 120 xvfb-run -a "$demo" --window 64x64 --song "$song" --start 437 >"$work/log" 2>&1 ||
  fail "no device: exit code $?; $(cat "$work/log")"
grep -q "wall clock" "$work/log" || fail "no device: no message; $(cat "$work/log")"
echo "ok: no device runs on the wall clock"
