#!/usr/bin/env bash
# Black-box run of the game in a window (the offscreen video driver) with its sound written by
# SDL's disk driver: a timeline sets the target frame rate to 30 and clicks Play. The frames are
# paced to that rate and the game clock keeps the wall clock's time, whatever speed the machine
# runs at, and the device takes sound; the frame-rate action refuses a value that is not a whole
# number. The forest's frame-rate setting applies the player's stored rate when the scene loads, so
# the script asks for 30 again once it has. The same timeline headless keeps its fixed 1/60 s
# frames, and so does the window with --fixed-step: its snapshot is the headless one.
#   windowed_clock_test.sh BIN CONTENT
source "$(dirname "${BASH_SOURCE[0]}")/e2e_common.sh" "$@"
cat >"$work/input.json" <<'JSON'
[{"frame": 10, "frameRate": 30}, {"frame": 12, "frameRate": "fast"},
 {"frame": 60, "click": "UIRoot/MenuWindow/Panel/Buttons/PlayButton"},
 {"frame": 70, "frameRate": 30}]
JSON
# The display and audio drivers' libraries, loaded at run time, leave allocations that the leak
# checker of a sanitizer build cannot attribute; this run checks the clock, not them.
ASAN_OPTIONS="detect_leaks=0:${ASAN_OPTIONS:-}" SDL_AUDIODRIVER=disk \
    SDL_DISKAUDIOFILE="$work/sound.raw" "$bin" --frames 240 \
    --data-dir "$work/w" --content "$content" --input "$work/input.json" --log "$work/w.log" \
    >/dev/null 2>&1
rc=$?
[[ $rc -eq 0 ]] && ok "windowed: exit code 0" || bad "windowed: exit code $rc"
check "$work/w.log" "Input script: 'frameRate' needs a whole number of frames per second; skipped" \
    "a frame rate that is not a number is refused"
if python3 - "$work/w.log" "$work/sound.raw" <<'PY'; then ok "windowed: paced to 30 fps, the clock on real time"; else bad "windowed: the pace or the clock left real time"; fi
import os, re, sys
log = open(sys.argv[1], encoding="utf-8").read()
fps = float(re.search(r"Frames per second: ([0-9.]+)", log).group(1))
game, unscaled, real = map(float, re.search(
    r"Game time ([0-9.]+) s, unscaled time ([0-9.]+) s, real time ([0-9.]+) s", log).groups())
sound = os.path.getsize(sys.argv[2]) / (48000 * 2 * 4)
print("    fps %.2f, game %.3f s, unscaled %.3f s, real %.3f s, sound %.3f s"
      % (fps, game, unscaled, real, sound))
# The first ten frames run at 60 fps; a slow machine runs below 30, never above it.
ok = fps <= 31.5
# The clock keeps the wall clock's time; game time only loses what frames longer than a third of
# a second were cut to (the scene load's, a busy machine's).
ok = ok and abs(unscaled - real) < 0.05 * real and 0 < game <= unscaled + 1e-6
# The device took sound the while (it runs on its own thread; a starved machine gives it less).
ok = ok and sound > 0
sys.exit(0 if ok else 1)
PY
"$bin" --headless --frames 240 --data-dir "$work/h" --content "$content" \
    --input "$work/input.json" --log "$work/h.log" --dump-state "$work/h.json" >/dev/null 2>&1
rc=$?
[[ $rc -eq 0 ]] && ok "headless: exit code 0" || bad "headless: exit code $rc"
if python3 - "$work/h.json" <<'PY'; then ok "headless: 240 frames of 1/60 s"; else bad "headless: the frames are not 1/60 s"; fi
import json, sys
clock = json.load(open(sys.argv[1], encoding="utf-8"))["clock"]
print("    ", clock)
sys.exit(0 if clock["frames"] == 240 and abs(clock["unscaledTime"] - 4.0) < 1e-9 else 1)
PY
ASAN_OPTIONS="detect_leaks=0:${ASAN_OPTIONS:-}" "$bin" --fixed-step --frames 240 \
    --data-dir "$work/f" --content "$content" --input "$work/input.json" --log "$work/f.log" \
    --dump-state "$work/f.json" >/dev/null 2>&1
rc=$?
[[ $rc -eq 0 ]] && ok "fixed-step window: exit code 0" || bad "fixed-step window: exit code $rc"
check "$work/f.log" "Brambleton exiting after 240 frames." "fixed-step window: all 240 frames played"
absent "$work/f.log" "running headless" "fixed-step window: a window was open"
absent "$work/f.log" "Frames per second: " "fixed-step window: no wall-clock pace kept"
if cmp -s "$work/h.json" "$work/f.json"; then
    ok "fixed-step window: the snapshot is the headless one byte for byte"
else
    bad "fixed-step window: the snapshot is the headless one byte for byte"
fi
exit $fail
