#!/usr/bin/env bash
# tools/screens.sh OUTDIR
# Builds the release game and plays it in a real X window (Xvfb, 1600x900): every stage of the
# flow (splash, main menu and its hover, options, controls, character select before and after
# locking in, how-to, loading screen, Level_1 at 1600x900 and 1280x720, pause, score board, credits) and
# every shipped level. Writes one PNG per screen into OUTDIR, the contact sheet OUTDIR/contact.png,
# and OUTDIR/sound.txt with the loudness of what each run played (SDL's disk audio, measured by sox).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
[ $# -eq 1 ] || { echo "usage: $0 OUTDIR" >&2; exit 2; }
out="$(realpath -m "$1")"
mkdir -p "$out"
rm -f "$out"/*.png "$out"/*.raw "$out/sound.txt"

"$root/tools/install-deps.sh"
# RC_GAME names an executable to use instead of building build/rattlecage.
game="${RC_GAME:-$root/build/rattlecage}"
if [ -z "${RC_GAME:-}" ]; then
  cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$root/build" -j"${RC_JOBS:-3}" --target rattlecage >/dev/null
fi

# A display no one else uses.
display=90
while [ -e "/tmp/.X$display-lock" ] || [ -e "/tmp/.X11-unix/X$display" ]; do display=$((display + 1)); done
Xvfb ":$display" -screen 0 1600x900x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
pid=""
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null || true
  kill "$xvfb" 2>/dev/null || true
}
trap cleanup EXIT
export DISPLAY=":$display"
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done

# The game's virtual screen is 1920x1080; the window fills 1600x900 at the origin.
to_screen() { echo "$(($1 * 1600 / 1920)) $(($2 * 900 / 1080))"; }

# start NAME ARGS...: runs the game windowed on Data/, its sound going to NAME.raw.
start() {
  local name="$1"
  shift
  log="$out/$name.log"
  (cd "$root/Data" && SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$out/$name.raw" SDL_VIDEODRIVER=x11 \
    exec "$game" -sw "$@" >"$out/$name.log" 2>&1) &
  pid=$!
  for _ in $(seq 600); do
    xdotool search --onlyvisible --name "^Rattle Cage$" >/dev/null 2>&1 && return
    wait_for 0.5
  done
}

# No window manager runs on the display: the game's window gets the input focus from us, before
# every input (a focus given while the window was still being set up may not hold).
focus() { xdotool search --onlyvisible --name "^Rattle Cage$" windowfocus --sync %1 >/dev/null 2>&1 || true; }

# wait_for SECONDS: waits, failing when the game is gone.
wait_for() {
  sleep "$1"
  kill -0 "$pid" 2>/dev/null || { echo "the game ended early; see $out/*.log" >&2; exit 1; }
}

snap() { import -window root "$out/$1.png"; echo "$1"; }

# settle MIN [TRIES]: waits MIN seconds, then until the screen is lit and holds still (fewer than 2% of the
# pixels change over two seconds, beyond a fuzz that lets the music's pulsing and the crowd's sway
# pass), for at most TRIES checks (60, about four minutes: a loaded machine may need a minute to load
# a screen's textures).
settle() {
  wait_for "$1"
  local a="$out/.settle-a.png" b="$out/.settle-b.png" changed lit loads still=0
  for _ in $(seq "${2:-60}"); do
    loads="$(grep -c 'LOAD "' "$log" || true)"
    import -window root "$a"
    wait_for 2
    import -window root "$b"
    changed="$(compare -metric AE -fuzz 12% "$a" "$b" null: 2>&1 || true)"
    lit="$(convert "$b" -format '%[fx:mean>0.01]' info:)"
    # Still, lit and no texture finished loading meanwhile, twice in a row.
    if [ "$lit" = 1 ] && [ "${changed%%.*}" -lt 28800 ] 2>/dev/null && [ "$(grep -c 'LOAD "' "$log" || true)" = "$loads" ]; then
      still=$((still + 1))
      [ "$still" -ge 2 ] && break
    else
      still=0
    fi
  done
  rm -f "$a" "$b"
}
press() { focus; for key in "$@"; do xdotool keydown "$key"; wait_for 0.8; xdotool keyup "$key"; done; }
# Virtual-screen coordinates with the origin at the centre, y up (as the menus place buttons).
point() { focus; xdotool mousemove $(to_screen $((960 + $1)) $((540 - $2))); }
# The button is held for a while: a loaded machine may draw only a few frames a second.
click() { point "$1" "$2"; wait_for 1; xdotool mousedown 1; wait_for 0.8; xdotool mouseup 1; }

stop() {
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  pid=""
}

# The main menu's buttons (tools/gen-menus.py): x 0, y 90 - 100 * row.
button_y() { echo $((90 - 100 * $1)); }

# The splash fades its logo in and hands over to the main menu after a few seconds, too soon for
# settle: the picture is taken a second after the first bright pixels (the logo) appear.
start splash
for _ in $(seq 120); do
  import -window root "$out/01-splash.png"
  [ "$(convert "$out/01-splash.png" -colorspace Gray -threshold 60% -format '%[fx:mean>0.001]' info:)" = 1 ] && break
  wait_for 0.5
done
wait_for 1; snap 01-splash
stop

start flow -nosplash
settle 5; snap 02-main-menu
point 0 "$(button_y 0)"; wait_for 1; snap 03-main-menu-hover
click 0 "$(button_y 1)"; settle 1; snap 04-options
click 0 -310; settle 1
click 0 "$(button_y 2)"; settle 1; snap 05-controls
click 0 -340; settle 1
click 0 "$(button_y 0)"; wait_for 0.3; snap 06-loading
settle 3; snap 07-character-select
press a l; settle 1; press e o; settle 1; snap 08-character-select-locked
press space; settle 3; snap 09-how-to
press space; wait_for 0.3; snap 10-loading-match
settle 5; snap 11-level-1
press Escape; settle 1; snap 12-pause
press Escape; settle 1
xdotool search --name "Rattle Cage" windowsize 1280 720 >/dev/null; settle 2; snap 13-level-1-1280x720
stop

start score -level Level_Score.json
settle 3; snap 14-score
stop

start credits -level credits.json
settle 3; snap 15-credits
stop

# Every other level that runs on its own (the overlays have no settings).
for file in "$root"/Data/levels/*.json; do
  level="$(basename "$file")"
  case "$level" in Level_1.json | credits.json | kssplash.json | mainmenu.json | Level_CharacterSelect.json | \
    Level_HowTo_Keyboard.json | Level_LoadingScreen_v1.json) continue ;; esac
  grep -q '"NextLevel"' "$file" || continue
  start "level-${level%.json}" -level "$level"
  # Levels keep moving; a few checks are enough once their textures are in.
  settle 4 12; snap "level-${level%.json}"
  stop
done

# How loud each run was: the RMS level of the whole recording, both channels (float stereo, 48 kHz).
for raw in "$out"/*.raw; do
  name="$(basename "$raw" .raw)"
  level="$(sox -t raw -e floating-point -b 32 -c 2 -r 48000 "$raw" -n stats 2>&1 | awk '/RMS lev dB/ {print $4}')"
  echo "$name: RMS ${level:-silent} dB" >>"$out/sound.txt"
  rm -f "$raw"
done
cat "$out/sound.txt"

montage -label '%t' -font DejaVu-Sans -pointsize 18 -background '#202020' -fill white -geometry 480x270+8+8 \
  -tile 4x "$out"/[0-9]*.png "$out"/level-*.png "$out/contact.png"
echo "contact sheet: $out/contact.png"
