#!/usr/bin/env bash
# Window test under Xvfb: the program starts in a window, draws, and ends with
# exit code 0 at beat 440 (started near the end with --start) and when Escape is pressed.
set -u
demo="$1"
name=$("$demo" --version | cut -d' ' -f1)  # the window's title: the product's name
# A 60-second test song: a start near beat 440 then waits only for its short
# render, not for the built-in song's.
song="$(dirname "$0")/../support/short.song"
command -v xvfb-run >/dev/null || { echo "xvfb-run missing"; exit 1; }
export SDL_AUDIODRIVER=dummy

screen=1280x720x24
run() {  # $1: label, rest: command under Xvfb with a screen of $screen
  local label="$1"; shift
  timeout 240 xvfb-run -a -s "-screen 0 $screen" bash -c "$*"
  local rc=$?
  if [ $rc -ne 0 ]; then echo "FAIL: $label (exit code $rc)"; exit 1; fi
  echo "ok: $label"
}

# The timeline ends at beat 440; start 5 beats (under 3 s) before it.
run "ends at beat 440" "'$demo' --window 320x180 --start 435 --mute --song '$song'"

# Starts the show in a window and waits until it is shown and running (the
# loading hold takes a second or more); \$pid is the program.
start_shown="
  '$demo' --window 320x180 --start 10 --mute --song '$song' & pid=\$!
  for i in \$(seq 1 100); do
    sleep 0.3
    if xdotool search --sync --onlyvisible --name $name >/dev/null 2>&1; then break; fi
  done
  sleep 2"

# Escape once the show is running.
run "ends on Escape" "
  $start_shown
  xdotool search --name $name windowactivate --sync key Escape 2>/dev/null || xdotool key Escape
  wait \$pid"

# Escape while the window still shows the loading screen (the start-up takes
# seconds): the program ends within a second, whatever its main thread is
# doing, with exit code 0.
run "ends on Escape while loading" "
  '$demo' --window 320x180 --mute --song '$song' & pid=\$!
  xdotool search --sync --onlyvisible --name $name >/dev/null 2>&1
  start=\$(date +%s%N)
  xdotool search --name $name windowactivate --sync key Escape 2>/dev/null || xdotool key Escape
  wait \$pid; code=\$?
  ms=\$(( (\$(date +%s%N) - start) / 1000000 ))
  echo \"ended \$ms ms after Escape, exit code \$code\"
  [ \$code -eq 0 ] && [ \$ms -lt 1000 ]"

# A window destroyed by another client (as a window manager's kill does)
# ends the show as closing it does: exit code 0, no X error.
run "ends when the window is destroyed from outside" "
  $start_shown
  xdotool search --name $name windowclose
  wait \$pid"

# Full screen on a display that offers no 1280x720 mode: the window covers
# the desktop at its own size (and ends at beat 440 as usual).
screen=800x500x24
run "full screen covers an 800x500 desktop" "
  '$demo' --start 437 --mute --song '$song' & pid=\$!
  # The first window (asking for the 1280x720 mode) is replaced at once.
  sleep 2
  geometry=\$(for w in \$(xdotool search --pid \$pid 2>/dev/null); do xdotool getwindowgeometry \$w; done | grep Geometry)
  echo \"window \$geometry\"
  case \"\$geometry\" in *800x500*) ;; *) kill \$pid; exit 1 ;; esac
  wait \$pid"
